// PictureIdentifier over any word: the low 16 bits of the number that the standard
// string-to-integer rules read (leading white space, an optional sign, decimal digits), however
// many digits it has; the same as strtoll gives wherever that can hold the number.
#include "backdrop_logic.h"

#include "fuzz_support.h"

#include <ctype.h>

namespace {

// The number's value modulo 2^16, digit by digit.
uint16_t LowBitsOfNumber(const char *word) {
    while (isspace(static_cast<unsigned char>(*word)))
        ++word;
    const bool negative = *word == '-';
    if (*word == '+' || *word == '-')
        ++word;
    uint32_t value = 0;
    for (; isdigit(static_cast<unsigned char>(*word)); ++word)
        value = (value * 10 + static_cast<uint32_t>(*word - '0')) % 65536;
    return static_cast<uint16_t>(negative ? (65536 - value) % 65536 : value);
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
