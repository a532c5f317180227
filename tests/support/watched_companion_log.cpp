// Puts the watched stand-in companion in place and reads what it noted.
#include "watched_companion_log.h"

#include <stdio.h>

#include "applier_run.h"

namespace {

std::string HoldEventName() {
    return "Local\\isp-tools-companion-hold-" + std::to_string(GetCurrentProcessId());
}

// Manual-reset, made unset: the held companions wait for it.
HANDLE HoldEvent() {
    static const HANDLE hold = CreateEventA(nullptr, TRUE, FALSE, HoldEventName().c_str());
    return hold;
}

std::string ReadLog(const std::wstring &folder) {
    return ReadFileBytes(folder + L"\\companion.log");
}

// "start <id>|<command line>|<show>|<flag>|<folder>"; the command line holds no "|" here.
bool ParseStart(const std::string &line, CompanionStart *start) {
    size_t fields[4];
    size_t at = 0;
    for (size_t &field : fields) {
        at = line.find('|', at);
        if (at == std::string::npos)
            return false;
        field = at++;
    }
    start->processId = strtoul(line.c_str() + 6, nullptr, 10);
    start->commandLine = line.substr(fields[0] + 1, fields[1] - fields[0] - 1);
    start->showWindow = static_cast<unsigned>(strtoul(line.c_str() + fields[1] + 1, nullptr, 10));
    start->useShowWindow = line.compare(fields[2] + 1, fields[3] - fields[2] - 1, "1") == 0;
    start->folder = line.substr(fields[3] + 1);
    return true;
}

} // namespace

testing::AssertionResult PlaceWatchedCompanion(const std::wstring &folder, bool held) {
    DeleteFileW((folder + L"\\companion.log").c_str());
    CompanionStartedSignal();
    SetEnvironmentVariableA("BRENVIK_WATCHED", "1");
    // Inherited by the applier from this process, and by the companion from the applier.
    if (held) {
        ResetEvent(HoldEvent());
        SetEnvironmentVariableA("BRENVIK_HOLD_EVENT", HoldEventName().c_str());
        SetEnvironmentVariableA("BRENVIK_HOLDER", std::to_string(GetCurrentProcessId()).c_str());
    } else {
        SetEnvironmentVariableA("BRENVIK_HOLD_EVENT", nullptr);
    }
    std::wstring companion;
    testing::AssertionResult found = FindHelperProgram(L"stand_in_companion.exe", &companion);
    if (found)
        CopyOrFail(companion, folder + L"\\brenvik.exe");
    return found;
}

CompanionLog ReadCompanionLog(const std::wstring &folder) {
    CompanionLog log;
    const std::string text = ReadLog(folder);
    size_t begin = 0;
    for (size_t end = text.find("\r\n"); end != std::string::npos;
         begin = end + 2, end = text.find("\r\n", begin)) {
        const std::string line = text.substr(begin, end - begin);
        CompanionStart start;
        if (line.compare(0, 6, "start ") == 0 && ParseStart(line, &start))
            log.starts.push_back(start);
        else if (line.compare(0, 6, "ready ") == 0)
            log.ready.push_back(strtoul(line.c_str() + 6, nullptr, 10));
    }
    return log;
}

CompanionLog WaitForCompanionStarts(const std::wstring &folder, size_t starts, DWORD limitMs) {
    CompanionLog log = ReadCompanionLog(folder);
    while (log.starts.size() < starts &&
           WaitForSingleObject(CompanionStartedSignal(), limitMs) == WAIT_OBJECT_0)
        log = ReadCompanionLog(folder);
    return log;
}

testing::AssertionResult ReleaseCompanions(const std::wstring &folder, size_t starts,
                                           DWORD limitMs) {
    const CompanionLog log = WaitForCompanionStarts(folder, starts, limitMs);
    // Held, each of them is still there to be opened.
    std::vector<HANDLE> processes;
    for (const CompanionStart &start : log.starts)
        if (HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, start.processId))
            processes.push_back(process);
    SetEvent(HoldEvent());
    bool ended = true;
    for (HANDLE process : processes) {
        ended = WaitForSingleObject(process, limitMs) == WAIT_OBJECT_0 && ended;
        CloseHandle(process);
    }
    if (log.starts.size() < starts)
        return testing::AssertionFailure()
               << log.starts.size() << " companion starts noted, not " << starts;
    if (!ended)
        return testing::AssertionFailure()
               << "a companion still ran " << limitMs << " ms after it was let go";
    return testing::AssertionSuccess();
}
