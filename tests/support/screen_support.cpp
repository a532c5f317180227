// Virtual desktops, program starts, window waits and screen reads for the backdrop tests and
// tools, on the real platform under Wine.
#include "screen_support.h"

#include <stdio.h>
#include <string.h>

#include "process_run.h"
#include "resource_ids.h"

namespace {

// Prepares a screen of known size, runs programs on it and compares the pixels seen with the
// pixels computed for it. RunOnDesktop stores a size in the registry and starts DesktopThread,
// which moves to the new desktop and calls the body there. Inside such a body the window waits and
// screen reads work on that desktop, because they follow the calling thread. ExpectedStretch
// computes the target picture from a packed bitmap with the positions MeasureStretch found, and
// WaitForScreen rereads the screen through CaptureScreen until it matches. Both sides hold pixels
// as 0x00RRGGBB, top row first, which is what allows a plain comparison.
constexpr DWORD PollIntervalMs = 10;
// The top byte of a 32-bit BI_RGB pixel carries no colour and may hold anything, so it is cleared
// before pixels are compared or probe positions decoded.
constexpr uint32_t ColourMask = 0x00FFFFFF;

// Wine reads the size of a desktop it creates from this key, one REG_SZ "WxH" per name.
constexpr char WineDesktopSizesKey[] = "Software\\Wine\\Explorer\\Desktops";

// Carries one RunOnDesktop call to its thread and the result back. It lives on the caller's stack,
// which holds because the caller waits for the thread to end before it returns.
struct DesktopRun {
    int width, height;
    void (*body)(const char *desktopName, void *context);
    void *context;
    // Serves both as the desktop's name and as the registry value's name; the two must be equal
    // for Wine to find the size.
    char name[64];
    // Written by the thread and read by the caller only after the thread has ended, so it needs no
    // lock.
    bool entered;
};

// Switches itself to the desktop before the body runs, since a thread's desktop can no longer be
// changed once the thread owns a window.
DWORD WINAPI DesktopThread(void *parameter) {
    DesktopRun *run = static_cast<DesktopRun *>(parameter);
    HDESK desktop = CreateDesktopA(run->name, nullptr, nullptr, 0, GENERIC_ALL, nullptr);
    if (desktop == nullptr || !SetThreadDesktop(desktop))
        return 1;
    // Set before the body runs: it tells that the body was reached, not how the body fared.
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
    // GDI owns the memory behind bits, and it goes away with the section, so the pixels must be
    // copied out before DeleteObject.
    HBITMAP section = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (section == nullptr)
        return false;
    HDC memory = CreateCompatibleDC(screen);
    HGDIOBJ earlier = SelectObject(memory, section);
    const bool copied = BitBlt(memory, 0, 0, width, height, screen, 0, 0, SRCCOPY) != FALSE;
    // GDI may queue drawing calls; without the flush, bits could be read before the copy has
    // reached them.
    GdiFlush();
    if (copied) {
        // At 32 bits a pixel the rows have no padding, so the whole block is width * height values
        // in sequence.
        const uint32_t *source = static_cast<const uint32_t *>(bits);
        pixels->assign(source, source + static_cast<size_t>(width) * static_cast<size_t>(height));
        for (uint32_t &p : *pixels)
            p &= ColourMask;
    }
    // A bitmap cannot be deleted while it is selected into a device context, so the earlier one
    // goes back first.
    SelectObject(memory, earlier);
    DeleteDC(memory);
    DeleteObject(section);
    return copied;
}

// Which source column and row each destination column and row shows when the platform
// stretches source to destination cells with COLORONCOLOR: a probe picture whose every pixel
// holds its own position (x | row << 12, rows counted from the bottom) is stretched into a
// bitmap of the destination's size and read back. The platform's rounding differs from the
// textbook floor(d * source / destination); Wine 8 matches floor(((d + 1) * 2 * source -
// destination) / (2 * destination)) only for some ratios (800 / 1024 and 1280 / 1024 among
// them, 1920 / 1024 not), so it is asked rather than modelled.
constexpr int ProbeRowShift = 12;
// The low 12 bits, 4095, which hold the column; the row sits in the 12 bits above.
constexpr uint32_t ProbeColumnMask = (1u << ProbeRowShift) - 1;

// On success columns has width entries and rows has height entries, each an index into the source.
// Rows are counted from the bottom on both sides, so a caller with top-first rows must turn them
// round.
bool MeasureStretch(int sourceWidth, int sourceHeight, int width, int height,
                    std::vector<int> *columns, std::vector<int> *rows) {
    // Column and row must each fit in 12 bits. Together they then take 24 bits, so clearing the
    // top byte loses no part of a position.
    if (sourceWidth <= 0 || sourceHeight <= 0 || sourceWidth > static_cast<int>(ProbeColumnMask) ||
        sourceHeight > static_cast<int>(ProbeColumnMask))
        return false;
    std::vector<uint32_t> probe(static_cast<size_t>(sourceWidth) *
                                static_cast<size_t>(sourceHeight));
    // The pixel at column 5, row 3 gets 5 | 3 << 12 = 0x3005, a value that no other pixel of the
    // probe has.
    for (int y = 0; y < sourceHeight; ++y)
        for (int x = 0; x < sourceWidth; ++x)
            probe[static_cast<size_t>(y) * static_cast<size_t>(sourceWidth) +
                  static_cast<size_t>(x)] = static_cast<uint32_t>(x) | static_cast<uint32_t>(y)
                                                                           << ProbeRowShift;

    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = sourceWidth;
    info.bmiHeader.biHeight = sourceHeight; // bottom row first, as the picture
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    // Only the size differs from the probe's header. The height stays positive, so the result too
    // has its bottom row first and no row is flipped on the way.
    BITMAPINFO target = info;
    target.bmiHeader.biWidth = width;
    target.bmiHeader.biHeight = height;

    void *bits = nullptr;
    HDC memory = CreateCompatibleDC(nullptr);
    HBITMAP section = CreateDIBSection(memory, &target, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (section == nullptr) {
        DeleteDC(memory);
        return false;
    }
    HGDIOBJ earlier = SelectObject(memory, section);
    // This mode drops or repeats pixels whole. A mode that blends neighbours would mix their
    // positions into values that decode to the wrong column and row.
    SetStretchBltMode(memory, COLORONCOLOR);
    // The count of scan lines that comes back is the source's on some platforms.
    const bool stretched =
        StretchDIBits(memory, 0, 0, width, height, 0, 0, sourceWidth, sourceHeight, probe.data(),
                      &info, DIB_RGB_COLORS, SRCCOPY) > 0;
    // The stretch has to be finished before its result is read through bits.
    GdiFlush();
    if (stretched) {
        const uint32_t *out = static_cast<const uint32_t *>(bits); // bottom row first
        columns->resize(static_cast<size_t>(width));
        rows->resize(static_cast<size_t>(height));
        // One row is enough for the columns, because the stretch picks a column without regard to
        // the row. A pixel of 0x3005 gives column 5.
        for (int x = 0; x < width; ++x)
            (*columns)[static_cast<size_t>(x)] = static_cast<int>(out[x] & ProbeColumnMask);
        // The first pixel of each row tells its source row: the top byte is cleared, then 0x3005
        // >> 12 gives 3.
        for (int y = 0; y < height; ++y)
            (*rows)[static_cast<size_t>(y)] = static_cast<int>(
                (out[static_cast<size_t>(y) * static_cast<size_t>(width)] & ColourMask) >>
                ProbeRowShift);
    }
    SelectObject(memory, earlier);
    DeleteObject(section);
    DeleteDC(memory);
    return stretched;
}

// Marks in *covered the pixels of the top-left width x height block that a visible window
// above window in the z-order covers, and gives how many they are; without a window, covered
// stays empty.
size_t MarkCoveredPixels(HWND window, int width, int height, std::vector<unsigned char> *covered) {
    covered->clear();
    if (window == nullptr)
        return 0;
    covered->assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    size_t count = 0;
    // The walk starts at the next window up, so window itself never counts as covering its own
    // pixels.
    for (HWND above = GetWindow(window, GW_HWNDPREV); above != nullptr;
         above = GetWindow(above, GW_HWNDPREV)) {
        RECT rect;
        if (!IsWindowVisible(above) || !GetWindowRect(above, &rect))
            continue;
        // Clips the rectangle to the block, as windows may reach past the screen's edges: one from
        // x = -10 to 30 marks columns 0 to 19 of a block 20 wide. The right and bottom edges lie
        // outside the window.
        for (int y = rect.top < 0 ? 0 : rect.top; y < rect.bottom && y < height; ++y)
            for (int x = rect.left < 0 ? 0 : rect.left; x < rect.right && x < width; ++x) {
                unsigned char &mark =
                    (*covered)[static_cast<size_t>(y) * static_cast<size_t>(width) +
                               static_cast<size_t>(x)];
                // Counts a pixel only the first time it is marked, so overlapping windows do not
                // count it twice. WaitForScreen relies on this when it compares the count with the
                // size of the block.
                count += mark == 0;
                mark = 1;
            }
    }
    return count;
}

// FirstDifference over the pixels that are not covered (all of them when covered is empty).
size_t FirstUncoveredDifference(const Pixels &a, const Pixels &b,
                                const std::vector<unsigned char> &covered, size_t *count) {
    size_t first = a.size();
    *count = 0;
    // Blocks of unequal size cannot be matched pixel by pixel, so the larger size is reported as
    // the count, with index 0: sizes 4 and 6 give a count of 6.
    if (a.size() != b.size() || (!covered.empty() && covered.size() != a.size())) {
        *count = a.size() > b.size() ? a.size() : b.size();
        return 0;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        if ((covered.empty() || !covered[i]) && a[i] != b[i]) {
            if (*count == 0)
                first = i;
            ++*count;
        }
    }
    return first;
}

// Puts the value together byte by byte, so p needs no alignment: the bytes 28 00 00 00 give 40.
// The casts come before the shifts so that the top byte is not shifted into a sign bit.
uint32_t ReadLittleU32(const unsigned char *p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

} // namespace

// *whyNot is written only when the answer is no, and then points to a constant string that needs
// no freeing.
bool DesktopsOfAnySize(const char **whyNot) {
    // Wine's own export, found in its ntdll only.
    HMODULE ntdll = GetModuleHandleA("ntdll.dll");
    if (ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr)
        return true;
    *whyNot = "needs a desktop of its own size and reads it: Windows shows and reads only the "
              "desktop the user sees, at the screen's size (the test on this screen runs instead)";
    return false;
}

// Takes the current mode where desktops cannot be sized, and otherwise searches the list of modes
// for the largest. Both results are 0 when no mode is found.
bool ScreenModeSize(int *width, int *height) {
    const char *whyNot = nullptr;
    DEVMODEW mode = {};
    // The platform reads dmSize to learn which version of the structure it may fill, so it must be
    // set before the first call.
    mode.dmSize = sizeof mode;
    *width = *height = 0;
    if (!DesktopsOfAnySize(&whyNot)) {
        if (!EnumDisplaySettingsW(nullptr, ENUM_CURRENT_SETTINGS, &mode))
            return false;
        *width = static_cast<int>(mode.dmPelsWidth);
        *height = static_cast<int>(mode.dmPelsHeight);
        return *width > 0 && *height > 0;
    }
    // Wine lists the modes up to the X screen's own size, on every desktop, while its current
    // and its registry mode may be those of a virtual desktop.
    for (DWORD i = 0; EnumDisplaySettingsW(nullptr, i, &mode); ++i) {
        const int w = static_cast<int>(mode.dmPelsWidth), h = static_cast<int>(mode.dmPelsHeight);
        // Compares areas: 1920 x 1080 (2073600) beats 1600 x 1200 (1920000). The products are
        // formed in 64 bits, and of modes with equal area the first one listed stays.
        if (static_cast<long long>(w) * h > static_cast<long long>(*width) * *height) {
            *width = w;
            *height = h;
        }
    }
    return *width > 0 && *height > 0;
}

// Each side must fit by itself, whatever the area: 1000 x 1200 does not fit on 1920 x 1080. whyNot
// is written only when the answer is no.
bool DesktopFitsTheScreen(int width, int height, char *whyNot, size_t whySize) {
    int screenWidth = 0, screenHeight = 0;
    if (!ScreenModeSize(&screenWidth, &screenHeight)) {
        snprintf(whyNot, whySize, "the platform does not give the screen's size");
        return false;
    }
    if (width <= screenWidth && height <= screenHeight)
        return true;
    snprintf(whyNot, whySize,
             "a desktop of %d x %d does not fit on this screen of %d x %d: only the part on the "
             "screen is shown and read",
             width, height, screenWidth, screenHeight);
    return false;
}

bool ScreenSizeIsTheScreens(char *why, size_t whySize) {
    int width = 0, height = 0;
    if (!ScreenModeSize(&width, &height)) {
        snprintf(why, whySize, "the platform does not give the screen's size");
        return false;
    }
    const char *whyNot = nullptr;
    // DesktopsOfAnySize is asked last, so the display mode is touched only when the sizes differ
    // and the platform is Wine.
    if ((GetSystemMetrics(SM_CXSCREEN) != width || GetSystemMetrics(SM_CYSCREEN) != height) &&
        DesktopsOfAnySize(&whyNot)) {
        DEVMODEW mode = {};
        mode.dmSize = sizeof mode;
        mode.dmPelsWidth = static_cast<DWORD>(width);
        mode.dmPelsHeight = static_cast<DWORD>(height);
        // Names the members that hold a request; the others are left out of the mode change.
        mode.dmFields = DM_PELSWIDTH | DM_PELSHEIGHT;
        ChangeDisplaySettingsExW(nullptr, &mode, nullptr, CDS_RESET, nullptr);
    }
    // The metrics are read afresh rather than trusting the mode change to have worked, so its
    // result is not needed.
    const int givenWidth = GetSystemMetrics(SM_CXSCREEN);
    const int givenHeight = GetSystemMetrics(SM_CYSCREEN);
    if (givenWidth == width && givenHeight == height)
        return true;
    snprintf(why, whySize,
             "this program is given a screen of %d x %d, but the display shows %d x %d (a "
             "monitor scaled otherwise than the system, or a mode changed since)",
             givenWidth, givenHeight, width, height);
    return false;
}

// Blocks until the body has returned, so context may point to the caller's locals. The body runs
// on another thread, and its own outcome has to come back through context.
bool RunOnDesktop(int width, int height, void (*body)(const char *desktopName, void *context),
                  void *context) {
    const char *whyNot = nullptr;
    if (!DesktopsOfAnySize(&whyNot))
        return false;
    DesktopRun run = {width, height, body, context, {}, false};
    // The name follows from the size, as in backdrop-test-800x600, so runs of different sizes
    // never share a registry value.
    snprintf(run.name, sizeof run.name, "backdrop-test-%dx%d", width, height);
    char size[32];
    snprintf(size, sizeof size, "%dx%d", width, height);

    // The size must be stored before the thread starts, because Wine looks it up when the desktop
    // is created.
    HKEY key;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, WineDesktopSizesKey, 0, nullptr, 0, KEY_SET_VALUE,
                        nullptr, &key, nullptr) != ERROR_SUCCESS)
        return false;
    // The length of a REG_SZ includes the terminating zero: "800x600" is stored as 8 bytes.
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
    // Waits without a limit because the thread uses run, which ends with this function; returning
    // earlier would leave it with a dead pointer.
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
    return run.entered;
}

