// Reads and writes the saved registry state as a text file of hexadecimal records.
#include "journal.h"
#include "whole_file.h"

#include <windows.h>

#include <sddl.h>
#include <shlobj.h>

#include <stdio.h>
#include <stdlib.h>

namespace {

const char Header[] = "isp-tools test kit journal 2";
const char Closing[] = "end";

void AppendHex(std::string *out, const void *bytes, size_t size) {
    static const char Digits[] = "0123456789abcdef";
    const unsigned char *p = static_cast<const unsigned char *>(bytes);
    if (size == 0)
        out->push_back('-');
    for (size_t i = 0; i < size; ++i) {
        out->push_back(Digits[p[i] >> 4]);
        out->push_back(Digits[p[i] & 15]);
    }
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

bool ParseHex(const std::string &field, std::string *bytes) {
    bytes->clear();
    if (field == "-")
        return true;
    if (field.empty() || field.size() % 2 != 0)
        return false;
    for (size_t i = 0; i < field.size(); i += 2) {
        int high = HexDigit(field[i]), low = HexDigit(field[i + 1]);
        if (high < 0 || low < 0)
            return false;
        bytes->push_back(static_cast<char>(high << 4 | low));
    }
    return true;
}

bool ParseWideHex(const std::string &field, std::wstring *text) {
    std::string bytes;
    if (!ParseHex(field, &bytes) || bytes.size() % 2 != 0)
        return false;
    text->assign(bytes.size() / 2, L'\0');
    for (size_t i = 0; i < text->size(); ++i)
        (*text)[i] = static_cast<wchar_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                          static_cast<unsigned char>(bytes[2 * i + 1]) << 8);
    return true;
}

void AppendWideHex(std::string *out, const std::wstring &text) {
    std::string bytes;
    for (wchar_t c : text) {
        bytes.push_back(static_cast<char>(c & 0xFF));
        bytes.push_back(static_cast<char>(c >> 8 & 0xFF));
    }
    AppendHex(out, bytes.data(), bytes.size());
}

std::vector<std::string> SplitFields(const std::string &line) {
    std::vector<std::string> fields;
    size_t start = 0;
    for (size_t at = line.find(' '); at != std::string::npos; at = line.find(' ', start)) {
        fields.push_back(line.substr(start, at - start));
        start = at + 1;
    }
    fields.push_back(line.substr(start));
    return fields;
}

// A header line "label HEX" of a wide text, or "label -" for an empty one.
bool ParseTextField(const std::string &line, const char *label, std::wstring *text) {
    const std::string start = std::string(label) + " ";
    return line.compare(0, start.size(), start) == 0 &&
           ParseWideHex(line.substr(start.size()), text);
}

bool ParseNumber(const std::string &field, unsigned long long *number) {
    if (field.empty() || field.size() > 20)
        return false;
    char *end = nullptr;
    *number = strtoull(field.c_str(), &end, 10);
    return *end == '\0' && field[0] >= '0' && field[0] <= '9';
}

// kind found type key name data
bool ParseRecord(const std::string &line, RegRecord *record) {
    std::vector<std::string> f = SplitFields(line);
    if (f.size() != 6 || f[0].size() != 1 || (f[1] != "0" && f[1] != "1"))
        return false;
    const std::string kinds = "TKVPNL"; // UnreadableKey is never written
    if (kinds.find(f[0][0]) == std::string::npos)
        return false;
    record->kind = static_cast<RecordKind>(f[0][0]);
    record->found = f[1] == "1";
    char *end = nullptr;
    record->type = static_cast<DWORD>(strtoul(f[2].c_str(), &end, 10));
    return end != f[2].c_str() && *end == '\0' && ParseWideHex(f[3], &record->key) &&
           !record->key.empty() && ParseWideHex(f[4], &record->name) &&
           ParseHex(f[5], &record->data);
}

} // namespace

std::string FormatJournal(const JournalHeader &header, const SavedState &state) {
    std::string text = std::string(Header) + "\n";
    text += "made " + std::to_string(header.madeAt) + "\n";
    const std::pair<const char *, const std::wstring *> fields[] = {
        {"user", &header.user},
        {"machine", &header.machine},
        {"kit", &header.kit},
        {"temp", &header.temp},
    };
    for (const auto &field : fields) {
        text += std::string(field.first) + " ";
        AppendWideHex(&text, *field.second);
        text.push_back('\n');
    }
    for (const RegRecord &record : state.records) {
        text.push_back(static_cast<char>(record.kind));
        text += record.found ? " 1 " : " 0 ";
        text += std::to_string(record.type) + " ";
        AppendWideHex(&text, record.key);
        text.push_back(' ');
        AppendWideHex(&text, record.name);
        text.push_back(' ');
        AppendHex(&text, record.data.data(), record.data.size());
        text.push_back('\n');
    }
    return text + Closing + "\n";
}

