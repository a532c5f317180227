// ChooseFolderWay and FormWideWorkingFolder over any pair of paths: the ANSI way is chosen only
// for a whole ANSI path that is the same text as a whole wide path, or when there is no whole
// wide path; the program's folder is unknown only when neither is whole; a wide folder is
// terminated within its buffer and is the path's own beginning, or refused with the buffer
// unwritten; and a path laid out as folder, separator and name gives that folder back (see
// CheckRoundTrip). Input: one byte that picks the lengths reported as cut or whole, the
// separator and a small buffer's size, then two paths of 16-bit characters (little-endian),
// split at the first 0x0000; the first is also the round trip's folder, the second its name.
#include "applier_logic.h"

#include "fuzz_support.h"

#include <wchar.h>

namespace {

// Takes 16-bit characters from data[*at] to the next 0x0000 or the input's end into a heap
// block of exactly length + 1 characters; *length is the text's length.
wchar_t *TakeWidePath(const uint8_t *data, size_t size, size_t *at, size_t *length) {
    size_t count = 0;
    while (*at + 2 * count + 1 < size && (data[*at + 2 * count] | data[*at + 2 * count + 1]) != 0)
        ++count;
    wchar_t *path = static_cast<wchar_t *>(malloc((count + 1) * sizeof(wchar_t)));
    for (size_t i = 0; i < count; ++i)
        path[i] = static_cast<wchar_t>(data[*at + 2 * i] | (data[*at + 2 * i + 1] << 8));
    path[count] = L'\0';
    *at += 2 * count + 2;
    *length = count;
    return path;
}

bool IsSeparator(wchar_t c) {
    return c == L'\\' || c == L'/';
}

void CheckChoice(uint8_t picks, const wchar_t *ansi, size_t ansiLength, const wchar_t *wide,
                 size_t wideLength) {
    // The lengths as the platform reports them: the text's own, or a full buffer for a cut one.
    const size_t reportedAnsi = (picks & 1) ? TextBufferSize : ansiLength;
    const size_t reportedWide = (picks & 2) ? WidePathBufferSize : wideLength;
    const wchar_t *widened = (picks & 4) ? nullptr : ansi;
    const FolderWay way = ChooseFolderWay(reportedAnsi, widened, wide, reportedWide);
    const bool ansiWhole = reportedAnsi > 0 && reportedAnsi < TextBufferSize;
    const bool wideWhole = reportedWide > 0 && reportedWide < WidePathBufferSize && wide[0] != 0;
    const bool sameText =
        ansiWhole && widened != nullptr && wideWhole && wcscmp(widened, wide) == 0;
    if (way == FolderByAnsiPath)
        FUZZ_CHECK(ansiWhole && (sameText || !wideWhole));
    else if (way == FolderByWidePath)
        FUZZ_CHECK(wideWhole && !sameText);
    else
        FUZZ_CHECK(way == NoProgramFolder && !wideWhole && !ansiWhole);
}

// Fills a buffer of size characters with a mark that FormWideWorkingFolder never writes.
wchar_t *MarkedBuffer(size_t size) {
    wchar_t *buffer = static_cast<wchar_t *>(malloc(size * sizeof(wchar_t)));
    for (size_t i = 0; i < size; ++i)
        buffer[i] = static_cast<wchar_t>(0xA5A5);
    return buffer;
}

bool IsUnwritten(const wchar_t *buffer, size_t size) {
    for (size_t i = 0; i < size; ++i)
        if (buffer[i] != static_cast<wchar_t>(0xA5A5))
            return false;
    return true;
}

// Any path: a folder that is formed is terminated within the buffer and is the path's own
// beginning; a refused one leaves the buffer unwritten.
void CheckAnyPath(const wchar_t *path, size_t folderSize) {
    wchar_t *folder = MarkedBuffer(folderSize);
    if (FormWideWorkingFolder(path, folder, folderSize)) {
        const size_t length = wcsnlen(folder, folderSize);
        FUZZ_CHECK(length < folderSize);
        FUZZ_CHECK(wcsncmp(folder, path, length) == 0);
    } else {
        FUZZ_CHECK(IsUnwritten(folder, folderSize));
    }
    free(folder);
}

// A round trip: the path laid out here as a folder, a separator and a file name gives back that
// folder, with a slash kept and a backslash dropped but behind a bare drive ("C:" gives "C:\"),
// or is refused, the buffer unwritten, exactly when that does not fit. The folder is the input's
// text but for a last separator; the name holds neither separators nor colons.
void CheckRoundTrip(uint8_t picks, const wchar_t *text, size_t textLength, const wchar_t *name,
                    size_t nameLength, size_t folderSize) {
    const wchar_t separator = (picks & 8) ? L'/' : L'\\';
    // path: the folder, the separator, the name and the end; expected: the folder it gives.
    wchar_t *path = static_cast<wchar_t *>(malloc((textLength + nameLength + 2) * sizeof(wchar_t)));
    wmemcpy(path, text, textLength);
    if (textLength > 0 && IsSeparator(path[textLength - 1]))
        path[textLength - 1] = L'x';
    path[textLength] = separator;
    for (size_t i = 0; i < nameLength; ++i)
        path[textLength + 1 + i] = (IsSeparator(name[i]) || name[i] == L':') ? L'x' : name[i];
    path[textLength + 1 + nameLength] = L'\0';
    const bool bareDrive = textLength == 2 && path[1] == L':';
    const size_t expected = (separator == L'/' || bareDrive) ? textLength + 1 : textLength;

    wchar_t *formed = MarkedBuffer(folderSize);
    if (FormWideWorkingFolder(path, formed, folderSize)) {
        FUZZ_CHECK(expected < folderSize);
        FUZZ_CHECK(wmemcmp(formed, path, expected) == 0 && formed[expected] == L'\0');
    } else {
        FUZZ_CHECK(expected >= folderSize);
        FUZZ_CHECK(IsUnwritten(formed, folderSize));
    }
    free(formed);
    free(path);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size == 0)
        return 0;
    const uint8_t picks = data[0];
    size_t at = 1;
    size_t ansiLength = 0;
    size_t wideLength = 0;
    wchar_t *ansi = TakeWidePath(data, size, &at, &ansiLength);
    wchar_t *wide = TakeWidePath(data, size, &at, &wideLength);

    CheckChoice(picks, ansi, ansiLength, wide, wideLength);
    const size_t smallSize = 1 + (picks >> 4); // small buffers show the refusal
    CheckAnyPath(wide, WidePathBufferSize);
    CheckAnyPath(wide, smallSize);
    CheckRoundTrip(picks, ansi, ansiLength, wide, wideLength, WidePathBufferSize);
    CheckRoundTrip(picks, ansi, ansiLength, wide, wideLength, smallSize);

    free(ansi);
    free(wide);
    return 0;
}
