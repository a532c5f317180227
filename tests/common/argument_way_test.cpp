// Which command line a program's argument is taken from: acctapply's account file name and
// backdrop's tail.
#include <gtest/gtest.h>

#include "common_logic.h"

namespace {

struct WayCase {
    const char *what;
    bool ansiGiven; // false: the ANSI tail gives no argument, or one too long for its buffer
    const wchar_t *widened; // the ANSI argument in wide characters; nullptr: would not convert
    const wchar_t *wide;    // the argument from the wide command line; nullptr: none
    ArgumentWay way;
};

const WayCase WayCases[] = {
    {"ExactSpelling", true, L"C:\\Users\\Max\\konto.txt", L"C:\\Users\\Max\\konto.txt",
     ArgumentByAnsi},
    {"ExactHighLetters", true, L"C:\\Zubeh\u00F6r\\konto.txt", L"C:\\Zubeh\u00F6r\\konto.txt",
     ArgumentByAnsi},
    {"ExactNumber", true, L"101", L"101", ArgumentByAnsi},
    // "Ł" misspelt as its look-alike: the ANSI name would read another customer's file.
    {"LookAlike", true, L"C:\\Users\\Lukasz\\konto.txt", L"C:\\Users\\\u0141ukasz\\konto.txt",
     ArgumentByWide},
    {"QuestionMark", true, L"C:\\Users\\?\\konto.txt", L"C:\\Users\\\u738B\\konto.txt",
     ArgumentByWide},
    {"WouldNotConvert", true, nullptr, L"C:\\Users\\\u738B\\konto.txt", ArgumentByWide},
    {"CaseDiffers", true, L"C:\\users\\max\\konto.txt", L"C:\\Users\\Max\\konto.txt",
     ArgumentByWide},
    // backdrop's tails, where the program's path moved the ANSI tail's start: under 1252 a
    // quoted "...\a<U+FF02>b\backdrop.exe" ends at the look-alike quote, and an unquoted
    // "...\<Yamada><U+3000><Taro>\backdrop.exe" at the blank that U+3000 becomes.
    {"QuoteInTheProgramPath", true, L"b\\backdrop.exe\" 101", L"101", ArgumentByWide},
    {"BlankInTheProgramPath", true, L"??\\backdrop.exe 101", L"101", ArgumentByWide},
    // The argument itself in letters that the code page spells by best fit: "１０１" as "101".
    {"FullwidthDigits", true, L"101", L"\uFF11\uFF10\uFF11", ArgumentByWide},
    // No wide command line, or no argument in it: the ANSI one is all there is.
    {"NoWideArgument", true, L"C:\\Users\\Lukasz\\konto.txt", nullptr, ArgumentByAnsi},
    {"NeitherConverts", true, nullptr, nullptr, ArgumentByAnsi},
    // A quoted name refused as longer than 255 bytes (145 CJK characters in code page 932, 90
    // in 65001) that the wide buffer holds: the wide name opens the file.
    {"AnsiTooLongWideFits", false, nullptr, L"C:\\Users\\\u65E5\u672C\\konto.txt", ArgumentByWide},
    // Too long for both buffers, or for the ANSI one without a wide command line, or no
    // argument at all: nothing to take, and nothing cut to fit.
    {"NeitherGivesOne", false, nullptr, nullptr, NoArgument},
};

TEST(ChooseArgumentWay, AnsiForAnExactSpellingWideForAMisspeltOrTooLongOne) {
    for (const WayCase &c : WayCases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ChooseArgumentWay(c.ansiGiven, c.widened, c.wide), c.way);
    }
}

} // namespace
