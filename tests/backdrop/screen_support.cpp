// Virtual desktops, program starts, window waits and screen reads for the backdrop tests and
// tools, on the real platform under Wine.
#include "screen_support.h"

#include <stdio.h>
#include <string.h>

namespace {

constexpr DWORD PollIntervalMs = 10;
constexpr uint32_t ColourMask = 0x00FFFFFF;

// Wine reads the size of a desktop it creates from this key, one REG_SZ "WxH" per name.
constexpr char WineDesktopSizesKey[] = "Software\\Wine\\Explorer\\Desktops";

struct DesktopRun {
    int width, height;
    void (*body)(const char *desktopName, void *context);
    void *context;
    char name[64];
    bool entered;
};

DWORD WINAPI DesktopThread(void *parameter) {
    DesktopRun *run = static_cast<DesktopRun *>(parameter);
    HDESK desktop = CreateDesktopA(run->name, nullptr, nullptr, 0, GENERIC_ALL, nullptr);
    if (desktop == nullptr || !SetThreadDesktop(desktop))
        return 1;
    run->entered = true;
    run->body(run->name, run->context);
    CloseDesktop(desktop);
    return 0;
}

// Copies the top-left width x height pixels of the screen into pixels.
bool ReadBlock(HDC screen, int width, int height, Pixels *pixels) {
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height; // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void *bits = nullptr;
    HBITMAP section = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (section == nullptr)
        return false;
    HDC memory = CreateCompatibleDC(screen);
    HGDIOBJ earlier = SelectObject(memory, section);
    const bool copied = BitBlt(memory, 0, 0, width, height, screen, 0, 0, SRCCOPY) != FALSE;
    GdiFlush();
    if (copied) {
        const uint32_t *source = static_cast<const uint32_t *>(bits);
        pixels->assign(source, source + static_cast<size_t>(width) * static_cast<size_t>(height));
        for (uint32_t &p : *pixels)
            p &= ColourMask;
    }
    SelectObject(memory, earlier);
    DeleteDC(memory);
    DeleteObject(section);
    return copied;
}

// Wine 8's choice of source index for destination index d when stretching source to
// destination cells along one axis (floor of a possibly negative quotient).
int StretchSource(int d, int source, int destination) {
    const long long numerator = (static_cast<long long>(d) + 1) * 2 * source - destination;
    const long long denominator = 2LL * destination;
    long long s = numerator / denominator;
    if (numerator % denominator != 0 && numerator < 0)
        --s;
    if (s < 0)
        s = 0;
    if (s >= source)
        s = source - 1;
    return static_cast<int>(s);
}

uint32_t ReadLittleU32(const unsigned char *p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

} // namespace

bool RunOnDesktop(int width, int height, void (*body)(const char *desktopName, void *context),
                  void *context) {
    DesktopRun run = {width, height, body, context, {}, false};
    snprintf(run.name, sizeof run.name, "backdrop-test-%dx%d", width, height);
    char size[32];
    snprintf(size, sizeof size, "%dx%d", width, height);

    HKEY key;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, WineDesktopSizesKey, 0, nullptr, 0, KEY_SET_VALUE,
                        nullptr, &key, nullptr) != ERROR_SUCCESS)
        return false;
    const LONG stored =
        RegSetValueExA(key, run.name, 0, REG_SZ, reinterpret_cast<const BYTE *>(size),
                       static_cast<DWORD>(strlen(size) + 1));
    RegCloseKey(key);
    if (stored != ERROR_SUCCESS)
        return false;

    // A thread that owns no window yet may still change its desktop; this one owns none.
    HANDLE thread = CreateThread(nullptr, 0, DesktopThread, &run, 0, nullptr);
    if (thread == nullptr)
        return false;
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
    return run.entered;
}

