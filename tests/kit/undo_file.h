// What the test programs record before they change something that the registry's saved state
// does not cover, one line each (UTF-8): "dosdevice<TAB>X:<TAB>TARGET" before a test defines
// the drive letter X: for TARGET, "file<TAB>PATH<TAB>SHA-256" before it makes the file PATH
// outside its temp folder with those bytes, and "made<TAB>PATH<TAB>IDENTITY" once it has made
// it, with its identity on the volume (FileIdentity), for a file that the program under test
// then writes into. The runner undoes each at the end and after a killed run.
#pragma once

#include <string>
#include <vector>

struct DriveLetter {
    std::wstring drive;  // "X:"
    std::wstring target; // as the test gave it to DefineDosDevice
};
// The well-formed lines of the file's text; anything else is skipped (the file is untrusted).
std::vector<DriveLetter> ParseUndoFile(const std::string &text);
struct MadeFile {
    std::wstring path;    // a full path, "X:\..."
    std::string digest;   // the SHA-256 of the bytes the test puts there, or ""
    std::string identity; // or the identity of the file the test made there
};
// The well-formed file and made lines of the text.
std::vector<MadeFile> ParseMadeFiles(const std::string &text);
// The target as QueryDosDevice may show it: as given, or with the "\??\" of a DOS path.
bool SameDosTarget(const std::wstring &shown, const std::wstring &target);

// Removes each recorded drive letter that still names its recorded target, and each recorded
// file that is still a plain file of the recorded bytes or the recorded identity (never a link,
// never one that someone made or changed since), then the undo file. Returns the lines it could not
// undo; each of them, and each file left alone as not the tests', is described in *problems.
int UndoRecordedChanges(const std::wstring &undoFile, std::wstring *problems);
