// acctapply's run over what the platform reported at its start: the program's folder entered,
// the start page set, the account file opened by a name that names it exactly, and read.
#include <windows.h>

#include "applier_platform.h"
#include "common_platform.h"

namespace {

bool IsAnsiLeadByte(unsigned char byte) {
    return IsDBCSLeadByte(byte) != FALSE;
}

} // namespace

// When the ANSI path is an exact spelling of the program's path, or the only path to be had,
// its folder is the one that SplitProgramPath finds. A folder that the code page cannot spell
// (C:\Users\<a Polish name>\...) comes back misspelt, as "?" or a look-alike letter, and
// making that current would fail or, worse, enter a look-alike folder: it is entered through
// the wide-character calls instead. The companion's path is formed the same way, so that it
// names the file beside the program and no look-alike.
bool EnterProgramFolder(const StartFacts &facts, CompanionPath *companion) {
    companion->ansi[0] = '\0';
    companion->wide[0] = L'\0';
    // Each byte gives at most one wide character; an invalid sequence gives none at all.
    wchar_t widened[TextBufferSize];
    bool converted = WidenAnsi(facts.programPath, widened, TextBufferSize);

    switch (ChooseFolderWay(facts.programPathLength, converted ? widened : nullptr,
                            facts.wideProgramPath, facts.wideProgramPathLength)) {
    case FolderByAnsiPath: {
        ProgramPath parts;
        char workingFolder[TextBufferSize];
        SplitProgramPath(facts.programPath, &parts, IsAnsiLeadByte);
        FormCompanionPath(parts, companion->ansi); // before the folder cuts the directory
        FormWorkingFolder(&parts, workingFolder);
        return SetCurrentDirectoryA(workingFolder) != FALSE;
    }
    case FolderByWidePath: {
        wchar_t workingFolder[WidePathBufferSize];
        FormWideCompanionPath(facts.wideProgramPath, companion->wide, WidePathBufferSize);
        return FormWideWorkingFolder(facts.wideProgramPath, workingFolder, WidePathBufferSize) &&
               SetCurrentDirectoryW(workingFolder) != FALSE;
    }
    default:
        return false;
    }
}

void RunAcctapply(const StartFacts &facts) {
    // The profile files are named relative to the program's own folder.
    ApplySettings settings;
    settings.withProfile = EnterProgramFolder(facts, &settings.companion);

    SetRegistryString(HKEY_CURRENT_USER, "Software\\Microsoft\\Internet Explorer\\Main",
                      "Start Page", ProviderStartPage);

    // Not the start-up code's tail: that takes every byte of 0x80 or more in an unquoted
    // program path for a blank, so a path with an umlaut in it would lose the file's name.
    char quotedName[TextBufferSize];
    const char *fileName = AccountFileName(CommandLineTail(facts.commandLine), quotedName);
    // As many wide characters as the ANSI name has bytes: a name of CJK letters that the wide
    // buffer holds may be too long for the ANSI one.
    wchar_t wideQuotedName[TextBufferSize];
    const wchar_t *wideName =
        AccountFileName(CommandLineTail(facts.wideCommandLine), wideQuotedName);
    const ArgumentWay way = ArgumentWayOf(fileName, wideName);
    if (way == NoArgument ||
        !ReadAccountFile(fileName, way == ArgumentByWide ? wideName : nullptr, &settings))
        ShowMessage("no file", "error");
}