// Quotes the program so that a path with spaces stays one argument. The tail is added unquoted, so
// the caller quotes its arguments as needed.
bool StartProgram(const char *program, const char *tail, const char *desktop,
                  PROCESS_INFORMATION *started) {
    char commandLine[4096];
    const int length = tail[0] != '\0'
                           ? snprintf(commandLine, sizeof commandLine, "\"%s\" %s", program, tail)
                           : snprintf(commandLine, sizeof commandLine, "\"%s\"", program);
    // snprintf gives the length the full text would have had, so a line that was cut short is
    // refused rather than started.
    if (length < 0 || static_cast<size_t>(length) >= sizeof commandLine)
        return false;
    return StartCommandLine(commandLine, desktop, started);
}

bool StartCommandLine(const char *commandLine, const char *desktop, PROCESS_INFORMATION *started) {
    // Equal to the 4096-byte buffer in StartProgram less its terminator, so each line built there
    // passes here.
    constexpr size_t LongestCommandLine = 4095;
    if (strlen(commandLine) > LongestCommandLine)
        return false;
    // Declared outside the if because options points to it until StartProcessA has returned.
    char desktopName[64] = {};
    StartOptions options = {};
    if (desktop != nullptr) {
        snprintf(desktopName, sizeof desktopName, "%s", desktop);
        options.desktop = desktopName;
    }
    return StartProcessA(nullptr, commandLine, nullptr, options, started);
}

