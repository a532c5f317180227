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
    ShowMessageThrough(MessageBoxW, MessageBoxA, text, caption);
}

void ShowMessageThrough(MessageBoxWProc wide, MessageBoxAProc ansi, const char *text,
                        const char *caption) {
    // A box shown returns the button pressed; 0 means that it could not be shown.
    wchar_t wideText[TextBufferSize];
    wchar_t wideCaption[TextBufferSize];
    if (WidenText(text, wideText) && WidenText(caption, wideCaption) &&
        wide(nullptr, wideText, wideCaption, BoxStyle) != 0)
        return;
    ansi(nullptr, text, caption, BoxStyle);
}
