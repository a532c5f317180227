// Stands in for the companion program: appends one line per start to brenvik.log beside
// itself, "<command line>|<wShowWindow>|<1 when STARTF_USESHOWWINDOW is set>", releases the
// semaphore that BRENVIK_STARTED_SIGNAL names (if any: the test waits on it for the line),
// and ends.
// The kit holds it as stand_in_companion.exe; a test copies it as brenvik.exe into the
// folders it lays out in its %TEMP%.
#include <windows.h>

// Its folder through the wide calls: it may be one that the ANSI code page cannot spell.
int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    wchar_t log[MAX_PATH];
    DWORD length = GetModuleFileNameW(nullptr, log, MAX_PATH);
    if (length >= MAX_PATH)
        return 1;
    while (length > 0 && log[length - 1] != L'\\')
        --length;
    lstrcpynW(log + length, L"brenvik.log", static_cast<int>(MAX_PATH - length));

    STARTUPINFOA startup;
    GetStartupInfoA(&startup);
    char line[1024];
    wsprintfA(line, "%.900s|%u|%u\r\n", GetCommandLineA(), startup.wShowWindow,
              (startup.dwFlags & STARTF_USESHOWWINDOW) ? 1u : 0u);

    HANDLE file = CreateFileW(log, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return 1;
    DWORD written = 0;
    WriteFile(file, line, static_cast<DWORD>(lstrlenA(line)), &written, nullptr);
    CloseHandle(file);

    char signalName[128];
    const DWORD nameLength =
        GetEnvironmentVariableA("BRENVIK_STARTED_SIGNAL", signalName, sizeof signalName);
    if (nameLength > 0 && nameLength < sizeof signalName) {
        HANDLE started = OpenSemaphoreA(SEMAPHORE_MODIFY_STATE, FALSE, signalName);
        if (started != nullptr) {
            ReleaseSemaphore(started, 1, nullptr);
            CloseHandle(started);
        }
    }
    return 0;
}
