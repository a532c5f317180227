// Runs acctapply.exe from folders of any name and reads its boxes as Unicode text.
#include "wide_run.h"

#include "message_box.h"

#include <stdio.h>

namespace {

constexpr DWORD RunTimeLimitMs = 30000;
constexpr DWORD PollMs = 10;

std::wstring FolderOfThisProgram() {
    wchar_t path[MAX_PATH];
    DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    while (length > 0 && path[length - 1] != L'\\')
        --length;
    return std::wstring(path, length);
}

void CopyOrFail(const std::wstring &from, const std::wstring &to) {
    if (!CopyFileW(from.c_str(), to.c_str(), FALSE))
        fprintf(stderr, "cannot copy a file (error %lu)\n", GetLastError());
}

// Confirms every box the process shows, noting its caption and text, until it ends.
WideRun WatchRun(const PROCESS_INFORMATION &process) {
    WideRun run{true, false, STILL_ACTIVE, {}};
    for (DWORD waited = 0; waited < RunTimeLimitMs; waited += PollMs) {
        HWND box = FindBoxOfProcess(process.dwProcessId);
        if (box != nullptr) {
            run.boxes.push_back(WideBox{BoxCaptionW(box), BoxTextW(box)});
            PressOk(box);
            for (DWORD shown = 0; shown < RunTimeLimitMs && IsWindow(box); shown += PollMs)
                Sleep(PollMs);
            continue;
        }
        if (WaitForSingleObject(process.hProcess, PollMs) == WAIT_OBJECT_0) {
            run.ended = true;
            break;
        }
    }
    if (!run.ended)
        TerminateProcess(process.hProcess, 99);
    WaitForSingleObject(process.hProcess, RunTimeLimitMs);
    GetExitCodeProcess(process.hProcess, &run.exitCode);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return run;
}

} // namespace

WideLayout MakeWideLayout(const std::wstring &isp, const std::wstring &app) {
    static int made = 0;
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    WideLayout layout;
    layout.root = std::wstring(temp) + L"acctapply-wide-" + std::to_wstring(GetCurrentProcessId()) +
                  L"-" + std::to_wstring(++made);
    layout.isp = layout.root + L"\\" + isp;
    layout.app = layout.isp + L"\\" + app;
    layout.program = layout.app + L"\\acctapply.exe";
    RemoveWideTree(layout.root);
    CreateDirectoryW(layout.root.c_str(), nullptr);
    MakeWideFolders(layout.root, isp + L"\\" + app);

    std::wstring built = FolderOfThisProgram();
    CopyOrFail(built + L"..\\bin\\acctapply.exe", layout.program);
    CopyOrFail(built + L"brenvik.exe", layout.app + L"\\brenvik.exe");
    return layout;
}

void MakeWideFolders(const std::wstring &base, const std::wstring &path) {
    for (size_t at = 0; at != std::wstring::npos;) {
        at = path.find(L'\\', at + 1);
        CreateDirectoryW((base + L"\\" + path.substr(0, at)).c_str(), nullptr);
    }
}

void RemoveWideTree(const std::wstring &folder) {
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            std::wstring name = found.cFileName;
            if (name == L"." || name == L"..")
                continue;
            std::wstring path = folder + L"\\" + name;
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                RemoveWideTree(path);
            else
                DeleteFileW(path.c_str());
        } while (FindNextFileW(search, &found));
        FindClose(search);
    }
    RemoveDirectoryW(folder.c_str());
}

WideRun RunAnsiCommandLine(const std::string &commandLine, const std::wstring &currentFolder) {
    std::vector<char> writable(commandLine.begin(), commandLine.end());
    writable.push_back('\0');
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process;
    // The program inherits this process's current folder, which is set through the wide
    // call: the folder need not be one that the code page spells.
    wchar_t saved[MAX_PATH];
    GetCurrentDirectoryW(MAX_PATH, saved);
    SetCurrentDirectoryW(currentFolder.c_str());
    BOOL created = CreateProcessA(nullptr, writable.data(), nullptr, nullptr, FALSE, 0, nullptr,
                                  nullptr, &startup, &process);
    SetCurrentDirectoryW(saved);
    if (!created)
        return WideRun{false, false, STILL_ACTIVE, {}};
    return WatchRun(process);
}

WideRun RunWideProgram(const std::wstring &program, const std::wstring &tail,
                       const std::wstring &currentFolder) {
    std::wstring commandLine = L"\"" + program + L"\"";
    if (!tail.empty())
        commandLine += L" " + tail;
    std::vector<wchar_t> writable(commandLine.begin(), commandLine.end());
    writable.push_back(L'\0');
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process;
    if (!CreateProcessW(program.c_str(), writable.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        currentFolder.c_str(), &startup, &process))
        return WideRun{false, false, STILL_ACTIVE, {}};
    return WatchRun(process);
}

std::string ReadWideFile(const std::wstring &path) {
    std::string bytes;
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return bytes;
    char buffer[65536];
    DWORD read = 0;
    while (ReadFile(file, buffer, sizeof buffer, &read, nullptr) && read > 0)
        bytes.append(buffer, read);
    CloseHandle(file);
    return bytes;
}

void WriteWideFile(const std::wstring &path, const std::string &bytes) {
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

std::vector<std::wstring> FindFilesBelow(const std::wstring &folder, const wchar_t *pattern) {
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
