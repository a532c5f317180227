// Reading a file whole, and its SHA-256, for the tests and the kit.
#pragma once

#include <string>

// The file's bytes into *text; false when it cannot be opened, GetLastError telling why.
bool ReadWholeFile(const std::wstring &path, std::string *text);
// The SHA-256 of bytes as 64 lower-case hexadecimal digits; "" when the system's provider
// cannot hash.
std::string Sha256Hex(const std::string &bytes);
