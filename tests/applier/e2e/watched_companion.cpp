// Stands in for the companion program; the kit holds it as stand_in_companion.exe, and a test
// copies it as brenvik.exe into the folders it lays out. Each start appends to brenvik.log
// beside it "<command line>|<wShowWindow>|<1 when STARTF_USESHOWWINDOW is set>", and, where a
// test must know how it was started and when it became ready for input (BRENVIK_WATCHED set),
// to companion.log the UTF-8 line
//   "start <process id>|<command line>|<wShowWindow>|<1 with STARTF_USESHOWWINDOW>|<current
//   folder>"
// both through the wide calls, so that any folder will do. It then releases the semaphore
// that BRENVIK_STARTED_SIGNAL names, if any. A watched one then stays at work, before it first
// looks at its messages, until the test sets the event that BRENVIK_HOLD_EVENT names (or the
// test's process, BRENVIK_HOLDER, ends; without these variables it goes on at once), notes
// "ready <process id>" just before it looks, and ends.
#include <windows.h>

#include <stdio.h>
#include <stdlib.h>

namespace {

// Companions let go at once append at once, and an append is not atomic everywhere (under
// Wine two of them can land at the same end and one line is lost): each takes the log for
// itself, and one that finds it taken tries again.
void AppendToLog(const wchar_t *log, const char *line) {
    HANDLE file = INVALID_HANDLE_VALUE;
    for (int tries = 0; tries < 5000 && file == INVALID_HANDLE_VALUE; ++tries) {
        file = CreateFileW(log, FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE && GetLastError() != ERROR_SHARING_VIOLATION)
            return;
        if (file == INVALID_HANDLE_VALUE)
            Sleep(1);
    }
    if (file == INVALID_HANDLE_VALUE)
        return;
    DWORD written = 0;
    WriteFile(file, line, static_cast<DWORD>(lstrlenA(line)), &written, nullptr);
    CloseHandle(file);
}

// The named object of the environment variable's name, or null.
template <typename Open> HANDLE OpenNamed(const char *variable, Open open) {
    char name[128];
    const DWORD length = GetEnvironmentVariableA(variable, name, sizeof name);
    return length > 0 && length < sizeof name ? open(name) : nullptr;
}

// Stays at work until the test lets it go, or is gone itself.
void WaitForRelease() {
    HANDLE waits[2];
    DWORD count = 0;
    if (HANDLE hold = OpenNamed("BRENVIK_HOLD_EVENT", [](const char *name) {
            return OpenEventA(SYNCHRONIZE, FALSE, name);
        }))
        waits[count++] = hold;
    if (count == 0)
        return;
    char holder[32];
    const DWORD length = GetEnvironmentVariableA("BRENVIK_HOLDER", holder, sizeof holder);
    if (length > 0 && length < sizeof holder) {
        HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, strtoul(holder, nullptr, 10));
        if (process != nullptr)
            waits[count++] = process;
    }
    WaitForMultipleObjects(count, waits, FALSE, INFINITE);
    for (DWORD i = 0; i < count; ++i)
        CloseHandle(waits[i]);
}

void ToUtf8(const wchar_t *text, char *out, int size) {
    if (WideCharToMultiByte(CP_UTF8, 0, text, -1, out, size, nullptr, nullptr) == 0)
        out[0] = '\0';
}

// The file of this name beside the program; false where the path does not fit.
bool BesideItself(const wchar_t *name, wchar_t (&path)[MAX_PATH]) {
    DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    if (length >= MAX_PATH)
        return false;
    while (length > 0 && path[length - 1] != L'\\')
        --length;
    lstrcpynW(path + length, name, static_cast<int>(MAX_PATH - length));
    return true;
}

bool Watched() {
    char value[8];
    return GetEnvironmentVariableA("BRENVIK_WATCHED", value, sizeof value) > 0;
}

// "<command line>|<wShowWindow>|<flag>" in the ANSI code page, as the platform passed them.
void NoteStartInBrenvikLog() {
    wchar_t log[MAX_PATH];
    if (!BesideItself(L"brenvik.log", log))
        return;
    STARTUPINFOA startup;
    GetStartupInfoA(&startup);
    char line[1024];
    wsprintfA(line, "%.900s|%u|%u\r\n", GetCommandLineA(), startup.wShowWindow,
              (startup.dwFlags & STARTF_USESHOWWINDOW) ? 1u : 0u);
    AppendToLog(log, line);
}

void NoteWatchedStart(const wchar_t *log) {
    STARTUPINFOW startup;
    GetStartupInfoW(&startup);
    wchar_t folder[MAX_PATH];
    if (GetCurrentDirectoryW(MAX_PATH, folder) == 0)
        folder[0] = L'\0';
    char commandLine[1024], folderText[1024], line[2200];
    ToUtf8(GetCommandLineW(), commandLine, sizeof commandLine);
    ToUtf8(folder, folderText, sizeof folderText);
    snprintf(line, sizeof line, "start %lu|%s|%u|%u|%s\r\n", GetCurrentProcessId(), commandLine,
             startup.wShowWindow, (startup.dwFlags & STARTF_USESHOWWINDOW) ? 1u : 0u, folderText);
    AppendToLog(log, line);
}

void SignalStart() {
    if (HANDLE started = OpenNamed("BRENVIK_STARTED_SIGNAL", [](const char *name) {
            return OpenSemaphoreA(SEMAPHORE_MODIFY_STATE, FALSE, name);
        })) {
        ReleaseSemaphore(started, 1, nullptr);
        CloseHandle(started);
    }
}

} // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    wchar_t log[MAX_PATH];
    if (!BesideItself(L"companion.log", log))
        return 1;
    NoteStartInBrenvikLog();
    const bool watched = Watched();
    if (watched)
        NoteWatchedStart(log);
    SignalStart();
    if (!watched)
        return 0;
    WaitForRelease();

    // Noted first: a starter that waits until this program is ready for input returns only
    // once the line is there.
    char line[64];
    snprintf(line, sizeof line, "ready %lu\r\n", GetCurrentProcessId());
    AppendToLog(log, line);
    MSG message;
    PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE);
    return 0;
}
