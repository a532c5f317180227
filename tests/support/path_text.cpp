// Paths compared as the platform names a file, and paths put into test messages.
#include "path_text.h"

#include <windows.h>

namespace {

constexpr DWORD LongPathChars = 32768;

std::wstring FromCodePage(UINT codePage, const std::string &bytes) {
    if (bytes.empty())
        return std::wstring();
    const int size =
        MultiByteToWideChar(codePage, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    std::wstring text(static_cast<size_t>(size > 0 ? size : 0), L'\0');
    if (size > 0)
        MultiByteToWideChar(codePage, 0, bytes.data(), static_cast<int>(bytes.size()), &text[0],
                            size);
    return text;
}

std::wstring FullPathOf(const std::wstring &path) {
    static wchar_t full[LongPathChars];
    const DWORD length = GetFullPathNameW(path.c_str(), LongPathChars, full, nullptr);
    return length > 0 && length < LongPathChars ? std::wstring(full, length) : path;
}

// The long form of a full path: of the whole when it exists, otherwise of the part that
// exists, with the rest as it stands.
std::wstring LongFormOf(const std::wstring &full) {
    static wchar_t longPath[LongPathChars];
    const DWORD length = GetLongPathNameW(full.c_str(), longPath, LongPathChars);
    if (length > 0 && length < LongPathChars)
        return std::wstring(longPath, length);
    const size_t slash = full.find_last_of(L'\\');
    if (slash == std::wstring::npos || slash + 1 >= full.size() || slash < 3)
        return full;
    return LongFormOf(full.substr(0, slash)) + full.substr(slash);
}

} // namespace

std::wstring PlatformNameOf(const std::wstring &path) {
    if (path.empty())
        return path;
    std::wstring slashed = path;
    for (wchar_t &c : slashed)
        c = c == L'/' ? L'\\' : c;
    std::wstring name = LongFormOf(FullPathOf(slashed));
    if (name.size() > 3 && name.back() == L'\\')
        name.pop_back();
    return name;
}

testing::AssertionResult SamePath(const std::wstring &a, const std::wstring &b) {
    const std::wstring nameA = PlatformNameOf(a), nameB = PlatformNameOf(b);
    if (!nameA.empty() &&
        CompareStringOrdinal(nameA.c_str(), static_cast<int>(nameA.size()), nameB.c_str(),
                             static_cast<int>(nameB.size()), TRUE) == CSTR_EQUAL)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "not the same file: " << Utf8(a) << " (" << Utf8(nameA)
                                       << ") and " << Utf8(b) << " (" << Utf8(nameB) << ")";
}

testing::AssertionResult SamePathAnsi(const std::string &ansi, const std::wstring &b) {
    return SamePath(FromCodePage(CP_ACP, ansi), b);
}

testing::AssertionResult SamePathUtf8(const std::string &utf8, const std::wstring &b) {
    return SamePath(FromCodePage(CP_UTF8, utf8), b);
}

std::string Utf8(const std::wstring &text) {
    if (text.empty())
        return std::string();
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                         nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<size_t>(size > 0 ? size : 0), '\0');
    if (size > 0)
        WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &bytes[0], size,
                            nullptr, nullptr);
    return bytes;
}

std::string Utf8OfAnsi(const std::string &ansi) {
    return Utf8(FromCodePage(CP_ACP, ansi));
}
