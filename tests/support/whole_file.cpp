// Reading a file whole, for the tests and the kit.
#include "whole_file.h"

#include <windows.h>

bool ReadWholeFile(const std::wstring &path, std::string *text) {
    text->clear();
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    char buffer[65536];
    DWORD read = 0;
    while (ReadFile(file, buffer, sizeof buffer, &read, nullptr) && read > 0)
        text->append(buffer, read);
    CloseHandle(file);
    return true;
}
