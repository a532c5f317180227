// backdrop.exe started from a folder whose name holds bytes of 0x80 or more in the session's
// ANSI code page (scripts/test runs this under 1252, 932, 1251 and 1253), its path on the
// command line unquoted and quoted: the number after it still shows the built-in picture.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "code_page.h"
#include "resource_ids.h"
#include "screen_support.h"

namespace {

constexpr char BackdropExe[] = BACKDROP_EXE_PATH;
constexpr int ScreenWidth = 800;
constexpr int ScreenHeight = 600;
constexpr DWORD StartTimeoutMs = 15000;
constexpr DWORD PaintTimeoutMs = 5000;
constexpr DWORD ExitTimeoutMs = 5000;

const unsigned char *BuiltInPicture() {
    static const unsigned char *picture = [] {
        HMODULE file = LoadLibraryExA(BackdropExe, nullptr, LOAD_LIBRARY_AS_DATAFILE);
        HRSRC found = file != nullptr
                          ? FindResourceA(file, MAKEINTRESOURCEA(BackdropPictureId), RT_BITMAP)
                          : nullptr;
        return found != nullptr
                   ? static_cast<const unsigned char *>(LockResource(LoadResource(file, found)))
                   : nullptr;
    }();
    return picture;
}

// Reads the screen until it shows what is expected or the time is up.
void ExpectScreen(const Pixels &expected) {
    Pixels seen;
    size_t differing = 0;
    const DWORD start = GetTickCount();
    do {
        ASSERT_TRUE(CaptureScreen(ScreenWidth, ScreenHeight, &seen));
        FirstDifference(seen, expected, &differing);
        if (differing == 0)
            return;
        Sleep(50);
    } while (GetTickCount() - start < PaintTimeoutMs);
    ADD_FAILURE() << differing << " of " << expected.size()
                  << " pixels differ from the built-in picture";
}

// On the run's desktop: start the command line, see the picture, close the window.
void StartAndSeeThePicture(const char *desktop, void *context) {
    const std::string &commandLine = *static_cast<const std::string *>(context);
    Pixels expected;
    ASSERT_NE(BuiltInPicture(), nullptr);
    ASSERT_TRUE(ExpectedStretch(BuiltInPicture(), ScreenWidth, ScreenHeight, &expected));

    PROCESS_INFORMATION backdrop;
    ASSERT_TRUE(StartCommandLine(commandLine.c_str(), desktop, &backdrop));
    HWND window = WaitForVisibleWindow("TavrinClass", "Tavrin", StartTimeoutMs);
    EXPECT_NE(window, nullptr);
    if (window != nullptr) {
        EXPECT_TRUE(WaitForFirstPaint(window, PaintTimeoutMs));
        ExpectScreen(expected);
        PostMessageA(window, WM_CLOSE, 0, 0);
    }
    DWORD exitCode = 1;
    EXPECT_TRUE(WaitForExit(backdrop.hProcess, ExitTimeoutMs, &exitCode));
    EXPECT_EQ(exitCode, 0u);
    TerminateProcess(backdrop.hProcess, 1); // only when it has not ended by itself
    CloseHandle(backdrop.hThread);
    CloseHandle(backdrop.hProcess);
}

TEST(BackdropStart, FromAnUnquotedOrQuotedPathWithHighBytesShowsThePicture) {
    const std::string codePage = "ANSI code page " + std::to_string(GetACP());
    std::vector<std::wstring> names = HighByteNamesOfThisCodePage();
    ASSERT_FALSE(names.empty()) << codePage;

    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    const std::wstring root =
        std::wstring(temp) + L"backdrop-start-" + std::to_wstring(GetCurrentProcessId());
    CreateDirectoryW(root.c_str(), nullptr);
    for (const std::wstring &name : names) {
        const std::wstring folder = root + L"\\" + name;
        const std::wstring program = folder + L"\\backdrop.exe";
        CreateDirectoryW(folder.c_str(), nullptr);
        ASSERT_TRUE(CopyFileW(Widen(BackdropExe).c_str(), program.c_str(), FALSE));
        std::string ansiProgram;
        ASSERT_TRUE(AnsiSpelling(program, &ansiProgram));
        ASSERT_EQ(ansiProgram.find(' '), std::string::npos) << "a blank would end the name";
        for (bool quoted : {false, true}) {
            std::string line = (quoted ? "\"" + ansiProgram + "\"" : ansiProgram) + " 101";
            SCOPED_TRACE(codePage + ", folder " + Narrow(name) +
                         (quoted ? ", quoted" : ", unquoted"));
            ASSERT_TRUE(RunOnDesktop(ScreenWidth, ScreenHeight, StartAndSeeThePicture, &line));
        }
        DeleteFileW(program.c_str());
        RemoveDirectoryW(folder.c_str());
    }
    RemoveDirectoryW(root.c_str());
}

} // namespace
