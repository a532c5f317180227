// backdrop.exe end to end on Wine virtual desktops of two sizes (where they fit on the
// screen) and on the screen the test runs on, whatever its size: the window it makes, what it
// paints on the screen, and how it ends.
#include <gtest/gtest.h>
#include <windows.h>

#include <stdio.h>

#include <ostream>
#include <string>
#include <tuple>

#include "kit_paths.h"
#include "process_run.h"
#include "screen_support.h"
#include "whole_file.h"

namespace {
constexpr char BackdropClass[] = "TavrinClass";
constexpr char BackdropTitle[] = "Tavrin";

constexpr DWORD StartTimeoutMs = 15000;
constexpr DWORD PaintTimeoutMs = 5000;
constexpr DWORD ExitTimeoutMs = 5000;

// Every style bit the window may carry; Wine drops WS_MAXIMIZE from a popup as it creates it.
constexpr LONG WindowStyle =
    static_cast<LONG>(WS_POPUP | WS_VISIBLE | WS_DISABLED | WS_CLIPSIBLINGS | WS_MAXIMIZE);

// A desktop of its own of this size, or, for 0 x 0, the caller's desktop at the size the
// platform gives its screen.
struct Screen {
    int width, height;
};
constexpr Screen ThisScreen = {0, 0};

struct Tail {
    const char *name; // for the test's name
    const char *text;
    bool showsPicture;
};

const Screen screens[] = {{800, 600}, {1280, 1024}};
// The window with the picture and with the black screen; which tail gives which number is
// the command word's table (command_word_test.cpp, and common's command_tail_test.cpp).
const Tail tails[] = {
    {"Number101", "101", true},
    {"None", "", false},
};

// How the test cases' parameters read in CTest's names.
void PrintTo(const Screen &screen, std::ostream *out) {
    if (screen.width == 0)
        *out << "this screen";
    else
        *out << screen.width << "x" << screen.height;
}
void PrintTo(const Tail &tail, std::ostream *out) {
    *out << "tail " << tail.name;
}

struct BackdropRun {
    Screen screen;
    Tail tail;
    std::string program;
};

// On a desktop's thread, once the desktop has given this process its size: a desktop larger
// than the screen is shown cut to it, and the rest reads black.
void SkipUnlessTheDesktopFits(const Screen &screen) {
    char why[200];
    if (!DesktopFitsTheScreen(screen.width, screen.height, why, sizeof why))
        GTEST_SKIP() << why;
}

// On the run's desktop: start backdrop with the tail, check its window and the screen, close it.
void StartInspectAndClose(const char *desktop, void *context) {
    BackdropRun &run = *static_cast<BackdropRun *>(context);
    if (run.screen.width == 0) {
        // The screen itself, as the display shows it: the size the platform gives this
        // program must be that one (under Wine it may be an earlier virtual desktop's).
        char why[200];
        if (!ScreenSizeIsTheScreens(why, sizeof why))
            GTEST_SKIP() << why;
        ASSERT_TRUE(ScreenModeSize(&run.screen.width, &run.screen.height));
        printf("this screen: %d x %d\n", run.screen.width, run.screen.height);
    }
    ASSERT_EQ(GetSystemMetrics(SM_CXSCREEN), run.screen.width);
    ASSERT_EQ(GetSystemMetrics(SM_CYSCREEN), run.screen.height);
    if (desktop != nullptr)
        SkipUnlessTheDesktopFits(run.screen);
    if (testing::Test::IsSkipped())
        return;

    Pixels expected;
    const unsigned char *picture =
        run.tail.showsPicture ? BuiltInPicture(run.program.c_str()) : nullptr;
    ASSERT_TRUE(picture != nullptr || !run.tail.showsPicture);
    ASSERT_TRUE(ExpectedStretch(picture, run.screen.width, run.screen.height, &expected));

    PROCESS_INFORMATION backdrop;
    ASSERT_TRUE(StartProgram(run.program.c_str(), run.tail.text, desktop, &backdrop));
    HWND window =
        WaitForWindowOfProcess(backdrop.dwProcessId, BackdropClass, BackdropTitle, StartTimeoutMs);
    EXPECT_NE(window, nullptr) << "no visible window of class TavrinClass titled Tavrin";
    if (window != nullptr) {
        RECT rect;
        GetWindowRect(window, &rect);
        EXPECT_EQ(rect.left, 0);
        EXPECT_EQ(rect.top, 0);
        EXPECT_EQ(rect.right, run.screen.width);
        EXPECT_EQ(rect.bottom, run.screen.height);

        const LONG style = GetWindowLongA(window, GWL_STYLE);
        const LONG required =
            static_cast<LONG>(WS_POPUP | WS_VISIBLE | WS_DISABLED | WS_CLIPSIBLINGS);
        EXPECT_EQ(style & required, required) << std::hex << style;
        EXPECT_EQ(style & ~WindowStyle, 0) << std::hex << style;
        EXPECT_NE(GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_TOPMOST, 0) << "topmost";
        EXPECT_FALSE(IsWindowEnabled(window));

        EXPECT_EQ(GetClassLongA(window, GCL_STYLE), static_cast<DWORD>(CS_DBLCLKS));
        EXPECT_EQ(GetClassLongA(window, GCL_CBWNDEXTRA), 30u);

        EXPECT_TRUE(WaitForFirstPaint(window, PaintTimeoutMs));
        Pixels seen;
        char why[160];
        EXPECT_TRUE(WaitForScreen(expected, run.screen.width, run.screen.height, PaintTimeoutMs,
                                  &seen, why, sizeof why, window))
            << why;

        PostMessageA(window, WM_CLOSE, 0, 0);
    }
    DWORD exitCode = 1;
    EXPECT_TRUE(WaitForExitAndRelease(&backdrop, ExitTimeoutMs, &exitCode))
        << "still running " << ExitTimeoutMs << " ms after WM_CLOSE";
    EXPECT_EQ(exitCode, 0u);
}

class BackdropWindow : public testing::TestWithParam<std::tuple<Screen, Tail>> {};

// Wine keeps the screen size that a process saw first, on whichever desktop it was, so a
// case on a screen of another size runs in a new process of this program (when its cases run
// in one, as from the kit), and passes when that process does.
bool ScreenIsThisProcessFirst(const Screen &screen) {
    static Screen first = {-1, -1};
    if (first.width == -1)
        first = screen;
    return first.width == screen.width && first.height == screen.height;
}

// The reason of a skipped case in a GoogleTest XML report, "" when none skipped; as the report
// escapes it.
std::string SkipMessageOf(const wchar_t *report) {
    std::string text;
    if (!ReadWholeFile(report, &text))
        return std::string();
    const std::string opening = "<skipped message=\"";
    const size_t at = text.find(opening);
    if (at == std::string::npos)
        return std::string();
    const size_t from = at + opening.size();
    const size_t end = text.find('"', from);
    if (end == std::string::npos)
        return std::string();
    // "FILE:LINE" and an escaped line break stand before the reason.
    const std::string message = text.substr(from, end - from);
    const size_t lineBreak = message.find("&#x0A;");
    return lineBreak == std::string::npos ? message : message.substr(lineBreak + 6);
}

void RunThisCaseInANewProcess() {
    const testing::TestInfo *info = testing::UnitTest::GetInstance()->current_test_info();
    const std::string name = std::string(info->test_suite_name()) + "." + info->name();
    wchar_t self[MAX_PATH];
    ASSERT_GT(GetModuleFileNameW(nullptr, self, MAX_PATH), 0u);
    std::wstring commandLine =
        L"\"" + std::wstring(self) + L"\" --gtest_filter=" + std::wstring(name.begin(), name.end());
    SetEnvironmentVariableW(L"GTEST_OUTPUT", nullptr); // its report is this one's
    PROCESS_INFORMATION child;
    fflush(stdout); // what this process printed stands before the new one's output
    // Its report says whether it skipped, and why.
    wchar_t report[MAX_PATH];
    const DWORD tempLength = GetTempPathW(MAX_PATH - 40, report);
    ASSERT_GT(tempLength, 0u);
    swprintf(report + tempLength, MAX_PATH - tempLength, L"backdrop-case-%lu.xml",
             GetCurrentProcessId());
    commandLine += L" \"--gtest_output=xml:" + std::wstring(report) + L"\"";
    StartOptions inheriting = {};
    inheriting.inheritHandles = true;
    ASSERT_TRUE(StartProcessW(self, commandLine, nullptr, inheriting, &child));
    DWORD exitCode = 1;
    EXPECT_TRUE(WaitForExitAndRelease(&child, 120000, &exitCode)) << name << ": still running";
    EXPECT_EQ(exitCode, 0u) << name << " failed in a process of its own (its output above)";
    const std::string skipped = SkipMessageOf(report);
    DeleteFileW(report);
    if (!skipped.empty())
        GTEST_SKIP() << skipped;
}

TEST_P(BackdropWindow, CoversTheScreenUntilClosed) {
    BackdropRun run = {std::get<0>(GetParam()), std::get<1>(GetParam()), std::string()};
    ASSERT_ANSI_PATH(FindProgramUnderTestA(L"backdrop.exe", &run.program));
    if (run.screen.width != 0) {
        const char *whyNot = nullptr;
        if (!DesktopsOfAnySize(&whyNot))
            GTEST_SKIP() << whyNot;
    }
    if (!ScreenIsThisProcessFirst(run.screen)) {
        RunThisCaseInANewProcess();
        return;
    }
    if (run.screen.width == 0) {
        StartInspectAndClose(nullptr, &run);
        return;
    }
    ASSERT_TRUE(RunOnDesktop(run.screen.width, run.screen.height, StartInspectAndClose, &run));
}

std::string RunName(const testing::TestParamInfo<std::tuple<Screen, Tail>> &info) {
    const Screen screen = std::get<0>(info.param);
    const std::string at = screen.width == 0 ? "OnThisScreen"
                                             : "At" + std::to_string(screen.width) + "x" +
                                                   std::to_string(screen.height);
    return at + "_" + std::get<1>(info.param).name;
}

INSTANTIATE_TEST_SUITE_P(Tails, BackdropWindow,
                         testing::Combine(testing::ValuesIn(screens), testing::ValuesIn(tails)),
                         RunName);
INSTANTIATE_TEST_SUITE_P(ThisScreen, BackdropWindow,
                         testing::Combine(testing::Values(ThisScreen), testing::ValuesIn(tails)),
                         RunName);

// The window's life with the picture shown and with the black screen, ended by WM_DESTROY,
// after user input that must not end it.
// The input goes to a desktop of the test's own: on the user's desktop, Alt+F4 would close
// whichever window has the focus.
struct Ending {
    const char *tail;
    const char *program;
};

// Waits until backdrop's thread has dealt with everything the input put into its queue,
// whatever it did with it: a window is painted only when its thread's queue holds no sent,
// posted or input message (nor a quit), so the input is through once a fresh invalidation of
// the window has been painted. True when the window was painted and is still there; false when
// it was destroyed or its process ended instead, or neither came within limitMs.
bool StillThereOnceInputIsHandled(HANDLE process, HWND window, DWORD limitMs) {
    constexpr DWORD PollMs = 10;
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE);
    for (DWORD waited = 0; waited < limitMs; waited += PollMs) {
        if (WaitForSingleObject(process, PollMs) == WAIT_OBJECT_0)
            return false;
        // A destroyed window has no update region either.
        if (!GetUpdateRect(window, nullptr, FALSE))
            return IsWindow(window) && WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
    }
    return false;
}