bool StartProgram(const char *program, const char *tail, const char *desktop,
                  PROCESS_INFORMATION *started) {
    char commandLine[4096];
    const int length = tail[0] != '\0'
                           ? snprintf(commandLine, sizeof commandLine, "\"%s\" %s", program, tail)
                           : snprintf(commandLine, sizeof commandLine, "\"%s\"", program);
    if (length < 0 || static_cast<size_t>(length) >= sizeof commandLine)
        return false;
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    char desktopName[64] = {};
    if (desktop != nullptr) {
        snprintf(desktopName, sizeof desktopName, "%s", desktop);
        startup.lpDesktop = desktopName;
    }
    return CreateProcessA(nullptr, commandLine, nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                          &startup, started) != FALSE;
}

HWND WaitForVisibleWindow(const char *className, const char *title, DWORD timeoutMs) {
    const DWORD start = GetTickCount();
    for (;;) {
        // Found during CreateWindowExA the window may not be visible (nor painted) yet.
        HWND window = FindWindowA(className, title);
        if (window != nullptr && IsWindowVisible(window))
            return window;
        if (GetTickCount() - start >= timeoutMs)
            return nullptr;
        Sleep(PollIntervalMs);
    }
}

bool WaitForFirstPaint(HWND window, DWORD timeoutMs) {
    DWORD processId = 0;
    GetWindowThreadProcessId(window, &processId);
    HANDLE process = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_INFORMATION, FALSE, processId);
    if (process == nullptr)
        return false;
    const bool idle = WaitForInputIdle(process, timeoutMs) == 0;
    CloseHandle(process);
    // An answer to a sent message comes from the thread's message loop, which it enters
    // only after UpdateWindow has painted.
    DWORD_PTR answer = 0;
    return idle &&
           SendMessageTimeoutA(window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, timeoutMs, &answer) != 0;
}

bool CaptureScreen(int width, int height, Pixels *pixels) {
    HDC screen = GetDC(nullptr);
    if (screen == nullptr)
        return false;
    const bool read = ReadBlock(screen, width, height, pixels);
    ReleaseDC(nullptr, screen);
    return read;
}

void ExpectedStretch(const unsigned char *bitmap, int width, int height, Pixels *pixels) {
    pixels->assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    if (bitmap == nullptr)
        return;
    constexpr size_t HeaderBytes = 40;
    constexpr size_t TableBytes = 256 * 4;
    const int sourceWidth = static_cast<int>(ReadLittleU32(bitmap + 4));
    const int sourceHeight = static_cast<int>(ReadLittleU32(bitmap + 8));
    const int stride = (sourceWidth + 3) / 4 * 4; // rows of 8-bit pixels are padded to 4 bytes
    const unsigned char *table = bitmap + HeaderBytes;
    const unsigned char *rows = table + TableBytes;

    std::vector<int> columns(static_cast<size_t>(width));
    for (int x = 0; x < width; ++x)
        columns[static_cast<size_t>(x)] = StretchSource(x, sourceWidth, width);
    for (int y = 0; y < height; ++y) {
        // Both the screen's and the picture's rows are counted from the bottom here.
        const int sourceRow = StretchSource(height - 1 - y, sourceHeight, height);
        const unsigned char *row =
            rows + static_cast<size_t>(sourceRow) * static_cast<size_t>(stride);
        uint32_t *out = pixels->data() + static_cast<size_t>(y) * static_cast<size_t>(width);
        for (int x = 0; x < width; ++x) {
            const unsigned char *quad = table + 4 * row[columns[static_cast<size_t>(x)]];
            out[x] = static_cast<uint32_t>(quad[2]) << 16 | static_cast<uint32_t>(quad[1]) << 8 |
                     quad[0];
        }
    }
}

size_t FirstDifference(const Pixels &a, const Pixels &b, size_t *count) {
    size_t first = a.size();
    *count = 0;
    if (a.size() != b.size()) {
        *count = a.size() > b.size() ? a.size() : b.size();
        return 0;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i] != b[i]) {
            if (*count == 0)
                first = i;
            ++*count;
        }
    }
    return first;
}

bool WaitForExit(HANDLE process, DWORD timeoutMs, DWORD *exitCode) {
    if (WaitForSingleObject(process, timeoutMs) != WAIT_OBJECT_0)
        return false;
    return GetExitCodeProcess(process, exitCode) != FALSE;
}
