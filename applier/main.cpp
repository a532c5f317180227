// acctapply: applies the user name of an account file to the customer's mail and news
// identity and dial-up profile, then tells the customer to log on again.
#include <windows.h>

#include "applier.h"
#include "command_tail.h"

namespace {

bool IsAnsiLeadByte(unsigned char byte) {
    return IsDBCSLeadByte(byte) != FALSE;
}

// Makes the folder that holds the program the current folder, so that the profile files'
// relative names resolve beside the program. When the ANSI path is an exact spelling of the
// program's path, that is its folder as SplitProgramPath finds it, and the result is not
// looked at. A folder that the code page cannot spell (C:\Users\<a Polish name>\...) comes
// back misspelt, as "?" or a look-alike letter, and making that current would fail or, worse,
// enter a look-alike folder: it is entered through the wide-character calls instead. False
// when that fails too.
bool EnterProgramFolder() {
    // A path longer than the buffer comes back cut and, on older systems, unterminated.
    char programPath[TextBufferSize];
    programPath[0] = '\0';
    DWORD ansiLength = GetModuleFileNameA(nullptr, programPath, TextBufferSize);
    programPath[TextMaxLength] = '\0';

    wchar_t widePath[WidePathBufferSize];
    widePath[0] = L'\0';
    DWORD wideLength = GetModuleFileNameW(nullptr, widePath, WidePathBufferSize);
    widePath[WidePathBufferSize - 1] = L'\0';
    // Each byte gives at most one wide character; an invalid sequence gives none at all.
    wchar_t widened[TextBufferSize];
    bool converted = MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, programPath, -1, widened,
                                         TextBufferSize) > 0;

    switch (ChooseFolderWay(ansiLength, converted ? widened : nullptr, widePath, wideLength)) {
    case FolderByAnsiPath: {
        ProgramPath parts;
        char workingFolder[TextBufferSize];
        SplitProgramPath(programPath, &parts, IsAnsiLeadByte);
        FormWorkingFolder(&parts, workingFolder);
        SetCurrentDirectoryA(workingFolder);
        return true;
    }
    case FolderByWidePath: {
        wchar_t workingFolder[WidePathBufferSize];
        return FormWideWorkingFolder(widePath, workingFolder, WidePathBufferSize) &&
               SetCurrentDirectoryW(workingFolder) != FALSE;
    }
    default:
        return false;
    }
}

} // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    // The profile files are named relative to the program's own folder.
    bool inProgramFolder = EnterProgramFolder();

    SetRegistryString(HKEY_CURRENT_USER, "Software\\Microsoft\\Internet Explorer\\Main",
                      "Start Page", ProviderStartPage);

    // Not the start-up code's tail: that takes every byte of 0x80 or more in an unquoted
    // program path for a blank, so a path with an umlaut in it would lose the file's name.
    const char *tail = CommandLineTail(GetCommandLineA());
    char quotedName[TextBufferSize];
    const char *fileName = AccountFileName(tail, quotedName);
    if (fileName == nullptr || !ReadAccountFile(fileName, inProgramFolder))
        ShowMessage(L"no file", L"error");
    return 0;
}
