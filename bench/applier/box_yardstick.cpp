// The benchmark's yardstick for acctapply's whole run: it shows acctapply's confirmation box
// through acctapply's own ShowMessage, with the same texts, and nothing else. Built a second
// time with START_COMPANION, it first starts the companion program through acctapply's own
// StartCompanion, as acctapply does before its box. Both carry acctapply's manifest, so that the
// box is the same box.
#include <windows.h>

#include "applier.h"
#include "confirmation_text.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
#ifdef START_COMPANION
    StartCompanion();
#endif
    ShowMessage(ConfirmationText, ConfirmationCaption);
    return 0;
}
