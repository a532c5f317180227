// DibColorCount over any packed bitmap: it reads only the header bytes that the bitmap's form
// has, so the header alone gives the count that the whole block gives; the count comes from the
// bit count unless a newer header that holds the colours-used field gives one.
#include "dib_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    DibInput input;
    if (!TakeDibInput(data, size, &input))
        return 0;

    const uint16_t count = DibColorCount(input.header);
    FUZZ_CHECK(DibColorCount(input.whole) == count);
    const bool hasColorsUsed = !input.isCore && input.headerSize >= ColorsUsedPresentSize;
    const uint32_t colorsUsed = hasColorsUsed ? ReadU32(input.whole, 32) : 0;
    if (colorsUsed != 0)
        FUZZ_CHECK(count == static_cast<uint16_t>(colorsUsed));
    else
        FUZZ_CHECK(IsBitCountEntryCount(count));

    FreeDibInput(&input);
    return 0;
}
