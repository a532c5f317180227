// Reading a file whole, for the tests and the kit.
#pragma once

#include <string>

// The file's bytes into *text; false when it cannot be opened, GetLastError telling why.
bool ReadWholeFile(const std::wstring &path, std::string *text);
