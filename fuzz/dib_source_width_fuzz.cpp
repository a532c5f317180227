// DibSourceWidth over any packed bitmap: the 16-bit value at offset 4 in either form, read from
// the header alone as from the whole block.
#include "dib_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    DibInput input;
    if (!TakeDibInput(data, size, &input))
        return 0;

    const uint16_t width = DibSourceWidth(input.header);
    FUZZ_CHECK(DibSourceWidth(input.whole) == width);
    FUZZ_CHECK(width == ReadU16(input.whole, 4));

    FreeDibInput(&input);
    return 0;
}
