// The least a reader of the account file does: open it shared in text mode and read it in
// 255-character pieces to its end. The benchmark's yardstick for acctapply's reading. Like
// acctapply, which shows its boxes through user32 linked as usual, it imports user32, so that
// both pay its loading at start.
#include <windows.h>

#include <share.h>
#include <stdio.h>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR tail, int) {
    FILE *file = _fsopen(tail, "rt", _SH_DENYNO);
    if (file == nullptr) {
        MessageBoxA(nullptr, "no file", "error", MB_OK);
        return 1;
    }
    char piece[256];
    while (!feof(file)) {
        if (fgets(piece, sizeof piece, file) == nullptr && ferror(file))
            break;
    }
    fclose(file);
    return 0;
}