bool ParseJournal(const std::string &text, JournalHeader *header, SavedState *state) {
    state->records.clear();
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', start)) {
        lines.push_back(text.substr(start, at - start));
        start = at + 1;
    }
    constexpr size_t HeaderLines = 6;
    if (start != text.size() || lines.size() < HeaderLines + 1 || lines.front() != Header ||
        lines.back() != Closing)
        return false;
    if (lines[1].compare(0, 5, "made ") != 0 || !ParseNumber(lines[1].substr(5), &header->madeAt) ||
        !ParseTextField(lines[2], "user", &header->user) ||
        !ParseTextField(lines[3], "machine", &header->machine) ||
        !ParseTextField(lines[4], "kit", &header->kit) ||
        !ParseTextField(lines[5], "temp", &header->temp))
        return false;
    for (size_t i = HeaderLines; i + 1 < lines.size(); ++i) {
        RegRecord record{TreeKey, false, 0, L"", L"", {}};
        if (!ParseRecord(lines[i], &record))
            return false;
        state->records.push_back(record);
    }
    return true;
}

std::wstring IdentityDifference(const JournalHeader &journal, const JournalHeader &mine) {
    if (journal.user != mine.user)
        return L"it was made by another user (" + journal.user + L")";
    if (journal.machine != mine.machine)
        return L"it was made on another machine (" + journal.machine + L")";
    if (journal.kit != mine.kit)
        return L"it was made by another version of the kit (" + journal.kit + L")";
    return L"";
}

std::wstring DescribeAge(unsigned long long madeAt, unsigned long long now, bool *old) {
    constexpr unsigned long long Minute = 600000000ull, Hour = 60 * Minute, Day = 24 * Hour;
    const unsigned long long age = now > madeAt ? now - madeAt : 0;
    *old = age >= Hour;
    const unsigned long long unit = age >= Day ? Day : age >= Hour ? Hour : Minute;
    const wchar_t *name = unit == Day ? L"day" : unit == Hour ? L"hour" : L"minute";
    wchar_t text[64];
    swprintf(text, 64, L"%llu %ls%ls ago", age / unit, name, age / unit == 1 ? L"" : L"s");
    return text;
}

bool IsKitTempFolder(const std::wstring &folder, const std::wstring &tempBase) {
    const std::wstring prefix = tempBase + L"isp-tools-testkit-";
    if (tempBase.empty() || tempBase.back() != L'\\' || folder.size() <= prefix.size() ||
        CompareStringOrdinal(folder.c_str(), static_cast<int>(prefix.size()), prefix.c_str(),
                             static_cast<int>(prefix.size()), TRUE) != CSTR_EQUAL)
        return false;
    const std::wstring rest = folder.substr(prefix.size());
    const size_t dash = rest.find(L'-');
    if (dash == 0 || dash == std::wstring::npos || dash + 1 == rest.size())
        return false;
    for (size_t i = 0; i < rest.size(); ++i)
        if (i != dash && (rest[i] < L'0' || rest[i] > L'9'))
            return false;
    return true;
}

std::wstring JournalFolderPath() {
    wchar_t *base = nullptr;
    std::wstring folder;
    if (SUCCEEDED(
            SHGetKnownFolderPath(FOLDERID_LocalAppData, KF_FLAG_DONT_VERIFY, nullptr, &base)) &&
        base != nullptr && base[0] != L'\0')
        folder = std::wstring(base) + L"\\isp-tools-testkit";
    CoTaskMemFree(base);
    return folder;
}

bool MakeJournalFolder(const std::wstring &folder) {
    CreateDirectoryW(folder.c_str(), nullptr);
    DWORD attributes = GetFileAttributesW(folder.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) &&
           !(attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

bool ThisRun(const wchar_t *kitVersion, JournalHeader *header) {
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    header->madeAt = static_cast<unsigned long long>(now.dwHighDateTime) << 32 | now.dwLowDateTime;
    header->kit = kitVersion;
    header->temp.clear();
    wchar_t machine[MAX_COMPUTERNAME_LENGTH + 1];
    DWORD machineChars = MAX_COMPUTERNAME_LENGTH + 1;
    if (!GetComputerNameW(machine, &machineChars))
        return false;
    header->machine = machine;
    HANDLE token;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))
        return false;
    BYTE buffer[512];
    DWORD size = 0;
    bool read = GetTokenInformation(token, TokenUser, buffer, sizeof buffer, &size) != FALSE;
    CloseHandle(token);
    wchar_t *sid = nullptr;
    read = read && ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER *>(buffer)->User.Sid, &sid);
    if (read)
        header->user = sid;
    LocalFree(sid);
    return read && !header->user.empty();
}

bool WriteJournal(const std::wstring &path, const JournalHeader &header, const SavedState &state) {
    const std::string text = FormatJournal(header, state);
    const std::wstring fresh = path + L".new";
    HANDLE file = CreateFileW(fresh.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    bool whole = WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) &&
                 written == text.size() && FlushFileBuffers(file);
    CloseHandle(file);
    whole = whole && MoveFileExW(fresh.c_str(), path.c_str(),
                                 MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    if (!whole)
        DeleteFileW(fresh.c_str());
    return whole;
}

int ReadJournal(const std::wstring &path, JournalHeader *header, SavedState *state) {
    std::string text;
    if (!ReadWholeFile(path, &text))
        return GetLastError() == ERROR_FILE_NOT_FOUND || GetLastError() == ERROR_PATH_NOT_FOUND
                   ? 0
                   : -1;
    return ParseJournal(text, header, state) ? 1 : -1;
}
