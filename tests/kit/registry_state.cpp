// Reads the current user's registry keys and values that the tests write, and carries out the
// steps that put a saved state back.
#include "registry_state.h"

#include <stdio.h>

// Removes the key of the handle itself: for a link opened as a link, the link and not its
// target, which every registry call that takes a key's name would follow (ntdll).
extern "C" LONG WINAPI NtDeleteKey(HANDLE key);

namespace {

constexpr DWORD KeyNameChars = 256;               // the longest key name, and its NUL
constexpr DWORD ValueNameChars = 16384;           // the longest value name, and its NUL
const wchar_t LinkValue[] = L"SymbolicLinkValue"; // a link key's one value: its target
constexpr DWORD LinkTargetBytes = 65534; // the longest key path the system takes, in UTF-16

// True, with the target's bytes, when the key, opened with REG_OPTION_OPEN_LINK, is a link: a
// key of no subkey whose one value is its REG_LINK target.
bool ReadLinkTarget(HKEY key, std::string *target) {
    DWORD subkeys = 0, values = 0, type = 0, size = 0;
    if (RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, &values,
                         nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS ||
        subkeys != 0 || values != 1 ||
        RegQueryValueExW(key, LinkValue, nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
        type != REG_LINK || size == 0 || size > LinkTargetBytes)
        return false;
    std::vector<BYTE> bytes(size);
    if (RegQueryValueExW(key, LinkValue, nullptr, &type, bytes.data(), &size) != ERROR_SUCCESS ||
        type != REG_LINK)
        return false;
    target->assign(reinterpret_cast<const char *>(bytes.data()), size);
    return true;
}

// Opens the key itself, never its target where it is a link.
LONG OpenAsItIs(const std::wstring &path, REGSAM access, HKEY *key) {
    return RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), REG_OPTION_OPEN_LINK, access, key);
}

LONG DeleteOpenKey(HKEY key) {
    const LONG status = NtDeleteKey(key);
    RegCloseKey(key);
    return status == 0 ? ERROR_SUCCESS : ERROR_ACCESS_DENIED;
}

std::wstring Describe(const std::wstring &key, const wchar_t *name, LONG error) {
    wchar_t text[64];
    swprintf(text, 64, L": error %ld\n", error);
    std::wstring described = L"HKCU\\" + key;
    if (name != nullptr)
        described += std::wstring(L" value \"") + name + L"\"";
    return described + text;
}

// The outermost key of the path that does not exist, "" when the whole path exists, in
// *missing. A key that exists but cannot be opened is an error, never "missing".
LONG FindFirstMissingKey(const std::wstring &path, std::wstring *missing) {
    missing->clear();
    for (size_t end = path.find(L'\\');; end = path.find(L'\\', end + 1)) {
        std::wstring part = path.substr(0, end);
        HKEY key;
        LONG result = RegOpenKeyExW(HKEY_CURRENT_USER, part.c_str(), 0, KEY_READ, &key);
        if (result == ERROR_FILE_NOT_FOUND) {
            *missing = part;
            return ERROR_SUCCESS;
        }
        if (result != ERROR_SUCCESS) {
            *missing = part;
            return result;
        }
        RegCloseKey(key);
        if (end == std::wstring::npos)
            return ERROR_SUCCESS;
    }
}

// One value by its index.
LONG ReadValueAt(HKEY key, DWORD index, wchar_t (&name)[ValueNameChars], DWORD *type,
                 std::string *data) {
    for (DWORD size = 1024;; size *= 2) {
        std::vector<BYTE> bytes(size);
        DWORD nameChars = ValueNameChars, dataSize = size;
        LONG result =
            RegEnumValueW(key, index, name, &nameChars, nullptr, type, bytes.data(), &dataSize);
        if (result == ERROR_MORE_DATA && size < 0x40000000)
            continue;
        if (result == ERROR_SUCCESS)
            data->assign(reinterpret_cast<const char *>(bytes.data()), dataSize);
        return result;
    }
}

bool SaveValues(HKEY key, const std::wstring &path, SavedState *state, std::wstring *problem) {
    static wchar_t name[ValueNameChars];
    for (DWORD index = 0;; ++index) {
        RegRecord record{TreeValue, true, 0, path, L"", {}};
        LONG result = ReadValueAt(key, index, name, &record.type, &record.data);
        if (result == ERROR_NO_MORE_ITEMS)
            return true;
        if (result != ERROR_SUCCESS) {
            *problem = Describe(path, nullptr, result);
            return false;
        }
        record.name = name;
        state->records.push_back(record);
    }
}

