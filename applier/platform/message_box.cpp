// The applier's way onto the screen: its message boxes.
#include <windows.h>

#include "applier_platform.h"

namespace {

// The code page that the box texts are written in.
constexpr UINT TextCodePage = 1252;
// One OK button, above every other window and brought to the front: during a provider's setup
// backdrop may cover the screen in a topmost window, and a box below it could be neither seen
// nor confirmed, while the profile waits for its OK. For a box without an owner, as these are,
// MB_SYSTEMMODAL means MB_TOPMOST and nothing more; Wine makes a box topmost only for it.
constexpr UINT BoxStyle = MB_OK | MB_SYSTEMMODAL | MB_TOPMOST | MB_SETFOREGROUND;

bool WidenText(const char *text, wchar_t *wide) {
    return MultiByteToWideChar(TextCodePage, 0, text, -1, wide, TextBufferSize) > 0;
}

} // namespace

void ShowMessage(const char *text, const char *caption) {
    // The window code is loaded only for a box: a run that shows none, such as one over a
    // large file without a user name, never pays for it. user32.dll is one of the system's
    // known DLLs, always taken from the system folder.
    HMODULE user32 = LoadLibraryA("user32.dll");
    if (user32 == nullptr)
        return;
    ShowMessageThrough(reinterpret_cast<MessageBoxWProc>(
                           reinterpret_cast<void (*)()>(GetProcAddress(user32, "MessageBoxW"))),
                       reinterpret_cast<MessageBoxAProc>(
                           reinterpret_cast<void (*)()>(GetProcAddress(user32, "MessageBoxA"))),
                       text, caption);
    FreeLibrary(user32);
}

void ShowMessageThrough(MessageBoxWProc wide, MessageBoxAProc ansi, const char *text,
                        const char *caption) {
    // A box shown returns the button pressed; 0 means that it could not be shown.
    wchar_t wideText[TextBufferSize];
    wchar_t wideCaption[TextBufferSize];
    if (wide != nullptr && WidenText(text, wideText) && WidenText(caption, wideCaption) &&
        wide(nullptr, wideText, wideCaption, BoxStyle) != 0)
        return;
    if (ansi != nullptr)
        ansi(nullptr, text, caption, BoxStyle);
}
