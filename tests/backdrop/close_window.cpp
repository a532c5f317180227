// Demo helper: waits until a window of the given class and title is visible and painted, then
// closes it with WM_CLOSE and waits for its program to end.
//   close_window.exe [--wait-only] [--timeout SECONDS] CLASS TITLE
// --wait-only stops after the wait, leaving the window open (for a screenshot in between).
// Exit code: 0 done; 1 no such window was visible and painted in time; 2 its program did not
// end in time after WM_CLOSE; 3 wrong arguments.
#include <windows.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "process_run.h"
#include "screen_support.h"

namespace {

constexpr DWORD DefaultTimeoutMs = 30000;
constexpr DWORD SettleMs = 200; // two screen reads this far apart must agree

int Usage() {
    fputs("usage: close_window.exe [--wait-only] [--timeout SECONDS] CLASS TITLE\n", stderr);
    return 3;
}

// Waits until the screen reads the same twice in a row: the painting has reached it.
bool WaitForSteadyScreen(DWORD timeoutMs) {
    const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
    const DWORD start = GetTickCount();
    Pixels before, after;
    if (!CaptureScreen(width, height, &before))
        return false;
    while (GetTickCount() - start < timeoutMs) {
        Sleep(SettleMs);
        if (!CaptureScreen(width, height, &after))
            return false;
        if (after == before)
            return true;
        before.swap(after);
    }
    return false;
}

} // namespace

int main(int argc, char **argv) {
    bool waitOnly = false;
    DWORD timeoutMs = DefaultTimeoutMs;
    int next = 1;
    for (; next < argc && strncmp(argv[next], "--", 2) == 0; ++next) {
        if (strcmp(argv[next], "--wait-only") == 0) {
            waitOnly = true;
        } else if (strcmp(argv[next], "--timeout") == 0 && next + 1 < argc) {
            timeoutMs = static_cast<DWORD>(strtoul(argv[++next], nullptr, 10) * 1000);
        } else {
            return Usage();
        }
    }
    if (argc - next != 2)
        return Usage();
    const char *className = argv[next], *title = argv[next + 1];

    HWND window = WaitForVisibleWindow(className, title, timeoutMs);
    if (window == nullptr || !WaitForFirstPaint(window, timeoutMs) ||
        !WaitForSteadyScreen(timeoutMs)) {
        fprintf(stderr, "close_window: no painted window \"%s\" of class %s\n", title, className);
        return 1;
    }
    if (waitOnly)
        return 0;

    DWORD processId = 0;
    GetWindowThreadProcessId(window, &processId);
    HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, processId);
    PostMessageA(window, WM_CLOSE, 0, 0);
    const bool ended =
        process != nullptr &&
        WaitForProcessEnd(process, ProcessWatch{timeoutMs, timeoutMs, nullptr, nullptr, 0, nullptr})
                .outcome == ProcessEnded;
    if (process != nullptr)
        CloseHandle(process);
    if (!ended) {
        fprintf(stderr, "close_window: \"%s\" still running after WM_CLOSE\n", title);
        return 2;
    }
    return 0;
}
