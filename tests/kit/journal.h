// The saved registry state on disk, so that a run that was killed outright is put right by the
// next start of the kit. Written whole to a new file and then moved over the old name, so a
// journal that exists is complete.
#pragma once

#include <string>

#include "registry_state.h"

// The text form: a header line, one line per record (names and bytes in hexadecimal), and a
// closing line. Parse is false for anything else.
std::string FormatJournal(const SavedState &state);
bool ParseJournal(const std::string &text, SavedState *state);

// %LOCALAPPDATA%\isp-tools-testkit: per user, as the registry it saves, and writable also
// where the kit's own folder is not. Made when missing; "" when there is none.
std::wstring JournalFolder();
bool WriteJournal(const std::wstring &path, const SavedState &state);
// 1: read, 0: there is none, -1: there is one that cannot be read or parsed.
int ReadJournal(const std::wstring &path, SavedState *state);
