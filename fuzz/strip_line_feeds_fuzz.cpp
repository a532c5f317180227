// StripLineFeeds over any piece: what is left is the piece's beginning and does not end in an
// LF, what went consists of LFs alone, and nothing behind the piece's NUL changes. Together
// these leave only one result, without repeating how it is found.
#include "applier_logic.h"

#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    char *piece = CopyAsString(data, size);
    const size_t length = strlen(piece);

    StripLineFeeds(piece);
    const size_t kept = strlen(piece);
    FUZZ_CHECK(kept <= length);
    FUZZ_CHECK(memcmp(piece, data, kept) == 0);
    FUZZ_CHECK(kept == 0 || piece[kept - 1] != '\n');
    for (size_t i = kept; i < length; ++i)
        FUZZ_CHECK(data[i] == '\n');
    if (length < size) // what stands behind the piece's NUL stays as it was
        FUZZ_CHECK(memcmp(piece + length + 1, data + length + 1, size - length - 1) == 0);

    free(piece);
    return 0;
}
