// The saved registry state on disk, so that a run that was killed outright can be put right by
// a later start of the kit. Written whole to a new file and then moved over the old name, so a
// journal that exists is complete; read as untrusted all the same.
#pragma once

#include <string>

#include "registry_state.h"

// Who made the journal, and when: a journal is applied only by the same user on the same
// machine with the same kit.
struct JournalHeader {
    unsigned long long madeAt; // UTC, in 100 ns units since 1601 (a FILETIME)
    std::wstring user;         // the user's SID as text
    std::wstring machine;      // the computer's name
    std::wstring kit;          // the kit's version
    std::wstring temp;         // the run's fresh %TEMP% folder, "" before it was made
};

// The text form: a header line, the header's fields, one line per record (names and bytes in
// hexadecimal), and a closing line. Parse is false for anything else.
std::string FormatJournal(const JournalHeader &header, const SavedState &state);
bool ParseJournal(const std::string &text, JournalHeader *header, SavedState *state);
// "" when the journal is this user's on this machine with this kit, else what differs.
std::wstring IdentityDifference(const JournalHeader &journal, const JournalHeader &mine);
// The journal's time and age for the tester, and whether it is old (an hour or more).
std::wstring DescribeAge(unsigned long long madeAt, unsigned long long now, bool *old);
// True when folder is a run's fresh %TEMP% folder: directly in tempBase (which ends with a
// backslash) and named isp-tools-testkit-NUMBER-NUMBER.
bool IsKitTempFolder(const std::wstring &folder, const std::wstring &tempBase);

// %LOCALAPPDATA%\isp-tools-testkit of the user who runs (the known folder, not the
// environment's variable): per user, as the registry it saves, and writable also where the
// kit's own folder is not. "" when there is none. MakeJournalFolder makes it.
std::wstring JournalFolderPath();
bool MakeJournalFolder(const std::wstring &folder);
// This process's user, machine and time.
bool ThisRun(const wchar_t *kitVersion, JournalHeader *header);
bool WriteJournal(const std::wstring &path, const JournalHeader &header, const SavedState &state);
// 1: read, 0: there is none, -1: there is one that cannot be read or parsed.
int ReadJournal(const std::wstring &path, JournalHeader *header, SavedState *state);
