// backdrop: covers the whole screen with a picture from its own resources, stretched to the
// screen's size, in a topmost window that takes no input, until another program closes it.
//   backdrop.exe ID    ID: number of the bitmap resource to show (101 is built in)
// Any other ID shows a black screen.
#include <windows.h>

#include "backdrop_platform.h"
#include "common_platform.h"

namespace {

constexpr char BackdropClassName[] = "TavrinClass";
constexpr char BackdropTitle[] = "Tavrin";
constexpr int WindowExtraBytes = 30; // reserved with each window, never used
constexpr DWORD BackdropStyle = WS_POPUP | WS_VISIBLE | WS_DISABLED | WS_CLIPSIBLINGS | WS_MAXIMIZE;
static_assert(BackdropStyle == 0x9D000000, "the backdrop window's style");
constexpr LRESULT PaintDone = 1; // what WM_PAINT answers

// Set once during start-up, read by the painting, kept until the process ends.
const unsigned char *picture; // the packed bitmap inside the loaded resource, or nullptr
size_t pictureSize;           // the bytes of its resource
HPALETTE palette;             // made from the picture, or nullptr

const unsigned char *LoadBackdropPicture(WORD identifier, size_t *size);
LRESULT CALLBACK BackdropWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
void PaintBackdrop(HWND hwnd);
void CoverTheScreen(HWND hwnd);

} // namespace

// The tail comes from the command line itself, not from the start-up code, which takes every
// byte of 0x80 or more in an unquoted program path for a blank; and from the wide command line
// where the ANSI one misspells it, as it does where the program's path holds a letter that the
// code page turns into a quote or a blank.
int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int showCommand) {
    const char *tail = CommandLineTail(GetCommandLineA());
    const wchar_t *wideTail = CommandLineTail(GetCommandLineW());
    char word[WordBufferSize] = {};

    WNDCLASSA windowClass = {};
    windowClass.style = CS_DBLCLKS;
    windowClass.lpfnWndProc = BackdropWndProc;
    windowClass.cbWndExtra = WindowExtraBytes;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    windowClass.lpszClassName = BackdropClassName;
    RegisterClassA(&windowClass);

    const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    const int screenHeight = GetSystemMetrics(SM_CYSCREEN);

    if (ArgumentWayOf(tail, wideTail) == ArgumentByWide)
        FirstWord(wideTail, word);
    else
        FirstWord(tail, word);
    picture = LoadBackdropPicture(PictureIdentifier(word), &pictureSize);
    palette = BuildDibPalette(picture);

    // WM_CREATE makes the window topmost before this returns.
    HWND window = CreateWindowExA(0, BackdropClassName, BackdropTitle, BackdropStyle, CW_USEDEFAULT,
                                  CW_USEDEFAULT, // a popup placed by default: 0, 0
                                  screenWidth, screenHeight, nullptr, nullptr, instance, nullptr);
    if (window == nullptr)
        return 0; // nothing to show, and nothing could ever tell the loop to end
    ShowWindow(window, showCommand);
    UpdateWindow(window);

    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) != 0) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    return 0;
}

namespace {

// The bitmap resource of the program's own file, used in place, and its size; nullptr when
// there is none, or when its numbers would place a part of the picture outside the resource,
// which then shows black as a missing one does.
const unsigned char *LoadBackdropPicture(WORD identifier, size_t *size) {
    *size = 0;
    HRSRC found = FindResourceA(nullptr, MAKEINTRESOURCEA(identifier), RT_BITMAP);
    if (found == nullptr)
        return nullptr;
    const unsigned char *bitmap =
        static_cast<const unsigned char *>(LockResource(LoadResource(nullptr, found)));
    const DWORD bytes = SizeofResource(nullptr, found);
    if (!DibFitsInBlock(bitmap, bytes))
        return nullptr;
    *size = bytes;
    return bitmap;
}

// Stretches the picture over the whole screen; the class brush has already made it black.
void PaintBackdrop(HWND hwnd) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(hwnd, &paint);
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    const int screenHeight = GetSystemMetrics(SM_CYSCREEN);

    HPALETTE earlier = nullptr;
    if (palette != nullptr) {
        earlier = SelectPalette(dc, palette, FALSE);
        RealizePalette(dc);
    }
    const unsigned char *pixels = DibPixelData(picture, pictureSize);
    if (pixels != nullptr) {
        const int pictureWidth = static_cast<int16_t>(DibSourceWidth(picture));
        const int pictureHeight = static_cast<int16_t>(DibSourceHeight(picture));
        SetStretchBltMode(dc, COLORONCOLOR);
        StretchDIBits(dc, 0, 0, screenWidth, screenHeight, 0, 0, pictureWidth, pictureHeight,
                      pixels, reinterpret_cast<const BITMAPINFO *>(picture), DIB_RGB_COLORS,
                      SRCCOPY);
    }
    if (palette != nullptr)
        SelectPalette(dc, earlier, FALSE);
    EndPaint(hwnd, &paint);
}

// After a change of the display's mode: the window takes the screen's new size, staying
// topmost, and is painted anew, so that the picture is stretched to that size; a smaller
// window would otherwise keep its old picture, and a larger one show it only in the new part.
void CoverTheScreen(HWND hwnd) {
    SetWindowPos(hwnd, HWND_TOPMOST, 0, 0, GetSystemMetrics(SM_CXSCREEN),
                 GetSystemMetrics(SM_CYSCREEN), SWP_NOACTIVATE);
    InvalidateRect(hwnd, nullptr, TRUE);
}

LRESULT CALLBACK BackdropWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE:
        SetWindowPos(hwnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        return 0;
    case WM_PAINT:
        PaintBackdrop(hwnd);
        return PaintDone;
    case WM_DISPLAYCHANGE:
        CoverTheScreen(hwnd);
        return 0;
    case WM_CLOSE: // not destroyed first: the window goes with the process
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
}

} // namespace
