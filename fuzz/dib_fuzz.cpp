// The packed-bitmap functions over any input, one check after another, each as it is described
// above its function; the input laid out as dib_fuzz.h says.
#include "dib_fuzz.h"

namespace {

// DibColorCount over any packed bitmap: it reads only the header bytes that the bitmap's form
// has, so the header alone gives the count that the whole block gives; the count comes from the
// bit count unless a newer header that holds the colours-used field gives one.
void CheckColorCount(const DibInput &input) {
    const uint16_t count = DibColorCount(input.header);
    FUZZ_CHECK(DibColorCount(input.whole) == count);
    const bool hasColorsUsed = !input.isCore && input.headerSize >= ColorsUsedPresentSize;
    const uint32_t colorsUsed = hasColorsUsed ? ReadU32(input.whole, 32) : 0;
    if (colorsUsed != 0)
        FUZZ_CHECK(count == static_cast<uint16_t>(colorsUsed));
    else
        FUZZ_CHECK(IsBitCountEntryCount(count));
}

// DibPixelOffset over any packed bitmap: it reads only the header bytes that the bitmap's form
// has, so the header alone gives the pixels' offset that the whole block gives; the pixels
// start behind the header and a colour table of whole entries, 3 bytes each in the older form,
// 4 in the newer (the three colour masks behind a 40-byte header are 12 bytes), and the table
// holds at least the entries that DibColorCount counts. Counted in 64 bits, the offset wraps
// for no field, also where size_t and pointers have 32.
void CheckPixelOffset(const DibInput &input) {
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
}

void WriteU16(unsigned char *p, size_t offset, uint32_t value) {
    p[offset] = static_cast<unsigned char>(value);
    p[offset + 1] = static_cast<unsigned char>(value >> 8);
}
void WriteU32(unsigned char *p, size_t offset, uint32_t value) {
    WriteU16(p, offset, value);
    WriteU16(p, offset + 2, value >> 16);
}

// DibSourceWidth and DibSourceHeight as a round trip: a header laid out here, in the older form
// (16-bit width and height) or a newer one of 16 to 124 bytes (32-bit width and height), with
// the input's bytes around them, in a heap block of exactly its size, gives back the low 16 bits
// of the width and the height that were written. Input: a byte that picks the form, then the
// width and the height (32 bits each, little-endian) and the other header bytes.
void CheckSourceSize(const uint8_t *data, size_t size) {
    if (size < 9)
        return;
    const bool isCore = (data[0] & 1) != 0;
    const size_t headerSize = isCore ? CoreHeaderSize : ShortestInfoHeaderSize + data[0] % 109;
    const uint32_t width = ReadU32(data, 1);
    const uint32_t height = ReadU32(data, 5);
    unsigned char *header = static_cast<unsigned char *>(malloc(headerSize));
    for (size_t i = 0; i < headerSize; ++i)
        header[i] = 9 + i < size ? data[9 + i] : 0xA5;
    WriteU32(header, 0, static_cast<uint32_t>(headerSize));
    if (isCore) {
        WriteU16(header, 4, width);
        WriteU16(header, 6, height);
    } else {
        WriteU32(header, 4, width);
        WriteU32(header, 8, height);
    }
    FUZZ_CHECK(DibSourceWidth(header) == static_cast<uint16_t>(width));
    FUZZ_CHECK(DibSourceHeight(header) == static_cast<uint16_t>(height));
    free(header);
}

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

// The palette entries of any packed bitmap: DibPaletteEntryCount reads only the header, and
// gives entries only for a 40-byte header; FillDibPaletteEntries, given the header and exactly
// the colour table that DibColorCount counts, writes exactly that many entries, each the
// table's red, green and blue with flags 0, or for a 24-bit picture without a table the
// 256-colour spread, and reads nothing behind the table.
void CheckPalette(const uint8_t *data, size_t size, const DibInput &input) {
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
}

constexpr uint32_t RgbCompression = 0;
constexpr uint32_t Rle8Compression = 1;
constexpr uint32_t Rle4Compression = 2;
constexpr uint32_t BitfieldsCompression = 3;
constexpr uint32_t ProfileHeaderSize = 124;

// Rows of the pixel array and the bytes of one row, as the header gives them, or for the
// run-length forms one "row" of the image size's bytes.
struct PixelArray {
    uint64_t rows;
    uint64_t rowBytes;
};

PixelArray DescribedPixels(const unsigned char *b) {
    const bool isCore = ReadU32(b, 0) == CoreHeaderSize;
    uint64_t width, rows;
    uint32_t compression = RgbCompression;
    if (isCore) {
        width = ReadU16(b, 4);
        rows = ReadU16(b, 6);
    } else {
        const int32_t signedWidth = static_cast<int32_t>(ReadU32(b, 4));
        const int64_t height = static_cast<int32_t>(ReadU32(b, 8));
        FUZZ_CHECK(signedWidth > 0 && height != 0);
        width = static_cast<uint64_t>(signedWidth);
        rows = static_cast<uint64_t>(height < 0 ? -height : height);
        compression = ReadU32(b, 16);
    }
    const uint16_t bitCount = ReadU16(b, isCore ? 10 : 14);
    FUZZ_CHECK(width != 0 && rows != 0 && bitCount != 0);
    if (compression == Rle8Compression || compression == Rle4Compression) {
        FUZZ_CHECK(bitCount == (compression == Rle8Compression ? 8 : 4));
        FUZZ_CHECK(static_cast<int32_t>(ReadU32(b, 8)) > 0); // bottom row first
        return PixelArray{1, ReadU32(b, 20)};
    }
    FUZZ_CHECK(compression == RgbCompression || compression == BitfieldsCompression);
    return PixelArray{rows, (width * bitCount + 31) / 32 * 4};
}

// The end of the colour profile that a 124-byte header names, or 0.
uint64_t ProfileEnd(const unsigned char *b) {
    if (ReadU32(b, 0) < ProfileHeaderSize)
        return 0;
    const uint32_t colorSpace = ReadU32(b, 56);
    if (colorSpace != 0x4C494E4B && colorSpace != 0x4D424544) // 'LINK', 'MBED'
        return 0;
    return static_cast<uint64_t>(ReadU32(b, 112)) + ReadU32(b, 116);
}

volatile unsigned char touched; // reads of the block's bytes that the compiler keeps

// Checks a picture that is said to fit its block of size bytes; returns the bytes it needs.
size_t CheckFittingPicture(const unsigned char *block, size_t size, const unsigned char *pixels) {
    const uint32_t headerSize = ReadU32(block, 0);
    FUZZ_CHECK(headerSize == CoreHeaderSize || headerSize >= InfoHeaderSize);
    FUZZ_CHECK(headerSize <= size);
    touched = block[headerSize - 1];

    const uint64_t offset = DibPixelOffset(block);
    FUZZ_CHECK(offset >= headerSize && offset <= size);
    FUZZ_CHECK(pixels == block + static_cast<size_t>(offset));

    const PixelArray array = DescribedPixels(block);
    FUZZ_CHECK(array.rowBytes != 0);
    FUZZ_CHECK(array.rows <= (size - offset) / array.rowBytes);
    const size_t pixelBytes = static_cast<size_t>(array.rows * array.rowBytes);
    touched = pixels[0];
    touched = pixels[pixelBytes - 1];

    // The palette copies entries of the colour table, which lies before the pixels.
    const size_t entries = DibPaletteEntryCount(block);
    if (entries != 0 && DibColorCount(block) != 0)
        FUZZ_CHECK(InfoHeaderSize + 4 * static_cast<uint64_t>(entries) <= offset);
    unsigned char *palette = static_cast<unsigned char *>(malloc(4 * entries + 1));
    FillDibPaletteEntries(block, palette);
    free(palette);

    const uint64_t profileEnd = ProfileEnd(block);
    FUZZ_CHECK(profileEnd <= size);
    const uint64_t pixelEnd = offset + pixelBytes;
    return static_cast<size_t>(pixelEnd > profileEnd ? pixelEnd : profileEnd);
}

// DibFitsInBlock and DibPixelData over any block: whatever the input, a picture that is said to
// fit has its header, the colour table its palette is made of, every byte of the pixel array
// that its header describes and the colour profile it names within the block; the check reads
// nothing outside the size it is given; and the same picture fits a block of just the bytes it
// needs, but not one byte shorter. DibPixelData gives its pixels only to a picture that fits.
void CheckBlock(const uint8_t *data, size_t size) {
    unsigned char *block = CopyBytes(data, size);
    const unsigned char *pixels = DibPixelData(block, size);
    FUZZ_CHECK(DibFitsInBlock(block, size) == (pixels != nullptr));
    if (pixels != nullptr) {
        const size_t needed = CheckFittingPicture(block, size, pixels);
        unsigned char *exact = CopyBytes(data, needed);
        FUZZ_CHECK(DibFitsInBlock(exact, needed));
        free(exact);
        unsigned char *shorter = CopyBytes(data, needed - 1);
        FUZZ_CHECK(!DibFitsInBlock(shorter, needed - 1));
        free(shorter);
    }
    FUZZ_CHECK(!DibFitsInBlock(nullptr, size) && DibPixelData(nullptr, size) == nullptr);
    free(block);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    CheckBlock(data, size);
    CheckSourceSize(data, size);
    DibInput input;
    if (!TakeDibInput(data, size, &input))
        return 0;
    CheckColorCount(input);
    CheckPixelOffset(input);
    CheckPalette(data, size, input);
    FreeDibInput(&input);
    return 0;
}
