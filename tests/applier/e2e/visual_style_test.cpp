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
#include "process_run.h"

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

struct BoxSearch {
    DWORD processId;
    HWND box; // nullptr until found
};

PollAnswer FindTheBox(void *context) {
    BoxSearch &search = *static_cast<BoxSearch *>(context);
    search.box = FindBoxOfProcess(search.processId);
    return search.box != nullptr ? StopWatching : KeepWatching;
}

TEST(AcctapplyBox, TakesVersion6OfTheCommonControls) {
    ASSERT_ANSI_PATH(LayoutCanBeMade());
    Layout layout = MakeLayout(true);
    const std::string account = layout.root + "\\account.txt";
    WriteFileBytes(account, "username=styled\n");
    PROCESS_INFORMATION process;
    ASSERT_TRUE(StartApplier(layout, account, layout.app, 0, &process));

    // Until the box shows, while the program runs.
    BoxSearch search{process.dwProcessId, nullptr};
    WaitForProcessEnd(process.hProcess,
                      ProcessWatch{RunTimeoutMs, 10, FindTheBox, &search, 0, nullptr});
    const HWND box = search.box;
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
