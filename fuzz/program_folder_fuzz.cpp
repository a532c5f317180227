// ChooseFolderWay and FormWideWorkingFolder over any pair of paths: the ANSI way is chosen only
// for a whole ANSI path that is the same text as a whole wide path, or when there is no whole
// wide path; the program's folder is unknown only when neither is whole; the wide folder is
// terminated within its buffer, is the path's own beginning (drive, then up to the last separator,
// less one trailing backslash but for a drive's root's) and is refused, never cut, when it does
// not fit. Input: one byte that picks the lengths reported as cut or whole, then two paths of
// 16-bit characters (little-endian), split at the first 0x0000.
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

void CheckWideFolder(const wchar_t *path, size_t length, size_t folderSize) {
    wchar_t *folder = static_cast<wchar_t *>(malloc(folderSize * sizeof(wchar_t)));
    for (size_t i = 0; i < folderSize; ++i)
        folder[i] = static_cast<wchar_t>(0xA5A5);

    const size_t drive = (length >= 2 && path[1] == L':') ? 2 : 0;
    size_t end = drive;
    for (size_t i = drive; i < length; ++i)
        if (IsSeparator(path[i]))
            end = i + 1;
    if (end > (drive > 0 ? drive + 1 : 0) && path[end - 1] == L'\\')
        --end; // but not a drive's root's: "C:\"

    if (FormWideWorkingFolder(path, folder, folderSize)) {
        FUZZ_CHECK(end < folderSize);
        FUZZ_CHECK(folder[end] == L'\0' && wmemcmp(folder, path, end) == 0);
    } else {
        FUZZ_CHECK(end >= folderSize); // refused only when it does not fit, and left unwritten
        for (size_t i = 0; i < folderSize; ++i)
            FUZZ_CHECK(folder[i] == static_cast<wchar_t>(0xA5A5));
    }
    free(folder);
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
    CheckWideFolder(wide, wideLength, WidePathBufferSize);
    CheckWideFolder(wide, wideLength, 1 + (picks >> 3)); // small buffers show the refusal

    free(ansi);
    free(wide);
    return 0;
}