// How far a read goes past what it cannot read: a save stops at the first, a read for a
// restore records it (UnreadableKey) and goes on with the rest.
struct Reading {
    SavedState *state;
    std::wstring *problems;
    bool goOn;
};

bool CannotRead(const std::wstring &path, LONG error, Reading *reading) {
    if (!reading->goOn) {
        *reading->problems = Describe(path, nullptr, error);
        return false;
    }
    *reading->problems += Describe(path, nullptr, error);
    reading->state->records.push_back(RegRecord{UnreadableKey, false, 0, path, L"", {}});
    return true;
}

// The key and all below it, each key opened as it is: a link is saved as a link, and what its
// target holds is not the tests' to save or put back.
bool SaveTree(const std::wstring &path, bool isRoot, Reading *reading) {
    HKEY key;
    LONG result =
        RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), REG_OPTION_OPEN_LINK, KEY_READ, &key);
    if (result != ERROR_SUCCESS)
        return CannotRead(path, result, reading);
    std::string target;
    if (ReadLinkTarget(key, &target)) {
        RegCloseKey(key);
        if (isRoot) { // a touched key that is a link: the tests would write into its target
            if (!reading->goOn) {
                *reading->problems = L"HKCU\\" + path +
                                     L": a registry link, which the tests "
                                     L"would write through into its target\n";
                return false;
            }
            return CannotRead(path, ERROR_CANT_ACCESS_FILE, reading);
        }
        reading->state->records.push_back(RegRecord{LinkKey, true, REG_LINK, path, L"", target});
        return true;
    }
    const size_t first = reading->state->records.size();
    reading->state->records.push_back(RegRecord{TreeKey, true, 0, path, L"", {}});
    std::wstring problem;
    bool saved = SaveValues(key, path, reading->state, &problem);
    std::vector<std::wstring> children;
    for (DWORD index = 0; saved; ++index) {
        wchar_t child[KeyNameChars];
        DWORD chars = KeyNameChars;
        result = RegEnumKeyExW(key, index, child, &chars, nullptr, nullptr, nullptr, nullptr);
        if (result == ERROR_NO_MORE_ITEMS)
            break;
        if (result != ERROR_SUCCESS) {
            problem = Describe(path, nullptr, result);
            saved = false;
        } else {
            children.push_back(path + L"\\" + child);
        }
    }
    RegCloseKey(key);
    if (!saved) {
        // What was read of this key is dropped: a restore leaves all of it as it is.
        reading->state->records.resize(first);
        if (!reading->goOn) {
            *reading->problems = problem;
            return false;
        }
        *reading->problems += problem;
        reading->state->records.push_back(RegRecord{UnreadableKey, false, 0, path, L"", {}});
        return true;
    }
    for (const std::wstring &child : children)
        if (!SaveTree(child, false, reading))
            return false;
    return true;
}

// The value's type and bytes, or found false when there is no such value.
LONG ReadNamedValue(HKEY key, const wchar_t *name, RegRecord *record) {
    for (DWORD size = 1024;; size *= 2) {
        std::vector<BYTE> bytes(size);
        DWORD dataSize = size;
        LONG result = RegQueryValueExW(key, name, nullptr, &record->type, bytes.data(), &dataSize);
        if (result == ERROR_MORE_DATA && size < 0x40000000)
            continue;
        record->found = result == ERROR_SUCCESS;
        if (record->found)
            record->data.assign(reinterpret_cast<const char *>(bytes.data()), dataSize);
        else
            record->type = 0;
        return result == ERROR_FILE_NOT_FOUND ? ERROR_SUCCESS : result;
    }
}

bool SaveNamedValues(const TouchedKey &touched, const std::wstring &missing, SavedState *state,
                     std::wstring *problem) {
    state->records.push_back(RegRecord{ValuesKey, missing.empty(), 0, touched.key, missing, {}});
    if (!missing.empty())
        return true;
    HKEY key;
    LONG result = RegOpenKeyExW(HKEY_CURRENT_USER, touched.key, 0, KEY_QUERY_VALUE, &key);
    if (result != ERROR_SUCCESS) {
        *problem = Describe(touched.key, nullptr, result);
        return false;
    }
    bool saved = true;
    for (const wchar_t *const *name = touched.values; saved && *name != nullptr; ++name) {
        RegRecord record{NamedValue, false, 0, touched.key, *name, {}};
        result = ReadNamedValue(key, *name, &record);
        saved = result == ERROR_SUCCESS;
        if (saved)
            state->records.push_back(record);
        else
            *problem = Describe(touched.key, *name, result);
    }
    RegCloseKey(key);
    return saved;
}

