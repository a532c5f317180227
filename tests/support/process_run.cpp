// Starts programs and watches them until they end (process_run.h).
#include "process_run.h"

#include <vector>

namespace {

// The exit code of an ended process into end, left as it is when it cannot be read.
void ReadExitCode(HANDLE process, ProcessEnd *end) {
    DWORD code = STILL_ACTIVE;
    if (GetExitCodeProcess(process, &code))
        end->exitCode = code;
}

// Whether the process has ended by now; its exit code into end when it has.
bool HasEnded(HANDLE process, ProcessEnd *end) {
    if (WaitForSingleObject(process, 0) != WAIT_OBJECT_0)
        return false;
    end->outcome = ProcessEnded;
    ReadExitCode(process, end);
    return true;
}

// After an end was asked for: waits, within limitMs, until the process has gone.
bool WaitUntilGone(HANDLE process, DWORD limitMs, ProcessEnd *end) {
    end->terminated = true;
    if (WaitForSingleObject(process, limitMs) != WAIT_OBJECT_0)
        return false;
    ReadExitCode(process, end);
    return true;
}

// The standard handles of options into startup, for either kind of STARTUPINFO.
template <typename Startup>
void TakeStandardHandles(const StartOptions &options, Startup *startup) {
    if (!options.useStdHandles)
        return;
    startup->dwFlags |= STARTF_USESTDHANDLES;
    startup->hStdInput = options.stdInput;
    startup->hStdOutput = options.stdOutput;
    startup->hStdError = options.stdError;
}

} // namespace

bool StartProcessA(const char *application, const std::string &commandLine, const char *folder,
                   const StartOptions &options, PROCESS_INFORMATION *started) {
    std::vector<char> writable(commandLine.begin(), commandLine.end());
    writable.push_back('\0');
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    std::vector<char> desktop;
    if (options.desktop != nullptr) {
        desktop.assign(options.desktop, options.desktop + lstrlenA(options.desktop) + 1);
        startup.lpDesktop = desktop.data();
    }
    TakeStandardHandles(options, &startup);
    const char *in = folder != nullptr && folder[0] != '\0' ? folder : nullptr;
    return CreateProcessA(application, writable.data(), nullptr, nullptr,
                          options.inheritHandles ? TRUE : FALSE, options.flags, nullptr, in,
                          &startup, started) != FALSE;
}

bool StartProcessW(const wchar_t *application, const std::wstring &commandLine,
                   const wchar_t *folder, const StartOptions &options,
                   PROCESS_INFORMATION *started) {
    std::vector<wchar_t> writable(commandLine.begin(), commandLine.end());
    writable.push_back(L'\0');
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    std::vector<wchar_t> desktop;
    if (options.desktop != nullptr) {
        // A desktop's name is the caller's own, in the ANSI code page.
        const int length = MultiByteToWideChar(CP_ACP, 0, options.desktop, -1, nullptr, 0);
        desktop.assign(static_cast<size_t>(length > 0 ? length : 1), L'\0');
        MultiByteToWideChar(CP_ACP, 0, options.desktop, -1, desktop.data(), length);
        startup.lpDesktop = desktop.data();
    }
    TakeStandardHandles(options, &startup);
    const wchar_t *in = folder != nullptr && folder[0] != L'\0' ? folder : nullptr;
    return CreateProcessW(application, writable.data(), nullptr, nullptr,
                          options.inheritHandles ? TRUE : FALSE, options.flags, nullptr, in,
                          &startup, started) != FALSE;
}

void CloseStarted(PROCESS_INFORMATION *started) {
    CloseHandle(started->hThread);
    CloseHandle(started->hProcess);
    started->hThread = nullptr;
    started->hProcess = nullptr;
}

ProcessEnd WaitForProcessEnd(HANDLE process, const ProcessWatch &watch) {
    ProcessEnd end{LimitPassed, false, STILL_ACTIVE};
    const DWORD start = GetTickCount();
    for (;;) {
        if (watch.onPoll != nullptr && watch.onPoll(watch.context) == StopWatching) {
            if (!HasEnded(process, &end))
                end.outcome = StopAsked;
            return end;
        }
        const DWORD waited = GetTickCount() - start;
        if (waited >= watch.limitMs) {
            HasEnded(process, &end);
            return end;
        }
        // Without a callback there is nothing to do between polls: one wait for the rest.
        const DWORD left = watch.limitMs - waited;
        const DWORD wait = watch.onPoll != nullptr && watch.pollMs < left ? watch.pollMs : left;
        if (WaitForSingleObject(process, wait) == WAIT_OBJECT_0) {
            HasEnded(process, &end);
            return end;
        }
    }
}

ProcessEnd WatchUntilEnd(HANDLE process, const ProcessWatch &watch) {
    ProcessEnd end = WaitForProcessEnd(process, watch);
    if (end.outcome == ProcessEnded)
        return end;
    if (watch.job == nullptr || !TerminateJobObject(watch.job, watch.terminateCode))
        TerminateProcess(process, watch.terminateCode);
    WaitUntilGone(process, watch.limitMs, &end);
    return end;
}

ProcessEnd EndProcessNow(HANDLE process, DWORD exitCode, DWORD limitMs) {
    ProcessEnd end{LimitPassed, false, STILL_ACTIVE};
    TerminateProcess(process, exitCode);
    if (WaitUntilGone(process, limitMs, &end))
        end.outcome = ProcessEnded;
    return end;
}
