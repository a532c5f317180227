// Benchmark driver: how long two full-screen window programs take from CreateProcess until
// their first paint is complete on the screen, started alternately in one Wine session.
//   start_to_paint.exe ROUNDS BACKDROP_EXE BLACK_EXE
// Between runs a magenta curtain window of the driver covers the screen, so a run is done
// when a grid of probe pixels shows what the program paints there (the stretched picture for
// backdrop.exe 101, black for the reference) and none shows the curtain any more.
#include <windows.h>

#include <algorithm>
#include <stdio.h>
#include <stdlib.h>
#include <vector>

#include "screen_support.h"

namespace {

constexpr int BackdropPictureId = 101;
constexpr int ProbeGrid = 7; // probes per axis, edges included
constexpr uint32_t CurtainColour = 0xFF00FF;
constexpr DWORD RunTimeoutMs = 20000;
constexpr int WarmUpRounds = 1; // not counted: the first start of each program loads cold

struct Program {
    const char *label;
    const char *path;
    const char *tail;
    const char *className;
    const char *title;
    std::vector<uint32_t> probeColours; // what each probe shows once the paint is complete
    std::vector<double> milliseconds;
};

struct Probe {
    int x, y;
};

std::vector<Probe> probes;

void PumpMessages() {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

// True when every probe shows its colour; screen is a DC of the whole screen.
bool ProbesShow(HDC screen, const std::vector<uint32_t> &colours) {
    for (size_t i = 0; i < probes.size(); ++i) {
        const COLORREF c = GetPixel(screen, probes[i].x, probes[i].y);
        const uint32_t rgb = static_cast<uint32_t>(GetRValue(c)) << 16 |
                             static_cast<uint32_t>(GetGValue(c)) << 8 | GetBValue(c);
        if (rgb != colours[i])
            return false;
    }
    return true;
}

// Pumps the curtain's messages until the probes show the colours; false on timeout.
bool WaitUntilProbesShow(HDC screen, const std::vector<uint32_t> &colours, DWORD timeoutMs) {
    const DWORD start = GetTickCount();
    while (!ProbesShow(screen, colours)) {
        if (GetTickCount() - start >= timeoutMs)
            return false;
        PumpMessages();
        Sleep(1);
    }
    return true;
}

LRESULT CALLBACK CurtainWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

HWND ShowCurtain(int width, int height) {
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = CurtainWndProc;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.hbrBackground = CreateSolidBrush(RGB(255, 0, 255));
    windowClass.lpszClassName = "BenchCurtainClass";
    RegisterClassA(&windowClass);
    HWND curtain =
        CreateWindowExA(0, windowClass.lpszClassName, "Curtain", WS_POPUP | WS_VISIBLE, 0, 0, width,
                        height, nullptr, nullptr, windowClass.hInstance, nullptr);
    UpdateWindow(curtain);
    return curtain;
}

// One start of the program: milliseconds from CreateProcess to the complete first paint, or
// a negative number when it fails.
double TimeOneStart(HDC screen, const Program &program, const std::vector<uint32_t> &curtain) {
    if (!WaitUntilProbesShow(screen, curtain, RunTimeoutMs)) {
        fprintf(stderr, "start_to_paint: the curtain does not show\n");
        return -1;
    }
    LARGE_INTEGER frequency, start, done;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&start);
    PROCESS_INFORMATION started;
    if (!StartProgram(program.path, program.tail, nullptr, &started)) {
        fprintf(stderr, "start_to_paint: cannot start %s\n", program.path);
        return -1;
    }
    const bool painted = WaitUntilProbesShow(screen, program.probeColours, RunTimeoutMs);
    QueryPerformanceCounter(&done);

    HWND window = FindWindowA(program.className, program.title);
    if (window != nullptr)
        PostMessageA(window, WM_CLOSE, 0, 0);
    if (WaitForSingleObject(started.hProcess, RunTimeoutMs) != WAIT_OBJECT_0)
        TerminateProcess(started.hProcess, 1);
    CloseHandle(started.hThread);
    CloseHandle(started.hProcess);
    if (!painted) {
        fprintf(stderr, "start_to_paint: %s never finished painting\n", program.label);
        for (size_t i = 0; i < probes.size(); ++i)
            fprintf(stderr, "  probe (%d, %d): %06lX, expected %06X\n", probes[i].x, probes[i].y,
                    static_cast<unsigned long>(GetPixel(screen, probes[i].x, probes[i].y)),
                    program.probeColours[i]);
        return -1;
    }
    return static_cast<double>(done.QuadPart - start.QuadPart) * 1000.0 /
           static_cast<double>(frequency.QuadPart);
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 4) {
        fputs("usage: start_to_paint.exe ROUNDS BACKDROP_EXE BLACK_EXE\n", stderr);
        return 2;
    }
    const int rounds = atoi(argv[1]);
    if (rounds < 1) {
        fputs("start_to_paint: ROUNDS must be at least 1\n", stderr);
        return 2;
    }
    const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
    for (int j = 0; j < ProbeGrid; ++j)
        for (int i = 0; i < ProbeGrid; ++i)
            probes.push_back(
                {i * (width - 1) / (ProbeGrid - 1), j * (height - 1) / (ProbeGrid - 1)});

    const unsigned char *picture = BuiltInPicture(argv[2]);
    if (picture == nullptr) {
        fprintf(stderr, "start_to_paint: no bitmap %d in %s\n", BackdropPictureId, argv[2]);
        return 1;
    }
    Pixels stretched;
    if (!ExpectedStretch(picture, width, height, &stretched)) {
        fputs("start_to_paint: cannot work out the stretched picture\n", stderr);
        return 1;
    }

    Program programs[2] = {
        {"backdrop.exe 101", argv[2], "101", "TavrinClass", "Tavrin", {}, {}},
        {"black_window.exe", argv[3], "", "BenchBlackClass", "Black", {}, {}},
    };
    std::vector<uint32_t> curtain(probes.size(), CurtainColour);
    for (const Probe &p : probes) {
        programs[0].probeColours.push_back(
            stretched[static_cast<size_t>(p.y) * static_cast<size_t>(width) +
                      static_cast<size_t>(p.x)]);
        programs[1].probeColours.push_back(0);
    }

    ShowCurtain(width, height);
    HDC screen = GetDC(nullptr);
    for (int round = 0; round < WarmUpRounds + rounds; ++round) {
        for (int k = 0; k < 2; ++k) {
            Program &program = programs[(round + k) % 2]; // alternate which goes first
            const double ms = TimeOneStart(screen, program, curtain);
            if (ms < 0)
                return 1;
            if (round >= WarmUpRounds)
                program.milliseconds.push_back(ms);
        }
    }
    ReleaseDC(nullptr, screen);

    printf("start to first complete paint at %dx%d, %d alternating runs of each:\n", width, height,
           rounds);
    for (const Program &program : programs) {
        const auto range =
            std::minmax_element(program.milliseconds.begin(), program.milliseconds.end());
        printf("  %-18s median %7.1f ms  (min %.1f, max %.1f)\n", program.label,
               Median(program.milliseconds), *range.first, *range.second);
    }
    printf("  ratio backdrop / black: %.2f\n",
           Median(programs[0].milliseconds) / Median(programs[1].milliseconds));
    return 0;
}
