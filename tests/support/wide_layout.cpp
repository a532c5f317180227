// Layouts named in wide characters: made, read and started through the wide calls.
#include "wide_layout.h"

#include "process_run.h"

WideLayout MakeWideLayout(const std::wstring &isp, const std::wstring &app,
                          const std::wstring &program) {
    static int made = 0;
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    WideLayout layout;
    layout.root = std::wstring(temp) + L"acctapply-wide-" + std::to_wstring(GetCurrentProcessId()) +
                  L"-" + std::to_wstring(++made);
    layout.isp = layout.root + L"\\" + isp;
    layout.app = layout.isp + L"\\" + app;
    layout.program = layout.app + L"\\" + program;
    layout.start = layout.root + L"\\elsewhere\\start";
    RemoveTree(layout.root);
    MakeWideFolders(layout.app);
    MakeWideFolders(layout.start);

    CopyProgramsInto(layout.program, layout.app + L"\\brenvik.exe");
    return layout;
}

void RemoveWideLayout(const WideLayout &layout) {
    RemoveTree(layout.root);
}

void MakeWideFolders(const std::wstring &path) {
    // From the first "\" after the drive's ("C:\"): every folder on the way, then path itself.
    for (size_t at = path.find(L'\\', 3); at != std::wstring::npos; at = path.find(L'\\', at + 1))
        CreateDirectoryW(path.substr(0, at).c_str(), nullptr);
    CreateDirectoryW(path.c_str(), nullptr);
}

RunResult RunFromElsewhere(const WideLayout &layout, const std::wstring &tail) {
    std::wstring commandLine = L"\"" + layout.program + L"\"";
    if (!tail.empty())
        commandLine += L" " + tail;
    PROCESS_INFORMATION process;
    if (!StartProcessW(layout.program.c_str(), commandLine, layout.start.c_str(), StartOptions{},
                       &process))
        return RunResult{false, STILL_ACTIVE, {}};
    return WatchApplierRun(process, nullptr);
}

RunResult RunAnsiCommandLineFromElsewhere(const WideLayout &layout,
                                          const std::string &commandLine) {
    PROCESS_INFORMATION process;
    // The program inherits this process's current folder, which is set through the wide
    // call: the folder need not be one that the code page spells.
    wchar_t saved[MAX_PATH];
    GetCurrentDirectoryW(MAX_PATH, saved);
    SetCurrentDirectoryW(layout.start.c_str());
    const bool created = StartProcessA(nullptr, commandLine, nullptr, StartOptions{}, &process);
    SetCurrentDirectoryW(saved);
    if (!created)
        return RunResult{false, STILL_ACTIVE, {}};
    return WatchApplierRun(process, nullptr);
}

std::wstring ProfileStringW(const std::wstring &file, const wchar_t *section, const wchar_t *key) {
    wchar_t value[1024];
    GetPrivateProfileStringW(section, key, L"<missing>", value, 1024, file.c_str());
    return value;
}
