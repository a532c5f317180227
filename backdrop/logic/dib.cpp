// Measures a packed bitmap in memory, checks that it lies within its block, and lays out the
// palette made from it.
#include "backdrop_logic.h"

namespace {

// Header sizes of the two forms; a header is of the older form only when exactly 12 bytes long.
constexpr uint32_t CoreHeaderSize = 12;
constexpr uint32_t InfoHeaderSize = 40;
// A newer header carries the colours-used field only from this size on.
constexpr uint32_t ColorsUsedPresentSize = 36;

// Field offsets, older form.
constexpr size_t CoreWidthOffset = 4;
constexpr size_t CoreHeightOffset = 6;
constexpr size_t CoreBitCountOffset = 10;
// Field offsets, newer form.
constexpr size_t InfoWidthOffset = 4;
constexpr size_t InfoHeightOffset = 8;
constexpr size_t InfoBitCountOffset = 14;
constexpr size_t InfoCompressionOffset = 16;
constexpr size_t InfoImageSizeOffset = 20;
constexpr size_t InfoColorsUsedOffset = 32;

constexpr size_t TripleSize = 3;       // blue, green, red
constexpr size_t QuadSize = 4;         // blue, green, red, reserved
constexpr size_t PaletteEntrySize = 4; // red, green, blue, flags

// Compressions the painter can place: none, the two run-length forms (their pixels are the
// image size's bytes), and colour masks, which follow a 40-byte header of a 16- or 32-bit
// picture and are part of any header from 52 bytes on.
constexpr uint32_t RgbCompression = 0;
constexpr uint32_t Rle8Compression = 1;
constexpr uint32_t Rle4Compression = 2;
constexpr uint32_t BitfieldsCompression = 3;
constexpr size_t BitfieldsMaskBytes = 3 * 4;
constexpr uint32_t MasksInHeaderSize = 52;

// A 124-byte header may name a colour profile: its offset from the header's start and its size.
constexpr uint32_t ProfileHeaderSize = 124;
constexpr size_t ColorSpaceOffset = 56;
constexpr size_t ProfileDataOffset = 112;
constexpr size_t ProfileSizeOffset = 116;
constexpr uint32_t ProfileLinked = 0x4C494E4B;   // 'LINK': a file name in the block
constexpr uint32_t ProfileEmbedded = 0x4D424544; // 'MBED': the profile itself in the block

// The colour spread for 24-bit pictures: 8 reds, 8 greens, 4 blues.
constexpr uint16_t SpreadEntryCount = 256;
constexpr int SpreadRedGreenStep = 32;
constexpr int SpreadBlueStep = 64;

uint16_t ReadU16(const unsigned char *p, size_t offset) {
    return static_cast<uint16_t>(p[offset] | (p[offset + 1] << 8));
}

uint32_t ReadU32(const unsigned char *p, size_t offset) {
    return ReadU16(p, offset) | (static_cast<uint32_t>(ReadU16(p, offset + 2)) << 16);
}

uint32_t HeaderSize(const unsigned char *bitmap) {
    return ReadU32(bitmap, 0);
}

bool IsCoreHeader(const unsigned char *bitmap) {
    return HeaderSize(bitmap) == CoreHeaderSize;
}

uint16_t BitCount(const unsigned char *bitmap) {
    return ReadU16(bitmap, IsCoreHeader(bitmap) ? CoreBitCountOffset : InfoBitCountOffset);
}

// The colours-used field, or 0 when the header is too short to hold it (the older form's always
// is): what lies behind a header is its colour table, never a field of its own.
uint32_t ColorsUsed(const unsigned char *bitmap) {
    if (HeaderSize(bitmap) < ColorsUsedPresentSize)
        return 0;
    return ReadU32(bitmap, InfoColorsUsedOffset);
}

// Colour-table entries implied by the bit count alone.
uint16_t EntriesForBitCount(uint16_t bitCount) {
    switch (bitCount) {
    case 1:
        return 2;
    case 4:
        return 16;
    case 8:
        return 256;
    default:
        return 0; // 24 bits carry their colours in the pixels; others are not palette pictures
    }
}

// Entries of the colour table: the colours-used field when it gives a count, else what the
// bit count implies.
uint32_t TableEntries(const unsigned char *bitmap) {
    const uint32_t used = ColorsUsed(bitmap);
    return used != 0 ? used : EntriesForBitCount(BitCount(bitmap));
}

uint32_t Compression(const unsigned char *bitmap) {
    return IsCoreHeader(bitmap) ? RgbCompression : ReadU32(bitmap, InfoCompressionOffset);
}

// Bytes of the colour table, with the colour masks that follow a 40-byte header. At most
// 4 (2^32 - 1) + 12: 64 bits hold it, where 32 would wrap.
uint64_t TableBytes(const unsigned char *bitmap) {
    const uint32_t headerSize = HeaderSize(bitmap);
    uint64_t bytes = (headerSize == CoreHeaderSize ? TripleSize : QuadSize) *
                     static_cast<uint64_t>(TableEntries(bitmap));
    if (headerSize == InfoHeaderSize && Compression(bitmap) == BitfieldsCompression)
        bytes += BitfieldsMaskBytes;
    return bytes;
}

// The bit counts of the two forms' pixels (the older form has no 16- or 32-bit pixels).
bool IsDrawableBitCount(uint16_t bitCount, bool isCore) {
    switch (bitCount) {
    case 1:
    case 4:
    case 8:
    case 24:
        return true;
    case 16:
    case 32:
        return !isCore;
    default:
        return false;
    }
}

// Bytes of an uncompressed pixel array: rows of width x bit count bits, each padded to whole
// 4-byte words. A row is at most 2^33 - 4 bytes (2^31 - 1 pixels of 32 bits) and there are at
// most 2^31 rows, so the product stays below 2^64.
uint64_t UncompressedPixelBytes(uint64_t width, uint64_t rows, uint16_t bitCount) {
    return (width * bitCount + 31) / 32 * 4 * rows;
}

// Bytes of the pixel array that the header describes, in a form that the painter can place:
// a positive width and a height other than 0 (negative: stored top row first), a bit count
// and compression that go together. false for a header that describes no such picture. Reads
// only the header, which the caller has found within the block.
bool PixelArrayBytes(const unsigned char *bitmap, uint64_t *bytes) {
    const bool isCore = IsCoreHeader(bitmap);
    const uint16_t bitCount = BitCount(bitmap);
    if (isCore) {
        const uint16_t width = ReadU16(bitmap, CoreWidthOffset);
        const uint16_t height = ReadU16(bitmap, CoreHeightOffset);
        if (width == 0 || height == 0 || !IsDrawableBitCount(bitCount, true))
            return false;
        *bytes = UncompressedPixelBytes(width, height, bitCount);
        return true;
    }
    const int32_t width = static_cast<int32_t>(ReadU32(bitmap, InfoWidthOffset));
    const int32_t height = static_cast<int32_t>(ReadU32(bitmap, InfoHeightOffset));
    if (width <= 0 || height == 0 || !IsDrawableBitCount(bitCount, false))
        return false;
    const uint64_t rows = height < 0 ? static_cast<uint64_t>(-static_cast<int64_t>(height))
                                     : static_cast<uint64_t>(height);
    switch (Compression(bitmap)) {
    case RgbCompression:
        *bytes = UncompressedPixelBytes(static_cast<uint64_t>(width), rows, bitCount);
        return true;
    case BitfieldsCompression:
        if (bitCount != 16 && bitCount != 32)
            return false;
        if (HeaderSize(bitmap) != InfoHeaderSize && HeaderSize(bitmap) < MasksInHeaderSize)
            return false; // the masks neither follow the header nor lie in it
        *bytes = UncompressedPixelBytes(static_cast<uint64_t>(width), rows, bitCount);
        return true;
    case Rle8Compression:
    case Rle4Compression: {
        // Run-length pixels are stored bottom row first, in the image size's bytes.
        const uint16_t runBitCount = Compression(bitmap) == Rle8Compression ? 8 : 4;
        *bytes = ReadU32(bitmap, InfoImageSizeOffset);
        return bitCount == runBitCount && height > 0 && *bytes != 0;
    }
    default:
        return false; // compressions that the screen cannot draw, or unknown ones
    }
}

// Whether the colour profile that a 124-byte header names, if any, lies within the block.
bool ProfileWithinBlock(const unsigned char *bitmap, size_t blockSize) {
    if (HeaderSize(bitmap) < ProfileHeaderSize)
        return true;
    const uint32_t colorSpace = ReadU32(bitmap, ColorSpaceOffset);
    if (colorSpace != ProfileLinked && colorSpace != ProfileEmbedded)
        return true;
    const uint64_t end = static_cast<uint64_t>(ReadU32(bitmap, ProfileDataOffset)) +
                         ReadU32(bitmap, ProfileSizeOffset);
    return end <= blockSize;
}

} // namespace

