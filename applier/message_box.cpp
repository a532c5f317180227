// The applier's way onto the screen, a file of its own so that a program that shows a box
// and touches no registry links in no registry calls.
#include <windows.h>

#include "applier.h"

void ShowMessage(const wchar_t *text, const wchar_t *caption) {
    // The window code is loaded only for a box: a run that shows none, such as one over a
    // large file without a user name, never pays for it. user32.dll is one of the system's
    // known DLLs, always taken from the system folder.
    HMODULE user32 = LoadLibraryA("user32.dll");
    if (user32 == nullptr)
        return;
    typedef int(WINAPI * MessageBoxWProc)(HWND, LPCWSTR, LPCWSTR, UINT);
    MessageBoxWProc messageBox = reinterpret_cast<MessageBoxWProc>(
        reinterpret_cast<void (*)()>(GetProcAddress(user32, "MessageBoxW")));
    if (messageBox != nullptr)
        messageBox(nullptr, text, caption, MB_OK);
    FreeLibrary(user32);
}
