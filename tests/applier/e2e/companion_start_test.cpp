// acctapply.exe starts its companion for every "username=" line and goes on at once: with a
// stand-in companion that stays at work, before it first looks at its messages, until the test
// lets it go, each box comes and acctapply ends while the companions are still at work; and
// acctapply's first wait for input of its own is its box's, so that no wait came before it.
#include <gtest/gtest.h>

#include <stdio.h>

#include "applier_run.h"
#include "code_page.h"
#include "message_box.h"
#include "path_text.h"
#include "process_run.h"
#include "watched_companion_log.h"

namespace {

// Limits for a failure only: each wait ends with what it waits for.
constexpr DWORD RunLimitMs = 30000;
constexpr DWORD PollMs = 10;

BOOL CALLBACK NoteDialog(HWND window, LPARAM found) {
    char className[16];
    if (GetClassNameA(window, className, sizeof className) > 0 &&
        lstrcmpA(className, "#32770") == 0) {
        *reinterpret_cast<bool *>(found) = true;
        return FALSE;
    }
    return TRUE;
}

// True once the process's first thread has a message queue, which it gets when it loads
// the window code; false when the process ended first.
bool WaitForMessageQueue(const PROCESS_INFORMATION &process) {
    for (DWORD waited = 0; waited < RunLimitMs; waited += PollMs) {
        GUITHREADINFO info = {};
        info.cbSize = sizeof info;
        // Fails while the thread has no message queue.
        if (GetGUIThreadInfo(process.dwThreadId, &info))
            return true;
        if (WaitForSingleObject(process.hProcess, PollMs) == WAIT_OBJECT_0)
            return false;
    }
    return false;
}

// A dialog box of the thread's, shown yet or not: a box's loop first looks for input while
// its window may still be hidden.
bool ThreadHasDialog(DWORD threadId) {
    bool found = false;
    EnumThreadWindows(threadId, NoteDialog, reinterpret_cast<LPARAM>(&found));
    return found;
}

TEST(AcctapplyCompanion, EveryLineStartsItHiddenWithoutWaitingForIt) {
    ASSERT_ANSI_PATH(LayoutCanBeMade());
    Layout layout = MakeLayout(false);
    const std::wstring app = FromAnsi(layout.app);
    ASSERT_TRUE(PlaceWatchedCompanion(app, true));
    const std::string account = layout.root + "\\account.txt";
    WriteFileBytes(account, "username=first\r\nemail=x@example.net\r\nusername=second\r\n");

    // Started from another folder: the companion's folder is the program's only because
    // acctapply entered it.
    PROCESS_INFORMATION process;
    ASSERT_TRUE(StartApplier(layout, account, layout.root, 0, &process));
    // acctapply is ready for input once it first waits for a message with none there. Its
    // box's loop must be that first wait: a wait for the companion that serves acctapply's
    // own messages meanwhile, as a wait for the companion's input idle does, would come
    // before it, whatever its limit, since the held companion never becomes idle. Asked
    // only once acctapply has a message queue: before that, the platform answers at once.
    const bool queue = WaitForMessageQueue(process);
    const DWORD idle = queue ? WaitForInputIdle(process.hProcess, RunLimitMs) : WAIT_FAILED;
    const bool boxAtFirstIdle = ThreadHasDialog(process.dwThreadId);

    // Each box is confirmed once the companion started for it has noted its start in
    // brenvik.log; its companion.log notes are read once acctapply has ended, while the
    // companions are still held.
    layout.companionLog = layout.app + "\\brenvik.log";
    const RunResult run = WatchApplierRun(process, &layout);
    const CompanionLog atEnd = ReadCompanionLog(app);
    // Only now are the companions let go: a start that waited for one to be ready would
    // have shown no box and never ended.
    const testing::AssertionResult released = ReleaseCompanions(app, 2, RunLimitMs);
    const CompanionLog log = ReadCompanionLog(app);
    RemoveLayout(layout);

    ASSERT_TRUE(run.ended) << "still running after the time allowed, while its companions "
                              "were at work";
    // WAIT_FAILED: the platform cannot say when acctapply is ready for input; the box's
    // order is then shown by the checks below alone.
    EXPECT_TRUE(queue) << "acctapply never had a message queue";
    EXPECT_NE(idle, WAIT_TIMEOUT) << "acctapply never waited for input";
    if (idle == 0) {
        EXPECT_TRUE(boxAtFirstIdle) << "acctapply waited for input before its first box was "
                                       "there: it waited for something before the box";
    }
    EXPECT_TRUE(released);
    EXPECT_EQ(run.exitCode, 0u);
    ASSERT_EQ(run.boxes.size(), 2u);
    for (size_t i = 0; i < run.boxes.size(); ++i) {
        SCOPED_TRACE("box " + std::to_string(i + 1));
        EXPECT_EQ(run.boxes[i].wideCaption, L"Info");
        // The companion for this line was started before its box.
        EXPECT_EQ(CountLines(run.boxes[i].atBox.companionLog), static_cast<int>(i + 1));
    }
    EXPECT_TRUE(atEnd.ready.empty()) << "a companion was not held";

    ASSERT_EQ(log.starts.size(), 2u);
    EXPECT_NE(log.starts[0].processId, log.starts[1].processId);
    EXPECT_EQ(log.ready.size(), 2u);
    for (const CompanionStart &start : log.starts) {
        EXPECT_EQ(start.commandLine, "brenvik.exe"); // no arguments
        EXPECT_EQ(start.showWindow, static_cast<unsigned>(SW_HIDE));
        EXPECT_TRUE(start.useShowWindow);
        EXPECT_TRUE(SamePathUtf8(start.folder, app));
    }
}

std::wstring EnvironmentVariable(const wchar_t *name) {
    wchar_t value[32768];
    const DWORD length = GetEnvironmentVariableW(name, value, 32768);
    return length > 0 && length < 32768 ? std::wstring(value, length) : std::wstring();
}

// The processes that ever ran in the job, and those running in it now.
JOBOBJECT_BASIC_ACCOUNTING_INFORMATION JobCounts(HANDLE job) {
    JOBOBJECT_BASIC_ACCOUNTING_INFORMATION counts = {};
    QueryInformationJobObject(job, JobObjectBasicAccountingInformation, &counts, sizeof counts,
                              nullptr);
    return counts;
}

// A brenvik.exe on PATH and one in the folder acctapply is started from: the platform would
// find either by the bare name, but only the one beside the program is acctapply's, and where
// there is none, none is started. acctapply runs in a job of its own, which every process it
// starts joins too, so the job's count says what it started, without waiting for anything.
TEST(AcctapplyCompanion, OnlyTheOneBesideTheProgramIsStarted) {
    for (const bool beside : {false, true}) {
        SCOPED_TRACE(beside ? "a companion beside the program" : "none beside the program");
        Layout layout = MakeLayout(false);
        const std::wstring app = FromAnsi(layout.app);
        const std::string launchFolder = layout.root + "\\launch";
        const std::wstring launch = FromAnsi(launchFolder);
        const std::wstring onPath = FromAnsi(layout.root + "\\on-path");
        CreateDirectoryW(launch.c_str(), nullptr);
        CreateDirectoryW(onPath.c_str(), nullptr);
        ASSERT_TRUE(PlaceWatchedCompanion(launch, false));
        ASSERT_TRUE(PlaceWatchedCompanion(onPath, false));
        if (beside) {
            ASSERT_TRUE(PlaceWatchedCompanion(app, false));
        }
        const std::string account = layout.root + "\\account.txt";
        WriteFileBytes(account, "username=alone\r\n");

        PROCESS_INFORMATION process;
        HANDLE job = CreateJobObjectW(nullptr, nullptr);
        ASSERT_NE(job, nullptr);
        // acctapply inherits PATH from here, the folder with a planted companion first.
        const std::wstring path = EnvironmentVariable(L"PATH");
        SetEnvironmentVariableW(L"PATH", (onPath + L";" + path).c_str());
        const bool created =
            StartApplier(layout, account, launchFolder, CREATE_SUSPENDED, &process);
        SetEnvironmentVariableW(L"PATH", path.c_str());
        ASSERT_TRUE(created) << "error " << GetLastError();
        const BOOL assigned = AssignProcessToJobObject(job, process.hProcess);
        const DWORD assignError = GetLastError();
        if (!assigned)
            EndProcessNow(process.hProcess, 99, RunLimitMs);
        ResumeThread(process.hThread);
        const RunResult run = WatchApplierRun(process, nullptr);
        ASSERT_TRUE(assigned) << "error " << assignError;

        // A companion that was started notes its start and ends on its own.
        for (DWORD waited = 0; JobCounts(job).ActiveProcesses > 0 && waited < RunLimitMs;
             waited += PollMs)
            Sleep(PollMs);
        const JOBOBJECT_BASIC_ACCOUNTING_INFORMATION counts = JobCounts(job);
        TerminateJobObject(job, 99); // what is left in it was started by this run
        CloseHandle(job);
        const CompanionLog besideLog = ReadCompanionLog(app);
        const CompanionLog launchLog = ReadCompanionLog(launch);
        const CompanionLog pathLog = ReadCompanionLog(onPath);
        const std::string serviceFile = ReadFileBytes(layout.app + "\\ondrel.cms");
        RemoveLayout(layout);

        ASSERT_TRUE(run.ended);
        EXPECT_EQ(run.exitCode, 0u);
        ASSERT_EQ(run.boxes.size(), 1u);
        EXPECT_EQ(run.boxes[0].wideCaption, L"Info");
        EXPECT_NE(serviceFile.find("1=iexplore.exe"), std::string::npos);
        EXPECT_EQ(counts.TotalProcesses, beside ? 2u : 1u) << "acctapply and what it started";
        EXPECT_EQ(besideLog.starts.size(), beside ? 1u : 0u);
        EXPECT_EQ(launchLog.starts.size(), 0u) << "the launch folder's brenvik.exe was started";
        EXPECT_EQ(pathLog.starts.size(), 0u) << "the brenvik.exe on PATH was started";
        if (beside && besideLog.starts.size() == 1) {
            EXPECT_EQ(besideLog.starts[0].commandLine, "brenvik.exe");
            EXPECT_TRUE(SamePathUtf8(besideLog.starts[0].folder, app));
        }
    }
}

} // namespace
