// DibPixelOffset over any packed bitmap: it reads only the header bytes that the bitmap's form
// has, so the header alone gives the pixels' offset that the whole block gives; the pixels
// start behind the header and a colour table of whole entries, 3 bytes each in the older form,
// 4 in the newer (the three colour masks behind a 40-byte header are 12 bytes), and the table
// holds at least the entries that DibColorCount counts. Counted in 64 bits, the offset wraps
// for no field, also where size_t and pointers have 32.
#include "dib_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    DibInput input;
    if (!TakeDibInput(data, size, &input))
        return 0;

    const uint64_t offset = DibPixelOffset(input.header);
    FUZZ_CHECK(DibPixelOffset(input.whole) == offset);
    FUZZ_CHECK(offset >= input.headerSize);
    const uint64_t tableBytes = offset - input.headerSize;
    const uint64_t entrySize = input.isCore ? 3 : 4;
    FUZZ_CHECK(tableBytes % entrySize == 0);
    FUZZ_CHECK(tableBytes >= entrySize * DibColorCount(input.header));
    FUZZ_CHECK(tableBytes <= entrySize * UINT32_MAX + 12);
    if (input.isCore || input.headerSize < ColorsUsedPresentSize)
        FUZZ_CHECK(IsBitCountEntryCount(static_cast<uint32_t>(tableBytes / entrySize)));

    FreeDibInput(&input);
    return 0;
}
