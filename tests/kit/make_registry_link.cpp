// For tests/kit/check-kit only, in its throwaway Wine prefix (not part of the kit): makes the
// key HKCU\LINK a registry link to HKCU\TARGET, which must exist, as a tester's setup may
// have it, or removes the link itself again, its target untouched:
//   make-registry-link.exe LINK TARGET
//   make-registry-link.exe /remove LINK
// Exit code 0 when done, 1 when not (with the reason), 2 for wrong arguments.
#include <windows.h>

#include <sddl.h>
#include <stdio.h>

#include <string>

// Removes the key of the handle itself, not the target of a link opened as a link (ntdll).
extern "C" LONG WINAPI NtDeleteKey(HANDLE key);

namespace {

// The registry's own name of the current user's key, \Registry\User\SID, which a link's
// target is written in.
std::wstring UserKeyName() {
    HANDLE token;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))
        return L"";
    BYTE buffer[512];
    DWORD size = 0;
    bool read = GetTokenInformation(token, TokenUser, buffer, sizeof buffer, &size) != FALSE;
    CloseHandle(token);
    wchar_t *sid = nullptr;
    read = read && ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER *>(buffer)->User.Sid, &sid);
    const std::wstring name = read ? std::wstring(L"\\Registry\\User\\") + sid : L"";
    LocalFree(sid);
    return name;
}

} // namespace

int RemoveLink(const wchar_t *name) {
    HKEY link = nullptr;
    LONG result =
        RegOpenKeyExW(HKEY_CURRENT_USER, name, REG_OPTION_OPEN_LINK, KEY_READ | DELETE, &link);
    DWORD type = 0;
    if (result == ERROR_SUCCESS)
        result = RegQueryValueExW(link, L"SymbolicLinkValue", nullptr, &type, nullptr, nullptr);
    const bool removed = result == ERROR_SUCCESS && type == REG_LINK && NtDeleteKey(link) == 0;
    if (link != nullptr)
        RegCloseKey(link);
    if (!removed)
        fwprintf(stderr, L"make-registry-link: HKCU\\%ls is not a link that could be removed\n",
                 name);
    return removed ? 0 : 1;
}

int wmain(int argc, wchar_t **argv) {
    if (argc == 3 && wcscmp(argv[1], L"/remove") == 0)
        return RemoveLink(argv[2]);
    if (argc != 3) {
        fwprintf(stderr, L"usage: make-registry-link.exe LINK TARGET (both below HKCU)\n");
        return 2;
    }
    HKEY target;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, argv[2], 0, KEY_READ, &target) != ERROR_SUCCESS) {
        fwprintf(stderr, L"make-registry-link: HKCU\\%ls does not exist\n", argv[2]);
        return 1;
    }
    RegCloseKey(target);
    const std::wstring user = UserKeyName();
    const std::wstring path = user + L"\\" + argv[2];
    HKEY link;
    DWORD disposition = 0;
    LONG result = RegCreateKeyExW(HKEY_CURRENT_USER, argv[1], 0, nullptr, REG_OPTION_CREATE_LINK,
                                  KEY_ALL_ACCESS | KEY_CREATE_LINK, nullptr, &link, &disposition);
    if (user.empty() || result != ERROR_SUCCESS || disposition != REG_CREATED_NEW_KEY) {
        fwprintf(stderr, L"make-registry-link: cannot make HKCU\\%ls a new link (error %ld)\n",
                 argv[1], result);
        if (result == ERROR_SUCCESS)
            RegCloseKey(link);
        return 1;
    }
    // The target's name without its NUL, in UTF-16, as links hold it.
    result = RegSetValueExW(link, L"SymbolicLinkValue", 0, REG_LINK,
                            reinterpret_cast<const BYTE *>(path.c_str()),
                            static_cast<DWORD>(path.size() * sizeof(wchar_t)));
    RegCloseKey(link);
    if (result != ERROR_SUCCESS) {
        fwprintf(stderr, L"make-registry-link: cannot set the link's target (error %ld)\n", result);
        return 1;
    }
    return 0;
}
