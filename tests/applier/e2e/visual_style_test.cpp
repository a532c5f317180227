// acctapply.exe's box in the system's visual style: through the manifest's dependency on
// version 6 of the common controls, the process takes comctl32.dll from the side-by-side
// store while its box shows, not the old one from the system folder.
#include <gtest/gtest.h>
#include <windows.h>

#include <tlhelp32.h>

#include <string>
#include <vector>

#include "applier_run.h"
#include "message_box.h"

namespace {

constexpr DWORD RunTimeoutMs = 30000;
constexpr char CommonControls6Folder[] =
    "\\winsxs\\x86_microsoft.windows.common-controls_6595b64144ccf1df_6.0.";

std::string Lower(std::string text) {
    for (char &c : text)
        c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    return text;
}

// Full paths of the process's modules named comctl32.dll.
std::vector<std::string> CommonControlsModules(DWORD processId) {
    std::vector<std::string> paths;
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPMODULE, processId);
    if (snapshot == INVALID_HANDLE_VALUE)
        return paths;
    MODULEENTRY32 module = {};
    module.dwSize = sizeof module;
    for (BOOL more = Module32First(snapshot, &module); more; more = Module32Next(snapshot, &module))
        if (Lower(module.szModule) == "comctl32.dll")
            paths.push_back(Lower(module.szExePath));
    CloseHandle(snapshot);
    return paths;
}

TEST(AcctapplyBox, TakesVersion6OfTheCommonControls) {
    ASSERT_ANSI_PATH(LayoutCanBeMade());
    Layout layout = MakeLayout(true);
    const std::string account = layout.root + "\\account.txt";
    WriteFileBytes(account, "username=styled\n");
    std::string commandLine = "\"" + layout.program + "\" " + account;
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process;
    ASSERT_TRUE(CreateProcessA(layout.program.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0,
                               nullptr, layout.app.c_str(), &startup, &process));

    HWND box = nullptr;
    const DWORD start = GetTickCount();
    while (box == nullptr && GetTickCount() - start < RunTimeoutMs &&
           WaitForSingleObject(process.hProcess, 10) == WAIT_TIMEOUT)
        box = FindBoxOfProcess(process.dwProcessId);
    std::vector<std::string> modules;
    if (box != nullptr)
        modules = CommonControlsModules(process.dwProcessId);
    // Confirms the box, still up, and waits for the end.
    const RunResult run = WatchApplierRun(process, nullptr);
    RemoveLayout(layout);

    ASSERT_NE(box, nullptr) << "no box";
    EXPECT_TRUE(run.ended);
    ASSERT_EQ(modules.size(), 1u) << "comctl32.dll modules while the box shows";
    EXPECT_NE(modules[0].find(CommonControls6Folder), std::string::npos) << modules[0];
}

} // namespace
