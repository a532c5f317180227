// Decides how the program's own folder is made current, and finds that folder in a path read
// through the wide-character calls. No platform calls: run.cpp makes them.
#include "applier.h"

#include <wchar.h>

FolderWay ChooseFolderWay(size_t ansiLength, const wchar_t *ansiWidened, const wchar_t *widePath,
                          size_t wideLength) {
    const bool ansiWhole = ansiLength > 0 && ansiLength < TextBufferSize;
    const bool wideWhole =
        wideLength > 0 && wideLength < WidePathBufferSize && widePath[0] != L'\0';
    // Where the wide call fails, as it does where it is only a stub, the ANSI path is all there
    // is to go by.
    if (!wideWhole)
        return ansiWhole ? FolderByAnsiPath : NoProgramFolder;
    if (ansiWhole && ansiWidened != nullptr && wcscmp(ansiWidened, widePath) == 0)
        return FolderByAnsiPath;
    return FolderByWidePath;
}

bool FormWideWorkingFolder(const wchar_t *path, wchar_t *folder, size_t folderSize) {
    // As SplitProgramPath and FormWorkingFolder take an ANSI path apart: the drive ("C:"),
    // then everything up to and including the last "\" or "/", less one trailing "\".
    const size_t driveLength = (path[0] != L'\0' && path[1] == L':') ? 2 : 0;
    size_t end = driveLength;
    for (size_t i = driveLength; path[i] != L'\0'; ++i) {
        if (path[i] == L'\\' || path[i] == L'/')
            end = i + 1;
    }
    if (end > driveLength && path[end - 1] == L'\\')
        --end;
    if (end >= folderSize)
        return false;
    for (size_t i = 0; i < end; ++i)
        folder[i] = path[i];
    folder[end] = L'\0';
    return true;
}
