// Finding the account file's name in the command-line tail.
#include <gtest/gtest.h>

#include <string>

#include "applier_logic.h"
#include "code_page.h"

namespace {

struct TailCase {
    const char *tail;
    const char *name; // nullptr: no file named
};

const TailCase TailCases[] = {
    {"account.txt", "account.txt"},
    // Unquoted: the whole tail, blanks inside and at the end included.
    {"C:\\Users\\Max M\\account.txt", "C:\\Users\\Max M\\account.txt"},
    {"account.txt  ", "account.txt  "},
    {"account.txt \"x\"", "account.txt \"x\""},
    // Quoted: up to the next quote, whatever follows it.
    {"\"C:\\Users\\Max M\\account.txt\"", "C:\\Users\\Max M\\account.txt"},
    {"\"C:\\a b.txt\" more words", "C:\\a b.txt"},
    {"\"unclosed name.txt", "unclosed name.txt"},
    {"", nullptr},
    {"\"\"", nullptr},
    {"\"", nullptr},
};

TEST(AccountFileName, TakesTheWholeTailOrTheQuotedName) {
    for (const TailCase &c : TailCases) {
        SCOPED_TRACE(c.tail);
        char buffer[TextBufferSize];
        const char *name = AccountFileName(c.tail, buffer);
        if (c.name == nullptr) {
            EXPECT_EQ(name, nullptr);
        } else {
            ASSERT_NE(name, nullptr);
            EXPECT_STREQ(name, c.name);
        }
    }
    char buffer[TextBufferSize];
    EXPECT_EQ(AccountFileName(static_cast<const char *>(nullptr), buffer), nullptr);
}

// The wide tail by the same rule, so that both command lines give the same name.
TEST(AccountFileName, TheWideTailByTheSameRule) {
    for (const TailCase &c : TailCases) {
        SCOPED_TRACE(c.tail);
        wchar_t buffer[TextBufferSize];
        const std::wstring tail = Widen(c.tail);
        const wchar_t *name = AccountFileName(tail.c_str(), buffer);
        if (c.name == nullptr) {
            EXPECT_EQ(name, nullptr);
        } else {
            ASSERT_NE(name, nullptr);
            EXPECT_EQ(std::wstring(name), Widen(c.name));
        }
    }
    wchar_t buffer[TextBufferSize + 1];
    buffer[TextBufferSize] = L'#';
    const std::wstring longest(TextMaxLength, L'\u0141');
    EXPECT_EQ(std::wstring(AccountFileName((L"\"" + longest + L"\"").c_str(), buffer)), longest);
    EXPECT_EQ(AccountFileName((L"\"" + longest + L"x\"").c_str(), buffer), nullptr);
    EXPECT_EQ(buffer[TextBufferSize], L'#');
    EXPECT_EQ(AccountFileName(static_cast<const wchar_t *>(nullptr), buffer), nullptr);
}

struct NameWayCase {
    const char *what;
    bool ansiNamed;         // false: the ANSI tail gives no name, or one too long for its buffer
    const wchar_t *widened; // the ANSI name in wide characters; nullptr: would not convert
    const wchar_t *wide;    // the name from the wide command line; nullptr: none
    FileNameWay way;
};

const NameWayCase NameWayCases[] = {
    {"ExactSpelling", true, L"C:\\Users\\Max\\konto.txt", L"C:\\Users\\Max\\konto.txt",
     FileByAnsiName},
    {"ExactHighLetters", true, L"C:\\Zubeh\u00F6r\\konto.txt", L"C:\\Zubeh\u00F6r\\konto.txt",
     FileByAnsiName},
    // "Ł" misspelt as its look-alike: the ANSI name would read another customer's file.
    {"LookAlike", true, L"C:\\Users\\Lukasz\\konto.txt", L"C:\\Users\\\u0141ukasz\\konto.txt",
     FileByWideName},
    {"QuestionMark", true, L"C:\\Users\\?\\konto.txt", L"C:\\Users\\\u738B\\konto.txt",
     FileByWideName},
    {"WouldNotConvert", true, nullptr, L"C:\\Users\\\u738B\\konto.txt", FileByWideName},
    {"CaseDiffers", true, L"C:\\users\\max\\konto.txt", L"C:\\Users\\Max\\konto.txt",
     FileByWideName},
    // No wide command line, or no name in it: the ANSI name is all there is.
    {"NoWideName", true, L"C:\\Users\\Lukasz\\konto.txt", nullptr, FileByAnsiName},
    {"NeitherConverts", true, nullptr, nullptr, FileByAnsiName},
    // A quoted name refused as longer than 255 bytes (145 CJK characters in code page 932, 90
    // in 65001) that the wide buffer holds: the wide name opens the file.
    {"AnsiTooLongWideFits", false, nullptr, L"C:\\Users\\\u65E5\u672C\\konto.txt", FileByWideName},
    // Too long for both buffers, or for the ANSI one without a wide command line, or no name
    // at all: nothing to open the file by, and no name cut to fit.
    {"NeitherGivesAName", false, nullptr, nullptr, NoFileName},
};

TEST(ChooseFileNameWay, AnsiForAnExactSpellingWideForAMisspeltOrTooLongOne) {
    for (const NameWayCase &c : NameWayCases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ChooseFileNameWay(c.ansiNamed, c.widened, c.wide), c.way);
    }
}

TEST(AccountFileName, QuotedNameMustFitTheBuffer) {
    char buffer[TextBufferSize + 1];
    buffer[TextBufferSize] = '#'; // a guard byte behind the buffer's end

    std::string longest(TextMaxLength, 'n');
    EXPECT_STREQ(AccountFileName(("\"" + longest + "\"").c_str(), buffer), longest.c_str());

    std::string tooLong(TextBufferSize, 'n');
    EXPECT_EQ(AccountFileName(("\"" + tooLong + "\"").c_str(), buffer), nullptr);
    EXPECT_EQ(buffer[TextBufferSize], '#');

    // Unquoted, the tail is passed on as it is, however long.
    std::string tail(1000, 't');
    EXPECT_EQ(AccountFileName(tail.c_str(), buffer), tail.c_str());
}

} // namespace
