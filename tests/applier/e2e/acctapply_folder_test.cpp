// acctapply started from another folder finds its profile files from its own folder, whatever
// that folder and the program file are called. Run again under the other ANSI code pages.
#include <gtest/gtest.h>

#include "wide_layout.h"

namespace {

const char SeededServiceFile[] = "[Connect Actions]\r\n0=dialer.exe\r\n";
const char SeededProfileFile[] = "[Connection Manager]\r\nUserName=old-user\r\nKeep=cm-keep\r\n";

struct FolderCase {
    const char *what;
    const wchar_t *isp;     // the folder above the program's, below the test's own folder
    const wchar_t *app;     // the program's folder
    const wchar_t *program; // the program's file name
};
void PrintTo(const FolderCase &c, std::ostream *out) {
    *out << c.what;
}

// Each row runs where the session's ANSI code page spells its names. U+8868 is 95 5C in code
// page 932, U+30BD 83 5C: their second byte is "\". In the other rows the program's folder
// name ends in a run of an odd number of letters of 0x80 or more, right before the last
// "\": a split that took each such byte for a lead byte would step over that backslash.
const FolderCase FolderCases[] = {
    {"PlainNames", L"isp", L"app", L"acctapply.exe"},
    {"TrailByte5CInTheFileName", L"isp", L"app", L"acct\u8868.exe"},
    {"TrailByte5CInTheFolderNames", L"\u8868\\isp\u8868", L"app\u30BD", L"acctapply.exe"},
    {"TrailByte5CEverywhere", L"\u8868\\isp\u30BD", L"app\u8868", L"\u30BD\u8868.exe"},
    // "Zubehör\Café"
    {"Windows1252Letters", L"Zubeh\u00F6r", L"Caf\u00E9", L"acctapply.exe"},
    // "Пользователь\isp\Программа"
    {"CyrillicLetters",
     L"\u041F\u043E\u043B\u044C\u0437\u043E\u0432\u0430\u0442\u0435\u043B\u044C\\isp",
     L"\u041F\u0440\u043E\u0433\u0440\u0430\u043C\u043C\u0430", L"acctapply.exe"},
    // "Χρήστης\isp\Εφαρμογές"
    {"GreekLetters", L"\u03A7\u03C1\u03AE\u03C3\u03C4\u03B7\u03C2\\isp",
     L"\u0395\u03C6\u03B1\u03C1\u03BC\u03BF\u03B3\u03AD\u03C2", L"acctapply.exe"},
};

class ProgramFolders : public testing::TestWithParam<FolderCase> {
  protected:
    void SetUp() override {
        const FolderCase &c = GetParam();
        layout = MakeWideLayout(c.isp, c.app, c.program);
        made = true;
        // Such a path comes back from the ANSI calls misspelt, and acctapply cannot yet find
        // its folder from it.
        if (!AnsiCodePageSpells(layout.program))
            GTEST_SKIP() << "this session's ANSI code page " << GetACP()
                         << " cannot spell the program's path " << Utf8(layout.program);
        WriteFileBytesW(ServiceFile(), SeededServiceFile);
        WriteFileBytesW(ProfileFile(), SeededProfileFile);
    }
    void TearDown() override {
        if (made)
            RemoveWideLayout(layout);
    }

    std::wstring ServiceFile() const { return layout.app + L"\\ondrel.cms"; }
    std::wstring ProfileFile() const { return layout.isp + L"\\ondrel.cmp"; }

    WideLayout layout;
    bool made = false;
};

TEST_P(ProgramFolders, ProfileFilesLandBesideTheProgramAndOneFolderUp) {
    std::wstring account = layout.root + L"\\account.txt";
    WriteFileBytesW(account, "username=folder-user\n");

    RunResult run = RunApplierFromElsewhere(layout, L"\"" + account + L"\"");

    ASSERT_TRUE(run.ended);
    EXPECT_EQ(run.exitCode, 0u);
    ASSERT_EQ(run.boxes.size(), 1u);
    EXPECT_EQ(run.boxes[0].caption, "Info");
    EXPECT_EQ(ProfileStringW(ServiceFile(), L"Connect Actions", L"1"), L"iexplore.exe");
    EXPECT_EQ(ProfileStringW(ServiceFile(), L"Connect Actions", L"0"), L"dialer.exe");
    EXPECT_EQ(ProfileStringW(ProfileFile(), L"Connection Manager", L"UserName"), L"folder-user");
    EXPECT_EQ(ProfileStringW(ProfileFile(), L"Connection Manager", L"RememberPassword"), L"");
    EXPECT_EQ(ProfileStringW(ProfileFile(), L"Connection Manager", L"Keep"), L"cm-keep");

    // Nowhere else: a program that lost its folder writes beside the start folder instead,
    // and both lie below the test's folder.
    std::string where;
    for (const std::wstring &file : FindFilesBelow(layout.root, L"ondrel.*"))
        if (file != ServiceFile() && file != ProfileFile())
            where += " " + Utf8(file);
    EXPECT_EQ(where, "") << "profile files written elsewhere";
}

INSTANTIATE_TEST_SUITE_P(Acctapply, ProgramFolders, testing::ValuesIn(FolderCases),
                         [](const testing::TestParamInfo<FolderCase> &row) {
                             return std::string(row.param.what);
                         });

} // namespace
