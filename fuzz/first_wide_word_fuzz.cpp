// FirstWord over any wide tail (the input's byte pairs as UTF-16 code units): the word is
// terminated within its 256 bytes, holds no blank, and is the tail's first word after its
// leading blanks, whole or cut to its first 255 characters, each beyond 7-bit ASCII as "?".
#include "backdrop_logic.h"

#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const size_t units = size / 2;
    wchar_t *tail = static_cast<wchar_t *>(malloc((units + 1) * sizeof(wchar_t)));
    for (size_t i = 0; i < units; ++i)
        tail[i] = static_cast<wchar_t>(data[2 * i] | (data[2 * i + 1] << 8));
    tail[units] = L'\0';
    char *word = UnwrittenBuffer(WordBufferSize);

    FirstWord(tail, word);
    FUZZ_CHECK(TerminatedWithin(word, WordBufferSize));
    const size_t length = strlen(word);
    size_t start = 0;
    while (tail[start] == L' ')
        ++start;
    for (size_t i = 0; i < length; ++i) {
        const unsigned unit = static_cast<unsigned>(tail[start + i]);
        FUZZ_CHECK(unit != 0 && unit != ' ');
        FUZZ_CHECK(word[i] == (unit < 0x80 ? static_cast<char>(unit) : '?'));
    }
    const wchar_t next = tail[start + length];
    FUZZ_CHECK(next == L'\0' || next == L' ' || length == WordMaxLength);

    free(word);
    free(tail);
    return 0;
}
