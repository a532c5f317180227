// The benchmark's yardstick for acctapply's whole run: it shows acctapply's confirmation box
// through acctapply's own ShowMessage, with the same texts, and nothing else. Built a second
// time with START_COMPANION, it first starts the companion program through acctapply's own
// StartCompanion, with the companion beside it, as acctapply does before its box. Both carry
// acctapply's manifest, so that the box is the same box.
#include <windows.h>

#include "applier_platform.h"
#include "confirmation_text.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
#ifdef START_COMPANION
    CompanionPath companion = {};
    wchar_t program[WidePathBufferSize];
    const DWORD length = GetModuleFileNameW(nullptr, program, WidePathBufferSize);
    if (length > 0 && length < WidePathBufferSize)
        FormWideCompanionPath(program, companion.wide, WidePathBufferSize);
    StartCompanion(companion);
#endif
    ShowMessage(ConfirmationText, ConfirmationCaption);
    return 0;
}
