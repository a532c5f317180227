// Reads the test programs' undo file and removes the drive letters and files it names.
#include "undo_file.h"
#include "release_check.h"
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

// A full path on a drive, without "." or ".." parts: "X:\NAME...".
bool FullDrivePath(const std::wstring &path) {
    if (path.size() < 4 || path[1] != L':' || path[2] != L'\\' ||
        !((path[0] >= L'A' && path[0] <= L'Z') || (path[0] >= L'a' && path[0] <= L'z')) ||
        path.find(L'/') != std::wstring::npos)
        return false;
    size_t start = 3;
    for (;;) {
        const size_t end = path.find(L'\\', start);
        const std::wstring part = path.substr(start, end - start);
        if (part.empty() || part == L"." || part == L".." || part.find(L':') != std::wstring::npos)
            return false;
        if (end == std::wstring::npos)
            return true;
        start = end + 1;
    }
}

// "SERIAL-INDEX": 8 and 16 lower-case hexadecimal digits.
bool IsIdentity(const std::string &text) {
    if (text.size() != 25 || text[8] != '-')
        return false;
    for (size_t i = 0; i < text.size(); ++i)
        if (i != 8 && !((text[i] >= '0' && text[i] <= '9') || (text[i] >= 'a' && text[i] <= 'f')))
            return false;
    return true;
}

bool ParseFileLine(const std::string &line, MadeFile *file) {
    const bool byBytes = line.compare(0, 5, "file\t") == 0;
    const bool byIdentity = line.compare(0, 5, "made\t") == 0;
    if (!byBytes && !byIdentity)
        return false;
    const size_t tab = line.rfind('\t');
    const std::string last = line.substr(tab + 1);
    if (tab < 5 || !(byBytes ? IsDigest(last) : IsIdentity(last)))
        return false;
    const std::string path = line.substr(5, tab - 5);
    if (path.find('\t') != std::string::npos || path.find('\0') != std::string::npos)
        return false;
    file->path = Wide(path);
    file->digest = byBytes ? last : "";
    file->identity = byIdentity ? last : "";
    return FullDrivePath(file->path);
}

std::vector<std::string> Lines(const std::string &text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            break; // a line cut off while it was written
        std::string line = text.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// True when the plain file at the path is the recorded one: of its bytes or its identity.
bool IsRecordedFile(const MadeFile &made) {
    HANDLE file = CreateFileW(made.path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                              OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    const std::string identity = FileIdentity(file);
    CloseHandle(file);
    if (!made.identity.empty())
        return !identity.empty() && identity == made.identity;
    std::string bytes;
    return ReadWholeFile(made.path, &bytes) && Sha256Hex(bytes) == made.digest;
}

// Removes the file when it is still a plain file that one of its records names; true when it
// is gone or not the test's (then left alone, said in *note).
bool RemoveMadeFile(const std::vector<MadeFile> &records, std::wstring *note) {
    const std::wstring &path = records.front().path;
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return true;
    bool recorded = false;
    if (!(attributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)))
        for (const MadeFile &made : records)
            recorded = recorded || IsRecordedFile(made);
    if (!recorded) {
        *note += L"left " + path + L": not the file that the tests made\n";
        return true;
    }
    return DeleteFileW(path.c_str()) != FALSE ||
           GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES;
}

} // namespace

std::vector<MadeFile> ParseMadeFiles(const std::string &text) {
    std::vector<MadeFile> files;
    for (const std::string &line : Lines(text)) {
        MadeFile file;
        if (ParseFileLine(line, &file))
            files.push_back(file);
    }
    return files;
}

std::vector<DriveLetter> ParseUndoFile(const std::string &text) {
    std::vector<DriveLetter> letters;
    for (const std::string &line : Lines(text)) {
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
    // Each path once, with all its records: by its bytes before it was made, by its identity
    // once it was there.
    std::wstring notes;
    const std::vector<MadeFile> files = ParseMadeFiles(text);
    std::vector<bool> done(files.size(), false);
    for (size_t i = 0; i < files.size(); ++i) {
        if (done[i])
            continue;
        std::vector<MadeFile> records;
        for (size_t j = i; j < files.size(); ++j)
            if (CompareStringOrdinal(files[j].path.c_str(), -1, files[i].path.c_str(), -1, TRUE) ==
                CSTR_EQUAL) {
                records.push_back(files[j]);
                done[j] = true;
            }
        if (!RemoveMadeFile(records, &notes)) {
            ++failed;
            *problems += files[i].path + L" (error " + std::to_wstring(GetLastError()) + L")\n";
        }
    }
    *problems += notes;
    if (failed == 0)
        DeleteFileW(undoFile.c_str());
    return failed;
}
