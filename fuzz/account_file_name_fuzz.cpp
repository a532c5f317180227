// AccountFileName over any tail: the whole tail when it is not quoted; a quoted name copied
// whole and terminated inside the 256-byte buffer, or refused when empty or too long.
#include "applier_logic.h"

#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    char *tail = CopyAsString(data, size);
    char *buffer = UnwrittenBuffer(TextBufferSize);

    const char *name = AccountFileName(tail, buffer);
    if (tail[0] == '\0') {
        FUZZ_CHECK(name == nullptr);
    } else if (tail[0] != '"') {
        FUZZ_CHECK(name == tail);
    } else {
        // The name runs to the next quote, or to the end of an unclosed one.
        const size_t quoted = strcspn(tail + 1, "\"");
        if (quoted == 0 || quoted > TextMaxLength) {
            FUZZ_CHECK(name == nullptr);
        } else {
            FUZZ_CHECK(name == buffer);
            FUZZ_CHECK(TerminatedWithin(buffer, TextBufferSize));
            FUZZ_CHECK(strlen(buffer) == quoted);
            FUZZ_CHECK(memcmp(buffer, tail + 1, quoted) == 0);
        }
    }

    free(buffer);
    free(tail);
    return 0;
}
