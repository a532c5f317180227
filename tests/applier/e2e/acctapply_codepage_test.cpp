// acctapply.exe run for real under whatever ANSI code page the session has (scripts/test runs
// these under 1252, 932, 1251 and 1253): its boxes read back as Unicode text, its start from
// an unquoted path with bytes of 0x80 or more, and its profile files when its folder holds
// characters that the code page cannot spell.
#include <gtest/gtest.h>

#include <algorithm>

#include "applier_run.h"
#include "code_page.h"
#include "wide_run.h"

namespace {

const wchar_t Confirmation[] = L"Die \u00C4nderungen wurden durchgef\u00FChrt.\n"
                               L"Bitte trennen Sie die Verbindung und melden \n"
                               L"sich mit Ihrem neuen Benutzernamen an.";
const char OutlookKey[] = "Software\\Microsoft\\Outlook Express";
const char SeededProfileFile[] = "[Connection Manager]\r\nUserName=old-user\r\n";

std::string CodePageTrace() {
    return "ANSI code page " + std::to_string(GetACP());
}

// A layout whose folders may hold any characters, with the account file in its root.
class WideLayoutTest : public testing::Test {
  protected:
    void TearDown() override {
        for (const WideLayout &made : layouts)
            RemoveWideTree(made.root);
    }
    WideLayout Make(const std::wstring &isp, const std::wstring &app) {
        layouts.push_back(MakeWideLayout(isp, app));
        WriteRegText(OutlookKey, "UserName", "old-user");
        WriteWideFile(layouts.back().isp + L"\\ondrel.cmp", SeededProfileFile);
        return layouts.back();
    }
    std::wstring AccountFile(const WideLayout &layout, const std::string &user) {
        std::wstring path = layout.root + L"\\account.txt";
        WriteWideFile(path, "email=x@example.net\r\nusername=" + user + "\r\n");
        return path;
    }
    // One confirmation, the user name in the profile beside the program and one folder up.
    void ExpectApplied(const WideLayout &layout, const WideRun &run, const std::string &user) {
        ASSERT_TRUE(run.started);
        ASSERT_TRUE(run.ended);
        EXPECT_EQ(run.exitCode, 0u);
        ASSERT_EQ(run.boxes.size(), 1u);
        EXPECT_EQ(run.boxes[0].caption, L"Info");
        EXPECT_EQ(run.boxes[0].text, Confirmation) << Narrow(run.boxes[0].text);
        EXPECT_EQ(ReadRegValue(OutlookKey, "UserName").data, user + '\0');
        EXPECT_EQ(ProfileStringW(layout.isp + L"\\ondrel.cmp", L"Connection Manager", L"UserName"),
                  Widen(user));
        EXPECT_EQ(ProfileStringW(layout.app + L"\\ondrel.cms", L"Connect Actions", L"1"),
                  L"iexplore.exe");
    }

