// A customer-like folder layout whose names the ANSI code page of the test's own session may
// not spell: made, read and started through the wide-character calls, so that it works the
// same under every code page. The program is started from another folder, and its boxes are
// read back as Unicode text too (RunResult's wideCaption and wideText).
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "applier_run.h"

// <root>\<isp>\<app>\<program> with the companion beside the program, and <root>\elsewhere\start
// to start it from.
struct WideLayout {
    std::wstring root;    // a fresh folder of the test's own, named in 7-bit ASCII
    std::wstring isp;     // the folder above the program's: the profile file ondrel.cmp lives here
    std::wstring app;     // the program's folder: the companion and the service file ondrel.cms
    std::wstring program; // the program file to start
    // Two levels below root: a program that lost its folder and writes its profile files
    // relative to this one (".\" and "..\") still writes them below root, where they are found.
    std::wstring start;
};
// isp: a path below root, of one folder or more ("isp", "a\b"); app: one folder; program: a
// file name.
WideLayout MakeWideLayout(const std::wstring &isp, const std::wstring &app,
                          const std::wstring &program = L"acctapply.exe");
void RemoveWideLayout(const WideLayout &layout);
void MakeWideFolders(const std::wstring &path); // every folder of the full path that is missing

// CreateProcessW with the program as the application name and, quoted, as the command line's
// first word, followed by tail, in the layout's start folder: the program can be started
// wherever it lies. Confirms its boxes and waits for its end.
RunResult RunFromElsewhere(const WideLayout &layout, const std::wstring &tail);
// CreateProcessA with no application name, in the layout's start folder: the program is found
// from the command line as the platform parses it, as when a customer's shortcut or script
// starts it.
RunResult RunAnsiCommandLineFromElsewhere(const WideLayout &layout, const std::string &commandLine);

std::wstring ProfileStringW(const std::wstring &file, const wchar_t *section, const wchar_t *key);
