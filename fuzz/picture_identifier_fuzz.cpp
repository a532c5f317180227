// PictureIdentifier over any word: the low 16 bits of the number that the standard
// string-to-integer rules read (leading white space, an optional sign, decimal digits), however
// many digits it has, as strtoll reads them from its last 16 digits; the same as strtoll gives
// for the whole word wherever that can hold the number.
#include "backdrop_logic.h"

#include "fuzz_support.h"

#include <ctype.h>

namespace {

// The number's value modulo 2^16 read by strtoll from its sign and its last 16 digits at
// most: 10^16 is a multiple of 2^16, so the digits before them add nothing to the low 16 bits.
uint16_t LowBitsOfNumber(const char *word) {
    while (isspace(static_cast<unsigned char>(*word)))
        ++word;
    const char *sign = word;
    if (*word == '+' || *word == '-')
        ++word;
    const size_t digits = strspn(word, "0123456789");
    const size_t last = digits < 16 ? digits : 16;
    char shortened[1 + 16 + 1];
    size_t at = 0;
    if (sign != word)
        shortened[at++] = *sign;
    memcpy(shortened + at, word + digits - last, last);
    shortened[at + last] = '\0';
    return static_cast<uint16_t>(strtoll(shortened, nullptr, 10));
}

// Whether the number has few enough digits for strtoll to hold it.
bool FitsLongLong(const char *word) {
    const char *p = word;
    while (isspace(static_cast<unsigned char>(*p)))
        ++p;
    if (*p == '+' || *p == '-')
        ++p;
    while (*p == '0')
        ++p;
    return strspn(p, "0123456789") <= 18;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    char *word = CopyAsString(data, size);

    const uint16_t identifier = PictureIdentifier(word);
    FUZZ_CHECK(identifier == LowBitsOfNumber(word));
    if (FitsLongLong(word))
        FUZZ_CHECK(identifier == static_cast<uint16_t>(strtoll(word, nullptr, 10)));

    free(word);
    return 0;
}
