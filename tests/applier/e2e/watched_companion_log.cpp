// Puts the watched stand-in companion in place and reads what it noted.
#include "watched_companion_log.h"

#include <stdio.h>

#include "applier_run.h"

namespace {

constexpr DWORD PollMs = 50;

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

testing::AssertionResult PlaceWatchedCompanion(const std::wstring &folder, DWORD busyMs) {
    DeleteFileW((folder + L"\\companion.log").c_str());
    // Inherited by the applier from this process, and by the companion from the applier.
    SetEnvironmentVariableW(L"BRENVIK_BUSY_MS", std::to_wstring(busyMs).c_str());
    std::wstring companion;
    testing::AssertionResult found = FindHelperProgram(L"watched_brenvik.exe", &companion);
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

void WaitForCompanionsReady(const std::wstring &folder, DWORD limitMs) {
    for (DWORD waited = 0; waited < limitMs; waited += PollMs) {
        const CompanionLog log = ReadCompanionLog(folder);
        if (log.ready.size() >= log.starts.size()) {
            Sleep(500); // a ready companion ends right after its note, and frees its file
            return;
        }
        Sleep(PollMs);
    }
}