LONG SetValue(const RegChange &change) {
    HKEY key;
    LONG result = RegCreateKeyExW(HKEY_CURRENT_USER, change.key.c_str(), 0, nullptr, 0,
                                  KEY_SET_VALUE, nullptr, &key, nullptr);
    if (result != ERROR_SUCCESS)
        return result;
    result = RegSetValueExW(key, change.name.c_str(), 0, change.typeThen,
                            reinterpret_cast<const BYTE *>(change.then.data()),
                            static_cast<DWORD>(change.then.size()));
    RegCloseKey(key);
    return result;
}

LONG DeleteValue(const RegChange &change) {
    HKEY key;
    LONG result = RegOpenKeyExW(HKEY_CURRENT_USER, change.key.c_str(), 0, KEY_SET_VALUE, &key);
    if (result == ERROR_FILE_NOT_FOUND)
        return ERROR_SUCCESS;
    if (result != ERROR_SUCCESS)
        return result;
    result = RegDeleteValueW(key, change.name.c_str());
    RegCloseKey(key);
    return result == ERROR_FILE_NOT_FOUND ? ERROR_SUCCESS : result;
}

LONG CreateKey(const std::wstring &path) {
    HKEY key;
    LONG result = RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_READ, nullptr,
                                  &key, nullptr);
    if (result == ERROR_SUCCESS)
        RegCloseKey(key);
    return result;
}

// The key and everything below it; a link below it goes as a link, its target untouched
// (RegDeleteTree would follow it and empty the target).
LONG DeleteTreeAsItIs(const std::wstring &path, int depth) {
    constexpr int DeepestKey = 512; // the registry's own limit on nesting
    HKEY key;
    LONG result = OpenAsItIs(path, KEY_READ | DELETE, &key);
    if (result == ERROR_FILE_NOT_FOUND)
        return ERROR_SUCCESS;
    if (result != ERROR_SUCCESS)
        return result;
    std::string target;
    if (!ReadLinkTarget(key, &target)) {
        std::vector<std::wstring> children;
        for (DWORD index = 0;; ++index) {
            wchar_t child[KeyNameChars];
            DWORD chars = KeyNameChars;
            result = RegEnumKeyExW(key, index, child, &chars, nullptr, nullptr, nullptr, nullptr);
            if (result != ERROR_SUCCESS)
                break;
            children.push_back(path + L"\\" + child);
        }
        if (result != ERROR_NO_MORE_ITEMS || depth > DeepestKey) {
            RegCloseKey(key);
            return result == ERROR_NO_MORE_ITEMS ? ERROR_INVALID_DATA : result;
        }
        for (const std::wstring &child : children) {
            result = DeleteTreeAsItIs(child, depth + 1);
            if (result != ERROR_SUCCESS) {
                RegCloseKey(key);
                return result;
            }
        }
    }
    return DeleteOpenKey(key);
}

LONG DeleteTree(const std::wstring &path) {
    if (path.empty())
        return ERROR_INVALID_PARAMETER; // never the whole of HKEY_CURRENT_USER
    return DeleteTreeAsItIs(path, 0);
}

// The link itself, only when the key is a link.
LONG DeleteLink(const std::wstring &path) {
    HKEY key;
    LONG result = OpenAsItIs(path, KEY_READ | DELETE, &key);
    if (result == ERROR_FILE_NOT_FOUND)
        return ERROR_SUCCESS;
    if (result != ERROR_SUCCESS)
        return result;
    std::string target;
    if (!ReadLinkTarget(key, &target)) {
        RegCloseKey(key);
        return ERROR_INVALID_DATA;
    }
    return DeleteOpenKey(key);
}

// The link made anew where nothing is now, with its saved target; the target is not opened.
LONG CreateLink(const RegChange &change) {
    HKEY key;
    DWORD disposition = 0;
    LONG result =
        RegCreateKeyExW(HKEY_CURRENT_USER, change.key.c_str(), 0, nullptr, REG_OPTION_CREATE_LINK,
                        KEY_ALL_ACCESS | KEY_CREATE_LINK, nullptr, &key, &disposition);
    if (result != ERROR_SUCCESS)
        return result;
    if (disposition != REG_CREATED_NEW_KEY) {
        RegCloseKey(key); // something is there already: not the link's place any more
        return ERROR_ALREADY_EXISTS;
    }
    result = RegSetValueExW(key, LinkValue, 0, REG_LINK,
                            reinterpret_cast<const BYTE *>(change.then.data()),
                            static_cast<DWORD>(change.then.size()));
    if (result != ERROR_SUCCESS) {
        DeleteOpenKey(key); // a link without a target
        return result;
    }
    RegCloseKey(key);
    return ERROR_SUCCESS;
}

