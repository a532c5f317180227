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
                       // outermost key of the path that was missing, removed on restore
    std::string data;  // the value's bytes
};

struct SavedState {
    std::vector<RegRecord> records;
};

// Reads every key and value that the kit's tests may touch. False, with the key and the
// error in *problem, when one could not be read.
bool SaveTouchedRegistry(SavedState *state, std::wstring *problem);
// Puts the saved state back: keys that did not exist are removed, saved trees made exactly as
// they were, named values set or removed. Other values are left alone. Returns the number of
// keys and values that could not be put back, each described in *problems.
int RestoreRegistry(const SavedState &state, std::wstring *problems);
// The touched keys, for the run's report.
std::vector<std::wstring> TouchedKeyNames();