    std::vector<WideLayout> layouts;
};

using AcctapplyBoxes = WideLayoutTest;

// The texts are shown in their Unicode form, so every code page shows the German letters.
TEST_F(AcctapplyBoxes, ConfirmationReadsInGermanOnEveryCodePage) {
    SCOPED_TRACE(CodePageTrace());
    WideLayout layout = Make(L"isp", L"app");
    WideRun run = RunWideProgram(layout.program, AccountFile(layout, "max"), layout.app);
    ExpectApplied(layout, run, "max");
}

TEST_F(AcctapplyBoxes, NoFileReadsTheSameOnEveryCodePage) {
    SCOPED_TRACE(CodePageTrace());
    WideLayout layout = Make(L"isp", L"app");
    WideRun run = RunWideProgram(layout.program, L"", layout.app);
    ASSERT_TRUE(run.ended);
    EXPECT_EQ(run.exitCode, 0u);
    ASSERT_EQ(run.boxes.size(), 1u);
    EXPECT_EQ(run.boxes[0].caption, L"error");
    EXPECT_EQ(run.boxes[0].text, L"no file");
}

using AcctapplyStart = WideLayoutTest;

// A customer's script or shortcut that does not quote the program's path: the program's name
// ends at the first blank, however many bytes of 0x80 or more stand before it.
TEST_F(AcctapplyStart, FromAnUnquotedOrQuotedPathWithHighBytes) {
    std::vector<std::wstring> names = HighByteNamesOfThisCodePage();
    ASSERT_FALSE(names.empty()) << CodePageTrace();
    if (GetACP() == 1252) {
        EXPECT_EQ(names[0], L"Zubeh\u00F6r");
    }
    for (const std::wstring &name : names) {
        for (bool quoted : {false, true}) {
            SCOPED_TRACE(CodePageTrace() + ", folder " + Narrow(name) +
                         (quoted ? ", quoted" : ", unquoted"));
            WideLayout layout = Make(L"isp", name);
            std::string program, account;
            ASSERT_TRUE(AnsiSpelling(layout.program, &program));
            ASSERT_TRUE(AnsiSpelling(AccountFile(layout, "zubehoer"), &account));
            ASSERT_EQ(program.find(' '), std::string::npos) << "a blank would end the name";
            std::string line = quoted ? "\"" + program + "\" " + account : program + " " + account;
            ExpectApplied(layout, RunAnsiCommandLine(line, layout.root), "zubehoer");
        }
    }
}

struct FolderCase {
    const char *what;
    const wchar_t *isp; // below the layout's root; the program is in <isp>\app
    bool withLookAlike; // a folder of the misspelt name is there too
};
void PrintTo(const FolderCase &c, std::ostream *out) {
    *out << c.what;
}

const FolderCase FolderCases[] = {
    {"PolishName", L"\u0141ukasz\\isp", false},
    {"PolishNameBesideItsLookAlike", L"\u0141ukasz\\isp", true},
    {"ChineseName", L"\u8868\u8A08\\isp", false},
    {"ChineseNameInsideAGermanOne", L"Zubeh\u00F6r\\\u8868\u8A08", true},
};

class AcctapplyFolder : public WideLayoutTest, public testing::WithParamInterface<FolderCase> {};

// Started from another folder, acctapply finds its profile files beside it and one folder up,
// and writes no profile file anywhere else, whatever the code page makes of its folder's name.
TEST_P(AcctapplyFolder, ProfileLandsBesideTheProgram) {
    const FolderCase &c = GetParam();
    WideLayout layout = Make(c.isp, L"app");
    std::string ansi;
    SCOPED_TRACE(CodePageTrace() + (AnsiSpelling(layout.program, &ansi)
                                        ? ": the code page spells the folder"
                                        : ": the code page cannot spell the folder"));
    // Where the ANSI way would go: the name as the code page misspells it, when that is a
    // name a folder can have.
    std::wstring below = std::wstring(c.isp) + L"\\app";
    std::wstring lookAlike = AnsiLookAlike(below);
    if (c.withLookAlike && lookAlike != below && lookAlike.find(L'?') == std::wstring::npos)
        MakeWideFolders(layout.root, lookAlike);
    std::wstring start = layout.root + L"\\start";
    CreateDirectoryW(start.c_str(), nullptr);

    WideRun run = RunWideProgram(layout.program, AccountFile(layout, "lukasz"), start);
    ExpectApplied(layout, run, "lukasz");
    std::vector<std::wstring> written = FindFilesBelow(layout.root, L"ondrel.*");
    std::sort(written.begin(), written.end());
    std::vector<std::wstring> expected = {layout.app + L"\\ondrel.cms",
                                          layout.isp + L"\\ondrel.cmp"};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(written, expected);
}

INSTANTIATE_TEST_SUITE_P(CodePage, AcctapplyFolder, testing::ValuesIn(FolderCases),
                         [](const testing::TestParamInfo<FolderCase> &row) {
                             return std::string(row.param.what);
                         });

} // namespace
