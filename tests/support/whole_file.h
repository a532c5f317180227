// Reading a file whole, its SHA-256 and its identity, for the tests and the kit.
#pragma once

#include <string>

// The file's bytes into *text; false when it cannot be opened, GetLastError telling why.
bool ReadWholeFile(const std::wstring &path, std::string *text);
// The SHA-256 of bytes as 64 lower-case hexadecimal digits; "" when the system's provider
// cannot hash.
std::string Sha256Hex(const std::string &bytes);
// The file's identity on its volume, "SERIAL-INDEX" in hexadecimal, which stays while the
// file is written to; "" when it cannot be read. The handle needs no access rights.
std::string FileIdentity(void *file);
