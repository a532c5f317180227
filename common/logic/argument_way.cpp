// Decides which of the two command lines a program takes its argument from.
#include "common_logic.h"

#include <wchar.h>

ArgumentWay ChooseArgumentWay(bool ansiGiven, const wchar_t *ansiWidened, const wchar_t *wide) {
    // Without a wide argument the ANSI one is all there is. One refused for its length in ANSI
    // bytes, though, may still fit in wide characters: a character of the code page can take
    // two bytes or more.
    if (wide == nullptr)
        return ansiGiven ? ArgumentByAnsi : NoArgument;
    // What the code page cannot spell comes in the ANSI command line as "?" or a look-alike
    // letter, which names no file or, worse, another one; a look-alike quote or blank in the
    // program's own path even moves where the argument starts.
    if (ansiWidened != nullptr && wcscmp(ansiWidened, wide) == 0)
        return ArgumentByAnsi;
    return ArgumentByWide;
}
