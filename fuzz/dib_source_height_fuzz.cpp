// DibSourceHeight over any packed bitmap: the 16-bit value at offset 6 in the older form and at
// offset 8 (the low half of the height) in the newer, read from the header alone as from the
// whole block.
#include "dib_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    DibInput input;
    if (!TakeDibInput(data, size, &input))
        return 0;

    const uint16_t height = DibSourceHeight(input.header);
    FUZZ_CHECK(DibSourceHeight(input.whole) == height);
    FUZZ_CHECK(height == ReadU16(input.whole, input.isCore ? 6 : 8));

    FreeDibInput(&input);
    return 0;
}
