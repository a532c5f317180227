// The working folder's rule, one for both kinds of path (char for an ANSI path, wchar_t for a
// wide one): path_split.cpp and program_folder.cpp apply it.
#pragma once

#include <stddef.h>

// How much of a directory the program's folder keeps, behind a drive of driveLength characters
// ("C:", or none): all of it but one trailing "\", which a drive's root keeps ("C:\"), since
// "C:" alone names the drive's current folder. directory runs from the path's drive to its
// last separator, inclusive.
template <typename Char>
size_t WorkingDirectoryLength(size_t driveLength, const Char *directory, size_t directoryLength) {
    const size_t rootLength = driveLength > 0 ? 1 : 0;
    if (directoryLength > rootLength && directory[directoryLength - 1] == '\\')
        return directoryLength - 1;
    return directoryLength;
}
