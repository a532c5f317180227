// acctapply.exe given an account file in a customer's own folder, whose name the ANSI code page
// of the session may not spell (C:\Users\<a Polish or Chinese name>\...), under every code page
// that scripts/test runs: the file is opened by its own name and read, quoted or not, and where
// a folder of the misspelt name is there too, the file in it is not read. The folders lie below
// a fresh folder in %TEMP%, never below the tester's own C:\Users: the layout matters, not the
// drive.
#include <gtest/gtest.h>

#include "code_page.h"
#include "wide_layout.h"

namespace {

const char OutlookKey[] = "Software\\Microsoft\\Outlook Express";

struct AccountFolderCase {
    const char *what;
    const wchar_t *folder; // below the layout's root
    bool withLookAlike;    // a folder of the name as the code page misspells it, with a file
};
void PrintTo(const AccountFolderCase &c, std::ostream *out) {
    *out << c.what;
}

// Under 1252 and 1251 "Ł" comes from the ANSI calls as the look-alike "L", under 932 and 1253
// as "?"; Chinese and Cyrillic letters as "?" where the code page has none of them.
const AccountFolderCase AccountFolderCases[] = {
    // "Users\Łukasz\Downloads"
    {"PolishName", L"Users\\\u0141ukasz\\Downloads", false},
    {"PolishNameBesideItsLookAlike", L"Users\\\u0141ukasz\\Downloads", true},
    // "Users\王"
    {"ChineseName", L"Users\\\u738B", false},
    // "Users\Łukasz\Загрузки": under 1251 the look-alike is "Users\Lukasz\Загрузки"
    {"PolishAndCyrillicNames",
     L"Users\\\u0141ukasz\\\u0417\u0430\u0433\u0440\u0443\u0437\u043A\u0438", true},
};

class AcctapplyAccountFolder : public testing::TestWithParam<AccountFolderCase> {};

TEST_P(AcctapplyAccountFolder, ReadsTheFileItIsGivenAndNoOther) {
    const AccountFolderCase &c = GetParam();
    for (bool quoted : {false, true}) {
        std::string ansi;
        const bool spelt = AnsiSpelling(c.folder, &ansi);
        SCOPED_TRACE("ANSI code page " + std::to_string(GetACP()) +
                     (spelt ? ", which spells the folder" : ", which cannot spell the folder") +
                     (quoted ? ", quoted" : ", unquoted"));
        WideLayout layout = MakeWideLayout(L"isp", L"app");
        const std::wstring folder = layout.root + L"\\" + c.folder;
        MakeWideFolders(folder);
        const std::wstring account = folder + L"\\konto.txt";
        WriteFileBytes(account, "email=x@example.net\r\nusername=customer\r\n");
        const std::wstring lookAlike = AnsiLookAlike(c.folder);
        bool lookAlikeMade = false;
        if (c.withLookAlike && lookAlike != c.folder &&
            lookAlike.find(L'?') == std::wstring::npos) {
            MakeWideFolders(layout.root + L"\\" + lookAlike);
            WriteFileBytes(layout.root + L"\\" + lookAlike + L"\\konto.txt",
                           "username=somebody-else\r\n");
            lookAlikeMade = true;
        }
        WriteRegText(OutlookKey, "UserName", "old-user");

        RunResult run = RunFromElsewhere(layout, quoted ? L"\"" + account + L"\"" : account);
        const std::string profile = Narrow(
            ProfileStringW(layout.isp + L"\\ondrel.cmp", L"Connection Manager", L"UserName"));
        RemoveWideLayout(layout);

        ASSERT_TRUE(run.ended) << "not started, or still running after the time allowed";
        EXPECT_EQ(run.exitCode, 0u);
        ASSERT_EQ(run.boxes.size(), 1u);
        EXPECT_EQ(run.boxes[0].wideCaption, L"Info") << Narrow(run.boxes[0].wideText);
        EXPECT_EQ(ReadRegValue(OutlookKey, "UserName").data, std::string("customer", 9))
            << (lookAlikeMade ? "a look-alike folder's file stood beside it" : "");
        EXPECT_EQ(profile, "customer");
    }
}

INSTANTIATE_TEST_SUITE_P(CodePage, AcctapplyAccountFolder, testing::ValuesIn(AccountFolderCases),
                         [](const testing::TestParamInfo<AccountFolderCase> &row) {
                             return std::string(row.param.what);
                         });

} // namespace