bool DibFitsInBlock(const unsigned char *bitmap, size_t blockSize) {
    if (bitmap == nullptr || blockSize < sizeof(uint32_t))
        return false;
    const uint32_t headerSize = HeaderSize(bitmap);
    if (headerSize != CoreHeaderSize && headerSize < InfoHeaderSize)
        return false; // no header form of the platform's
    if (headerSize > blockSize)
        return false;
    uint64_t pixelBytes = 0;
    if (!PixelArrayBytes(bitmap, &pixelBytes))
        return false;
    const uint64_t pixelOffset = DibPixelOffset(bitmap);
    if (pixelOffset > blockSize || pixelBytes > blockSize - pixelOffset)
        return false;
    return ProfileWithinBlock(bitmap, blockSize);
}

uint16_t DibColorCount(const unsigned char *bitmap) {
    return static_cast<uint16_t>(TableEntries(bitmap));
}

uint64_t DibPixelOffset(const unsigned char *bitmap) {
    return HeaderSize(bitmap) + TableBytes(bitmap);
}

const unsigned char *DibPixelData(const unsigned char *bitmap, size_t blockSize) {
    if (!DibFitsInBlock(bitmap, blockSize))
        return nullptr;
    return bitmap + static_cast<size_t>(DibPixelOffset(bitmap));
}

