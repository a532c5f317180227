// Finds the account file's name in the command-line tail, and decides which of its two
// spellings the file is opened by.
#include "applier_logic.h"

#include <wchar.h>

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

FileNameWay ChooseFileNameWay(bool ansiNamed, const wchar_t *ansiWidened, const wchar_t *wideName) {
    // Without a wide name the ANSI one is all there is. A name refused for its length in ANSI
    // bytes, though, may still fit in wide characters: a character of the code page can take
    // two bytes or more.
    if (wideName == nullptr)
        return ansiNamed ? FileByAnsiName : NoFileName;
    // A name that the code page cannot spell comes in the ANSI command line as "?" or a
    // look-alike letter, which names no file or, worse, another one.
    if (ansiWidened != nullptr && wcscmp(ansiWidened, wideName) == 0)
        return FileByAnsiName;
    return FileByWideName;
}