// Removes the key only when it holds no value and no subkey.
LONG RemoveKeyIfEmpty(const std::wstring &path) {
    HKEY key;
    LONG result = RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key);
    if (result == ERROR_FILE_NOT_FOUND)
        return ERROR_SUCCESS;
    if (result != ERROR_SUCCESS)
        return result;
    DWORD subkeys = 0, values = 0;
    result = RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, &values,
                              nullptr, nullptr, nullptr, nullptr);
    RegCloseKey(key);
    if (result != ERROR_SUCCESS || subkeys != 0 || values != 0)
        return result;
    result = RegDeleteKeyW(HKEY_CURRENT_USER, path.c_str());
    return result == ERROR_FILE_NOT_FOUND ? ERROR_SUCCESS : result;
}

LONG Apply(const RegChange &change) {
    switch (change.kind) {
    case SetValueChange:
        return SetValue(change);
    case DeleteValueChange:
        return DeleteValue(change);
    case CreateKeyChange:
        return CreateKey(change.key);
    case DeleteTreeChange:
        return DeleteTree(change.key);
    case RemoveIfEmpty:
        return RemoveKeyIfEmpty(change.key);
    case CreateLinkChange:
        return CreateLink(change);
    case DeleteLinkChange:
        return DeleteLink(change.key);
    case NotReadable:
        return ERROR_CANT_ACCESS_FILE;
    }
    return ERROR_INVALID_DATA;
}

} // namespace

namespace {

bool ReadTouched(Reading *reading) {
    reading->state->records.clear();
    reading->problems->clear();
    for (const TouchedKey &touched : TouchedKeys()) {
        std::wstring missing;
        LONG result = FindFirstMissingKey(touched.key, &missing);
        if (result != ERROR_SUCCESS) {
            if (!CannotRead(missing, result, reading))
                return false;
            // The whole touched key is left as it is.
            reading->state->records.back().key = touched.key;
            continue;
        }
        if (touched.values != nullptr) {
            std::wstring problem;
            if (!SaveNamedValues(touched, missing, reading->state, &problem)) {
                if (!reading->goOn) {
                    *reading->problems = problem;
                    return false;
                }
                *reading->problems += problem;
                reading->state->records.push_back(
                    RegRecord{UnreadableKey, false, 0, touched.key, L"", {}});
            }
            continue;
        }
        reading->state->records.push_back(
            RegRecord{TreeRoot, missing.empty(), 0, touched.key, missing, {}});
        if (missing.empty() && !SaveTree(touched.key, true, reading))
            return false;
    }
    return true;
}

} // namespace

bool SaveTouchedRegistry(SavedState *state, std::wstring *problem) {
    Reading reading{state, problem, false};
    return ReadTouched(&reading);
}

void ReadTouchedRegistryForRestore(SavedState *state, std::wstring *problems) {
    Reading reading{state, problems, true};
    ReadTouched(&reading);
}

int SetAsideLinks(const SavedState &state, std::wstring *problems) {
    int failed = 0;
    for (const RegRecord &record : state.records) {
        if (record.kind != LinkKey)
            continue;
        HKEY key;
        LONG result = OpenAsItIs(record.key, KEY_READ | DELETE, &key);
        if (result == ERROR_SUCCESS) {
            std::string target;
            result = ReadLinkTarget(key, &target) ? DeleteOpenKey(key)
                                                  : (RegCloseKey(key), ERROR_INVALID_DATA);
        }
        if (result != ERROR_SUCCESS) {
            ++failed;
            *problems += Describe(record.key, nullptr, result);
        }
    }
    return failed;
}

int ApplyChanges(const std::vector<RegChange> &changes, std::wstring *problems) {
    int failed = 0;
    for (const RegChange &change : changes) {
        if (change.kind == NotReadable) {
            ++failed;
            *problems += L"HKCU\\" + change.key + L": could not be read, left as it is\n";
            continue;
        }
        LONG result = Apply(change);
        if (result == ERROR_SUCCESS)
            continue;
        ++failed;
        const bool isValue = change.kind == SetValueChange || change.kind == DeleteValueChange;
        *problems += Describe(change.key, isValue ? change.name.c_str() : nullptr, result);
    }
    return failed;
}
