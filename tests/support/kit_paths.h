// Where a test program finds what it tests and reads, relative to its own program file, so
// that the same programs run from the build tree and from a copy of it anywhere (a folder
// with blanks, or one whose name the ANSI code page cannot spell):
//   <root>\bin\                the programs under test, or the folder ISP_TOOLS_BIN names
//   <root>\tests\              the test programs and their helper programs (and subfolders)
//   <root>\tests\fixtures\     every file the tests read
// <root> is the folder above the nearest folder named "tests" on the way up from the test
// program's own folder.
// Programs of another build are tested by naming them and what they were built with:
//   ISP_TOOLS_BIN                 the folder of the acctapply.exe and backdrop.exe to test
//   ISP_EXPECT_MAIL_DOMAIN, _START_PAGE, _COMPANY_NAME, _COPYRIGHT, _PRODUCT_NAME
//                                 the provider's texts they were built with (else this build's);
//                                 the last three any text, as the programs' properties show it
//   ISP_EXPECT_PICTURE            the picture file their backdrop was built with (else
//                                 tests\fixtures\built-in-picture.bmp)
// A path in these is taken as it stands when absolute, otherwise from <root>; so CTest names
// the other trees below build/ (ISP_TOOLS_BIN=signed-release/build/bin), never through a
// drive letter that only Wine has.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The folder of this program file, ending in "\".
std::wstring FolderOfThisProgram();

// The full path of a file in each folder, when the file is there; otherwise a failure that
// names the full path looked for (or why no path could be made).
testing::AssertionResult FindProgramUnderTest(const wchar_t *name, std::wstring *path);
testing::AssertionResult FindHelperProgram(const wchar_t *name, std::wstring *path);
testing::AssertionResult FindFixture(const wchar_t *relative, std::wstring *path);

// The same for the calls that take ANSI names: the path as the ANSI code page spells it, or
// its short (8.3) name where the code page cannot spell it; a failure when neither exists.
// Short names are off on many volumes (on ReFS always): such a path cannot reach those calls
// at all, and ASSERT_ANSI_PATH skips the test, naming why, rather than failing it.
testing::AssertionResult FindProgramUnderTestA(const wchar_t *name, std::string *path);
testing::AssertionResult FindHelperProgramA(const wchar_t *name, std::string *path);
testing::AssertionResult FindFixtureA(const wchar_t *relative, std::string *path);
testing::AssertionResult AnsiPathOf(const std::wstring &path, std::string *ansi);
// The temp folder (GetTempPathW) for the ANSI calls, with its closing "\".
testing::AssertionResult AnsiTempFolder(std::string *folder);
// Whether a failure of the calls above says that the code page cannot spell the path and the
// volume gives it no short name (rather than that the file is missing).
bool NoAnsiPath(const testing::AssertionResult &found);

// Asserts a path for the ANSI calls: fails when the file is missing, skips the test, with the
// reason, where the machine gives that path no ANSI spelling.
#define ASSERT_ANSI_PATH(found)                                                                    \
    do {                                                                                           \
        const testing::AssertionResult ansiPathFound = (found);                                    \
        if (NoAnsiPath(ansiPathFound))                                                             \
            GTEST_SKIP() << ansiPathFound.message();                                               \
        ASSERT_TRUE(ansiPathFound);                                                                \
    } while (false)

// The path that an environment variable names, "" when it is not set: as it stands when it is
// absolute, otherwise taken from the kit's root, so that a kit and the folders beside it name
// each other wherever they are copied to ("/" reads as "\").
std::wstring PathNamedBy(const wchar_t *variable);

// What the programs under test were built with, for the tests that compare with it: the
// environment variable when it is set (for the programs that ISP_TOOLS_BIN names),
// otherwise builtIn, what this test program was built beside.
std::string ExpectedText(const char *variable, const char *builtIn);
// The same for a text that may hold any character (the version resources' texts): the
// variable as the system holds it, in UTF-16, which no ANSI code page narrows. (Under Wine,
// the Unix side's variables reach it whole from a UTF-8 locale such as C.UTF-8.)
std::wstring ExpectedWideText(const wchar_t *variable, const wchar_t *builtIn);

// Every file below folder, at any depth, whose name matches pattern ("ondrel.*"), as full
// paths in the order found.
std::vector<std::wstring> FindFilesBelow(const std::wstring &folder, const wchar_t *pattern);