uint16_t DibSourceWidth(const unsigned char *bitmap) {
    return ReadU16(bitmap, IsCoreHeader(bitmap) ? CoreWidthOffset : InfoWidthOffset);
}

uint16_t DibSourceHeight(const unsigned char *bitmap) {
    return ReadU16(bitmap, IsCoreHeader(bitmap) ? CoreHeightOffset : InfoHeightOffset);
}

uint16_t DibPaletteEntryCount(const unsigned char *bitmap) {
    if (bitmap == nullptr || HeaderSize(bitmap) != InfoHeaderSize)
        return 0;
    const uint16_t count = DibColorCount(bitmap);
    if (count != 0)
        return count;
    return BitCount(bitmap) == 24 ? SpreadEntryCount : 0;
}

void FillDibPaletteEntries(const unsigned char *bitmap, unsigned char *entries) {
    const uint16_t count = DibPaletteEntryCount(bitmap);
    if (count == 0)
        return;
    if (DibColorCount(bitmap) != 0) {
        const unsigned char *table = bitmap + InfoHeaderSize;
        for (size_t i = 0; i < count; ++i) {
            unsigned char *entry = entries + PaletteEntrySize * i;
            const unsigned char *quad = table + QuadSize * i;
            entry[0] = quad[2]; // red
            entry[1] = quad[1]; // green
            entry[2] = quad[0]; // blue
            entry[3] = 0;
        }
        return;
    }
    for (int i = 0; i < count; ++i) {
        unsigned char *entry = entries + PaletteEntrySize * static_cast<size_t>(i);
        entry[0] = static_cast<unsigned char>(SpreadRedGreenStep * (i % 8));
        entry[1] = static_cast<unsigned char>(SpreadRedGreenStep * ((i / 8) % 8));
        entry[2] = static_cast<unsigned char>(SpreadBlueStep * (i / 64));
        entry[3] = 0;
    }
}
