// acctapply.exe given an account file in a customer's own folder, whose name the ANSI code page
// of the session may not spell (C:\Users\<a Polish or Chinese name>\...), under every code page
// that scripts/test runs: the file is opened by its own name and read, quoted or not, and where
// a folder of the misspelt name is there too, the file in it is not read. The folders lie below
// a fresh folder in %TEMP%, never below the tester's own C:\Users: the layout matters, not the
// drive. A quoted name of up to 255 characters whose ANSI spelling is longer than 255 bytes
// is opened by its wide name; one longer than 255 characters is "no file", never a cut name.
#include <gtest/gtest.h>

#include <algorithm>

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
// as "?"; Chinese and Cyrillic letters as "?" where the code page has none of them. 65001
// spells them all, so there the ANSI name is exact.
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

// A folder below base that makes the path exactly length characters long, of folders of at
// most 60 letters each.
std::wstring FolderOfLength(const std::wstring &base, wchar_t letter, size_t length) {
    std::wstring folder = base;
    while (folder.size() < length) {
        size_t take = std::min<size_t>(length - folder.size(), 61); // "\" and the letters
        if (length - folder.size() - take == 1)
            --take; // leave two for the next folder: a "\" and one letter
        folder += L"\\" + std::wstring(take - 1, letter);
    }
    return folder;
}

// The letter of these that the code page spells in the most bytes, and how many.
wchar_t WidestSpeltLetter(size_t *bytes) {
    wchar_t widest = L'x';
    *bytes = 1;
    // 日, Ж, Ω, ö
    for (wchar_t letter : {L'\u65E5', L'\u0416', L'\u03A9', L'\u00F6'}) {
        std::string ansi;
        if (AnsiSpelling(std::wstring(1, letter), &ansi) && ansi.size() > *bytes) {
            widest = letter;
            *bytes = ansi.size();
        }
    }
    return widest;
}

struct LongNameRun {
    RunResult run;
    std::string stored; // the user name in the registry afterwards
};

// A layout of its own for each case, removed whatever the case gave.
class AcctapplyLongAccountFileName : public testing::Test {
  protected:
    void SetUp() override { layout = MakeWideLayout(L"isp", L"app"); }
    void TearDown() override { RemoveWideLayout(layout); }
    LongNameRun RunWith(const std::wstring &tail) {
        WriteRegText(OutlookKey, "UserName", "old-user");
        LongNameRun result = {RunFromElsewhere(layout, tail), ""};
        result.stored = ReadRegValue(OutlookKey, "UserName").data;
        return result;
    }

    WideLayout layout;
};

// 255 characters, the most that the name's buffer holds, which the code page spells in more
// than 255 bytes: a quoted ANSI name that long is refused, but the file is there and its
// wide name fits, so it is opened by that. Unquoted, the name is taken whole either way.
TEST_F(AcctapplyLongAccountFileName, OverTheAnsiBytesWithinTheWideBufferIsRead) {
    size_t letterBytes = 0;
    const wchar_t letter = WidestSpeltLetter(&letterBytes);
    const std::string codePage = "ANSI code page " + std::to_string(GetACP());
    if (letterBytes < 2)
        GTEST_SKIP() << codePage << " spells every letter in one byte: no name of 255 "
                     << "characters is longer than 255 bytes there";
    const std::wstring konto = L"\\konto.txt";
    const std::wstring folder =
        FolderOfLength(layout.root + L"\\Users", letter, 255 - konto.size());
    const std::wstring account = folder + konto;
    MakeWideFolders(folder);
    WriteFileBytes(account, "username=customer\r\n");
    std::string ansi;
    ASSERT_TRUE(AnsiSpelling(account, &ansi));
    ASSERT_EQ(account.size(), 255u);
    ASSERT_GT(ansi.size(), 255u) << "the name would fit the ANSI buffer";

    for (bool quoted : {true, false}) {
        SCOPED_TRACE(codePage + ", a name of " + std::to_string(ansi.size()) + " bytes" +
                     (quoted ? ", quoted" : ", unquoted"));
        LongNameRun result = RunWith(quoted ? L"\"" + account + L"\"" : account);
        ASSERT_TRUE(result.run.ended) << "not started, or still running after the time allowed";
        EXPECT_EQ(result.run.exitCode, 0u);
        ASSERT_EQ(result.run.boxes.size(), 1u);
        EXPECT_EQ(result.run.boxes[0].wideCaption, L"Info") << Narrow(result.run.boxes[0].wideText);
        EXPECT_EQ(result.stored, std::string("customer", 9));
    }
}

// A quoted name one character longer than its buffer holds, on every code page: "no file",
// although the file is there, and never the file whose name is the first 255 characters.
// Unquoted, the name is taken whole, however long, and that file is read.
TEST_F(AcctapplyLongAccountFileName, OverBothBuffersIsNoFileNeverACutName) {
    const std::wstring konto = L"\\konto.txt";
    const std::wstring folder = FolderOfLength(layout.root + L"\\Users", L'n', 255 - konto.size());
    const std::wstring cut = folder + konto;
    const std::wstring account = cut + L"2";
    ASSERT_EQ(account.size(), 256u);
    MakeWideFolders(folder);
    WriteFileBytes(account, "username=customer\r\n");
    WriteFileBytes(cut, "username=somebody-else\r\n");
    ASSERT_EQ(ReadFileBytes(account), "username=customer\r\n");

    const std::string codePage = "ANSI code page " + std::to_string(GetACP());
    {
        SCOPED_TRACE(codePage + ", quoted");
        LongNameRun result = RunWith(L"\"" + account + L"\"");
        ASSERT_TRUE(result.run.ended) << "not started, or still running after the time allowed";
        EXPECT_EQ(result.run.exitCode, 0u);
        ASSERT_EQ(result.run.boxes.size(), 1u);
        EXPECT_EQ(result.run.boxes[0].wideCaption, L"error");
        EXPECT_EQ(result.run.boxes[0].wideText, L"no file");
        EXPECT_EQ(result.stored, std::string("old-user", 9));
    }
    {
        SCOPED_TRACE(codePage + ", unquoted");
        LongNameRun result = RunWith(account);
        ASSERT_TRUE(result.run.ended) << "not started, or still running after the time allowed";
        ASSERT_EQ(result.run.boxes.size(), 1u);
        EXPECT_EQ(result.run.boxes[0].wideCaption, L"Info") << Narrow(result.run.boxes[0].wideText);
        EXPECT_EQ(result.stored, std::string("customer", 9));
    }
}

} // namespace
