// The applier's ways into the registry and onto the screen.
#include <windows.h>

#include "applier.h"

int SetRegistryString(HKEY root, const char *keyPath, const char *valueName, const char *text) {
    char data[TextBufferSize];
    size_t length = 0;
    for (; text[length] != '\0'; ++length) {
        if (length == TextMaxLength)
            return 0; // longer than the buffer: refused, nothing stored
        data[length] = text[length];
    }
    data[length] = '\0';

    HKEY key;
    char noClass[] = "";
    if (RegCreateKeyExA(root, keyPath, 0, noClass, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr,
                        &key, nullptr) != ERROR_SUCCESS)
        return 0;
    LONG stored = RegSetValueExA(key, valueName, 0, REG_SZ, reinterpret_cast<const BYTE *>(data),
                                 static_cast<DWORD>(length) + 1);
    RegCloseKey(key);
    return stored == ERROR_SUCCESS ? 1 : 0;
}

void ShowMessage(const wchar_t *text, const wchar_t *caption) {
    // The window code is loaded only for a box: a run that shows none, such as one over a
    // large file without a user name, never pays for it. user32.dll is one of the system's
    // known DLLs, always taken from the system folder.
    HMODULE user32 = LoadLibraryA("user32.dll");
    if (user32 == nullptr)
        return;
    typedef int(WINAPI * MessageBoxWProc)(HWND, LPCWSTR, LPCWSTR, UINT);
    MessageBoxWProc messageBox = reinterpret_cast<MessageBoxWProc>(
        reinterpret_cast<void (*)()>(GetProcAddress(user32, "MessageBoxW")));
    if (messageBox != nullptr)
        messageBox(nullptr, text, caption, MB_OK);
    FreeLibrary(user32);
}
