// Whether a double click started the kit, told by the console that the run has.
#include "console_pause.h"

#include <windows.h>

namespace {

// Input or output that is a console, not a file or a pipe.
bool IsConsole(DWORD which) {
    DWORD mode = 0;
    const HANDLE handle = GetStdHandle(which);
    return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode);
}

} // namespace

bool ConsoleMadeForThisRunAlone() {
    DWORD processes[4];
    const DWORD attached = GetConsoleProcessList(processes, 4);
    return attached == 2 && IsConsole(STD_INPUT_HANDLE) && IsConsole(STD_OUTPUT_HANDLE);
}
