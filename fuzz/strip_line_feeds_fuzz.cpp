// StripLineFeeds over any piece: every LF at its end goes, nothing else changes.
#include "applier_logic.h"

#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    char *piece = CopyAsString(data, size);
    const size_t length = strlen(piece);
    size_t kept = length;
    while (kept > 0 && piece[kept - 1] == '\n')
        --kept;

    StripLineFeeds(piece);
    FUZZ_CHECK(strlen(piece) == kept);
    FUZZ_CHECK(memcmp(piece, data, kept) == 0);
    if (length < size) // what stands behind the piece's NUL stays as it was
        FUZZ_CHECK(memcmp(piece + length + 1, data + length + 1, size - length - 1) == 0);

    free(piece);
    return 0;
}
