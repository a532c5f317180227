// The palette entries of any packed bitmap: DibPaletteEntryCount reads only the header, and
// gives entries only for a 40-byte header; FillDibPaletteEntries, given the header and exactly
// the colour table that DibColorCount counts, writes exactly that many entries, each the
// table's red, green and blue with flags 0, or for a 24-bit picture without a table the
// 256-colour spread, and reads nothing behind the table.
#include "dib_fuzz.h"

namespace {

constexpr size_t QuadSize = 4;
constexpr size_t EntrySize = 4;

void CheckEntries(const unsigned char *bitmap, uint16_t count, uint16_t tableEntries) {
    unsigned char *entries = reinterpret_cast<unsigned char *>(UnwrittenBuffer(EntrySize * count));
    FillDibPaletteEntries(bitmap, entries);
    for (size_t i = 0; i < count; ++i) {
        const unsigned char *entry = entries + EntrySize * i;
        if (tableEntries != 0) {
            const unsigned char *quad = bitmap + InfoHeaderSize + QuadSize * i;
            FUZZ_CHECK(entry[0] == quad[2] && entry[1] == quad[1] && entry[2] == quad[0]);
        } else {
            FUZZ_CHECK(entry[0] == 32 * (i % 8) && entry[1] == 32 * ((i / 8) % 8) &&
                       entry[2] == 64 * (i / 64));
        }
        FUZZ_CHECK(entry[3] == 0);
    }
    free(entries);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    DibInput input;
    if (!TakeDibInput(data, size, &input))
        return 0;

    const uint16_t count = DibPaletteEntryCount(input.header);
    FUZZ_CHECK(DibPaletteEntryCount(input.whole) == count);
    if (input.headerSize != InfoHeaderSize) {
        FUZZ_CHECK(count == 0);
    } else {
        const uint16_t tableEntries = DibColorCount(input.header);
        if (tableEntries != 0)
            FUZZ_CHECK(count == tableEntries);
        else
            FUZZ_CHECK(count == (DibBitCount(input) == 24 ? 256 : 0));

        // The header and its colour table alone, when the input holds them.
        const size_t tableEnd = InfoHeaderSize + QuadSize * tableEntries;
        if (count != 0 && tableEnd <= size) {
            unsigned char *table = CopyBytes(data, tableEnd);
            CheckEntries(table, count, tableEntries);
            free(table);
        }
    }
    if (count == 0)
        FillDibPaletteEntries(input.whole, nullptr); // writes nothing

    FreeDibInput(&input);
    return 0;
}
