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

// The box's message is its static control with text (the icon's has none).
BOOL CALLBACK FindTextOfBox(HWND child, LPARAM param) {
    std::string *text = reinterpret_cast<std::string *>(param);
    char className[16];
    char buffer[2048];
    if (GetClassNameA(child, className, sizeof className) && lstrcmpiA(className, "Static") == 0 &&
        GetWindowTextA(child, buffer, sizeof buffer) > 0) {
        *text = buffer;
        return FALSE;
    }
    return TRUE;
}

// ...the same, read as Unicode text.
BOOL CALLBACK FindWideTextOfBox(HWND child, LPARAM param) {
    std::wstring *text = reinterpret_cast<std::wstring *>(param);
    wchar_t className[16];
    wchar_t buffer[2048];
    if (GetClassNameW(child, className, 16) && lstrcmpiW(className, L"Static") == 0 &&
        GetWindowTextW(child, buffer, 2048) > 0) {
        *text = buffer;
        return FALSE;
    }
    return TRUE;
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
    std::string text;
    EnumChildWindows(box, FindTextOfBox, reinterpret_cast<LPARAM>(&text));
    return text;
}

void PressOk(HWND box) {
    PostMessageA(GetDlgItem(box, IDOK), BM_CLICK, 0, 0);
}

std::wstring BoxCaptionW(HWND box) {
    wchar_t buffer[1024];
    int length = GetWindowTextW(box, buffer, 1024);
    return std::wstring(buffer, length > 0 ? static_cast<size_t>(length) : 0);
}

std::wstring BoxTextW(HWND box) {
    std::wstring text;
    EnumChildWindows(box, FindWideTextOfBox, reinterpret_cast<LPARAM>(&text));
    return text;
}
