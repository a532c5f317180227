// Finds the account file's name in the command-line tail.
#include "applier_logic.h"

namespace {

// One rule for both kinds of tail.
template <typename Char> const Char *NameInTail(const Char *tail, Char *buffer) {
    if (tail == nullptr || tail[0] == 0)
        return nullptr;
    if (tail[0] != '"')
        return tail; // the whole tail, unchanged, trailing blanks included

    // A quoted name runs to the next quote, or to the end of the tail when there is none,
    // as the platform reads a quoted first argument.
    const Char *start = tail + 1;
    size_t length = 0;
    while (start[length] != 0 && start[length] != '"') {
        if (length == TextMaxLength)
            return nullptr; // refused rather than cut to a different name
        buffer[length] = start[length];
        ++length;
    }
    buffer[length] = 0;
    return length > 0 ? buffer : nullptr;
}

} // namespace

const char *AccountFileName(const char *tail, char *buffer) {
    return NameInTail(tail, buffer);
}

const wchar_t *AccountFileName(const wchar_t *tail, wchar_t *buffer) {
    return NameInTail(tail, buffer);
}
