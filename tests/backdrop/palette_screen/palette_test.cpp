// backdrop.exe 101 on a 256-colour screen, where only a realized palette brings the picture's
// own colours onto the screen: without one, a picture painted there gets the 20 colours that
// the system keeps for itself. The screen is read from Xvfb's frame buffer file, which holds
// the pixels as the X server shows them.
//
// Runs only in the session that tests/backdrop/palette_screen/run makes: an 800 x 600 x 8 Xvfb
// screen whose frame buffer file PALETTE_SCREEN_XWD names, Wine drawing through the X server
// with a colormap of its own, and a helper that installs that colormap.
#include <gtest/gtest.h>
#include <windows.h>

#include <math.h>
#include <stdlib.h>

#include "kit_paths.h"
#include "screen_support.h"
#include "xwd_screen.h"

namespace {
constexpr int ScreenWidth = 800, ScreenHeight = 600;
constexpr DWORD StartTimeoutMs = 15000;
constexpr DWORD PaintTimeoutMs = 5000;
constexpr DWORD SettleTimeoutMs = 10000;
constexpr DWORD ExitTimeoutMs = 5000;

// With 20 of the screen's 256 colours kept by the system, a few of the picture's 256 cannot
// all have an entry of their own and are shown with a near neighbour; every other pixel
// must be exact.
constexpr double LeastExactShare = 0.90;
constexpr double MostMeanDistance = 5.0;

struct Agreement {
    size_t exact = 0, total = 0;
    double meanDistance = 0; // between colours, as points in RGB
    double ExactShare() const { return total != 0 ? static_cast<double>(exact) / total : 0; }
};

double ColourDistance(uint32_t a, uint32_t b) {
    const int dr = static_cast<int>(a >> 16 & 0xFF) - static_cast<int>(b >> 16 & 0xFF);
    const int dg = static_cast<int>(a >> 8 & 0xFF) - static_cast<int>(b >> 8 & 0xFF);
    const int db = static_cast<int>(a & 0xFF) - static_cast<int>(b & 0xFF);
    return sqrt(static_cast<double>(dr * dr + dg * dg + db * db));
}

Agreement Compare(const Pixels &seen, const Pixels &expected) {
    Agreement agreement;
    agreement.total = expected.size();
    if (seen.size() != expected.size())
        return agreement;
    double sum = 0;
    for (size_t i = 0; i < expected.size(); ++i) {
        const double distance = ColourDistance(seen[i], expected[i]);
        agreement.exact += distance == 0;
        sum += distance;
    }
    agreement.meanDistance = sum / static_cast<double>(expected.size());
    return agreement;
}

bool Good(const Agreement &a) {
    return a.ExactShare() >= LeastExactShare && a.meanDistance <= MostMeanDistance;
}

TEST(BackdropOn256Colours, ShowsThePictureThroughItsPalette) {
    const char *frameBuffer = getenv("PALETTE_SCREEN_XWD");
    ASSERT_NE(frameBuffer, nullptr) << "run by tests/backdrop/palette_screen/run";
    HDC screen = GetDC(nullptr);
    const int bitsPerPixel = GetDeviceCaps(screen, BITSPIXEL);
    const int rasterCaps = GetDeviceCaps(screen, RASTERCAPS);
    ReleaseDC(nullptr, screen);
    ASSERT_EQ(bitsPerPixel, 8);
    ASSERT_NE(rasterCaps & RC_PALETTE, 0) << "a palette device";
    ASSERT_EQ(GetSystemMetrics(SM_CXSCREEN), ScreenWidth);
    ASSERT_EQ(GetSystemMetrics(SM_CYSCREEN), ScreenHeight);

    std::string program;
    ASSERT_ANSI_PATH(FindProgramUnderTestA(L"backdrop.exe", &program));
    const unsigned char *picture = BuiltInPicture(program.c_str());
    ASSERT_NE(picture, nullptr);
    Pixels expected; // the platform's own stretch of the picture into a true-colour bitmap
    ASSERT_TRUE(ExpectedStretch(picture, ScreenWidth, ScreenHeight, &expected));

    SetCursorPos(ScreenWidth - 1, ScreenHeight - 1); // Xvfb draws the pointer into the screen
    PROCESS_INFORMATION backdrop;
    ASSERT_TRUE(StartProgram(program.c_str(), "101", nullptr, &backdrop));
    HWND window = WaitForVisibleWindow("TavrinClass", "Tavrin", StartTimeoutMs);
    EXPECT_NE(window, nullptr);
    if (window != nullptr) {
        EXPECT_TRUE(WaitForFirstPaint(window, PaintTimeoutMs));
        // The helper installs the window's colormap a moment after the window appears.
        XwdScreen seen = {};
        Agreement agreement;
        const DWORD start = GetTickCount();
        do {
            Sleep(100);
            if (ReadXwdScreen(frameBuffer, &seen))
                agreement = Compare(seen.pixels, expected);
        } while (!Good(agreement) && GetTickCount() - start < SettleTimeoutMs);

        EXPECT_EQ(seen.width, ScreenWidth);
        EXPECT_EQ(seen.height, ScreenHeight);
        printf("exact pixels: %zu of %zu (%.1f %%), mean colour distance %.2f\n", agreement.exact,
               agreement.total, 100 * agreement.ExactShare(), agreement.meanDistance);
        EXPECT_GE(agreement.ExactShare(), LeastExactShare);
        EXPECT_LE(agreement.meanDistance, MostMeanDistance);
        PostMessageA(window, WM_CLOSE, 0, 0);
    }
    DWORD exitCode = 1;
    EXPECT_TRUE(WaitForExitAndRelease(&backdrop, ExitTimeoutMs, &exitCode));
    EXPECT_EQ(exitCode, 0u);
}

} // namespace
