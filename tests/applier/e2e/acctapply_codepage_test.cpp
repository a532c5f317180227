// acctapply.exe run for real under whatever ANSI code page the session has (scripts/test runs
// these under 1252, 932, 1251, 1253 and 65001), started from another folder: its boxes read back as
// Unicode text, its start from an unquoted path with bytes of 0x80 or more, and its profile
// files found from its own folder and its companion started there, whatever that folder and
// the program file are called and whether or not the code page can spell them.
#include <gtest/gtest.h>

#include <algorithm>

#include "code_page.h"
#include "path_text.h"
#include "watched_companion_log.h"
#include "wide_layout.h"

namespace {

const wchar_t Confirmation[] = L"Die \u00C4nderungen wurden durchgef\u00FChrt.\n"
                               L"Bitte trennen Sie die Verbindung und melden \n"
                               L"sich mit Ihrem neuen Benutzernamen an.";
const char SeededServiceFile[] = "[Connect Actions]\r\n0=dialer.exe\r\n";
const char SeededProfileFile[] = "[Connection Manager]\r\nUserName=old-user\r\nKeep=cm-keep\r\n";

std::string CodePageTrace() {
    return "ANSI code page " + std::to_string(GetACP());
}

// A folder name of 日 over and over: a letter of two bytes in code page 932 and of three in
// 65001, so that 80 of them make a program path of more than 255 bytes there.
std::wstring JapaneseName(size_t letters) {
    return std::wstring(letters, L'\u65E5');
}
const std::wstring LongJapaneseName = JapaneseName(40);

// Layouts whose folders may hold any characters, with the account file in their root and the
// profile files seeded with values of their own.
class WideLayoutTest : public testing::Test {
  protected:
    void TearDown() override {
        for (const WideLayout &made : layouts)
            RemoveWideLayout(made);
    }
    WideLayout Make(const std::wstring &isp, const std::wstring &app,
                    const std::wstring &program = L"acctapply.exe") {
        layouts.push_back(MakeWideLayout(isp, app, program));
        for (int i = 0; i < 6; ++i)
            WriteRegText(IdentityKeys[i], IdentityNames[i], "old-user");
        WriteFileBytes(ServiceFile(layouts.back()), SeededServiceFile);
        WriteFileBytes(ProfileFile(layouts.back()), SeededProfileFile);
        return layouts.back();
    }
    static std::wstring ServiceFile(const WideLayout &layout) {
        return layout.app + L"\\ondrel.cms";
    }
    static std::wstring ProfileFile(const WideLayout &layout) {
        return layout.isp + L"\\ondrel.cmp";
    }
    static std::wstring AccountFile(const WideLayout &layout, const std::string &user) {
        std::wstring path = layout.root + L"\\account.txt";
        WriteFileBytes(path, "email=x@example.net\r\nusername=" + user + "\r\n");
        return path;
    }
    // One confirmation in German, the user name in the registry's six values and in the
    // profile files beside the program and one folder up, their other entries kept.
    static void ExpectApplied(const WideLayout &layout, const RunResult &run,
                              const std::string &user) {
        ASSERT_TRUE(run.ended) << "not started, or still running after the time allowed";
        EXPECT_EQ(run.exitCode, 0u);
        ASSERT_EQ(run.boxes.size(), 1u);
        EXPECT_EQ(run.boxes[0].wideCaption, L"Info");
        EXPECT_EQ(run.boxes[0].wideText, Confirmation) << Narrow(run.boxes[0].wideText);
        // The six mail and news values: the user name, and the address formed from it.
        for (int i = 0; i < 6; ++i) {
            SCOPED_TRACE(IdentityNames[i]);
            const RegValue value = ReadRegValue(IdentityKeys[i], IdentityNames[i]);
            EXPECT_EQ(value.type, static_cast<DWORD>(REG_SZ));
            if (i == 3 || i == 5)
                EXPECT_EQ(value.data.rfind(user + "@", 0), 0u) << value.data;
            else
                EXPECT_EQ(value.data, user + '\0');
        }
        EXPECT_EQ(ProfileStringW(ServiceFile(layout), L"Connect Actions", L"1"), L"iexplore.exe");
        EXPECT_EQ(ProfileStringW(ServiceFile(layout), L"Connect Actions", L"0"), L"dialer.exe");
        EXPECT_EQ(ProfileStringW(ProfileFile(layout), L"Connection Manager", L"UserName"),
                  Widen(user));
        EXPECT_EQ(ProfileStringW(ProfileFile(layout), L"Connection Manager", L"RememberPassword"),
                  L"");
        EXPECT_EQ(ProfileStringW(ProfileFile(layout), L"Connection Manager", L"Keep"), L"cm-keep");
    }
    // And no profile file anywhere else: a program that lost its folder writes beside the
    // start folder, or in whichever folder it entered instead, and all of them lie below root.
    static void ExpectNoOtherProfileFiles(const WideLayout &layout) {
        std::vector<std::wstring> written = FindFilesBelow(layout.root, L"ondrel.*");
        std::vector<std::wstring> expected = {ServiceFile(layout), ProfileFile(layout)};
        std::sort(written.begin(), written.end());
        std::sort(expected.begin(), expected.end());
        std::string where;
        for (const std::wstring &file : written)
            where += " " + Narrow(file);
        EXPECT_EQ(written, expected) << "profile files found:" << where;
    }

