// acctapply: applies the user name of an account file to the customer's mail and news
// identity and dial-up profile, then tells the customer to log on again.
#include <windows.h>

#include "applier.h"
#include "command_tail.h"

namespace {

bool IsAnsiLeadByte(unsigned char byte) {
    return IsDBCSLeadByte(byte) != FALSE;
}

} // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    char programPath[TextBufferSize];
    ProgramPath parts;
    char workingFolder[TextBufferSize];

    // A path longer than the buffer comes back cut and, on older systems, unterminated.
    programPath[0] = '\0';
    GetModuleFileNameA(nullptr, programPath, TextBufferSize);
    programPath[TextMaxLength] = '\0';

    // The profile files are named relative to the program's own folder.
    SplitProgramPath(programPath, &parts, IsAnsiLeadByte);
    FormWorkingFolder(&parts, workingFolder);
    SetCurrentDirectoryA(workingFolder);

    SetRegistryString(HKEY_CURRENT_USER, "Software\\Microsoft\\Internet Explorer\\Main",
                      "Start Page", ProviderStartPage);

    // Not the start-up code's tail: that takes every byte of 0x80 or more in an unquoted
    // program path for a blank, so a path with an umlaut in it would lose the file's name.
    const char *tail = CommandLineTail(GetCommandLineA());
    char quotedName[TextBufferSize];
    const char *fileName = AccountFileName(tail, quotedName);
    if (fileName == nullptr || !ReadAccountFile(fileName))
        ShowMessage(L"no file", L"error");
    return 0;
}
