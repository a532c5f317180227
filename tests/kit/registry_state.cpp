// Reads the current user's registry keys and values that the tests write, and carries out the
// steps that put a saved state back.
#include "registry_state.h"

#include <stdio.h>

namespace {

constexpr DWORD KeyNameChars = 256;     // the longest key name, and its NUL
constexpr DWORD ValueNameChars = 16384; // the longest value name, and its NUL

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

bool SaveTree(const std::wstring &path, SavedState *state, std::wstring *problem) {
    HKEY key;
    LONG result = RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key);
    if (result != ERROR_SUCCESS) {
        *problem = Describe(path, nullptr, result);
        return false;
    }
    state->records.push_back(RegRecord{TreeKey, true, 0, path, L"", {}});
    bool saved = SaveValues(key, path, state, problem);
    std::vector<std::wstring> children;
    for (DWORD index = 0; saved; ++index) {
        wchar_t child[KeyNameChars];
        DWORD chars = KeyNameChars;
        result = RegEnumKeyExW(key, index, child, &chars, nullptr, nullptr, nullptr, nullptr);
        if (result == ERROR_NO_MORE_ITEMS)
            break;
        if (result != ERROR_SUCCESS) {
            *problem = Describe(path, nullptr, result);
            saved = false;
        } else {
            children.push_back(path + L"\\" + child);
        }
    }
    RegCloseKey(key);
    for (const std::wstring &child : children)
        saved = saved && SaveTree(child, state, problem);
    return saved;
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

LONG DeleteTree(const std::wstring &path) {
    if (path.empty())
        return ERROR_INVALID_PARAMETER; // never the whole of HKEY_CURRENT_USER
    LONG result = RegDeleteTreeW(HKEY_CURRENT_USER, path.c_str());
    return result == ERROR_FILE_NOT_FOUND ? ERROR_SUCCESS : result;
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
    }
    return ERROR_INVALID_DATA;
}

} // namespace

bool SaveTouchedRegistry(SavedState *state, std::wstring *problem) {
    state->records.clear();
    problem->clear();
    for (const TouchedKey &touched : TouchedKeys()) {
        std::wstring missing;
        LONG result = FindFirstMissingKey(touched.key, &missing);
        if (result != ERROR_SUCCESS) {
            *problem = Describe(missing, nullptr, result);
            return false;
        }
        if (touched.values != nullptr) {
            if (!SaveNamedValues(touched, missing, state, problem))
                return false;
            continue;
        }
        state->records.push_back(RegRecord{TreeRoot, missing.empty(), 0, touched.key, missing, {}});
        if (missing.empty() && !SaveTree(touched.key, state, problem))
            return false;
    }
    return true;
}

int ApplyChanges(const std::vector<RegChange> &changes, std::wstring *problems) {
    int failed = 0;
    for (const RegChange &change : changes) {
        LONG result = Apply(change);
        if (result == ERROR_SUCCESS)
            continue;
        ++failed;
        const bool isValue = change.kind == SetValueChange || change.kind == DeleteValueChange;
        *problems += Describe(change.key, isValue ? change.name.c_str() : nullptr, result);
    }
    return failed;
}
