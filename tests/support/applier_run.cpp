// Runs acctapply.exe as a customer's machine would and watches what it does.
#include "applier_run.h"

#include <gtest/gtest.h>

#include "code_page.h"
#include "message_box.h"
#include "process_run.h"

namespace {

constexpr DWORD RunTimeLimitMs = 30000;
constexpr DWORD PollMs = 10;

// The box is up: let the companion, started just before it, note its start first. Each note
// releases the semaphore once, so the wait ends with the note; only a companion that never
// came takes the run's whole limit.
void WaitForCompanion(const Layout &layout, int starts) {
    if (layout.companionLog.empty())
        return;
    while (CountLines(ReadFileBytes(layout.companionLog)) < starts)
        if (WaitForSingleObject(CompanionStartedSignal(), RunTimeLimitMs) != WAIT_OBJECT_0)
            return;
}

// Without a layout the box is read and confirmed, and nothing else is noted.
BoxSeen ConfirmBox(const Layout *layout, HWND box, int infoBoxesBefore) {
    BoxSeen seen;
    seen.wideCaption = BoxCaptionW(box);
    seen.wideText = BoxTextW(box);
    if (layout != nullptr) {
        if (seen.wideCaption == L"Info")
            WaitForCompanion(*layout, infoBoxesBefore + 1);
        seen.atBox = TakeSnapshot(*layout);
    }
    PressOk(box);
    for (DWORD waited = 0; waited < RunTimeLimitMs && IsWindow(box); waited += PollMs)
        Sleep(PollMs);
    return seen;
}

} // namespace

HANDLE CompanionStartedSignal() {
    static const HANDLE signal = [] {
        const std::string name =
            "Local\\isp-tools-companion-started-" + std::to_string(GetCurrentProcessId());
        HANDLE made = CreateSemaphoreA(nullptr, 0, 0x7fffffff, name.c_str());
        // Inherited by acctapply, and from it by the companions it starts.
        SetEnvironmentVariableA("BRENVIK_STARTED_SIGNAL", name.c_str());
        return made;
    }();
    return signal;
}

void CopyOrFail(const std::wstring &from, const std::wstring &to) {
    if (!CopyFileW(from.c_str(), to.c_str(), FALSE))
        ADD_FAILURE() << "cannot copy " << Narrow(from) << " to " << Narrow(to) << " (error "
                      << GetLastError() << ")";
}

void CopyProgramsInto(const std::wstring &program, const std::wstring &companion) {
    std::wstring found;
    testing::AssertionResult acctapply = FindProgramUnderTest(L"acctapply.exe", &found);
    EXPECT_TRUE(acctapply);
    if (acctapply)
        CopyOrFail(found, program);
    if (companion.empty())
        return;
    CompanionStartedSignal();
    // Not watched, not held (PlaceWatchedCompanion may have asked for that before).
    SetEnvironmentVariableA("BRENVIK_WATCHED", nullptr);
    SetEnvironmentVariableA("BRENVIK_HOLD_EVENT", nullptr);
    // The kit ships the stand-in under a name of its own; only here is it the companion.
    testing::AssertionResult standIn = FindHelperProgram(L"stand_in_companion.exe", &found);
    EXPECT_TRUE(standIn);
    if (standIn)
        CopyOrFail(found, companion);
}

const char *const IdentityKeys[6] = {
    "Software\\Microsoft\\Outlook Express",
    "Software\\Microsoft\\Internet Account Manager\\Accounts\\00000001",
    "Software\\Microsoft\\Internet Account Manager\\Accounts\\00000001",
    "Software\\Microsoft\\Internet Account Manager\\Accounts\\00000001",
    "Software\\Microsoft\\Internet Account Manager\\Accounts\\00000002",
    "Software\\Microsoft\\Internet Account Manager\\Accounts\\00000002",
};
const char *const IdentityNames[6] = {
    "UserName",           "POP3 User Name",    "SMTP Display Name",
    "SMTP Email Address", "NNTP Display Name", "NNTP Email Address",
};

testing::AssertionResult LayoutCanBeMade() {
    std::string temp;
    return AnsiTempFolder(&temp);
}

Layout MakeLayout(bool withCompanion) {
    static int made = 0;
    std::string temp;
    EXPECT_TRUE(AnsiTempFolder(&temp));
    Layout layout;
    layout.root =
        temp + "acctapply-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++made);
    layout.isp = layout.root + "\\isp";
    layout.app = layout.isp + "\\app";
    layout.program = layout.app + "\\acctapply.exe";
    RemoveTree(FromAnsi(layout.root));
    CreateDirectoryA(layout.root.c_str(), nullptr);
    CreateDirectoryA(layout.isp.c_str(), nullptr);
    CreateDirectoryA(layout.app.c_str(), nullptr);

    CopyProgramsInto(FromAnsi(layout.program),
                     withCompanion ? FromAnsi(layout.app + "\\brenvik.exe") : std::wstring());
    if (withCompanion)
        layout.companionLog = layout.app + "\\brenvik.log";
    return layout;
}

void RemoveLayout(const Layout &layout) {
    RemoveTree(FromAnsi(layout.root));
}

bool RunsUnderWow64() {
    BOOL wow64 = FALSE;
    return IsWow64Process(GetCurrentProcess(), &wow64) && wow64;
}

