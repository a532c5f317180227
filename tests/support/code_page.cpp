// Names in the ANSI code page the tests run under.
#include "code_page.h"

namespace {

const wchar_t *const HighByteNames[] = {
    L"Zubeh\u00F6r",       // 1252
    L"\u8868\u30BD",       // 932: both trail bytes are 0x5C
    L"\u65E5\u672C",       // 932: both bytes of each character 0x80 or more
    L"\u0416\u0443\u0440", // 1251, and 932
    L"\u03A9\u03BC",       // 1253, and 932
};

std::string ToCodePage(UINT codePage, const std::wstring &text) {
    if (text.empty())
        return std::string();
    int size = WideCharToMultiByte(codePage, 0, text.c_str(), static_cast<int>(text.size()),
                                   nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<size_t>(size > 0 ? size : 0), '\0');
    if (size > 0)
        WideCharToMultiByte(codePage, 0, text.c_str(), static_cast<int>(text.size()), &bytes[0],
                            size, nullptr, nullptr);
    return bytes;
}

std::wstring FromCodePage(UINT codePage, const std::string &bytes) {
    if (bytes.empty())
        return std::wstring();
    int size =
        MultiByteToWideChar(codePage, 0, bytes.c_str(), static_cast<int>(bytes.size()), nullptr, 0);
    std::wstring text(static_cast<size_t>(size > 0 ? size : 0), L'\0');
    if (size > 0)
        MultiByteToWideChar(codePage, 0, bytes.c_str(), static_cast<int>(bytes.size()), &text[0],
                            size);
    return text;
}

} // namespace

bool AnsiSpelling(const std::wstring &text, std::string *ansi) {
    std::string bytes = ToCodePage(CP_ACP, text);
    if (FromCodePage(CP_ACP, bytes) != text)
        return false;
    *ansi = bytes;
    return true;
}

std::wstring AnsiLookAlike(const std::wstring &text) {
    return FromCodePage(CP_ACP, ToCodePage(CP_ACP, text));
}

std::vector<std::wstring> HighByteNamesOfThisCodePage() {
    std::vector<std::wstring> names;
    std::string ansi;
    for (const wchar_t *name : HighByteNames)
        if (AnsiSpelling(name, &ansi))
            names.push_back(name);
    return names;
}

std::string Narrow(const std::wstring &text) {
    return ToCodePage(CP_UTF8, text);
}

std::wstring FromAnsi(const std::string &bytes) {
    return FromCodePage(CP_ACP, bytes);
}

std::wstring Widen(const std::string &ascii) {
    return std::wstring(ascii.begin(), ascii.end());
}
