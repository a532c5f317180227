// Finding, reading and confirming another process's message box, as a user would.
#pragma once

#include <windows.h>

#include <string>

HWND FindBoxOfProcess(DWORD processId);     // a visible dialog box of the process, or nullptr
HWND FindBoxByCaption(const char *caption); // a visible dialog box with this caption, or nullptr
void PressOk(HWND box);                     // clicks its OK button
// The box's caption and message as Unicode text, read with GetWindowTextW: what the box
// shows under every code page. Tests compare these.
std::wstring BoxCaptionW(HWND box);
std::wstring BoxTextW(HWND box);
// The message in the ANSI code page, as the demo prints it; letters that the code page
// cannot spell come back as look-alikes or "?".
std::string BoxText(HWND box);
