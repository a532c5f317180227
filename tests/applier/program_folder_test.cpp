// How the program's folder is found when the ANSI path may not spell it: the choice between
// the ANSI and the wide way, and the folder part of a wide path.
#include <gtest/gtest.h>

#include <string>

#include "applier_logic.h"
#include "code_page.h"
#include "lead_bytes.h"

namespace {

struct WayCase {
    const char *what;
    size_t ansiLength;      // as GetModuleFileNameA returned it
    const wchar_t *widened; // the ANSI path in wide characters; nullptr: would not convert
    std::wstring widePath;  // as GetModuleFileNameW gave it
    size_t wideLength;      // as GetModuleFileNameW returned it
    FolderWay way;
};

const std::wstring Plain = L"C:\\isp\\app\\acctapply.exe";
const std::wstring Polish = L"C:\\Users\\\u0141ukasz\\isp\\app\\acctapply.exe";
const std::wstring Japanese = L"C:\\\u8868\\app\\acctapply.exe";
const std::wstring Longest(TextMaxLength, L'd');
const std::wstring TooLong(TextBufferSize + 1, L'd');
const std::wstring TooLongCut = TooLong.substr(0, TextMaxLength);

const WayCase WayCases[] = {
    {"ExactSpelling", Plain.size(), Plain.c_str(), Plain, Plain.size(), FolderByAnsiPath},
    {"ExactDoubleByteSpelling", 23, // the 932 bytes 95 5C for U+8868
     Japanese.c_str(), Japanese, Japanese.size(), FolderByAnsiPath},
    {"LongestWholeAnsiPath", TextMaxLength, Longest.c_str(), Longest, Longest.size(),
     FolderByAnsiPath},
    // Not spelt by the code page: a look-alike letter, or "?".
    {"LookAlike", Polish.size(), L"C:\\Users\\Lukasz\\isp\\app\\acctapply.exe", Polish,
     Polish.size(), FolderByWidePath},
    {"QuestionMark", 22, L"C:\\?\\app\\acctapply.exe", Japanese, Japanese.size(), FolderByWidePath},
    {"WouldNotConvert", 23, nullptr, Japanese, Japanese.size(), FolderByWidePath},
    // GetModuleFileNameA filled its whole buffer: the path was cut, whatever it reads.
    {"AnsiPathCut", TextBufferSize, TooLongCut.c_str(), TooLong, TooLong.size(), FolderByWidePath},
    // The wide path cannot be had, as where the wide call is a stub that fails, or it was cut:
    // a whole ANSI path is split as it is.
    {"NoWidePath", Plain.size(), Plain.c_str(), L"", 0, FolderByAnsiPath},
    {"EmptyWidePath", Plain.size(), Plain.c_str(), L"", 1, FolderByAnsiPath},
    {"NoWidePathLookAlike", Polish.size(), L"C:\\Users\\Lukasz\\isp\\app\\acctapply.exe", L"", 0,
     FolderByAnsiPath},
    {"WidePathCutAnsiWhole", Longest.size(), Longest.c_str(),
     std::wstring(WidePathBufferSize - 1, L'd'), WidePathBufferSize, FolderByAnsiPath},
    // Neither path whole: the program's folder is not known at all.
    {"WidePathCut", TextBufferSize, L"", std::wstring(WidePathBufferSize - 1, L'd'),
     WidePathBufferSize, NoProgramFolder},
    {"AnsiCutNoWidePath", TextBufferSize, TooLongCut.c_str(), L"", 0, NoProgramFolder},
    {"NeitherPath", 0, L"", L"", 0, NoProgramFolder},
};

TEST(ChooseFolderWay, AnsiForAnExactSpellingOrWithoutAWidePath) {
    for (const WayCase &c : WayCases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ChooseFolderWay(c.ansiLength, c.widened, c.widePath.c_str(), c.wideLength),
                  c.way);
    }
}

