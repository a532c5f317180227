// Layouts named in wide characters: made, read and started through the wide calls.
#include "wide_layout.h"

#include <stdio.h>

namespace {

std::wstring FolderOfThisProgram() {
    wchar_t path[MAX_PATH];
    DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    while (length > 0 && path[length - 1] != L'\\')
        --length;
    return std::wstring(path, length);
}

// Makes every folder of path that is missing, from its first one on.
void MakeFolders(const std::wstring &path) {
    for (size_t at = path.find(L'\\', 3); at != std::wstring::npos; at = path.find(L'\\', at + 1))
        CreateDirectoryW(path.substr(0, at).c_str(), nullptr);
    CreateDirectoryW(path.c_str(), nullptr);
}

void RemoveTreeW(const std::wstring &folder) {
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            std::wstring name = found.cFileName;
            if (name == L"." || name == L"..")
                continue;
            std::wstring path = folder + L"\\" + name;
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                RemoveTreeW(path);
            else
                DeleteFileW(path.c_str());
        } while (FindNextFileW(search, &found));
        FindClose(search);
    }
    RemoveDirectoryW(folder.c_str());
}

} // namespace

WideLayout MakeWideLayout(const std::wstring &isp, const std::wstring &app,
                          const std::wstring &program) {
    static int made = 0;
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    WideLayout layout;
    layout.root = std::wstring(temp) + L"acctapply-folder-" +
                  std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(++made);
    layout.isp = layout.root + L"\\" + isp;
    layout.app = layout.isp + L"\\" + app;
    layout.program = layout.app + L"\\" + program;
    layout.start = layout.root + L"\\elsewhere\\start";
    RemoveTreeW(layout.root);
    MakeFolders(layout.app);
    MakeFolders(layout.start);

    std::wstring built = FolderOfThisProgram() + L"..\\bin\\acctapply.exe";
    if (!CopyFileW(built.c_str(), layout.program.c_str(), FALSE))
        fprintf(stderr, "cannot copy %s to %s\n", Utf8(built).c_str(),
                Utf8(layout.program).c_str());
    return layout;
}

void RemoveWideLayout(const WideLayout &layout) {
    RemoveTreeW(layout.root);
}

RunResult RunApplierFromElsewhere(const WideLayout &layout, const std::wstring &tail) {
    std::wstring commandLine = L"\"" + layout.program + L"\"";
    if (!tail.empty())
        commandLine += L" " + tail;
    std::vector<wchar_t> writable(commandLine.begin(), commandLine.end());
    writable.push_back(L'\0');
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process;
    if (!CreateProcessW(layout.program.c_str(), writable.data(), nullptr, nullptr, FALSE, 0,
                        nullptr, layout.start.c_str(), &startup, &process))
        return RunResult{false, STILL_ACTIVE, {}};
    return WatchApplierRun(process, nullptr);
}

void WriteFileBytesW(const std::wstring &path, const std::string &bytes) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return;
    DWORD written = 0;
    WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
}

std::wstring ProfileStringW(const std::wstring &file, const wchar_t *section, const wchar_t *key) {
    wchar_t value[1024];
    GetPrivateProfileStringW(section, key, L"<missing>", value, 1024, file.c_str());
    return value;
}

std::vector<std::wstring> FindFilesBelow(const std::wstring &folder, const std::wstring &pattern) {
    std::vector<std::wstring> files;
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((folder + L"\\" + pattern).c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
                files.push_back(folder + L"\\" + found.cFileName);
        } while (FindNextFileW(search, &found));
        FindClose(search);
    }
    search = FindFirstFileW((folder + L"\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            std::wstring name = found.cFileName;
            if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && name != L"." &&
                name != L"..") {
                std::vector<std::wstring> below = FindFilesBelow(folder + L"\\" + name, pattern);
                files.insert(files.end(), below.begin(), below.end());
            }
        } while (FindNextFileW(search, &found));
        FindClose(search);
    }
    return files;
}

std::string Utf8(const std::wstring &text) {
    int size = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), nullptr,
                                   0, nullptr, nullptr);
    std::string out(static_cast<size_t>(size > 0 ? size : 0), '\0');
    if (size > 0)
        WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), &out[0], size,
                            nullptr, nullptr);
    return out;
}

bool AnsiCodePageSpells(const std::wstring &text) {
    int length = static_cast<int>(text.size());
    int size = WideCharToMultiByte(CP_ACP, 0, text.c_str(), length, nullptr, 0, nullptr, nullptr);
    if (size <= 0)
        return text.empty();
    std::string ansi(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_ACP, 0, text.c_str(), length, &ansi[0], size, nullptr, nullptr);
    int back = MultiByteToWideChar(CP_ACP, 0, ansi.c_str(), size, nullptr, 0);
    std::wstring again(static_cast<size_t>(back > 0 ? back : 0), L'\0');
    if (back > 0)
        MultiByteToWideChar(CP_ACP, 0, ansi.c_str(), size, &again[0], back);
    return again == text;
}
