// How a test program finds the programs under test, its helpers and its fixtures: from its own
// file's folder, or from the folder that ISP_TOOLS_BIN names, and through the ANSI calls also
// where the code page cannot spell the kit's folder.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "code_page.h"
#include "kit_paths.h"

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
        EXPECT_NE(opened, INVALID_HANDLE_VALUE) << ansi;
        if (opened != INVALID_HANDLE_VALUE) {
            EXPECT_EQ(GetFileSize(opened, nullptr), 5u);
            CloseHandle(opened);
        }
        DeleteFileW(file.c_str());
        RemoveDirectoryW(folder.c_str());
    }
}

} // namespace