    std::vector<WideLayout> layouts;
};

using AcctapplyBoxes = WideLayoutTest;

// The texts are shown in their Unicode form, so every code page shows the German letters.
TEST_F(AcctapplyBoxes, ConfirmationReadsInGermanOnEveryCodePage) {
    SCOPED_TRACE(CodePageTrace());
    WideLayout layout = Make(L"isp", L"app");
    RunResult run = RunFromElsewhere(layout, AccountFile(layout, "max"));
    ExpectApplied(layout, run, "max");
}

TEST_F(AcctapplyBoxes, NoFileReadsTheSameOnEveryCodePage) {
    SCOPED_TRACE(CodePageTrace());
    WideLayout layout = Make(L"isp", L"app");
    RunResult run = RunFromElsewhere(layout, L"");
    ASSERT_TRUE(run.ended);
    EXPECT_EQ(run.exitCode, 0u);
    ASSERT_EQ(run.boxes.size(), 1u);
    EXPECT_EQ(run.boxes[0].wideCaption, L"error");
    EXPECT_EQ(run.boxes[0].wideText, L"no file");
}

using AcctapplyStart = WideLayoutTest;

// A customer's script or shortcut that does not quote the program's path: the program's name
// ends at the first blank, however many bytes of 0x80 or more stand before it. The command
// line is ANSI, so each code page takes the names that it spells.
TEST_F(AcctapplyStart, FromAnUnquotedOrQuotedPathWithHighBytes) {
    std::vector<std::wstring> names = HighByteNamesOfThisCodePage();
    ASSERT_FALSE(names.empty()) << CodePageTrace();
    if (GetACP() == 1252) {
        EXPECT_EQ(names[0], L"Zubeh\u00F6r");
    }
    // And where the code page spells it, a folder that makes the program's path more than 255
    // bytes long in code page 65001 (and less in 932): the ANSI path comes back cut there.
    std::string spelt;
    if (AnsiSpelling(JapaneseName(80), &spelt))
        names.push_back(JapaneseName(80));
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
            ExpectApplied(layout, RunAnsiCommandLineFromElsewhere(layout, line), "zubehoer");
            ExpectNoOtherProfileFiles(layout);
        }
    }
}

struct FolderCase {
    const char *what;
    const wchar_t *isp;     // the folder above the program's, one or more levels below root
    const wchar_t *app;     // the program's folder
    const wchar_t *program; // the program's file name
    bool withLookAlike;     // a folder of the name as the code page misspells it is there too
};
void PrintTo(const FolderCase &c, std::ostream *out) {
    *out << c.what;
}

