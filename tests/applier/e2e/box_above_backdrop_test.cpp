// acctapply's boxes while backdrop covers the screen in its topmost window, as during a
// provider's setup: each box stands above backdrop's window, and a click of the mouse on its OK
// button, where a customer would click, confirms it. The "no file" box and the Info box of the
// real acctapply.exe, and the box through MessageBoxA where MessageBoxW shows nothing.
#include <gtest/gtest.h>
#include <windows.h>

#include <ostream>
#include <string>

#include "applier_platform.h"
#include "applier_run.h"
#include "confirmation_text.h"
#include "message_box.h"
#include "process_run.h"
#include "screen_support.h"

namespace {

constexpr DWORD StartTimeoutMs = 15000;
constexpr DWORD PaintTimeoutMs = 5000;
constexpr DWORD BoxTimeoutMs = 15000;
// How long a box may take to go after its OK button was clicked, and the program to end.
constexpr DWORD ConfirmTimeoutMs = 15000;
constexpr DWORD EndTimeoutMs = 15000;
constexpr DWORD PollMs = 20;

// A box the way a case puts it up: a run of the real program, or a call in this process.
enum BoxSource { ProgramWithoutFile, ProgramWithAccountFile, AnsiFallbackHere };

struct BoxCase {
    const char *what;
    BoxSource source;
    const wchar_t *caption;
};

const BoxCase BoxCases[] = {
    {"the \"no file\" box", ProgramWithoutFile, L"error"},
    {"the Info box", ProgramWithAccountFile, L"Info"},
    {"the box through MessageBoxA", AnsiFallbackHere, L"Info"},
};

void PrintTo(const BoxCase &c, std::ostream *out) {
    *out << c.what;
}

// MessageBoxW as a system without it answers: nothing shown.
int WINAPI NoWideBox(HWND, const wchar_t *, const wchar_t *, unsigned) {
    return 0;
}

DWORD WINAPI ShowAnsiFallbackBox(void *) {
    ShowMessageThrough(NoWideBox, MessageBoxA, ConfirmationText, ConfirmationCaption);
    return 0;
}

// Whether window lies below above in the z-order of the top-level windows.
bool IsBelow(HWND window, HWND above) {
    for (HWND next = GetWindow(above, GW_HWNDNEXT); next != nullptr;
         next = GetWindow(next, GW_HWNDNEXT))
        if (next == window)
            return true;
    return false;
}

// A visible box of the process, or nullptr when none shows within timeoutMs.
HWND WaitForBox(DWORD processId, DWORD timeoutMs) {
    const DWORD start = GetTickCount();
    for (;;) {
        HWND box = FindBoxOfProcess(processId);
        if (box != nullptr || GetTickCount() - start >= timeoutMs)
            return box;
        Sleep(PollMs);
    }
}

// Waits until the box has gone, within timeoutMs.
bool WaitUntilGone(HWND box, DWORD timeoutMs) {
    const DWORD start = GetTickCount();
    while (IsWindow(box) && IsWindowVisible(box)) {
        if (GetTickCount() - start >= timeoutMs)
            return false;
        Sleep(PollMs);
    }
    return true;
}

// One mouse input at the point of the screen, as the hand gives it: absolute coordinates run
// from 0 to 65535 over the primary screen.
INPUT MouseAt(POINT point, DWORD flags) {
    const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
    INPUT input = {};
    input.type = INPUT_MOUSE;
    input.mi.dx = MulDiv(point.x, 65535, width > 1 ? width - 1 : 1);
    input.mi.dy = MulDiv(point.y, 65535, height > 1 ? height - 1 : 1);
    input.mi.dwFlags = flags | MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    return input;
}

// A left click at the centre of window, once the cursor has come there.
void ClickAtCentre(HWND window) {
    RECT rect;
    GetWindowRect(window, &rect);
    const POINT centre = {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    INPUT move = MouseAt(centre, 0);
    SendInput(1, &move, sizeof move);
    const DWORD start = GetTickCount();
    POINT at = {};
    while (GetCursorPos(&at) && (at.x != centre.x || at.y != centre.y) &&
           GetTickCount() - start < ConfirmTimeoutMs)
        Sleep(PollMs);
    INPUT click[2] = {MouseAt(centre, MOUSEEVENTF_LEFTDOWN), MouseAt(centre, MOUSEEVENTF_LEFTUP)};
    SendInput(2, click, sizeof click[0]);
}

class BoxAboveBackdrop : public testing::TestWithParam<BoxCase> {
  protected:
    void SetUp() override {
        std::string program;
        ASSERT_ANSI_PATH(FindProgramUnderTestA(L"backdrop.exe", &program));
        ASSERT_TRUE(StartProgram(program.c_str(), "101", nullptr, &backdrop));
        started = true;
        window =
            WaitForWindowOfProcess(backdrop.dwProcessId, "TavrinClass", "Tavrin", StartTimeoutMs);
        ASSERT_NE(window, nullptr) << "backdrop's window did not show";
        ASSERT_TRUE(WaitForFirstPaint(window, PaintTimeoutMs));
        ASSERT_NE(GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
    }
    void TearDown() override {
        if (!started)
            return;
        if (window != nullptr)
            PostMessageA(window, WM_CLOSE, 0, 0);
        DWORD exitCode = 0;
        EXPECT_TRUE(WaitForExitAndRelease(&backdrop, EndTimeoutMs, &exitCode));
    }

    // The box above backdrop's window, and confirmed by a click on its OK button.
    void ExpectAboveAndConfirmedByAClick(HWND box, const wchar_t *caption) {
        EXPECT_EQ(BoxCaptionW(box), caption);
        EXPECT_NE(GetWindowLongA(box, GWL_EXSTYLE) & WS_EX_TOPMOST, 0) << "the box is not topmost";
        EXPECT_TRUE(IsBelow(window, box)) << "backdrop's window is not below the box";
        EXPECT_FALSE(IsBelow(box, window)) << "the box is below backdrop's window";
        HWND ok = GetDlgItem(box, IDOK);
        ASSERT_NE(ok, nullptr) << "no OK button";
        EXPECT_EQ(GetDlgItem(box, IDCANCEL), nullptr) << "a second button";
        ClickAtCentre(ok);
        const bool confirmed = WaitUntilGone(box, ConfirmTimeoutMs);
        EXPECT_TRUE(confirmed) << "a click on OK left the box up";
        if (!confirmed)
            PressOk(box); // so that the run ends and the next case starts clean
    }

    PROCESS_INFORMATION backdrop = {};
    bool started = false;
    HWND window = nullptr;
};

TEST_P(BoxAboveBackdrop, StandsAboveItAndOkCanBeClicked) {
    const BoxCase &c = GetParam();
    SCOPED_TRACE(c.what);
    if (c.source == AnsiFallbackHere) {
        HANDLE shower = CreateThread(nullptr, 0, ShowAnsiFallbackBox, nullptr, 0, nullptr);
        ASSERT_NE(shower, nullptr);
        HWND box = WaitForBox(GetCurrentProcessId(), BoxTimeoutMs);
        EXPECT_NE(box, nullptr) << "no box";
        if (box != nullptr)
            ExpectAboveAndConfirmedByAClick(box, c.caption);
        EXPECT_EQ(WaitForSingleObject(shower, EndTimeoutMs), WAIT_OBJECT_0);
        CloseHandle(shower);
        return;
    }

    ASSERT_ANSI_PATH(LayoutCanBeMade());
    const Layout layout = MakeLayout(false);
    std::string tail;
    if (c.source == ProgramWithAccountFile) {
        tail = layout.root + "\\account.txt";
        WriteFileBytes(tail, "username=box-above-backdrop\n");
    }
    PROCESS_INFORMATION applier;
    ASSERT_TRUE(StartApplier(layout, tail, layout.app, 0, &applier));
    HWND box = WaitForBox(applier.dwProcessId, BoxTimeoutMs);
    EXPECT_NE(box, nullptr) << "no box";
    if (box != nullptr)
        ExpectAboveAndConfirmedByAClick(box, c.caption);
    const ProcessWatch watch = {EndTimeoutMs, EndTimeoutMs, nullptr, nullptr, 99, nullptr};
    const ProcessEnd end = WatchUntilEnd(applier.hProcess, watch);
    EXPECT_EQ(end.outcome, ProcessEnded);
    EXPECT_EQ(end.exitCode, 0u);
    CloseStarted(&applier);
    RemoveLayout(layout);
}

// How the cases read in CTest's names.
std::string BoxCaseName(const testing::TestParamInfo<BoxCase> &param) {
    const char *const names[] = {"NoFileBox", "InfoBox", "AnsiFallbackBox"};
    return names[param.param.source];
}

INSTANTIATE_TEST_SUITE_P(Acctapply, BoxAboveBackdrop, testing::ValuesIn(BoxCases), BoxCaseName);

} // namespace
