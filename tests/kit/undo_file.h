// What the test programs record before they change something that the registry's saved state
// does not cover: a line "dosdevice<TAB>X:<TAB>TARGET" (UTF-8) before a test defines the
// drive letter X: for TARGET. The runner undoes each at the end and after a killed run.
#pragma once

#include <string>
#include <vector>

struct DriveLetter {
    std::wstring drive;  // "X:"
    std::wstring target; // as the test gave it to DefineDosDevice
};
// The well-formed lines of the file's text; anything else is skipped (the file is untrusted).
std::vector<DriveLetter> ParseUndoFile(const std::string &text);
// The target as QueryDosDevice may show it: as given, or with the "\??\" of a DOS path.
bool SameDosTarget(const std::wstring &shown, const std::wstring &target);

// Removes each recorded drive letter that still names its recorded target, then the file.
// Returns the lines it could not undo, described in *problems.
int UndoRecordedChanges(const std::wstring &undoFile, std::wstring *problems);
