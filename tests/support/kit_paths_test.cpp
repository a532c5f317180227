// How a test program finds the programs under test, its helpers and its fixtures: from its own
// file's folder, or from the folder that ISP_TOOLS_BIN names, and through the ANSI calls also
// where the code page cannot spell the kit's folder.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "code_page.h"
#include "kit_paths.h"
#include "path_text.h"

namespace {

// ISP_TOOLS_BIN set for one test and restored after it.
class ToolsBin : public testing::Test {
  protected:
    void SetUp() override {
        wchar_t value[MAX_PATH];
        const DWORD length = GetEnvironmentVariableW(L"ISP_TOOLS_BIN", value, MAX_PATH);
        wasSet = length > 0 && length < MAX_PATH;
        if (wasSet)
            saved = value;
    }
    void TearDown() override {
        SetEnvironmentVariableW(L"ISP_TOOLS_BIN", wasSet ? saved.c_str() : nullptr);
    }
    bool wasSet = false;
    std::wstring saved;
};

// The kit's root: the folder above "tests" on the way up from this program.
std::wstring KitRootSeenFromHere() {
    std::wstring folder = FolderOfThisProgram();
    const size_t at = folder.rfind(L"\\tests\\");
    return at == std::wstring::npos ? std::wstring() : folder.substr(0, at + 1);
}

TEST_F(ToolsBin, NamesTheProgramsFolderInEitherSlashOrFallsBackToBin) {
    const std::wstring root = KitRootSeenFromHere();
    ASSERT_FALSE(root.empty()) << Narrow(FolderOfThisProgram());
    const std::wstring bin = root + L"bin";
    const std::wstring closed = bin + L"\\";
    std::wstring forward = bin;
    for (wchar_t &c : forward)
        c = c == L'\\' ? L'/' : c;
    const struct {
        const char *what;
        const wchar_t *variable; // nullptr: not set
    } cases[] = {
        {"not set", nullptr},
        {"with backslashes", bin.c_str()},
        {"with a closing backslash", closed.c_str()},
        {"with slashes", forward.c_str()},
        {"relative to the kit's root", L"bin"},
        {"relative, through another folder", L"tests/../bin/"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        SetEnvironmentVariableW(L"ISP_TOOLS_BIN", c.variable);
        std::wstring path;
        EXPECT_TRUE(FindProgramUnderTest(L"acctapply.exe", &path));
        EXPECT_EQ(Narrow(path), Narrow(bin + L"\\acctapply.exe"));
    }
}

TEST_F(ToolsBin, AMissingFolderOrFileFailsNamingTheFullPath) {
    const std::wstring root = KitRootSeenFromHere();
    const std::wstring missing = root + L"no such folder";
    SetEnvironmentVariableW(L"ISP_TOOLS_BIN", missing.c_str());
    std::wstring path;
    testing::AssertionResult program = FindProgramUnderTest(L"acctapply.exe", &path);
    EXPECT_FALSE(program);
    EXPECT_NE(std::string(program.message()).find(Narrow(missing) + "\\"), std::string::npos)
        << program.message();
    EXPECT_NE(std::string(program.message()).find("ISP_TOOLS_BIN"), std::string::npos);

    const struct {
        const char *what;
        testing::AssertionResult found;
        std::wstring lookedFor;
    } files[] = {
        {"helper", FindHelperProgram(L"missing.exe", &path), root + L"tests\\missing.exe"},
        {"fixture", FindFixture(L"missing.bmp", &path), root + L"tests\\fixtures\\missing.bmp"},
    };
    for (const auto &file : files) {
        SCOPED_TRACE(file.what);
        EXPECT_FALSE(file.found);
        EXPECT_EQ(std::string(file.found.message()), "not found: " + Narrow(file.lookedFor));
    }
}

// A file in a folder whose name the ANSI code page may not spell: the ANSI path found for it
// opens the same file, by its own spelling or by its short name.
TEST(AnsiPath, OpensTheFileWhateverTheCodePageSpells) {
    wchar_t temp[MAX_PATH];
    ASSERT_GT(GetTempPathW(MAX_PATH, temp), 0u);
    const wchar_t *const names[] = {L"plain", L"Zubeh\u00F6r", L"\u0141ukasz test", L"\u8868\u30BD",
                                    L"\u041F\u0440\u043E"};
    for (const wchar_t *name : names) {
        const std::wstring folder = std::wstring(temp) + L"kit-paths-" + name;
        const std::wstring file = folder + L"\\probe.txt";
        SCOPED_TRACE(Narrow(file) + ", ANSI code page " + std::to_string(GetACP()));
        CreateDirectoryW(folder.c_str(), nullptr);
        HANDLE made =
            CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        ASSERT_NE(made, INVALID_HANDLE_VALUE);
        DWORD written = 0;
        WriteFile(made, "probe", 5, &written, nullptr);
        CloseHandle(made);

        std::string ansi;
        EXPECT_TRUE(AnsiPathOf(file, &ansi));
        HANDLE opened = CreateFileA(ansi.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                    OPEN_EXISTING, 0, nullptr);
        EXPECT_NE(opened, INVALID_HANDLE_VALUE) << Utf8OfAnsi(ansi);
        if (opened != INVALID_HANDLE_VALUE) {
            EXPECT_EQ(GetFileSize(opened, nullptr), 5u);
            CloseHandle(opened);
        }
        DeleteFileW(file.c_str());
        RemoveDirectoryW(folder.c_str());
    }
}

// Where the code page cannot spell a path and the volume gives it no short name (short names
// are off on many volumes, on ReFS always), the calls that take ANSI names cannot open it: a
// case that needs them skips, naming why, while a missing file still fails. A path that does
// not exist has no short name either, as on such a volume.
TEST(AnsiPath, NoSpellingAndNoShortNameSkipsAndAMissingFileFails) {
    std::string ansi;
    const testing::AssertionResult missing = FindFixtureA(L"missing.bmp", &ansi);
    EXPECT_FALSE(missing);
    EXPECT_FALSE(NoAnsiPath(missing)) << missing.message();
    EXPECT_FALSE(NoAnsiPath(testing::AssertionSuccess()));

    const std::wstring name = L"kit-paths-\u0141\u8868\u0416\u03A9-none";
    if (AnsiSpelling(name, &ansi))
        GTEST_SKIP() << "the ANSI code page " << GetACP() << " spells every letter of "
                     << Narrow(name);
    wchar_t temp[MAX_PATH];
    ASSERT_GT(GetTempPathW(MAX_PATH, temp), 0u);
    const testing::AssertionResult unspelt =
        AnsiPathOf(std::wstring(temp) + name + L"\\probe", &ansi);
    EXPECT_FALSE(unspelt);
    EXPECT_TRUE(NoAnsiPath(unspelt)) << unspelt.message();
    EXPECT_NE(std::string(unspelt.message()).find("short name"), std::string::npos);
}

// Two spellings of one file are the same path, as the platform names it: short and long,
// "/" and "\", "." and "..", a closing "\" and the letters' case; another file is not.
TEST(PathCompare, SpellingsOfOneFileAreTheSamePath) {
    wchar_t temp[MAX_PATH];
    ASSERT_GT(GetTempPathW(MAX_PATH, temp), 0u);
    const std::wstring folder =
        std::wstring(temp) + L"kit-paths \u0141ukasz Zubeh\u00F6r long name";
    const std::wstring file = folder + L"\\probe file.txt";
    ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr) ||
                GetLastError() == ERROR_ALREADY_EXISTS);
    HANDLE made = CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(made, INVALID_HANDLE_VALUE);
    CloseHandle(made);
    wchar_t shortName[MAX_PATH];
    const DWORD shortLength = GetShortPathNameW(file.c_str(), shortName, MAX_PATH);
    std::wstring upper = file;
    CharUpperBuffW(&upper[0], static_cast<DWORD>(upper.size()));
    std::wstring slashed = folder + L"/./sub/../probe file.txt";
    const std::wstring sameFile[] = {
        file, upper, slashed,
        shortLength > 0 && shortLength < MAX_PATH ? std::wstring(shortName, shortLength) : file};
    for (const std::wstring &spelling : sameFile) {
        SCOPED_TRACE(Utf8(spelling));
        EXPECT_TRUE(SamePath(spelling, file));
        EXPECT_TRUE(SamePath(file, spelling));
    }
    EXPECT_TRUE(SamePath(folder + L"\\", folder));
    EXPECT_TRUE(SamePathUtf8(Utf8(file), upper));
    EXPECT_FALSE(SamePath(folder + L"\\other file.txt", file));
    EXPECT_FALSE(SamePath(folder, file));
    EXPECT_FALSE(SamePath(L"", L""));
    DeleteFileW(file.c_str());
    RemoveDirectoryW(folder.c_str());
}

} // namespace