// Every row runs under every code page: where the code page spells the program's path,
// acctapply takes it apart through the ANSI calls, and where it does not, through the wide
// ones.
// - U+8868 is 95 5C in code page 932, U+30BD 83 5C: their second byte is "\". Such a
//   character cut by a split that ignores lead bytes loses the folder when it stands in the
//   file name; in folder names Wine's SetCurrentDirectoryA forgives the cut one.
// - The Windows-1252, Cyrillic and Greek rows end the program's folder in a run of an odd
//   number of letters of 0x80 or more, right before the last "\": in their own code pages, a
//   split that took each such byte for a lead byte would step over that backslash.
// - Under 1252, "Ł" comes back from the ANSI calls as the look-alike "L", CJK and Cyrillic
//   letters as "?": the folder cannot be entered through that name, or, when a folder of the
//   look-alike name is there, the wrong one is.
const FolderCase FolderCases[] = {
    {"PlainNames", L"isp", L"app", L"acctapply.exe", false},
    {"TrailByte5CInTheFileName", L"isp", L"app", L"acct\u8868.exe", false},
    {"TrailByte5CInTheFolderNames", L"\u8868\\isp\u8868", L"app\u30BD", L"acctapply.exe", false},
    {"TrailByte5CEverywhere", L"\u8868\\isp\u30BD", L"app\u8868", L"\u30BD\u8868.exe", false},
    // "Zubehör\Café"
    {"Windows1252Letters", L"Zubeh\u00F6r", L"Caf\u00E9", L"acctapply.exe", false},
    // "Пользователь\isp\Программа"
    {"CyrillicLetters",
     L"\u041F\u043E\u043B\u044C\u0437\u043E\u0432\u0430\u0442\u0435\u043B\u044C\\isp",
     L"\u041F\u0440\u043E\u0433\u0440\u0430\u043C\u043C\u0430", L"acctapply.exe", false},
    // "Χρήστης\isp\Εφαρμογές"
    {"GreekLetters", L"\u03A7\u03C1\u03AE\u03C3\u03C4\u03B7\u03C2\\isp",
     L"\u0395\u03C6\u03B1\u03C1\u03BC\u03BF\u03B3\u03AD\u03C2", L"acctapply.exe", false},
    // "Łukasz\isp\app"
    {"PolishName", L"\u0141ukasz\\isp", L"app", L"acctapply.exe", false},
    {"PolishNameBesideItsLookAlike", L"\u0141ukasz\\isp", L"app", L"acctapply.exe", true},
    // "Zubehör\表計\app": under 932 the look-alike is "Zubehor\表計\app"
    {"ChineseNameInsideAGermanOne", L"Zubeh\u00F6r\\\u8868\u8A08", L"app", L"acctapply.exe", true},
    // "𠮷野\isp\app𠮷\𠮷.exe": a letter beyond the Basic Multilingual Plane, two wide
    // characters and four bytes in code page 65001, which alone of these spells it.
    {"LetterBeyondTheBasicPlane", L"\U00020BB7\u91CE\\isp", L"app\U00020BB7", L"\U00020BB7.exe",
     false},
    // Two folders of 40 Japanese letters: a path that code page 932 spells in fewer than 256
    // bytes, but 65001 in more, so that the ANSI path comes back cut there.
    {"LongJapaneseNames", LongJapaneseName.c_str(), LongJapaneseName.c_str(), L"acctapply.exe",
     false},
};

class AcctapplyFolder : public WideLayoutTest, public testing::WithParamInterface<FolderCase> {};

TEST_P(AcctapplyFolder, ProfileFilesLandBesideTheProgramAndOneFolderUp) {
    const FolderCase &c = GetParam();
    WideLayout layout = Make(c.isp, c.app, c.program);
    std::string ansi;
    SCOPED_TRACE(CodePageTrace() + (AnsiSpelling(layout.program, &ansi)
                                        ? ": the code page spells the program's path in " +
                                              std::to_string(ansi.size()) + " bytes"
                                        : ": the code page cannot spell the program's path"));
    // Where the ANSI way would go: the folders as the code page misspells them, when that is
    // a name a folder can have.
    std::wstring below = std::wstring(c.isp) + L"\\" + c.app;
    std::wstring lookAlike = AnsiLookAlike(below);
    if (c.withLookAlike && lookAlike != below && lookAlike.find(L'?') == std::wstring::npos)
        MakeWideFolders(layout.root + L"\\" + lookAlike);

    ASSERT_TRUE(PlaceWatchedCompanion(layout.app, true));

    std::wstring account = AccountFile(layout, "folder-user");
    RunResult run = RunFromElsewhere(layout, L"\"" + account + L"\"");
    ExpectApplied(layout, run, "folder-user");
    ExpectNoOtherProfileFiles(layout);
    // The companion started once, hidden, without arguments, in the program's folder.
    EXPECT_TRUE(ReleaseCompanions(layout.app, 1, 30000));
    const CompanionLog companion = ReadCompanionLog(layout.app);
    ASSERT_EQ(companion.starts.size(), 1u);
    EXPECT_EQ(companion.starts[0].commandLine, "brenvik.exe");
    EXPECT_EQ(companion.starts[0].showWindow, static_cast<unsigned>(SW_HIDE));
    EXPECT_TRUE(companion.starts[0].useShowWindow);
    EXPECT_TRUE(SamePathUtf8(companion.starts[0].folder, layout.app));
}

INSTANTIATE_TEST_SUITE_P(CodePage, AcctapplyFolder, testing::ValuesIn(FolderCases),
                         [](const testing::TestParamInfo<FolderCase> &row) {
                             return std::string(row.param.what);
                         });

} // namespace
