// Reads the picture identifier from the command-line tail.
#include "backdrop_logic.h"

namespace {

constexpr char Blank = ' ';

// White space as the standard string-to-integer conversion skips it.
bool IsWhiteSpace(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

} // namespace

namespace {

char Narrowed(char c) {
    return c;
}

// Only digits, signs and white space of 7-bit ASCII make the number; anything else ends it, as
// "?" does. Never through the code page, whose best fit makes "1" of a fullwidth one.
char Narrowed(wchar_t c) {
    constexpr unsigned FirstBeyondAscii = 0x80;
    return static_cast<unsigned>(c) < FirstBeyondAscii ? static_cast<char>(c) : '?';
}

// One rule for both kinds of tail: blanks (code 32 alone) before the word are skipped, and the
// word runs to the next blank or the end, at most WordMaxLength characters.
template <typename Char> void FirstWordOf(const Char *tail, char *word) {
    size_t length = 0;
    if (tail != nullptr) {
        while (*tail == Blank)
            ++tail;
        while (tail[length] != 0 && tail[length] != Blank && length < WordMaxLength) {
            word[length] = Narrowed(tail[length]);
            ++length;
        }
    }
    word[length] = '\0';
}

} // namespace

void FirstWord(const char *tail, char *word) {
    FirstWordOf(tail, word);
}

void FirstWord(const wchar_t *tail, char *word) {
    FirstWordOf(tail, word);
}

uint16_t PictureIdentifier(const char *word) {
    while (IsWhiteSpace(*word))
        ++word;
    const bool negative = *word == '-';
    if (*word == '+' || *word == '-')
        ++word;
    // Unsigned arithmetic wraps modulo 2^32, so the low 16 bits come out exact however
    // long the number, and negation is the two's complement the platform would keep.
    uint32_t value = 0;
    for (; *word >= '0' && *word <= '9'; ++word)
        value = value * 10 + static_cast<uint32_t>(*word - '0');
    if (negative)
        value = 0u - value;
    return static_cast<uint16_t>(value);
}