// Polls until the window is both found and visible. It looks before it checks the time, so a
// timeout of 0 still gives one look.
HWND WaitForVisibleWindow(const char *className, const char *title, DWORD timeoutMs) {
    const DWORD start = GetTickCount();
    for (;;) {
        // Found during CreateWindowExA the window may not be visible (nor painted) yet.
        HWND window = FindWindowA(className, title);
        if (window != nullptr && IsWindowVisible(window))
            return window;
        // Unsigned subtraction stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 is
        // 32 ms.
        if (GetTickCount() - start >= timeoutMs)
            return nullptr;
        Sleep(PollIntervalMs);
    }
}

HWND WaitForWindowOfProcess(DWORD processId, const char *className, const char *title,
                            DWORD timeoutMs) {
    const DWORD start = GetTickCount();
    for (;;) {
        // Each search resumes behind the window found last, so the loop passes other programs'
        // windows of the same class and title instead of stopping at the first.
        for (HWND window = FindWindowExA(nullptr, nullptr, className, title); window != nullptr;
             window = FindWindowExA(nullptr, window, className, title)) {
            // Stays 0 when the window vanishes before it is asked, and so does not match the
            // process.
            DWORD owner = 0;
            GetWindowThreadProcessId(window, &owner);
            if (owner == processId && IsWindowVisible(window))
                return window;
        }
        if (GetTickCount() - start >= timeoutMs)
            return nullptr;
        Sleep(PollIntervalMs);
    }
}

