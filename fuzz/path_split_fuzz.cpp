// SplitProgramPath, then FormWorkingFolder, over any path, with the lead bytes of code page
// 1252 (none) and of code page 932: every piece is terminated within its 256 bytes; for a path
// that fits its buffer the pieces put together give the path back, the directory ends with a
// separator, no separator stands behind it and the extension begins at the last dot, the trail
// bytes of double-byte characters never counting; the working folder is drive and directory
// less one trailing backslash.
#include "applier_logic.h"
#include "lead_bytes.h"

#include "fuzz_support.h"

namespace {

bool IsSeparator(char c) {
    return c == '\\' || c == '/';
}

// Whether text, walked character by character, holds a single-byte character that test
// accepts; the trail byte of a double-byte character is never looked at.
bool HoldsCharacter(const char *text, LeadByteTest isLeadByte, bool (*test)(char)) {
    for (const char *p = text; *p != '\0'; ++p) {
        if (isLeadByte(static_cast<unsigned char>(*p))) {
            if (p[1] == '\0')
                return false;
            ++p;
        } else if (test(*p)) {
            return true;
        }
    }
    return false;
}

bool IsDot(char c) {
    return c == '.';
}

void CheckSplit(const char *path, LeadByteTest isLeadByte) {
    ProgramPath *parts = reinterpret_cast<ProgramPath *>(UnwrittenBuffer(sizeof(ProgramPath)));
    SplitProgramPath(path, parts, isLeadByte);
    FUZZ_CHECK(TerminatedWithin(parts->drive, TextBufferSize));
    FUZZ_CHECK(TerminatedWithin(parts->directory, TextBufferSize));
    FUZZ_CHECK(TerminatedWithin(parts->baseName, TextBufferSize));
    FUZZ_CHECK(TerminatedWithin(parts->extension, TextBufferSize));

    const size_t length = strlen(path);
    const bool fits = length <= TextMaxLength;
    if (fits) {
        char joined[4 * TextBufferSize];
        snprintf(joined, sizeof joined, "%s%s%s%s", parts->drive, parts->directory, parts->baseName,
                 parts->extension);
        FUZZ_CHECK(strcmp(joined, path) == 0);

        const size_t driveLength = strlen(parts->drive);
        FUZZ_CHECK(driveLength == 0 || (driveLength == 2 && parts->drive[1] == ':'));
        const size_t directoryLength = strlen(parts->directory);
        FUZZ_CHECK(directoryLength == 0 || IsSeparator(parts->directory[directoryLength - 1]));

        char name[2 * TextBufferSize];
        snprintf(name, sizeof name, "%s%s", parts->baseName, parts->extension);
        FUZZ_CHECK(!HoldsCharacter(name, isLeadByte, IsSeparator));
        if (parts->extension[0] != '\0') {
            FUZZ_CHECK(parts->extension[0] == '.');
            FUZZ_CHECK(!HoldsCharacter(parts->extension + 1, isLeadByte, IsDot));
        } else {
            FUZZ_CHECK(!HoldsCharacter(parts->baseName, isLeadByte, IsDot));
        }
    }

    char expected[2 * TextBufferSize];
    ExpectedWorkingFolder(parts->drive, parts->directory, expected, sizeof expected);

    char *folder = UnwrittenBuffer(TextBufferSize);
    FormWorkingFolder(parts, folder);
    FUZZ_CHECK(TerminatedWithin(folder, TextBufferSize));
    if (fits)
        FUZZ_CHECK(strcmp(folder, expected) == 0);
    else
        FUZZ_CHECK(strncmp(folder, expected, strlen(folder)) == 0);

    free(folder);
    free(parts);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    char *path = CopyAsString(data, size);
    CheckSplit(path, NoLeadBytes);
    CheckSplit(path, ShiftJisLeadBytes);
    free(path);
    return 0;
}
