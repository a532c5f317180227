// Finds the command-line tail that both programs take their argument from.
#include "command_tail.h"

namespace {

constexpr unsigned char Quote = '"';
constexpr unsigned char Blank = ' ';

unsigned char CodeAt(const char *p) {
    return static_cast<unsigned char>(*p);
}

} // namespace

const char *CommandLineTail(const char *commandLine) {
    if (commandLine == nullptr)
        return nullptr;
    const char *p = commandLine;
    if (CodeAt(p) == Quote) {
        ++p;
        while (*p != '\0' && CodeAt(p) != Quote)
            ++p;
        if (CodeAt(p) == Quote)
            ++p;
    } else {
        while (CodeAt(p) > Blank)
            ++p;
    }
    while (*p != '\0' && CodeAt(p) <= Blank)
        ++p;
    return p;
}
