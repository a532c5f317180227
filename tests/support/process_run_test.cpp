// The start and watch of a program that the tests and the kit's runner share: how a watch
// ends, and the exit code it gives, when the program ends by itself, runs past the limit or
// is stopped by the callback. The program is close_window.exe, which without arguments ends at
// once with exit code 3; started suspended, it runs until it is ended.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "kit_paths.h"
#include "process_run.h"

namespace {

constexpr DWORD HangLimitMs = 60000; // a limit for a failure only
constexpr DWORD TerminateCode = 77;
constexpr DWORD UsageExitCode = 3;

struct WatchCase {
    const char *what;
    DWORD flags;
    DWORD limitMs;
    int stopOnPoll; // the poll on which the callback asks to stop; 0: never
    bool inJob;     // the watch ends the program's job
    WatchOutcome outcome;
    bool terminated;
    DWORD exitCode;
};

const WatchCase WatchCases[] = {
    {"ends by itself", 0, HangLimitMs, 0, false, ProcessEnded, false, UsageExitCode},
    {"runs past the limit", CREATE_SUSPENDED, 200, 0, false, LimitPassed, true, TerminateCode},
    {"runs past the limit in a job", CREATE_SUSPENDED, 200, 0, true, LimitPassed, true,
     TerminateCode},
    {"the callback asks to stop", CREATE_SUSPENDED, HangLimitMs, 3, false, StopAsked, true,
     TerminateCode},
};

struct PollCount {
    int polls;
    int stopOn;
};

PollAnswer CountPolls(void *context) {
    PollCount &count = *static_cast<PollCount *>(context);
    ++count.polls;
    return count.polls == count.stopOn ? StopWatching : KeepWatching;
}

// close_window.exe started with no arguments, its usage message into NUL.
testing::AssertionResult StartHelper(DWORD flags, PROCESS_INFORMATION *started) {
    std::wstring program;
    testing::AssertionResult found = FindHelperProgram(L"close_window.exe", &program);
    if (!found)
        return found;
    SECURITY_ATTRIBUTES inherited = {sizeof inherited, nullptr, TRUE};
    HANDLE nul = CreateFileW(L"NUL", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited,
                             OPEN_EXISTING, 0, nullptr);
    if (nul == INVALID_HANDLE_VALUE)
        return testing::AssertionFailure() << "NUL cannot be opened, error " << GetLastError();
    StartOptions options = {};
    options.flags = flags;
    options.inheritHandles = true;
    options.useStdHandles = true;
    options.stdInput = nul;
    options.stdOutput = nul;
    options.stdError = nul;
    const bool made =
        StartProcessW(program.c_str(), L"\"" + program + L"\"", nullptr, options, started);
    const DWORD error = GetLastError();
    CloseHandle(nul);
    if (!made)
        return testing::AssertionFailure() << "not started, error " << error;
    return testing::AssertionSuccess();
}

TEST(ProcessRun, WatchEndsAsTheProgramDoes) {
    for (const WatchCase &c : WatchCases) {
        SCOPED_TRACE(c.what);
        PROCESS_INFORMATION started;
        ASSERT_TRUE(StartHelper(c.flags, &started));
        HANDLE job = c.inJob ? CreateJobObjectW(nullptr, nullptr) : nullptr;
        if (c.inJob) {
            EXPECT_TRUE(job != nullptr && AssignProcessToJobObject(job, started.hProcess));
        }
        PollCount count{0, c.stopOnPoll};
        const ProcessEnd end = WatchUntilEnd(
            started.hProcess, ProcessWatch{c.limitMs, 10, c.stopOnPoll > 0 ? CountPolls : nullptr,
                                           &count, TerminateCode, job});
        const bool gone = WaitForSingleObject(started.hProcess, 0) == WAIT_OBJECT_0;
        if (!gone)
            EndProcessNow(started.hProcess, 1, HangLimitMs);
        CloseStarted(&started);
        if (job != nullptr)
            CloseHandle(job);

        EXPECT_EQ(end.outcome, c.outcome);
        EXPECT_EQ(end.terminated, c.terminated);
        EXPECT_EQ(end.exitCode, c.exitCode);
        EXPECT_TRUE(gone) << "still running after the watch";
        if (c.stopOnPoll > 0) {
            EXPECT_EQ(count.polls, c.stopOnPoll);
        }
    }
}

// Waiting alone leaves a program that still runs as it is, for the caller to end.
TEST(ProcessRun, WaitAloneLeavesItRunning) {
    PROCESS_INFORMATION started;
    ASSERT_TRUE(StartHelper(CREATE_SUSPENDED, &started));
    const ProcessEnd waited = WaitForProcessEnd(
        started.hProcess, ProcessWatch{200, 10, nullptr, nullptr, TerminateCode, nullptr});
    const bool running = WaitForSingleObject(started.hProcess, 0) == WAIT_TIMEOUT;
    const ProcessEnd ended = EndProcessNow(started.hProcess, 5, HangLimitMs);
    CloseStarted(&started);

    EXPECT_EQ(waited.outcome, LimitPassed);
    EXPECT_FALSE(waited.terminated);
    EXPECT_EQ(waited.exitCode, static_cast<DWORD>(STILL_ACTIVE));
    EXPECT_TRUE(running);
    EXPECT_EQ(ended.outcome, ProcessEnded);
    EXPECT_TRUE(ended.terminated);
    EXPECT_EQ(ended.exitCode, 5u);
}

} // namespace
