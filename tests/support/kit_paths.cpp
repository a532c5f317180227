// The kit's folders, found from this program file's own path.
#include "kit_paths.h"

#include <windows.h>

#include <stdlib.h>

#include <string>
#include <vector>

#include "code_page.h"

namespace {

constexpr DWORD LongPathChars = 32768;
constexpr wchar_t ToolsBinVariable[] = L"ISP_TOOLS_BIN";
constexpr char NoShortName[] = "cannot spell this path, and it has no short name that it can";

bool IsFolder(const std::wstring &path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool IsFile(const std::wstring &path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// "\" closes a folder's path.
std::wstring AsFolder(std::wstring path) {
    if (!path.empty() && path.back() != L'\\')
        path += L'\\';
    return path;
}

// A drive's path (C:...) or a network or device path (\\...); a path from the root of the
// current drive (\...) counts too.
bool IsAbsolute(const std::wstring &path) {
    return (path.size() >= 2 && path[1] == L':') || (!path.empty() && path[0] == L'\\');
}

// The folder above the nearest folder named "tests" that holds this program, with its "\";
// "" when there is none.
std::wstring KitRoot() {
    std::wstring folder = FolderOfThisProgram();
    while (folder.size() > 1) {
        folder.pop_back(); // the closing "\"
        const size_t slash = folder.find_last_of(L'\\');
        if (slash == std::wstring::npos)
            break;
        const std::wstring name = folder.substr(slash + 1);
        folder.resize(slash + 1);
        if (lstrcmpiW(name.c_str(), L"tests") == 0)
            return folder;
    }
    return std::wstring();
}

testing::AssertionResult FileIn(const std::wstring &folder, const wchar_t *name,
                                std::wstring *path) {
    if (folder.empty())
        return testing::AssertionFailure()
               << "no folder named \"tests\" holds " << Narrow(FolderOfThisProgram())
               << ": the test programs must stay in the kit's tests folder";
    *path = folder + name;
    if (!IsFile(*path))
        return testing::AssertionFailure() << "not found: " << Narrow(*path);
    return testing::AssertionSuccess();
}

std::wstring ProgramsFolder() {
    const std::wstring named = PathNamedBy(ToolsBinVariable);
    if (!named.empty())
        return AsFolder(named);
    const std::wstring root = KitRoot();
    return root.empty() ? root : root + L"bin\\";
}

testing::AssertionResult InAnsi(testing::AssertionResult found, const std::wstring &wide,
                                std::string *path) {
    return found ? AnsiPathOf(wide, path) : found;
}

} // namespace

std::wstring FolderOfThisProgram() {
    static wchar_t path[LongPathChars];
    DWORD length = GetModuleFileNameW(nullptr, path, LongPathChars);
    if (length >= LongPathChars)
        length = 0;
    while (length > 0 && path[length - 1] != L'\\')
        --length;
    return std::wstring(path, length);
}

testing::AssertionResult FindProgramUnderTest(const wchar_t *name, std::wstring *path) {
    const std::wstring folder = ProgramsFolder();
    if (!folder.empty() && !IsFolder(folder))
        return testing::AssertionFailure()
               << "the programs' folder " << Narrow(folder) << " does not exist"
               << (GetEnvironmentVariableW(ToolsBinVariable, nullptr, 0) > 0
                       ? " (named by ISP_TOOLS_BIN)"
                       : "");
    return FileIn(folder, name, path);
}

testing::AssertionResult FindHelperProgram(const wchar_t *name, std::wstring *path) {
    const std::wstring root = KitRoot();
    return FileIn(root.empty() ? root : root + L"tests\\", name, path);
}

testing::AssertionResult FindFixture(const wchar_t *relative, std::wstring *path) {
    const std::wstring root = KitRoot();
    return FileIn(root.empty() ? root : root + L"tests\\fixtures\\", relative, path);
}

testing::AssertionResult FindProgramUnderTestA(const wchar_t *name, std::string *path) {
    std::wstring wide;
    return InAnsi(FindProgramUnderTest(name, &wide), wide, path);
}

testing::AssertionResult FindHelperProgramA(const wchar_t *name, std::string *path) {
    std::wstring wide;
    return InAnsi(FindHelperProgram(name, &wide), wide, path);
}

testing::AssertionResult FindFixtureA(const wchar_t *relative, std::string *path) {
    std::wstring wide;
    return InAnsi(FindFixture(relative, &wide), wide, path);
}

testing::AssertionResult AnsiPathOf(const std::wstring &path, std::string *ansi) {
    if (AnsiSpelling(path, ansi))
        return testing::AssertionSuccess();
    wchar_t shortPath[LongPathChars];
    const DWORD length = GetShortPathNameW(path.c_str(), shortPath, LongPathChars);
    if (length > 0 && length < LongPathChars && AnsiSpelling(shortPath, ansi))
        return testing::AssertionSuccess();
    return testing::AssertionFailure()
           << Narrow(path) << ": ANSI code page " << GetACP() << " " << NoShortName
           << " (short names are off on this volume), so the calls that take ANSI names cannot "
              "open it";
}

testing::AssertionResult AnsiTempFolder(std::string *folder) {
    wchar_t temp[MAX_PATH];
    const DWORD length = GetTempPathW(MAX_PATH, temp);
    if (length == 0 || length >= MAX_PATH)
        return testing::AssertionFailure() << "no temp folder (error " << GetLastError() << ")";
    testing::AssertionResult found = AnsiPathOf(std::wstring(temp, length), folder);
    if (found && (folder->empty() || folder->back() != '\\'))
        *folder += '\\';
    return found;
}

bool NoAnsiPath(const testing::AssertionResult &found) {
    return !found && std::string(found.message()).find(NoShortName) != std::string::npos;
}

std::wstring PathNamedBy(const wchar_t *variable) {
    static wchar_t named[LongPathChars];
    const DWORD length = GetEnvironmentVariableW(variable, named, LongPathChars);
    if (length == 0 || length >= LongPathChars)
        return std::wstring();
    std::wstring path(named, length);
    for (wchar_t &c : path)
        c = c == L'/' ? L'\\' : c;
    if (!IsAbsolute(path))
        path = KitRoot() + path;
    // "." and ".." taken out, as the platform reads them.
    static wchar_t full[LongPathChars];
    const DWORD fullLength = GetFullPathNameW(path.c_str(), LongPathChars, full, nullptr);
    return fullLength > 0 && fullLength < LongPathChars ? std::wstring(full, fullLength) : path;
}

std::string ExpectedText(const char *variable, const char *builtIn) {
    const char *set = getenv(variable);
    return set != nullptr ? std::string(set) : std::string(builtIn);
}

std::wstring ExpectedWideText(const wchar_t *variable, const wchar_t *builtIn) {
    SetLastError(ERROR_SUCCESS);
    const DWORD size = GetEnvironmentVariableW(variable, nullptr, 0); // with the terminator
    if (size == 0)
        return GetLastError() == ERROR_ENVVAR_NOT_FOUND ? std::wstring(builtIn) : std::wstring();
    std::vector<wchar_t> text(size);
    const DWORD length = GetEnvironmentVariableW(variable, text.data(), size);
    return length < size ? std::wstring(text.data(), length) : std::wstring();
}

std::vector<std::wstring> FindFilesBelow(const std::wstring &folder, const wchar_t *pattern) {
    std::vector<std::wstring> files;
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((folder + L"\\" + pattern).c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
                files.push_back(folder + L"\\" + found.cFileName);
        } while (FindNextFileW(search, &found));
        FindClose(search);
    }
    search = FindFirstFileW((folder + L"\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            std::wstring name = found.cFileName;
            if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && name != L"." &&
                name != L"..") {
                std::vector<std::wstring> below = FindFilesBelow(folder + L"\\" + name, pattern);
                files.insert(files.end(), below.begin(), below.end());
            }
        } while (FindNextFileW(search, &found));
        FindClose(search);
    }
    return files;
}
