// Finding, reading and confirming another process's message box, as a user would.
#pragma once

#include <windows.h>

#include <string>

HWND FindBoxOfProcess(DWORD processId);     // a visible dialog box of the process, or nullptr
HWND FindBoxByCaption(const char *caption); // a visible dialog box with this caption, or nullptr
std::string BoxCaption(HWND box);           // its caption
std::string BoxText(HWND box);              // the message the box shows
void PressOk(HWND box);                     // clicks its OK button
// The box's caption and message as Unicode text, read with GetWindowTextW.
std::wstring BoxCaptionW(HWND box);
std::wstring BoxTextW(HWND box);
