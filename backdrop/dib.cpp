// Measures a packed bitmap in memory and lays out the palette made from it.
#include "backdrop.h"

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
constexpr size_t InfoColorsUsedOffset = 32;

constexpr size_t TripleSize = 3;       // blue, green, red
constexpr size_t QuadSize = 4;         // blue, green, red, reserved
constexpr size_t PaletteEntrySize = 4; // red, green, blue, flags

// Compression whose three colour masks follow a 40-byte header of a 16- or 32-bit picture.
constexpr uint32_t BitfieldsCompression = 3;
constexpr size_t BitfieldsMaskBytes = 3 * 4;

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

} // namespace

uint16_t DibColorCount(const unsigned char *bitmap) {
    return static_cast<uint16_t>(TableEntries(bitmap));
}

const unsigned char *DibPixelData(const unsigned char *bitmap) {
    const uint32_t headerSize = HeaderSize(bitmap);
    size_t tableBytes =
        (headerSize == CoreHeaderSize ? TripleSize : QuadSize) * TableEntries(bitmap);
    if (headerSize == InfoHeaderSize &&
        ReadU32(bitmap, InfoCompressionOffset) == BitfieldsCompression)
        tableBytes += BitfieldsMaskBytes;
    return bitmap + headerSize + tableBytes;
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
