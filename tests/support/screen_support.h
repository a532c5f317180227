// What the backdrop tests, the demo helper and the benchmark share: Wine virtual desktops of
// a chosen size, starting a program on one, waiting for its window, reading the screen, and
// the picture that a stretched packed bitmap should leave there.
#pragma once

#include <windows.h>

#include <stddef.h>
#include <stdint.h>
#include <vector>

// from screen_support.cpp

// Screen colours are compared as 0x00RRGGBB.
typedef std::vector<uint32_t> Pixels; // top row first

// Whether desktops of any size can be had (Wine's virtual desktops); otherwise why not, for a
// test to skip with. Windows makes every desktop the size of the screen, and shows and reads
// only the one the user sees.
bool DesktopsOfAnySize(const char **whyNot);

// The screen's own size: the display's current mode; under Wine the X screen's, the largest
// mode it lists (its current and its registry mode may be a virtual desktop's). False when the
// platform does not say.
bool ScreenModeSize(int *width, int *height);

// Whether a desktop of width x height can be shown whole on this screen; otherwise why not, for
// a test to skip with (Wine shows a larger one cut to the screen, and reads the rest as black).
// Asked on the desktop's thread once the desktop has given the process its size: Wine keeps the
// screen size that a process saw first, and this asks the display.
bool DesktopFitsTheScreen(int width, int height, char *whyNot, size_t whySize);

// Wine gives new processes the size of the last virtual desktop that it made as the screen's
// (GetSystemMetrics, the screen's device context), not the screen's own. This sets the
// screen's own mode again, so that this process and those it starts get the screen's size;
// only under Wine, and only when the two differ. False when they still differ, with why.
bool ScreenSizeIsTheScreens(char *why, size_t whySize);

// Runs body(desktopName) on a new thread that uses a Wine virtual desktop of width x height, so
// that the thread's screen metrics, window searches and screen reads are that desktop's.
// Returns false when the desktop cannot be had (body then does not run); nothing is written
// to the registry where DesktopsOfAnySize says no.
bool RunOnDesktop(int width, int height, void (*body)(const char *desktopName, void *context),
                  void *context);

// Starts "program" tail on the desktop (nullptr: the caller's). Caller closes the handles.
bool StartProgram(const char *program, const char *tail, const char *desktop,
                  PROCESS_INFORMATION *started);

// Starts the command line as it stands, the program found from it as the platform parses it
// (CreateProcessA with no application name), on the desktop (nullptr: the caller's).
bool StartCommandLine(const char *commandLine, const char *desktop, PROCESS_INFORMATION *started);

// A visible top-level window of the class and title on the caller's desktop, or nullptr when
// none shows within timeoutMs.
HWND WaitForVisibleWindow(const char *className, const char *title, DWORD timeoutMs);

// The same, for a window of the process only: on a desktop where other programs run, another
// window of that class and title is not the one the test started.
HWND WaitForWindowOfProcess(DWORD processId, const char *className, const char *title,
                            DWORD timeoutMs);

// Waits until the window's thread has gone idle in its message loop, so its first paint has
// been drawn; false when it does not within timeoutMs.
bool WaitForFirstPaint(HWND window, DWORD timeoutMs);

// The top-left width x height pixels of the screen; false when they cannot be read.
bool CaptureScreen(int width, int height, Pixels *pixels);

// What StretchDIBits in COLORONCOLOR mode leaves on a width x height screen from an 8-bit
// packed bitmap with a 40-byte header and 256 colours (all black for nullptr): each screen
// pixel the table colour of the picture's pixel that the platform's nearest-neighbour
// stretch picks for it, the platform's rounding measured on a probe picture of the same size.
// False when that measurement fails.
bool ExpectedStretch(const unsigned char *bitmap, int width, int height, Pixels *pixels);

// Index of the first pixel where a and b differ (a.size() when none) and how many differ.
size_t FirstDifference(const Pixels &a, const Pixels &b, size_t *count);

// Waits until the process ends within timeoutMs and gives its exit code, then ends the
// process (exit code 1) if it still runs and closes both handles of started; false, the exit
// code left as it was, when it did not end by itself within timeoutMs.
bool WaitForExitAndRelease(PROCESS_INFORMATION *started, DWORD timeoutMs, DWORD *exitCode);

// The packed bitmap (40-byte header, colour table, pixels) that the backdrop program at path
// carries as its built-in picture, read from the file loaded as data; nullptr when there is
// none. The file stays loaded, so later calls with the same path give the same bytes at once.
const unsigned char *BuiltInPicture(const char *backdropExe);

// Reads the top-left width x height pixels of the screen into *seen until they equal expected
// or timeoutMs have passed. False when they do not, with what differs in why: "N of M pixels
// differ, the first at (x, y): seen RRGGBB, expected RRGGBB", or that the screen cannot be read.
// With a window, only the pixels that no visible window above it in the z-order covers are
// compared (on a desktop with a taskbar or other topmost windows); false when it is covered
// whole.
bool WaitForScreen(const Pixels &expected, int width, int height, DWORD timeoutMs, Pixels *seen,
                   char *why, size_t whySize, HWND uncoveredOf = nullptr);