// Combines two signs: the process waits for input, and the window's thread answers a message.
bool WaitForFirstPaint(HWND window, DWORD timeoutMs) {
    DWORD processId = 0;
    GetWindowThreadProcessId(window, &processId);
    HANDLE process = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_INFORMATION, FALSE, processId);
    if (process == nullptr)
        return false;
    // WaitForInputIdle gives 0 only when the process is idle; a timeout and a failure both give
    // other values.
    const bool idle = WaitForInputIdle(process, timeoutMs) == 0;
    CloseHandle(process);
    // An answer to a sent message comes from the thread's message loop, which it enters
    // only after UpdateWindow has painted.
    DWORD_PTR answer = 0;
    // WM_NULL asks the window to do nothing, so only the fact of an answer counts. It is not sent
    // when the idle wait has failed.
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

bool ExpectedStretch(const unsigned char *bitmap, int width, int height, Pixels *pixels) {
    // Starts all black, which is already the full answer for a null bitmap.
    pixels->assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    if (bitmap == nullptr)
        return true;
    // The packed layout is the header, then 256 table entries of 4 bytes, then the pixels, which
    // therefore start at byte 1064.
    constexpr size_t HeaderBytes = 40;
    constexpr size_t TableBytes = 256 * 4;
    const int sourceWidth = static_cast<int>(ReadLittleU32(bitmap + 4));
    const int sourceHeight = static_cast<int>(ReadLittleU32(bitmap + 8));
    // A width of 5 gives 8 / 4 * 4 = 8 bytes a row, while a width of 4 stays at 4.
    const size_t stride = static_cast<size_t>(sourceWidth + 3) / 4 * 4; // rows padded to 4 bytes
    const unsigned char *table = bitmap + HeaderBytes;
    const unsigned char *stored = table + TableBytes;

    std::vector<int> columns, rows;
    // The measurement also refuses a width or height of zero or less, so a picture stored top row
    // first, with its negative height, gives false here.
    if (ReadLittleU32(bitmap) != HeaderBytes ||
        !MeasureStretch(sourceWidth, sourceHeight, width, height, &columns, &rows))
        return false;
    for (int y = 0; y < height; ++y) {
        // The screen's rows come top first, the picture's and the measured ones bottom first.
        const size_t fromBottom = static_cast<size_t>(height - 1 - y);
        const unsigned char *row = stored + static_cast<size_t>(rows[fromBottom]) * stride;
        uint32_t *out = pixels->data() + static_cast<size_t>(y) * static_cast<size_t>(width);
        for (size_t x = 0; x < static_cast<size_t>(width); ++x) {
            // The pixel byte is an index into the table: 7 leads to the entry at byte 28.
            const unsigned char *quad = table + 4 * row[columns[x]];
            // Table entries are stored blue, green, red and an unused byte; the order is turned to
            // 0x00RRGGBB to match what ReadBlock gives.
            out[x] = static_cast<uint32_t>(quad[2]) << 16 | static_cast<uint32_t>(quad[1]) << 8 |
                     quad[0];
        }
    }
    return true;
}

