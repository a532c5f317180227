// Reads the environment variables, the runner's mutex and the throwaway prefix's marker.
#include "run_guard_facts.h"

#include <windows.h>

#include <sddl.h>

namespace {

bool ReadVariable(const wchar_t *name, std::wstring *value) {
    wchar_t buffer[512];
    SetLastError(ERROR_SUCCESS);
    const DWORD length = GetEnvironmentVariableW(name, buffer, 512);
    if (length == 0 && GetLastError() == ERROR_ENVVAR_NOT_FOUND)
        return false;
    if (length >= 512) { // longer than any value that could match: set, but to nothing usable
        value->assign(L"?");
        return true;
    }
    value->assign(buffer, length);
    return true;
}

bool MutexExists(const std::wstring &name) {
    if (name.empty())
        return false;
    HANDLE mutex = OpenMutexW(SYNCHRONIZE, FALSE, name.c_str());
    if (mutex == nullptr)
        return false;
    CloseHandle(mutex);
    return true;
}

// At most the first 256 bytes: a token is far shorter, and a longer file matches nothing.
bool ReadMarker(const std::wstring &path, std::string *text) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    char buffer[256];
    DWORD read = 0;
    const BOOL ok = ReadFile(file, buffer, sizeof buffer, &read, nullptr);
    CloseHandle(file);
    if (!ok)
        return false;
    text->assign(buffer, read);
    return true;
}

} // namespace

std::wstring CurrentUserSid() {
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))
        return std::wstring();
    union {
        TOKEN_USER user;
        BYTE bytes[256];
    } info;
    DWORD size = 0;
    const BOOL got = GetTokenInformation(token, TokenUser, &info, sizeof info, &size);
    CloseHandle(token);
    if (!got)
        return std::wstring();
    wchar_t *text = nullptr;
    if (!ConvertSidToStringSidW(info.user.User.Sid, &text))
        return std::wstring();
    std::wstring sid = text;
    LocalFree(text);
    return sid;
}

std::wstring ThrowawayMarkerPath() {
    wchar_t windows[MAX_PATH];
    const UINT length = GetSystemWindowsDirectoryW(windows, MAX_PATH);
    std::wstring drive = L"C:";
    if (length >= 2 && length < MAX_PATH && windows[1] == L':')
        drive.assign(windows, 2);
    return drive + L"\\isp-tools-throwaway-prefix.txt";
}

GuardFacts ReadGuardFacts(bool listingOnly, const std::wstring &kitMutexName,
                          const std::wstring &markerPath) {
    GuardFacts facts;
    facts.listingOnly = listingOnly;
    facts.kitRunSet = ReadVariable(L"ISP_TOOLS_KIT_RUN", &facts.kitRun);
    facts.kitMutexName = kitMutexName;
    facts.kitMutexOpens = MutexExists(kitMutexName);
    facts.throwawaySet = ReadVariable(L"ISP_TOOLS_THROWAWAY_PREFIX", &facts.throwawayToken);
    facts.markerRead = ReadMarker(markerPath, &facts.markerText);
    return facts;
}
