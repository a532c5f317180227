// A customer-like folder layout whose names may lie outside the ANSI code page of the test's
// own session: made, read and started through the wide calls, so that it works the same
// under every code page.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "applier_run.h"

// <root>\<isp>\<app>\<program>, and <root>\elsewhere\start to start the program from.
struct WideLayout {
    std::wstring root;    // a fresh folder of the test's own, named in ASCII
    std::wstring isp;     // the folder above the program's: the profile file lives here
    std::wstring app;     // the program's folder: the service file lives here
    std::wstring program; // the program file to start
    std::wstring start;   // a folder away from the program's, two levels below root
};
// isp: a path below root ("isp" or "a\b"); app and program: one name each. No companion.
WideLayout MakeWideLayout(const std::wstring &isp, const std::wstring &app,
                          const std::wstring &program);
void RemoveWideLayout(const WideLayout &layout);

// Starts the program, its path quoted, with the tail behind it, from the layout's start
// folder; confirms its boxes and waits for its end.
RunResult RunApplierFromElsewhere(const WideLayout &layout, const std::wstring &tail);

void WriteFileBytesW(const std::wstring &path, const std::string &bytes);
std::wstring ProfileStringW(const std::wstring &file, const wchar_t *section, const wchar_t *key);
// Every file below folder, at any depth, whose name matches pattern ("ondrel.*").
std::vector<std::wstring> FindFilesBelow(const std::wstring &folder, const std::wstring &pattern);
// True when text converted to the ANSI code page and back is text again: the ANSI calls
// then give it exactly.
bool AnsiCodePageSpells(const std::wstring &text);
std::string Utf8(const std::wstring &text); // for the test's messages