void StartAndDestroy(const char *desktop, void *context) {
    const Ending &ending = *static_cast<const Ending *>(context);
    ASSERT_EQ(GetSystemMetrics(SM_CXSCREEN), 800);
    SkipUnlessTheDesktopFits(Screen{800, 600});
    if (testing::Test::IsSkipped())
        return;
    PROCESS_INFORMATION backdrop;
    ASSERT_TRUE(StartProgram(ending.program, ending.tail, desktop, &backdrop));
    HWND window =
        WaitForWindowOfProcess(backdrop.dwProcessId, BackdropClass, BackdropTitle, StartTimeoutMs);
    EXPECT_NE(window, nullptr);
    if (window != nullptr) {
        EXPECT_TRUE(WaitForFirstPaint(window, PaintTimeoutMs));
        // A click and Alt+F4 would close an enabled popup; this one takes no input.
        SetCursorPos(400, 300);
        INPUT input[6] = {};
        for (INPUT &i : input)
            i.type = INPUT_KEYBOARD;
        input[0].type = input[1].type = INPUT_MOUSE;
        input[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
        input[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
        input[2].ki.wVk = VK_MENU;
        input[3].ki.wVk = VK_F4;
        input[4].ki.wVk = VK_F4;
        input[4].ki.dwFlags = KEYEVENTF_KEYUP;
        input[5].ki.wVk = VK_MENU;
        input[5].ki.dwFlags = KEYEVENTF_KEYUP;
        SendInput(6, input, sizeof input[0]);
        EXPECT_TRUE(StillThereOnceInputIsHandled(backdrop.hProcess, window, ExitTimeoutMs))
            << "ended on user input";

        PostMessageA(window, WM_DESTROY, 0, 0);
    }
    DWORD exitCode = 1;
    EXPECT_TRUE(WaitForExitAndRelease(&backdrop, ExitTimeoutMs, &exitCode))
        << "still running " << ExitTimeoutMs << " ms after WM_DESTROY";
    EXPECT_EQ(exitCode, 0u);
}

TEST(BackdropEnding, IgnoresInputAndEndsWithZeroOnDestroy) {
    std::string program;
    ASSERT_ANSI_PATH(FindProgramUnderTestA(L"backdrop.exe", &program));
    const char *whyNot = nullptr;
    if (!DesktopsOfAnySize(&whyNot))
        GTEST_SKIP() << whyNot;
    if (!ScreenIsThisProcessFirst(Screen{800, 600})) {
        RunThisCaseInANewProcess();
        return;
    }
    const Ending endings[] = {{"101", program.c_str()}, {"abc", program.c_str()}};
    for (Ending ending : endings) {
        SCOPED_TRACE(testing::Message() << "tail " << ending.tail);
        ASSERT_TRUE(RunOnDesktop(800, 600, StartAndDestroy, &ending));
    }
}

} // namespace
