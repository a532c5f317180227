// Finds the command-line tail that both programs take their argument from.
#include "common_logic.h"

namespace {

constexpr unsigned Quote = '"';
constexpr unsigned Blank = ' ';

unsigned CodeAt(const char *p) {
    return static_cast<unsigned char>(*p);
}

unsigned CodeAt(const wchar_t *p) {
    return static_cast<unsigned>(*p);
}

// One rule for both kinds of command line.
template <typename Char> const Char *TailOf(const Char *commandLine) {
    if (commandLine == nullptr)
        return nullptr;
    const Char *p = commandLine;
    if (CodeAt(p) == Quote) {
        ++p;
        while (*p != 0 && CodeAt(p) != Quote)
            ++p;
        if (CodeAt(p) == Quote)
            ++p;
    } else {
        while (CodeAt(p) > Blank)
            ++p;
    }
    while (*p != 0 && CodeAt(p) <= Blank)
        ++p;
    return p;
}

} // namespace

const char *CommandLineTail(const char *commandLine) {
    return TailOf(commandLine);
}

const wchar_t *CommandLineTail(const wchar_t *commandLine) {
    return TailOf(commandLine);
}
