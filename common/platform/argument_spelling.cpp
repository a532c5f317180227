// Compares the ANSI spelling of a program's argument with its wide one.
#include <windows.h>

#include "common_platform.h"

namespace {

// Room for the longest path that a program can be started from on a system without long-path
// support, MAX_PATH characters with the NUL; every ANSI byte gives at most one wide character.
constexpr size_t WidenedArgumentSize = 260;

} // namespace

bool WidenAnsi(const char *text, wchar_t *wide, size_t size) {
    return MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, text, -1, wide,
                               static_cast<int>(size)) > 0;
}

ArgumentWay ArgumentWayOf(const char *ansi, const wchar_t *wide) {
    wchar_t widened[WidenedArgumentSize];
    const bool converted = ansi != nullptr && WidenAnsi(ansi, widened, WidenedArgumentSize);
    return ChooseArgumentWay(ansi != nullptr, converted ? widened : nullptr, wide);
}