// For paths that both ways can read, the wide folder is the ANSI one, character for character,
// and so is the companion's path beside the program, or neither way forms one.
TEST(FormWideWorkingFolder, SameFolderAsTheAnsiWay) {
    const char *paths[] = {
        "C:\\isp\\app\\acctapply.exe",
        "C:\\acctapply.exe",        // the drive's root, "C:\"
        "D:/acctapply.exe",         // the same with "/"
        "C:/isp/app/acctapply.exe", // a trailing "/" stays
        "D:\\isp/app\\acctapply.exe",
        "C:\\my.isp\\app\\acct.apply.exe",
        "\\\\server\\share\\acctapply.exe",
        "\\acctapply.exe",
        "C:acctapply.exe",
        "acctapply.exe",
        "C:\\isp\\app\\",
        "",
    };
    for (const char *path : paths) {
        SCOPED_TRACE(path);
        ProgramPath parts;
        char ansiFolder[TextBufferSize];
        SplitProgramPath(path, &parts, NoLeadBytes);
        char ansiCompanion[TextBufferSize] = "";
        const bool ansiFormed = FormCompanionPath(parts, ansiCompanion);
        FormWorkingFolder(&parts, ansiFolder);

        wchar_t folder[WidePathBufferSize];
        ASSERT_TRUE(FormWideWorkingFolder(Widen(path).c_str(), folder, WidePathBufferSize));
        EXPECT_EQ(std::wstring(folder), Widen(ansiFolder));
        wchar_t companion[WidePathBufferSize] = L"";
        EXPECT_EQ(FormWideCompanionPath(Widen(path).c_str(), companion, WidePathBufferSize),
                  ansiFormed);
        EXPECT_EQ(std::wstring(companion), Widen(ansiCompanion));
    }
}

TEST(FormWideWorkingFolder, FolderOfAnyCharacters) {
    wchar_t folder[WidePathBufferSize];
    ASSERT_TRUE(FormWideWorkingFolder(Polish.c_str(), folder, WidePathBufferSize));
    EXPECT_EQ(std::wstring(folder), L"C:\\Users\\\u0141ukasz\\isp\\app");
    // The trail byte 0x5C of U+8868 is no concern of wide characters.
    ASSERT_TRUE(FormWideWorkingFolder(Japanese.c_str(), folder, WidePathBufferSize));
    EXPECT_EQ(std::wstring(folder), L"C:\\\u8868\\app");
    wchar_t companion[WidePathBufferSize];
    ASSERT_TRUE(FormWideCompanionPath(Polish.c_str(), companion, WidePathBufferSize));
    EXPECT_EQ(std::wstring(companion), L"C:\\Users\\\u0141ukasz\\isp\\app\\brenvik.exe");
}

TEST(FormWideWorkingFolder, RefusesAFolderThatDoesNotFit) {
    const std::wstring path = L"C:\\isp\\app\\acctapply.exe"; // folder: 10 characters
    wchar_t folder[12];
    folder[11] = L'#';
    ASSERT_TRUE(FormWideWorkingFolder(path.c_str(), folder, 11));
    EXPECT_EQ(std::wstring(folder), L"C:\\isp\\app");
    EXPECT_EQ(folder[11], L'#');
    wcscpy(folder, L"untouched");
    EXPECT_FALSE(FormWideWorkingFolder(path.c_str(), folder, 10));
    EXPECT_EQ(std::wstring(folder), L"untouched");

    // The companion's path, "C:\isp\app\brenvik.exe", is 22 characters.
    wchar_t companion[24];
    companion[23] = L'#';
    ASSERT_TRUE(FormWideCompanionPath(path.c_str(), companion, 23));
    EXPECT_EQ(std::wstring(companion), L"C:\\isp\\app\\brenvik.exe");
    EXPECT_EQ(companion[23], L'#');
    wcscpy(companion, L"untouched");
    EXPECT_FALSE(FormWideCompanionPath(path.c_str(), companion, 22));
    EXPECT_EQ(std::wstring(companion), L"untouched");
}

} // namespace