size_t FirstDifference(const Pixels &a, const Pixels &b, size_t *count) {
    return FirstUncoveredDifference(a, b, std::vector<unsigned char>(), count);
}

bool WaitForExitAndRelease(PROCESS_INFORMATION *started, DWORD timeoutMs, DWORD *exitCode) {
    // Ended with exit code 1 only when it has not ended by itself.
    const ProcessEnd end = WatchUntilEnd(
        started->hProcess, ProcessWatch{timeoutMs, timeoutMs, nullptr, nullptr, 1, nullptr});
    // Comes before the outcome is checked, so both results release started; the caller must not
    // use its handles afterwards.
    CloseStarted(started);
    if (end.outcome != ProcessEnded)
        return false;
    *exitCode = end.exitCode;
    return true;
}

// Remembers the picture of one path at a time. The pointer leads into the loaded file, so the
// caller neither frees nor changes it.
const unsigned char *BuiltInPicture(const char *backdropExe) {
    static char loadedFrom[MAX_PATH];
    static const unsigned char *loaded = nullptr;
    // Paths are compared as text, so another spelling of the same file is loaded again.
    if (loaded != nullptr && strcmp(loadedFrom, backdropExe) == 0)
        return loaded;
    // Loaded as data, the file only has its resources read; none of its code runs.
    HMODULE file = LoadLibraryExA(backdropExe, nullptr, LOAD_LIBRARY_AS_DATAFILE);
    HRSRC found = file != nullptr
                      ? FindResourceA(file, MAKEINTRESOURCEA(BackdropPictureId), RT_BITMAP)
                      : nullptr;
    const unsigned char *picture =
        found != nullptr
            ? static_cast<const unsigned char *>(LockResource(LoadResource(file, found)))
            : nullptr;
    // A path too long for the buffer is not remembered, since a shortened copy would not match
    // later; the picture is still returned.
    if (picture != nullptr && strlen(backdropExe) < sizeof loadedFrom) {
        snprintf(loadedFrom, sizeof loadedFrom, "%s", backdropExe);
        loaded = picture;
    }
    return picture;
}

