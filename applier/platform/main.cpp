// acctapply: applies the user name of an account file to the customer's mail and news
// identity and dial-up profile, then tells the customer to log on again.
#include <windows.h>

#include "applier_platform.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    StartFacts facts;
    // A path longer than the buffer comes back cut and, on older systems, unterminated; a
    // call that fails may leave the buffer as it was.
    facts.programPath[0] = '\0';
    facts.programPathLength = GetModuleFileNameA(nullptr, facts.programPath, TextBufferSize);
    facts.programPath[TextMaxLength] = '\0';
    facts.wideProgramPath[0] = L'\0';
    facts.wideProgramPathLength =
        GetModuleFileNameW(nullptr, facts.wideProgramPath, WidePathBufferSize);
    facts.wideProgramPath[WidePathBufferSize - 1] = L'\0';
    facts.commandLine = GetCommandLineA();
    facts.wideCommandLine = GetCommandLineW();

    RunAcctapply(facts);
    return 0;
}
