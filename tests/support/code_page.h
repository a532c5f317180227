// Names in the ANSI code page the tests run under: which ones it spells, and how.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

// The ANSI code page's bytes for text, when they convert back to exactly that text; false
// when the code page cannot spell it (the bytes would be look-alikes or "?").
bool AnsiSpelling(const std::wstring &text, std::string *ansi);
// What the platform makes of text in the ANSI code page when it cannot spell it: its
// look-alike or "?" bytes, converted back to wide characters.
std::wstring AnsiLookAlike(const std::wstring &text);

// Folder names that hold a byte of 0x80 or more in the code page that spells them: a
// German folder ("Zubeh\u00f6r"), two Japanese ones (one with the trail byte 0x5C), a
// Cyrillic and a Greek one. Each run takes those that its code page spells.
std::vector<std::wstring> HighByteNamesOfThisCodePage();

std::string Narrow(const std::wstring &text);    // to UTF-8, for test messages
std::wstring Widen(const std::string &ascii);    // 7-bit text to wide characters
std::wstring FromAnsi(const std::string &bytes); // the ANSI code page's bytes to wide characters
