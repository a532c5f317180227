// backdrop.exe while the display's mode changes under it: its window takes the screen's new
// size, stays topmost, and the picture is stretched to it, when the screen shrinks and when it
// grows back. The mode is changed for real (ChangeDisplaySettingsExW, not kept in the registry)
// and the mode the test found is put back. On a Wine virtual desktop of its own, or where there
// is none, on the screen the test runs on.
#include <gtest/gtest.h>
#include <windows.h>

#include <stdio.h>

#include <string>

#include "kit_paths.h"
#include "screen_support.h"

namespace {

constexpr int DesktopWidth = 1024;
constexpr int DesktopHeight = 768;
constexpr DWORD StartTimeoutMs = 15000;
constexpr DWORD PaintTimeoutMs = 5000;
constexpr DWORD ChangeTimeoutMs = 10000;
constexpr DWORD ExitTimeoutMs = 5000;
constexpr DWORD PollMs = 20;

struct Change {
    std::string program; // backdrop.exe
};

std::string SizeText(const DEVMODEW &mode) {
    return std::to_string(mode.dmPelsWidth) + " x " + std::to_string(mode.dmPelsHeight);
}

// A mode of the display other than the current one, of its colour depth and smaller in both
// directions, the largest such; false when the display lists none.
bool SmallerMode(const DEVMODEW &current, DEVMODEW *smaller) {
    bool found = false;
    DEVMODEW mode = {};
    mode.dmSize = sizeof mode;
    for (DWORD i = 0; EnumDisplaySettingsW(nullptr, i, &mode); ++i) {
        if (mode.dmBitsPerPel != current.dmBitsPerPel || mode.dmPelsWidth >= current.dmPelsWidth ||
            mode.dmPelsHeight >= current.dmPelsHeight)
            continue;
        if (!found ||
            mode.dmPelsWidth * mode.dmPelsHeight > smaller->dmPelsWidth * smaller->dmPelsHeight) {
            *smaller = mode;
            found = true;
        }
    }
    return found;
}

// Changes the display to the mode's size, for now only; a failure says why.
testing::AssertionResult ChangeModeTo(const DEVMODEW &to) {
    DEVMODEW mode = to;
    mode.dmFields = DM_PELSWIDTH | DM_PELSHEIGHT | DM_BITSPERPEL;
    const LONG result = ChangeDisplaySettingsExW(nullptr, &mode, nullptr, 0, nullptr);
    if (result == DISP_CHANGE_SUCCESSFUL)
        return testing::AssertionSuccess();
    return testing::AssertionFailure()
           << "the display refused a change to " << SizeText(to) << " (" << result << ")";
}

// Waits until the screen is width x height, the window covers it whole and stays topmost.
testing::AssertionResult WaitUntilItCovers(HWND window, int width, int height) {
    const DWORD start = GetTickCount();
    RECT rect = {};
    for (;;) {
        GetWindowRect(window, &rect);
        const bool covers = GetSystemMetrics(SM_CXSCREEN) == width &&
                            GetSystemMetrics(SM_CYSCREEN) == height && rect.left == 0 &&
                            rect.top == 0 && rect.right == width && rect.bottom == height;
        if (covers && (GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0)
            return testing::AssertionSuccess();
        if (GetTickCount() - start >= ChangeTimeoutMs)
            break;
        Sleep(PollMs);
    }
    return testing::AssertionFailure()
           << "on a screen of " << width << " x " << height << " the window stands at ("
           << rect.left << ", " << rect.top << ")-(" << rect.right << ", " << rect.bottom
           << "), topmost: " << ((GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0);
}

// The built-in picture stretched over the whole screen of width x height.
void ExpectThePictureAt(const Change &change, HWND window, int width, int height) {
    Pixels expected, seen;
    ASSERT_TRUE(ExpectedStretch(BuiltInPicture(change.program.c_str()), width, height, &expected));
    char why[160];
    EXPECT_TRUE(
        WaitForScreen(expected, width, height, PaintTimeoutMs, &seen, why, sizeof why, window))
        << "on a screen of " << width << " x " << height << ": " << why;
}

int WidthOf(const DEVMODEW &mode) {
    return static_cast<int>(mode.dmPelsWidth);
}
int HeightOf(const DEVMODEW &mode) {
    return static_cast<int>(mode.dmPelsHeight);
}

// On the run's desktop: backdrop started in the mode the test found, the screen made smaller
// under it, then larger again as the found mode is put back before backdrop ends (Wine's server
// may crash when a program ends on a virtual desktop whose mode was changed).
void ShrinkAndGrowUnderBackdrop(const char *desktop, void *context) {
    const Change &change = *static_cast<const Change *>(context);
    char why[200];
    if (desktop != nullptr && !DesktopFitsTheScreen(DesktopWidth, DesktopHeight, why, sizeof why))
        GTEST_SKIP() << why;
    DEVMODEW found = {}, smaller = {};
    found.dmSize = sizeof found;
    ASSERT_TRUE(EnumDisplaySettingsW(nullptr, ENUM_CURRENT_SETTINGS, &found));
    if (!SmallerMode(found, &smaller))
        GTEST_SKIP() << "the display lists no mode smaller than its " << SizeText(found);
    ASSERT_EQ(GetSystemMetrics(SM_CXSCREEN), WidthOf(found));
    ASSERT_EQ(GetSystemMetrics(SM_CYSCREEN), HeightOf(found));
    printf("display mode %s, then %s, then %s again\n", SizeText(found).c_str(),
           SizeText(smaller).c_str(), SizeText(found).c_str());

    PROCESS_INFORMATION backdrop;
    ASSERT_TRUE(StartProgram(change.program.c_str(), "101", desktop, &backdrop));
    HWND window =
        WaitForWindowOfProcess(backdrop.dwProcessId, "TavrinClass", "Tavrin", StartTimeoutMs);
    EXPECT_NE(window, nullptr);
    testing::AssertionResult changed = testing::AssertionFailure() << "no window to watch";
    if (window != nullptr) {
        EXPECT_TRUE(WaitForFirstPaint(window, PaintTimeoutMs));
        EXPECT_TRUE(WaitUntilItCovers(window, WidthOf(found), HeightOf(found)));
        changed = ChangeModeTo(smaller);
        if (changed) {
            SCOPED_TRACE("shrunk to " + SizeText(smaller));
            EXPECT_TRUE(WaitUntilItCovers(window, WidthOf(smaller), HeightOf(smaller)));
            ExpectThePictureAt(change, window, WidthOf(smaller), HeightOf(smaller));
        }
        if (changed) {
            SCOPED_TRACE("grown back to " + SizeText(found));
            const testing::AssertionResult back = ChangeModeTo(found);
            EXPECT_TRUE(back) << "the mode the test found is not back";
            if (back) {
                EXPECT_TRUE(WaitUntilItCovers(window, WidthOf(found), HeightOf(found)));
                ExpectThePictureAt(change, window, WidthOf(found), HeightOf(found));
            }
        }
        PostMessageA(window, WM_CLOSE, 0, 0);
    }
    DWORD exitCode = 1;
    EXPECT_TRUE(WaitForExitAndRelease(&backdrop, ExitTimeoutMs, &exitCode));
    EXPECT_EQ(exitCode, 0u);
    if (window != nullptr && !changed)
        GTEST_SKIP() << changed.message();
}

TEST(BackdropDisplayChange, TheWindowAndPictureFollowTheScreensNewSize) {
    Change change;
    ASSERT_ANSI_PATH(FindProgramUnderTestA(L"backdrop.exe", &change.program));
    const char *noDesktop = nullptr;
    if (DesktopsOfAnySize(&noDesktop)) {
        ASSERT_TRUE(RunOnDesktop(DesktopWidth, DesktopHeight, ShrinkAndGrowUnderBackdrop, &change));
        return;
    }
    char why[200];
    if (!ScreenSizeIsTheScreens(why, sizeof why))
        GTEST_SKIP() << why;
    ShrinkAndGrowUnderBackdrop(nullptr, &change);
}

} // namespace
