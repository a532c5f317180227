// The registry values that the tests may change, saved before the first test program runs
// and put back afterwards: whether each key and value existed, its type and its bytes.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

// One line of the saved state. The wide calls are used throughout: they hand over the bytes
// exactly as stored, whatever the ANSI code page could spell.
enum RecordKind : char {
    TreeRoot = 'T',   // a key saved with everything below it; found: it existed
    TreeKey = 'K',    // a key below (or at) a saved tree's root
    TreeValue = 'V',  // a value in such a key
    ValuesKey = 'P',  // a key of which only named values are saved; found: it existed
    NamedValue = 'N', // one such value; found: it existed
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

// Reads every key and value that the kit's tests may touch. False, with the key and the
// error in *problem, when one could not be read (a key that cannot be read exists: only
// "not found" counts as missing).
bool SaveTouchedRegistry(SavedState *state, std::wstring *problem);

// One step of putting a saved state back over the current one.
enum ChangeKind {
    SetValueChange,    // the value gets the saved type and bytes
    DeleteValueChange, // the value did not exist
    CreateKeyChange,   // the key existed and is gone
    DeleteTreeChange,  // the key did not exist (the tests made it): it goes with all below it
    RemoveIfEmpty,     // the key did not exist: it goes if nothing is in it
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
// Carries out the steps. Returns the number that failed, each described in *problems.
int ApplyChanges(const std::vector<RegChange> &changes, std::wstring *problems);

// True when every record lies at or below the keys the tests touch, names only values that
// they write there, and a missing key it names is a non-empty leading part of its key; with
// exactly one record for each touched key. Otherwise false with the first fault in *problem.
bool CheckSavedState(const SavedState &state, std::wstring *problem);
// One line for the tester: the key, the value, what is there now and what would be put back.
std::wstring DescribeChange(const RegChange &change);
// The touched keys, for the run's report.
std::vector<std::wstring> TouchedKeyNames();
