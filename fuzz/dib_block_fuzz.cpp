// DibFitsInBlock and DibPixelData over any block: whatever the input, a picture that is said to
// fit has its header, the colour table its palette is made of, every byte of the pixel array
// that its header describes and the colour profile it names within the block; the check reads
// nothing outside the size it is given; and the same picture fits a block of just the bytes it
// needs, but not one byte shorter. DibPixelData gives its pixels only to a picture that fits.
#include "dib_fuzz.h"

namespace {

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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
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
    return 0;
}
