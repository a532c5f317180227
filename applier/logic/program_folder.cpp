// Decides how the program's own folder is made current, and finds that folder in a path read
// through the wide-character calls. No platform calls: run.cpp makes them.
#include "applier_logic.h"
#include "working_folder.h"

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

namespace {

// Where the folder part of a wide path ends: behind its last "\" or "/", or behind its drive
// ("C:") when it has none.
size_t WideFolderEnd(const wchar_t *path, size_t driveLength) {
    size_t end = driveLength;
    for (size_t i = driveLength; path[i] != L'\0'; ++i) {
        if (path[i] == L'\\' || path[i] == L'/')
            end = i + 1;
    }
    return end;
}

size_t WideDriveLength(const wchar_t *path) {
    return (path[0] != L'\0' && path[1] == L':') ? 2 : 0;
}

} // namespace

bool FormWideWorkingFolder(const wchar_t *path, wchar_t *folder, size_t folderSize) {
    // As SplitProgramPath and FormWorkingFolder take an ANSI path apart: the drive ("C:"),
    // then everything up to and including the last "\" or "/", by the same rule.
    const size_t driveLength = WideDriveLength(path);
    const size_t end =
        driveLength + WorkingDirectoryLength(driveLength, path + driveLength,
                                             WideFolderEnd(path, driveLength) - driveLength);
    if (end >= folderSize)
        return false;
    for (size_t i = 0; i < end; ++i)
        folder[i] = path[i];
    folder[end] = L'\0';
    return true;
}

bool FormWideCompanionPath(const wchar_t *programPath, wchar_t *path, size_t pathSize) {
    const size_t driveLength = WideDriveLength(programPath);
    const size_t end = WideFolderEnd(programPath, driveLength);
    const size_t nameLength = sizeof WideCompanionFileName / sizeof(wchar_t) - 1;
    if (end == driveLength || end + nameLength >= pathSize)
        return false; // no folder to find it in, or no room for its name
    for (size_t i = 0; i < end; ++i)
        path[i] = programPath[i];
    for (size_t i = 0; i <= nameLength; ++i)
        path[end + i] = WideCompanionFileName[i];
    return true;
}