// Repeats mark, read and compare until nothing differs. On return *seen holds the last successful
// read, and why is filled in on success too.
bool WaitForScreen(const Pixels &expected, int width, int height, DWORD timeoutMs, Pixels *seen,
                   char *why, size_t whySize, HWND uncoveredOf) {
    constexpr DWORD RereadIntervalMs = 50;
    size_t differing = 0, first = 0;
    std::vector<unsigned char> covered;
    const DWORD start = GetTickCount();
    // The check of the time comes at the end, so the screen is read at least once even with a
    // timeout of 0.
    do {
        // Done again for each read, as windows may have moved, opened or closed in between.
        const size_t coveredCount = MarkCoveredPixels(uncoveredOf, width, height, &covered);
        // With each pixel covered nothing would be compared and the screen would pass as equal, so
        // this fails at once. Without a window covered is empty, which must not count as covered
        // whole.
        if (!covered.empty() && coveredCount == covered.size()) {
            snprintf(why, whySize, "other windows cover the whole window");
            return false;
        }
        if (!CaptureScreen(width, height, seen)) {
            snprintf(why, whySize, "the screen cannot be read");
            return false;
        }
        first = FirstUncoveredDifference(*seen, expected, covered, &differing);
        if (differing == 0) {
            snprintf(why, whySize, "the screen shows what is expected");
            return true;
        }
        Sleep(RereadIntervalMs);
    } while (GetTickCount() - start < timeoutMs);
    // Turns the index back into a position: with a width of 1024, index 2053 is column 5 of row 2.
    const int x = static_cast<int>(first % static_cast<size_t>(width));
    const int y = static_cast<int>(first / static_cast<size_t>(width));
    // Both pixels can be shown only if the index lies within both blocks; when one of them is
    // empty, only the two sizes are reported.
    if (first < seen->size() && first < expected.size())
        snprintf(why, whySize,
                 "%lu of %lu pixels differ, the first at (%d, %d): seen %06X, expected %06X",
                 static_cast<unsigned long>(differing), static_cast<unsigned long>(expected.size()),
                 x, y, (*seen)[first], expected[first]);
    else
        snprintf(why, whySize, "%lu pixels seen, %lu expected",
                 static_cast<unsigned long>(seen->size()),
                 static_cast<unsigned long>(expected.size()));
    return false;
}
