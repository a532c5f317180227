// The benchmark's yardstick for acctapply's whole run: it shows acctapply's confirmation box,
// loading the window code for it as acctapply does, and nothing else. Built a second time
// with START_COMPANION, it first starts the companion program hidden, as acctapply does
// before its box. Both carry acctapply's manifest, so that the box is the same box.
#include <windows.h>

namespace {

const char ConfirmationText[] = "Die \xC4"
                                "nderungen wurden durchgef\xFC"
                                "hrt.\n"
                                "Bitte trennen Sie die Verbindung und melden \n"
                                "sich mit Ihrem neuen Benutzernamen an.";

} // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
#ifdef START_COMPANION
    WinExec("brenvik.exe", SW_HIDE);
#endif
    HMODULE user32 = LoadLibraryA("user32.dll");
    if (user32 == nullptr)
        return 1;
    typedef int(WINAPI * MessageBoxAProc)(HWND, LPCSTR, LPCSTR, UINT);
    MessageBoxAProc messageBox = reinterpret_cast<MessageBoxAProc>(
        reinterpret_cast<void (*)()>(GetProcAddress(user32, "MessageBoxA")));
    if (messageBox != nullptr)
        messageBox(nullptr, ConfirmationText, "Info", MB_OK);
    FreeLibrary(user32);
    return 0;
}