RegValue ReadRegValue(const char *key, const char *name, REGSAM view) {
    return ReadRegValueUnder(HKEY_CURRENT_USER, key, name, view);
}

RegValue ReadRegValueUnder(HKEY root, const char *key, const char *name, REGSAM view) {
    RegValue value{false, 0, {}};
    HKEY opened;
    if (RegOpenKeyExA(root, key, 0, KEY_READ | view, &opened) != ERROR_SUCCESS)
        return value;
    std::vector<char> data(4096);
    DWORD size = static_cast<DWORD>(data.size());
    if (RegQueryValueExA(opened, name, nullptr, &value.type, reinterpret_cast<BYTE *>(data.data()),
                         &size) == ERROR_SUCCESS) {
        value.found = true;
        value.data.assign(data.data(), size);
    }
    RegCloseKey(opened);
    return value;
}

void WriteRegText(const char *key, const char *name, const char *text) {
    HKEY created;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, key, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &created,
                        nullptr) != ERROR_SUCCESS)
        return;
    RegSetValueExA(created, name, 0, REG_SZ, reinterpret_cast<const BYTE *>(text),
                   static_cast<DWORD>(lstrlenA(text) + 1));
    RegCloseKey(created);
}

Snapshot TakeSnapshot(const Layout &layout) {
    Snapshot snapshot;
    for (int i = 0; i < 6; ++i)
        snapshot.identity[i] = ReadRegValue(IdentityKeys[i], IdentityNames[i]);
    if (!layout.companionLog.empty())
        snapshot.companionLog = ReadFileBytes(layout.companionLog);
    snapshot.serviceFile = ReadFileBytes(layout.app + "\\ondrel.cms");
    snapshot.profileFile = ReadFileBytes(layout.isp + "\\ondrel.cmp");
    return snapshot;
}

bool StartApplier(const Layout &layout, const std::string &tail, const std::string &folder,
                  DWORD flags, PROCESS_INFORMATION *process) {
    std::string commandLine = "\"" + layout.program + "\"";
    if (!tail.empty())
        commandLine += " " + tail;
    StartOptions options = {};
    options.flags = flags;
    return StartProcessA(layout.program.c_str(), commandLine, folder.c_str(), options, process);
}

RunResult RunApplier(const Layout &layout, const std::string &tail,
                     const std::string &currentFolder) {
    const std::string &folder = currentFolder.empty() ? layout.app : currentFolder;
    PROCESS_INFORMATION process;
    if (!StartApplier(layout, tail, folder, 0, &process))
        return RunResult{false, STILL_ACTIVE, {}};
    return WatchApplierRun(process, &layout);
}

namespace {

// What a watch of the applier keeps between its polls.
struct BoxWatch {
    DWORD processId;
    const Layout *layout;
    RunResult *result;
    int infoBoxes;
};

// On each poll: a box of the process that is up is read, noted and confirmed.
PollAnswer ConfirmBoxThatIsUp(void *context) {
    BoxWatch &watch = *static_cast<BoxWatch *>(context);
    HWND box = FindBoxOfProcess(watch.processId);
    if (box != nullptr) {
        watch.result->boxes.push_back(ConfirmBox(watch.layout, box, watch.infoBoxes));
        if (watch.result->boxes.back().wideCaption == L"Info")
            ++watch.infoBoxes;
    }
    return KeepWatching;
}

} // namespace

RunResult WatchApplierRun(const PROCESS_INFORMATION &process, const Layout *layout) {
    RunResult result{false, STILL_ACTIVE, {}};
    BoxWatch boxes{process.dwProcessId, layout, &result, 0};
    const ProcessWatch watch{RunTimeLimitMs, PollMs, ConfirmBoxThatIsUp, &boxes, 99, nullptr};
    const ProcessEnd end = WatchUntilEnd(process.hProcess, watch);
    result.ended = end.outcome == ProcessEnded;
    result.exitCode = end.exitCode;
    PROCESS_INFORMATION started = process;
    CloseStarted(&started);
    return result;
}

namespace {

// Reads the open file to its end and closes it; nothing for an invalid handle.
std::string ReadAndClose(HANDLE file) {
    std::string bytes;
    if (file == INVALID_HANDLE_VALUE)
        return bytes;
    char buffer[65536];
    DWORD read = 0;
    while (ReadFile(file, buffer, sizeof buffer, &read, nullptr) && read > 0)
        bytes.append(buffer, read);
    CloseHandle(file);
    return bytes;
}

} // namespace

std::string ReadFileBytes(const std::string &path) {
    return ReadAndClose(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_EXISTING, 0, nullptr));
}

std::string ReadFileBytes(const std::wstring &path) {
    return ReadAndClose(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_EXISTING, 0, nullptr));
}

void WriteFileBytes(const std::wstring &path, const std::string &bytes) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return;
    DWORD written = 0;
    WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
}

void WriteFileBytes(const std::string &path, const std::string &bytes) {
    WriteFileBytes(FromAnsi(path), bytes);
}

int CountLines(const std::string &text) {
    int lines = 0;
    for (char c : text)
        lines += (c == '\n');
    return lines;
}

std::string ProfileString(const std::string &file, const char *section, const char *key) {
    char value[1024];
    GetPrivateProfileStringA(section, key, "<missing>", value, sizeof value, file.c_str());
    return value;
}
