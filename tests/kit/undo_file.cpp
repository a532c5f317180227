// Reads the test programs' undo file and removes the drive letters it names.
#include "undo_file.h"
#include "whole_file.h"

#include <windows.h>

namespace {

std::wstring Wide(const std::string &utf8) {
    if (utf8.empty())
        return L"";
    const int size = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(),
                                         static_cast<int>(utf8.size()), nullptr, 0);
    if (size <= 0)
        return L"";
    std::wstring wide(static_cast<size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), static_cast<int>(utf8.size()),
                        &wide[0], size);
    return wide;
}

bool ParseLine(const std::string &line, DriveLetter *letter) {
    const std::string kind = "dosdevice\t";
    if (line.compare(0, kind.size(), kind) != 0 || line.size() < kind.size() + 4)
        return false;
    const char drive = line[kind.size()];
    const bool isLetter = (drive >= 'A' && drive <= 'Z') || (drive >= 'a' && drive <= 'z');
    if (!isLetter || line[kind.size() + 1] != ':' || line[kind.size() + 2] != '\t')
        return false;
    const std::string target = line.substr(kind.size() + 3);
    if (target.find('\t') != std::string::npos || target.find('\0') != std::string::npos)
        return false;
    letter->drive = std::wstring(1, static_cast<wchar_t>(drive)) + L":";
    letter->target = Wide(target);
    return !letter->target.empty();
}

} // namespace

std::vector<DriveLetter> ParseUndoFile(const std::string &text) {
    std::vector<DriveLetter> letters;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            break; // a line cut off while it was written
        std::string line = text.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        DriveLetter letter;
        if (ParseLine(line, &letter))
            letters.push_back(letter);
    }
    return letters;
}

bool SameDosTarget(const std::wstring &shown, const std::wstring &target) {
    return shown == target || shown == L"\\??\\" + target;
}

int UndoRecordedChanges(const std::wstring &undoFile, std::wstring *problems) {
    std::string text;
    if (!ReadWholeFile(undoFile, &text))
        return 0; // none: the tests changed nothing of that kind
    int failed = 0;
    for (const DriveLetter &letter : ParseUndoFile(text)) {
        wchar_t shown[MAX_PATH + 8] = L"";
        if (QueryDosDeviceW(letter.drive.c_str(), shown, MAX_PATH + 8) == 0 ||
            !SameDosTarget(shown, letter.target))
            continue; // gone, or now something else: not the tests' to remove
        const std::wstring exact = shown;
        if (!DefineDosDeviceW(DDD_REMOVE_DEFINITION | DDD_EXACT_MATCH_ON_REMOVE |
                                  DDD_RAW_TARGET_PATH,
                              letter.drive.c_str(), exact.c_str())) {
            ++failed;
            *problems += L"drive " + letter.drive + L" (" + letter.target + L")\n";
        }
    }
    if (failed == 0)
        DeleteFileW(undoFile.c_str());
    return failed;
}
