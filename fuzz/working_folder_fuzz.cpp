// FormWorkingFolder over any drive and directory that fit their buffers, not only those that
// one path of 255 characters gives: the folder is terminated within its 256 bytes and is the
// drive and the directory less one trailing backslash, as far as it fits.
// Input: the drive's text, a NUL, the directory's text (each cut to 255 characters).
#include "applier_logic.h"

#include "fuzz_support.h"

namespace {

// Copies the text that begins at data[*at] and ends before the next NUL or the input's end.
void TakePiece(const uint8_t *data, size_t size, size_t *at, char *piece) {
    size_t length = 0;
    while (*at < size && data[*at] != '\0') {
        if (length < TextMaxLength)
            piece[length++] = static_cast<char>(data[*at]);
        ++*at;
    }
    piece[length] = '\0';
    if (*at < size)
        ++*at; // the NUL between the pieces
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    ProgramPath *parts = reinterpret_cast<ProgramPath *>(UnwrittenBuffer(sizeof(ProgramPath)));
    size_t at = 0;
    TakePiece(data, size, &at, parts->drive);
    TakePiece(data, size, &at, parts->directory);
    strcpy(parts->baseName, "acctapply");
    strcpy(parts->extension, ".exe");

    char expected[2 * TextBufferSize];
    const size_t expectedLength =
        ExpectedWorkingFolder(parts->drive, parts->directory, expected, sizeof expected);

    char *folder = UnwrittenBuffer(TextBufferSize);
    FormWorkingFolder(parts, folder);
    FUZZ_CHECK(TerminatedWithin(folder, TextBufferSize));
    const size_t folderLength = strlen(folder);
    if (expectedLength <= TextMaxLength)
        FUZZ_CHECK(strcmp(folder, expected) == 0);
    else
        FUZZ_CHECK(folderLength == TextMaxLength && memcmp(folder, expected, folderLength) == 0);
    FUZZ_CHECK(TerminatedWithin(parts->directory, TextBufferSize));

    free(folder);
    free(parts);
    return 0;
}
