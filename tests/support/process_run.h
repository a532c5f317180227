// Starting a program and watching it until it ends: the one way the tests, their helper
// programs and the kit's runner start a process, wait for its end with a limit, end it when
// the limit passes, and read its exit code.
#pragma once

#include <windows.h>

#include <string>

// How a program is started beyond its command line. All zero: as CreateProcess starts it
// by default, no handles inherited, the caller's desktop and standard handles.
struct StartOptions {
    DWORD flags;         // CreateProcess's creation flags, e.g. CREATE_SUSPENDED
    bool inheritHandles; // the program inherits this process's inheritable handles
    bool useStdHandles;  // the three handles below are the program's standard handles
    HANDLE stdInput, stdOutput, stdError;
    const char *desktop; // the desktop to start it on, nullptr for the caller's
};

// Starts the program with this command line (copied: CreateProcess may write into it) in
// folder (nullptr or empty: this process's current folder). application: the program file,
// or nullptr to find the program from the command line as the platform parses it. False when
// it cannot be started, GetLastError saying why. The caller closes both handles of started
// (CloseStarted).
bool StartProcessA(const char *application, const std::string &commandLine, const char *folder,
                   const StartOptions &options, PROCESS_INFORMATION *started);
bool StartProcessW(const wchar_t *application, const std::wstring &commandLine,
                   const wchar_t *folder, const StartOptions &options,
                   PROCESS_INFORMATION *started);
void CloseStarted(PROCESS_INFORMATION *started);

// What a watch's callback answers on each poll.
enum PollAnswer { KeepWatching, StopWatching };

// How long to watch and what to do on the way. limitMs only guards against a hang: the
// watch ends as soon as the process does.
struct ProcessWatch {
    DWORD limitMs; // how long the process may run
    DWORD pollMs;  // the longest wait between two polls (without a callback: one wait)
    PollAnswer (*onPoll)(void *context); // nullptr: none; called before each wait
    void *context;
    DWORD terminateCode; // the exit code of a process that WatchUntilEnd ends
    HANDLE job;          // nullptr, or the job that is ended with it (all the process started)
};

enum WatchOutcome {
    ProcessEnded, // it ended (by itself, or someone else ended it) within the limit
    LimitPassed,  // still running when the limit passed
    StopAsked,    // the callback asked to stop while it was still running
};
struct ProcessEnd {
    WatchOutcome outcome;
    bool terminated; // ended here with the watch's terminate code
    DWORD exitCode;  // STILL_ACTIVE while it runs or when it cannot be read
};

// Waits until the process ends, the limit passes or the callback asks to stop; leaves a
// process that still runs as it is.
ProcessEnd WaitForProcessEnd(HANDLE process, const ProcessWatch &watch);
// The same, then ends a process that still runs (its job first, when the watch names one)
// with the terminate code and waits, within the limit again, until it has.
ProcessEnd WatchUntilEnd(HANDLE process, const ProcessWatch &watch);
// Ends the process now with this exit code and waits, within limitMs, until it has: the
// outcome is ProcessEnded once it has gone, LimitPassed when it had not by then.
ProcessEnd EndProcessNow(HANDLE process, DWORD exitCode, DWORD limitMs);
