// Saves and restores the current user's registry keys and values that the tests write.
#include "registry_state.h"

#include <stdio.h>

namespace {

constexpr DWORD KeyNameChars = 256;     // the longest key name, and its NUL
constexpr DWORD ValueNameChars = 16384; // the longest value name, and its NUL

// What the tests write under HKEY_CURRENT_USER. A key without value names is saved whole,
// with its subkeys: the end-to-end tests remove and seed the mail-and-news trees, the registry
// tests make keys of their own below theirs, and the window tests name Wine's virtual
// desktops. Of the browser's key only the two values that the tests and acctapply write.
const wchar_t *const BrowserValues[] = {L"Start Page", L"Search Page", nullptr};
struct TouchedKey {
    const wchar_t *key;
    const wchar_t *const *values; // nullptr: the whole tree
};
const TouchedKey Touched[] = {
    {L"Software\\Microsoft\\Outlook Express", nullptr},
    {L"Software\\Microsoft\\Internet Account Manager", nullptr},
    {L"Software\\Microsoft\\Internet Explorer\\Main", BrowserValues},
    {L"Software\\AcctapplyTests", nullptr},
    {L"Software\\Wine\\Explorer\\Desktops", nullptr},
};

std::wstring Describe(const std::wstring &key, const wchar_t *name, LONG error) {
    wchar_t text[64];
    swprintf(text, 64, L": error %ld\n", error);
    std::wstring described = L"HKCU\\" + key;
    if (name != nullptr)
        described += std::wstring(L" value \"") + name + L"\"";
    return described + text;
}

// The outermost key of the path that does not exist; "" when the whole path exists.
std::wstring FirstMissingKey(const std::wstring &path) {
    for (size_t end = path.find(L'\\');; end = path.find(L'\\', end + 1)) {
        std::wstring part = path.substr(0, end);
        HKEY key;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, part.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
            return part;
        RegCloseKey(key);
        if (end == std::wstring::npos)
            return L"";
    }
}

// One value by its index: false at the end of the list.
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
        return result == ERROR_FILE_NOT_FOUND ? ERROR_SUCCESS : result;
    }
}

bool SaveNamedValues(const TouchedKey &touched, SavedState *state, std::wstring *problem) {
    const std::wstring missing = FirstMissingKey(touched.key);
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

LONG DeleteTreeIfThere(const std::wstring &path) {
    LONG result = RegDeleteTreeW(HKEY_CURRENT_USER, path.c_str());
    return result == ERROR_FILE_NOT_FOUND ? ERROR_SUCCESS : result;
}

// Empties the key (values and subkeys), keeping the key itself and its security.
LONG EmptyKey(const std::wstring &path) {
    HKEY key;
    LONG result = RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                                  nullptr, &key, nullptr);
    if (result != ERROR_SUCCESS)
        return result;
    result = RegDeleteTreeW(key, nullptr);
    RegCloseKey(key);
    return result;
}

LONG SetValue(const RegRecord &record) {
    HKEY key;
    LONG result = RegCreateKeyExW(HKEY_CURRENT_USER, record.key.c_str(), 0, nullptr, 0,
                                  KEY_SET_VALUE, nullptr, &key, nullptr);
    if (result != ERROR_SUCCESS)
        return result;
    result = RegSetValueExW(key, record.name.c_str(), 0, record.type,
                            reinterpret_cast<const BYTE *>(record.data.data()),
                            static_cast<DWORD>(record.data.size()));
    RegCloseKey(key);
    return result;
}

LONG RemoveValue(const RegRecord &record) {
    HKEY key;
    LONG result = RegOpenKeyExW(HKEY_CURRENT_USER, record.key.c_str(), 0, KEY_SET_VALUE, &key);
    if (result == ERROR_FILE_NOT_FOUND)
        return ERROR_SUCCESS;
    if (result != ERROR_SUCCESS)
        return result;
    result = RegDeleteValueW(key, record.name.c_str());
    RegCloseKey(key);
    return result == ERROR_FILE_NOT_FOUND ? ERROR_SUCCESS : result;
}

LONG RestoreRecord(const RegRecord &record) {
    switch (record.kind) {
    case TreeRoot:
        return record.found ? EmptyKey(record.key) : DeleteTreeIfThere(record.name);
    case ValuesKey:
        return record.found ? ERROR_SUCCESS : DeleteTreeIfThere(record.name);
    case TreeKey: {
        HKEY key;
        LONG result = RegCreateKeyExW(HKEY_CURRENT_USER, record.key.c_str(), 0, nullptr, 0,
                                      KEY_READ, nullptr, &key, nullptr);
        if (result == ERROR_SUCCESS)
            RegCloseKey(key);
        return result;
    }
    case TreeValue:
        return SetValue(record);
    case NamedValue:
        return record.found ? SetValue(record) : RemoveValue(record);
    }
    return ERROR_INVALID_DATA;
}

} // namespace

bool SaveTouchedRegistry(SavedState *state, std::wstring *problem) {
    state->records.clear();
    problem->clear();
    for (const TouchedKey &touched : Touched) {
        if (touched.values != nullptr) {
            if (!SaveNamedValues(touched, state, problem))
                return false;
            continue;
        }
        const std::wstring missing = FirstMissingKey(touched.key);
        state->records.push_back(RegRecord{TreeRoot, missing.empty(), 0, touched.key, missing, {}});
        if (missing.empty() && !SaveTree(touched.key, state, problem))
            return false;
    }
    return true;
}

int RestoreRegistry(const SavedState &state, std::wstring *problems) {
    int failed = 0;
    for (const RegRecord &record : state.records) {
        LONG result = RestoreRecord(record);
        if (result == ERROR_SUCCESS)
            continue;
        ++failed;
        const bool isValue = record.kind == TreeValue || record.kind == NamedValue;
        *problems += Describe(record.key, isValue ? record.name.c_str() : nullptr, result);
    }
    return failed;
}

std::vector<std::wstring> TouchedKeyNames() {
    std::vector<std::wstring> names;
    for (const TouchedKey &touched : Touched) {
        std::wstring name = L"HKCU\\" + std::wstring(touched.key);
        for (const wchar_t *const *value = touched.values; value && *value; ++value)
            name += std::wstring(value == touched.values ? L": \"" : L", \"") + *value + L"\"";
        names.push_back(name);
    }
    return names;
}
