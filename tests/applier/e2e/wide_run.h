// Runs the real acctapply.exe from folders whose names the ANSI code page may not spell: the
// layout is made and read through the wide-character calls, and the boxes are read back as
// Unicode text.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

// <root>\<isp>\<app>\acctapply.exe with the companion beside it. root is a fresh folder of
// the test's own (7-bit ASCII); isp and app are paths below it, of one folder or more.
struct WideLayout {
    std::wstring root;
    std::wstring isp;     // the profile file ondrel.cmp lives here
    std::wstring app;     // the program, the companion and the service file ondrel.cms
    std::wstring program; // <app>\acctapply.exe
};
WideLayout MakeWideLayout(const std::wstring &isp, const std::wstring &app);
void RemoveWideTree(const std::wstring &folder);
void MakeWideFolders(const std::wstring &base, const std::wstring &path); // base\path, each level

struct WideBox {
    std::wstring caption;
    std::wstring text;
};
struct WideRun {
    bool started;
    bool ended; // false: still running after the time allowed, then killed
    DWORD exitCode;
    std::vector<WideBox> boxes;
};
// CreateProcessA with no application name: the program is found from the command line as
// the platform parses it, as when a customer's shortcut or script starts it.
WideRun RunAnsiCommandLine(const std::string &commandLine, const std::wstring &currentFolder);
// CreateProcessW with the program as the application name and, quoted, as the command line's
// first word, followed by tail: the program can be started wherever it lies.
WideRun RunWideProgram(const std::wstring &program, const std::wstring &tail,
                       const std::wstring &currentFolder);

std::string ReadWideFile(const std::wstring &path); // raw bytes, "" when missing
void WriteWideFile(const std::wstring &path, const std::string &bytes);
std::wstring ProfileStringW(const std::wstring &file, const wchar_t *section, const wchar_t *key);
// Every file below folder whose name matches pattern ("ondrel.*"), as full paths.
std::vector<std::wstring> FindFilesBelow(const std::wstring &folder, const wchar_t *pattern);
