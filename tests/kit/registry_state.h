// The registry values that the tests may change, saved before the first test program runs
// and put back afterwards: whether each key and value existed, its type and its bytes.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

// One line of the saved state. The wide calls are used throughout: they hand over the bytes
// exactly as stored, whatever the ANSI code page could spell.
enum RecordKind : char {
    TreeRoot = 'T',      // a key saved with everything below it; found: it existed
    TreeKey = 'K',       // a key below (or at) a saved tree's root
    TreeValue = 'V',     // a value in such a key
    ValuesKey = 'P',     // a key of which only named values are saved; found: it existed
    NamedValue = 'N',    // one such value; found: it existed
    LinkKey = 'L',       // a registry link below a saved tree's root, never followed: data is its
                         // target (the REG_LINK bytes), and nothing below it is saved
    UnreadableKey = 'U', // only in a state read for a restore: a key that could not be read,
                         // below which nothing is changed
};

struct RegRecord {
    RecordKind kind;
    bool found;
    DWORD type;
    std::wstring key;  // below HKEY_CURRENT_USER
    std::wstring name; // the value's name; for TreeRoot and ValuesKey that did not exist, the
                       // outermost key of the path that was missing
    std::string data;  // the value's bytes
};

struct SavedState {
    std::vector<RegRecord> records;
};

// What the tests write under HKEY_CURRENT_USER. A key without value names is saved whole.
struct TouchedKey {
    const wchar_t *key;
    const wchar_t *const *values; // nullptr: the whole tree
};
const std::vector<TouchedKey> &TouchedKeys();

// Reads every key and value that the kit's tests may touch; a registry link among them is read
// as a link, never followed. False, with the key and the error in *problem, when one could not
// be read (a key that cannot be read exists: only "not found" counts as missing), or when a
// touched key itself is a link.
bool SaveTouchedRegistry(SavedState *state, std::wstring *problem);
// The same for a restore, which must go on past what it cannot read: each key that cannot be
// read becomes an UnreadableKey record, described in *problems, and the rest is read.
void ReadTouchedRegistryForRestore(SavedState *state, std::wstring *problems);
// Takes the saved state's links out of the way of the tests, which would follow them into
// their targets: each link key itself goes (its target untouched), to be put back as a link
// by the restore. Returns the number that could not be removed, described in *problems.
int SetAsideLinks(const SavedState &state, std::wstring *problems);

// One step of putting a saved state back over the current one.
enum ChangeKind {
    SetValueChange,    // the value gets the saved type and bytes
    DeleteValueChange, // the value did not exist
    CreateKeyChange,   // the key existed and is gone
    DeleteTreeChange,  // the key did not exist (the tests made it): it goes with all below it
    RemoveIfEmpty,     // the key did not exist: it goes if nothing is in it
    CreateLinkChange,  // the link existed: it is made again, with the saved target
    DeleteLinkChange,  // the link did not exist: the link itself goes, its target untouched
    NotReadable,       // no step: what lies at or below the key could not be read now
};
struct RegChange {
    ChangeKind kind;
    std::wstring key, name;
    bool hadNow;             // the value exists now
    DWORD typeNow, typeThen; // the types now and saved
    std::string now, then;   // the bytes now and saved
};
// The steps that make the current state the saved one, in order. Both states come from
// SaveTouchedRegistry (the saved one checked by CheckSavedState).
std::vector<RegChange> PlanRestore(const SavedState &saved, const SavedState &now);
// Carries out the steps; a key's tree goes without following any link in it. Returns the
// number that failed or could not be taken (NotReadable), each described in *problems.
int ApplyChanges(const std::vector<RegChange> &changes, std::wstring *problems);

// True when every record lies at or below the keys the tests touch, names only values that
// they write there, and a missing key it names is a non-empty leading part of its key; with
// exactly one record for each touched key. Otherwise false with the first fault in *problem.
bool CheckSavedState(const SavedState &state, std::wstring *problem);
// One line for the tester: the key, the value, what is there now and what would be put back.
std::wstring DescribeChange(const RegChange &change);
// The touched keys, for the run's report.
std::vector<std::wstring> TouchedKeyNames();
