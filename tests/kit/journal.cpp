// Reads and writes the saved registry state as a text file of hexadecimal records.
#include "journal.h"
#include "kit_files.h"

#include <windows.h>

#include <stdio.h>
#include <stdlib.h>

namespace {

const char Header[] = "isp-tools test kit journal 1";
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

// kind found type key name data
bool ParseRecord(const std::string &line, RegRecord *record) {
    std::vector<std::string> f = SplitFields(line);
    if (f.size() != 6 || f[0].size() != 1 || (f[1] != "0" && f[1] != "1"))
        return false;
    const std::string kinds = "TKVPN";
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

std::string FormatJournal(const SavedState &state) {
    std::string text = std::string(Header) + "\n";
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

bool ParseJournal(const std::string &text, SavedState *state) {
    state->records.clear();
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', start)) {
        lines.push_back(text.substr(start, at - start));
        start = at + 1;
    }
    if (start != text.size() || lines.size() < 2 || lines.front() != Header ||
        lines.back() != Closing)
        return false;
    for (size_t i = 1; i + 1 < lines.size(); ++i) {
        RegRecord record{TreeKey, false, 0, L"", L"", {}};
        if (!ParseRecord(lines[i], &record))
            return false;
        state->records.push_back(record);
    }
    return true;
}

std::wstring JournalFolder() {
    wchar_t base[MAX_PATH];
    DWORD length = GetEnvironmentVariableW(L"LOCALAPPDATA", base, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return L"";
    std::wstring folder = std::wstring(base) + L"\\isp-tools-testkit";
    CreateDirectoryW(folder.c_str(), nullptr);
    DWORD attributes = GetFileAttributesW(folder.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY))
        return L"";
    return folder;
}

bool WriteJournal(const std::wstring &path, const SavedState &state) {
    const std::string text = FormatJournal(state);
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

int ReadJournal(const std::wstring &path, SavedState *state) {
    std::string text;
    if (!ReadWholeFile(path, &text))
        return GetLastError() == ERROR_FILE_NOT_FOUND ? 0 : -1;
    return ParseJournal(text, state) ? 1 : -1;
}
