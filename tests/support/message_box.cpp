// Finding, reading and confirming another process's message box.
#include "message_box.h"

namespace {

bool IsDialogBox(HWND window) {
    char className[16];
    return IsWindowVisible(window) && GetClassNameA(window, className, sizeof className) &&
           lstrcmpA(className, "#32770") == 0;
}

struct BoxSearch {
    DWORD processId;
    HWND box;
};

BOOL CALLBACK FindBoxOfSearchedProcess(HWND window, LPARAM param) {
    BoxSearch *search = reinterpret_cast<BoxSearch *>(param);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner == search->processId && IsDialogBox(window)) {
        search->box = window;
        return FALSE;
    }
    return TRUE;
}

// The box's message is its static control with text (the icon's has none): reading one
// character tells.
BOOL CALLBACK FindTextControlOfBox(HWND child, LPARAM param) {
    char className[16];
    wchar_t first[2];
    if (GetClassNameA(child, className, sizeof className) && lstrcmpiA(className, "Static") == 0 &&
        GetWindowTextW(child, first, 2) > 0) {
        *reinterpret_cast<HWND *>(param) = child;
        return FALSE;
    }
    return TRUE;
}

HWND TextControlOfBox(HWND box) {
    HWND control = nullptr;
    EnumChildWindows(box, FindTextControlOfBox, reinterpret_cast<LPARAM>(&control));
    return control;
}

std::string WindowTextA(HWND window) {
    char buffer[2048];
    int length = GetWindowTextA(window, buffer, sizeof buffer);
    return std::string(buffer, length > 0 ? static_cast<size_t>(length) : 0);
}

std::wstring WindowTextW(HWND window) {
    wchar_t buffer[2048];
    int length = GetWindowTextW(window, buffer, 2048);
    return std::wstring(buffer, length > 0 ? static_cast<size_t>(length) : 0);
}

} // namespace

HWND FindBoxOfProcess(DWORD processId) {
    BoxSearch search{processId, nullptr};
    EnumWindows(FindBoxOfSearchedProcess, reinterpret_cast<LPARAM>(&search));
    return search.box;
}

HWND FindBoxByCaption(const char *caption) {
    HWND box = FindWindowA("#32770", caption);
    return box != nullptr && IsDialogBox(box) ? box : nullptr;
}

std::string BoxText(HWND box) {
    return WindowTextA(TextControlOfBox(box));
}

void PressOk(HWND box) {
    PostMessageA(GetDlgItem(box, IDOK), BM_CLICK, 0, 0);
}

std::wstring BoxCaptionW(HWND box) {
    return WindowTextW(box);
}

std::wstring BoxTextW(HWND box) {
    return WindowTextW(TextControlOfBox(box));
}
