// FirstWord over any tail: the word is terminated within its 256 bytes, holds no blank, and is
// the tail's first word after its leading blanks, whole or cut to its first 255 characters.
#include "backdrop_logic.h"

#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    char *tail = CopyAsString(data, size);
    char *word = UnwrittenBuffer(WordBufferSize);

    FirstWord(tail, word);
    FUZZ_CHECK(TerminatedWithin(word, WordBufferSize));
    const size_t length = strlen(word);
    const size_t start = strspn(tail, " ");
    FUZZ_CHECK(memchr(word, ' ', length) == nullptr);
    FUZZ_CHECK(memcmp(word, tail + start, length) == 0);
    const char next = tail[start + length];
    FUZZ_CHECK(next == '\0' || next == ' ' || length == WordMaxLength);

    free(word);
    free(tail);
    return 0;
}
