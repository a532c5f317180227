// backdrop.exe started from a folder whose name holds bytes of 0x80 or more in the session's
// ANSI code page (scripts/test runs this under 1252, 932, 1251, 1253 and 65001), its path on the
// command line unquoted and quoted: the number after it still shows the built-in picture. On a
// Wine desktop of its own of 800 x 600, or where there is none, on the screen the test runs on.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "code_page.h"
#include "kit_paths.h"
#include "process_run.h"
#include "screen_support.h"

namespace {

constexpr int DesktopWidth = 800;
constexpr int DesktopHeight = 600;
constexpr DWORD StartTimeoutMs = 15000;
constexpr DWORD PaintTimeoutMs = 5000;
constexpr DWORD ExitTimeoutMs = 5000;

struct Start {
    std::string commandLine;
    std::string program;          // the backdrop.exe that it starts, for its picture
    std::wstring wideCommandLine; // when not empty, started instead of commandLine, as it stands
};

// The command line started as Windows' shell starts a program, through the wide call: the ANSI
// command line that the program then reads is the code page's best spelling of it.
bool StartWideCommandLine(const std::wstring &commandLine, const char *desktop,
                          PROCESS_INFORMATION *started) {
    StartOptions options = {};
    options.desktop = desktop;
    return StartProcessW(nullptr, commandLine, nullptr, options, started);
}

// On the run's desktop: start the command line, see the picture, close the window.
void StartAndSeeThePicture(const char *desktop, void *context) {
    const Start &start = *static_cast<const Start *>(context);
    const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
    const unsigned char *picture = BuiltInPicture(start.program.c_str());
    ASSERT_NE(picture, nullptr);
    Pixels expected;
    ASSERT_TRUE(ExpectedStretch(picture, width, height, &expected));

    PROCESS_INFORMATION backdrop;
    if (start.wideCommandLine.empty())
        ASSERT_TRUE(StartCommandLine(start.commandLine.c_str(), desktop, &backdrop));
    else
        ASSERT_TRUE(StartWideCommandLine(start.wideCommandLine, desktop, &backdrop));
    HWND window =
        WaitForWindowOfProcess(backdrop.dwProcessId, "TavrinClass", "Tavrin", StartTimeoutMs);
    EXPECT_NE(window, nullptr);
    if (window != nullptr) {
        EXPECT_TRUE(WaitForFirstPaint(window, PaintTimeoutMs));
        Pixels seen;
        char why[160];
        EXPECT_TRUE(
            WaitForScreen(expected, width, height, PaintTimeoutMs, &seen, why, sizeof why, window))
            << "the built-in picture: " << why;
        PostMessageA(window, WM_CLOSE, 0, 0);
    }
    DWORD exitCode = 1;
    EXPECT_TRUE(WaitForExitAndRelease(&backdrop, ExitTimeoutMs, &exitCode));
    EXPECT_EQ(exitCode, 0u);
}

TEST(BackdropStart, FromAnUnquotedOrQuotedPathWithHighBytesShowsThePicture) {
    const std::string codePage = "ANSI code page " + std::to_string(GetACP());
    std::vector<std::wstring> names = HighByteNamesOfThisCodePage();
    ASSERT_FALSE(names.empty()) << codePage;
    // And where the code page spells it, a folder of 80 letters 日, which makes the program's
    // path more than 255 bytes long in code page 65001 (three bytes a letter).
    const std::wstring longName(80, L'\u65E5');
    std::string spelt;
    if (AnsiSpelling(longName, &spelt))
        names.push_back(longName);
    std::wstring built;
    ASSERT_TRUE(FindProgramUnderTest(L"backdrop.exe", &built));
    const char *noDesktop = nullptr;
    const bool ownDesktop = DesktopsOfAnySize(&noDesktop);

    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    const std::wstring root =
        std::wstring(temp) + L"backdrop-start-" + std::to_wstring(GetCurrentProcessId());
    CreateDirectoryW(root.c_str(), nullptr);
    for (const std::wstring &name : names) {
        const std::wstring folder = root + L"\\" + name;
        const std::wstring program = folder + L"\\backdrop.exe";
        CreateDirectoryW(folder.c_str(), nullptr);
        ASSERT_TRUE(CopyFileW(built.c_str(), program.c_str(), FALSE));
        std::string ansiProgram;
        ASSERT_TRUE(AnsiSpelling(program, &ansiProgram));
        ASSERT_EQ(ansiProgram.find(' '), std::string::npos) << "a blank would end the name";
        for (bool quoted : {false, true}) {
            Start start = {
                (quoted ? "\"" + ansiProgram + "\"" : ansiProgram) + " 101", ansiProgram, {}};
            SCOPED_TRACE(codePage + ", folder " + Narrow(name) +
                         (quoted ? ", quoted" : ", unquoted"));
            if (ownDesktop)
                ASSERT_TRUE(
                    RunOnDesktop(DesktopWidth, DesktopHeight, StartAndSeeThePicture, &start));
            else
                StartAndSeeThePicture(nullptr, &start);
        }
        DeleteFileW(program.c_str());
        RemoveDirectoryW(folder.c_str());
    }
    RemoveDirectoryW(root.c_str());
}

// Folders whose names the code page may spell only by a best fit that changes the command line:
// under 1252 the fullwidth quote U+FF02 becomes a quote, which ends a quoted program path
// early, and the ideographic space U+3000, as Japanese names are written with, becomes a
// blank, which ends an unquoted one. Started through the wide call, as the shell starts them.
void StartFromAFolderNamed(const wchar_t *name, bool quoted) {
    const std::string codePage = "ANSI code page " + std::to_string(GetACP());
    std::wstring built;
    ASSERT_TRUE(FindProgramUnderTest(L"backdrop.exe", &built));
    std::string builtAnsi;
    ASSERT_ANSI_PATH(FindProgramUnderTestA(L"backdrop.exe", &builtAnsi));
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    const std::wstring root =
        std::wstring(temp) + L"backdrop-look-alike-" + std::to_wstring(GetCurrentProcessId());
    if (!quoted && root.find(L' ') != std::wstring::npos)
        GTEST_SKIP() << "the temp folder " << Narrow(root)
                     << " has a blank in its path, which ends an unquoted program path as well";
    const char *noDesktop = nullptr;
    const bool ownDesktop = DesktopsOfAnySize(&noDesktop);

    const std::wstring folder = root + L"\\" + name;
    const std::wstring program = folder + L"\\backdrop.exe";
    SCOPED_TRACE(codePage + ", folder " + Narrow(name) + (quoted ? ", quoted" : ", unquoted"));
    CreateDirectoryW(root.c_str(), nullptr);
    CreateDirectoryW(folder.c_str(), nullptr);
    EXPECT_TRUE(CopyFileW(built.c_str(), program.c_str(), FALSE));
    Start start = {{}, builtAnsi, (quoted ? L"\"" + program + L"\"" : program) + L" 101"};
    if (ownDesktop)
        EXPECT_TRUE(RunOnDesktop(DesktopWidth, DesktopHeight, StartAndSeeThePicture, &start));
    else
        StartAndSeeThePicture(nullptr, &start);
    DeleteFileW(program.c_str());
    RemoveDirectoryW(folder.c_str());
    RemoveDirectoryW(root.c_str());
}

TEST(BackdropStart, QuotedFromAFolderWithAFullwidthQuoteShowsThePicture) {
    StartFromAFolderNamed(L"a\uFF02b", true);
}

TEST(BackdropStart, UnquotedFromAFolderWithAnIdeographicSpaceShowsThePicture) {
    StartFromAFolderNamed(L"\u5C71\u7530\u3000\u592A\u90CE", false); // Yamada Taro
}

} // namespace
