// Demo helper: waits for a message box with the given caption, prints its text and presses
// its OK button, as a user would.
//   confirm_box.exe [--wait-only] [--timeout SECONDS] CAPTION
// --wait-only prints the text and leaves the box up (for a screenshot in between).
// Exit code: 0 done; 1 no such box appeared in time; 3 wrong arguments.
#include <windows.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "message_box.h"

namespace {

constexpr DWORD PollMs = 20;
constexpr DWORD SettleMs = 300; // a new box is given this long to finish drawing

HWND WaitForBox(const char *caption, DWORD timeoutMs) {
    for (DWORD waited = 0; waited < timeoutMs; waited += PollMs) {
        HWND box = FindBoxByCaption(caption);
        if (box != nullptr)
            return box;
        Sleep(PollMs);
    }
    return nullptr;
}

} // namespace

int main(int argc, char **argv) {
    bool waitOnly = false;
    DWORD timeoutMs = 30000;
    int arg = 1;
    for (; arg < argc - 1; ++arg) {
        if (strcmp(argv[arg], "--wait-only") == 0)
            waitOnly = true;
        else if (strcmp(argv[arg], "--timeout") == 0 && arg + 1 < argc - 1)
            timeoutMs = static_cast<DWORD>(atoi(argv[++arg])) * 1000;
        else
            break;
    }
    if (arg != argc - 1) {
        fputs("usage: confirm_box.exe [--wait-only] [--timeout SECONDS] CAPTION\n", stderr);
        return 3;
    }
    HWND box = WaitForBox(argv[arg], timeoutMs);
    if (box == nullptr)
        return 1;
    if (waitOnly) {
        printf("%s\n", BoxText(box).c_str());
        Sleep(SettleMs);
        return 0;
    }
    PressOk(box);
    for (DWORD waited = 0; waited < timeoutMs && IsWindow(box); waited += PollMs)
        Sleep(PollMs);
    return IsWindow(box) ? 1 : 0;
}
