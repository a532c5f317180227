// The packed-bitmap measurements, and the palettes made from small pictures read back from
// the platform.
#include <gtest/gtest.h>
#include <windows.h>

#include <vector>

#include "backdrop_platform.h"

namespace {

typedef std::vector<unsigned char> Block;

constexpr uint32_t BitfieldsCompression = 3;
constexpr size_t FixturePixelBytes = 16;
constexpr unsigned char FixtureReserved = 0x5A; // must not leak into palette flags

void PutU16(Block &b, size_t offset, uint32_t v) {
    b[offset] = static_cast<unsigned char>(v);
    b[offset + 1] = static_cast<unsigned char>(v >> 8);
}
void PutU32(Block &b, size_t offset, uint32_t v) {
    PutU16(b, offset, v);
    PutU16(b, offset + 2, v >> 16);
}

// Colour-table entry i of every fixture: red 255 - i, green 3 i, blue i (low 8 bits each).
unsigned char FixtureRed(size_t i) {
    return static_cast<unsigned char>(255 - i);
}
unsigned char FixtureGreen(size_t i) {
    return static_cast<unsigned char>(3 * i);
}
unsigned char FixtureBlue(size_t i) {
    return static_cast<unsigned char>(i);
}

// Newer form: a header of headerSize bytes (the fields it has room for), tableEntries quads,
// then a few pixel bytes.
Block NewerBitmap(uint32_t headerSize, uint16_t bitCount, uint32_t colorsUsed, size_t tableEntries,
                  uint32_t compression = 0, uint32_t width = 4, uint32_t height = 4) {
    Block b(headerSize + 4 * tableEntries + FixturePixelBytes, 0);
    PutU32(b, 0, headerSize);
    PutU32(b, 4, width);
    PutU32(b, 8, height);
    PutU16(b, 12, 1);
    PutU16(b, 14, bitCount);
    if (headerSize >= 20)
        PutU32(b, 16, compression);
    if (headerSize >= 36)
        PutU32(b, 32, colorsUsed);
    for (size_t i = 0; i < tableEntries; ++i) {
        unsigned char *quad = &b[headerSize + 4 * i];
        quad[0] = FixtureBlue(i);
        quad[1] = FixtureGreen(i);
        quad[2] = FixtureRed(i);
        quad[3] = FixtureReserved;
    }
    return b;
}

// Older form: the 12-byte header, tableEntries triples, then a few pixel bytes. The table
// holds no zero byte, so reading a newer-form field from it would show.
Block CoreBitmap(uint16_t bitCount, size_t tableEntries, uint16_t width = 4, uint16_t height = 4) {
    Block b(12 + 3 * tableEntries + FixturePixelBytes, 0x77);
    PutU32(b, 0, 12);
    PutU16(b, 4, width);
    PutU16(b, 6, height);
    PutU16(b, 8, 1);
    PutU16(b, 10, bitCount);
    return b;
}

uint64_t PixelOffset(const Block &b) {
    return DibPixelOffset(b.data());
}

TEST(BackdropDibMeasure, ColourCountAndPixelStartOfNewerHeaders) {
    const struct {
        const char *what;
        uint32_t headerSize;
        uint16_t bitCount;
        uint32_t colorsUsed;
        uint32_t compression;
        uint32_t colorCount;
        size_t pixelOffset; // = header + colour table (+ masks), the size of the fixture's table
    } cases[] = {
        {"1 bit, no colours-used count", 40, 1, 0, 0, 2, 40 + 8},
        {"4 bits, no colours-used count", 40, 4, 0, 0, 16, 40 + 64},
        {"8 bits, no colours-used count", 40, 8, 0, 0, 256, 40 + 1024},
        {"24 bits carry no colour table", 40, 24, 0, 0, 0, 40},
        {"1 bit, 1 colour used", 40, 1, 1, 0, 1, 40 + 4},
        {"4 bits, 3 colours used", 40, 4, 3, 0, 3, 40 + 12},
        {"8 bits, 16 colours used", 40, 8, 16, 0, 16, 40 + 64},
        {"24 bits with a 16-colour table", 40, 24, 16, 0, 16, 40 + 64},
        {"a count above 65535 counts with its low 16 bits", 40, 8, 0x10010, 0, 16,
         40 + 4 * 0x10010},
        {"108-byte header, 8 bits", 108, 8, 0, 0, 256, 108 + 1024},
        {"124-byte header, 4 bits, 2 colours used", 124, 4, 2, 0, 2, 124 + 8},
        {"16 bits, no colour table", 40, 16, 0, 0, 0, 40},
        {"32 bits, three colour masks after a 40-byte header", 40, 32, 0, BitfieldsCompression, 0,
         40 + 12},
        {"16 bits, masks inside a 108-byte header", 108, 16, 0, BitfieldsCompression, 0, 108},
        // Headers too short for the colours-used field: offset 32 lies behind them, in the
        // colour table or beyond the block, and is never read as a count.
        {"20-byte header, 4 bits", 20, 4, 0, 0, 16, 20 + 64},
        {"header size 0, bit count 0, a 16-byte block", 0, 0, 0, 0, 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const size_t tableEntries = (c.pixelOffset - c.headerSize) / 4;
        const Block b =
            NewerBitmap(c.headerSize, c.bitCount, c.colorsUsed, tableEntries, c.compression);
        EXPECT_EQ(DibColorCount(b.data()), c.colorCount);
        EXPECT_EQ(PixelOffset(b), c.pixelOffset);
    }
}

TEST(BackdropDibMeasure, ColourCountAndPixelStartOfTheOlderHeader) {
    const struct {
        uint16_t bitCount;
        uint16_t colorCount;
        size_t pixelOffset;
    } cases[] = {
        {1, 2, 12 + 6},
        {4, 16, 12 + 48},
        {8, 256, 12 + 768},
        {24, 0, 12},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.bitCount << " bits");
        const Block b = CoreBitmap(c.bitCount, (c.pixelOffset - 12) / 3);
        EXPECT_EQ(DibColorCount(b.data()), c.colorCount);
        EXPECT_EQ(PixelOffset(b), c.pixelOffset);
    }
}

TEST(BackdropDibMeasure, HeaderTooShortForColoursUsedSizesTheTableByBitCount) {
    // Offset 32 lies in the colour table here and holds a non-zero entry.
    const Block b = NewerBitmap(16, 8, 0, 256);
    ASSERT_NE(b[32], 0);
    EXPECT_EQ(DibColorCount(b.data()), 256u);
    EXPECT_EQ(PixelOffset(b), 16u + 1024u);
}

TEST(BackdropDibMeasure, WidthAndHeightAsThePainterPassesThem) {
    const struct {
        const char *what;
        Block bitmap;
        uint16_t width, height;
    } cases[] = {
        {"newer form", NewerBitmap(40, 8, 0, 256, 0, 1024, 768), 1024, 768},
        {"newer form keeps the low halves", NewerBitmap(40, 8, 0, 256, 0, 0x12345, 0x20300), 0x2345,
         0x0300},
        {"newer form stored top row first", NewerBitmap(40, 8, 0, 256, 0, 640, 0xFFFFFE20u), 640,
         0xFE20},
        {"older form, height at offset 6", CoreBitmap(8, 256, 640, 480), 640, 480},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(DibSourceWidth(c.bitmap.data()), c.width);
        EXPECT_EQ(DibSourceHeight(c.bitmap.data()), c.height);
    }
}

// The block cut or padded with zeros to size bytes.
Block Sized(Block b, size_t size) {
    b.resize(size, 0);
    return b;
}
// The block with the 32-bit field at offset set to value (the block grown to hold it).
Block With(Block b, size_t offset, uint32_t value) {
    if (b.size() < offset + 4)
        b.resize(offset + 4, 0);
    PutU32(b, offset, value);
    return b;
}

constexpr uint32_t Rle8 = 1, Rle4 = 2, Jpeg = 4, Png = 5;
constexpr uint32_t ProfileEmbedded = 0x4D424544, ProfileLinked = 0x4C494E4B;
constexpr uint32_t Negative(uint32_t magnitude) {
    return 0u - magnitude;
}

// A picture that fits: its parts end exactly where the block does, and it does not fit a block
// one byte shorter; more bytes behind it change nothing.
TEST(BackdropDibBlock, PicturesFitABlockOfTheBytesTheirHeaderDescribes) {
    const struct {
        const char *what;
        Block bitmap; // cut to needed bytes below
        size_t needed;
    } cases[] = {
        {"8 bits, 1024 x 768, as the built-in picture", NewerBitmap(40, 8, 0, 256, 0, 1024, 768),
         40 + 1024 + 1024 * 768},
        {"8 bits, 4 x 4", NewerBitmap(40, 8, 0, 256), 40 + 1024 + 16},
        {"stored top row first", NewerBitmap(40, 8, 0, 256, 0, 4, Negative(4)), 40 + 1024 + 16},
        {"24 bits, 3 x 2: rows of 9 bytes padded to 12", NewerBitmap(40, 24, 0, 0, 0, 3, 2),
         40 + 2 * 12},
        {"1 bit, 33 x 3: rows of 8 bytes", NewerBitmap(40, 1, 0, 2, 0, 33, 3), 40 + 8 + 3 * 8},
        {"4 bits, 5 x 2, 3 colours used", NewerBitmap(40, 4, 3, 3, 0, 5, 2), 40 + 12 + 2 * 4},
        {"16 bits, the three masks behind a 40-byte header",
         NewerBitmap(40, 16, 0, 3, BitfieldsCompression, 2, 2), 40 + 12 + 2 * 4},
        {"32 bits, the masks inside a 108-byte header",
         NewerBitmap(108, 32, 0, 0, BitfieldsCompression, 1, 1), 108 + 4},
        {"a count above 65535: the whole table lies in the block",
         NewerBitmap(40, 8, 0x10010, 0x10010, 0, 1, 1), 40 + 4 * 0x10010 + 4},
        {"older header, 8 bits, 4 x 4", CoreBitmap(8, 256), 12 + 768 + 16},
        {"older header, 24 bits, 5 x 1: a row of 15 bytes padded to 16", CoreBitmap(24, 0, 5, 1),
         12 + 16},
        {"run-length 8 bits: the image size's 10 bytes",
         With(NewerBitmap(40, 8, 0, 256, Rle8), 20, 10), 40 + 1024 + 10},
        {"run-length 4 bits", With(NewerBitmap(40, 4, 0, 16, Rle4), 20, 6), 40 + 64 + 6},
        {"124-byte header whose embedded profile follows the pixels",
         With(With(With(NewerBitmap(124, 24, 0, 0, 0, 1, 1), 56, ProfileEmbedded), 112, 128), 116,
              20),
         124 + 4 + 20},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const Block exact = Sized(c.bitmap, c.needed);
        EXPECT_TRUE(DibFitsInBlock(exact.data(), exact.size()));
        EXPECT_EQ(DibPixelData(exact.data(), exact.size()),
                  exact.data() + static_cast<size_t>(PixelOffset(exact)));
        const Block longer = Sized(c.bitmap, c.needed + 100);
        EXPECT_TRUE(DibFitsInBlock(longer.data(), longer.size()));
        EXPECT_FALSE(DibFitsInBlock(exact.data(), exact.size() - 1));
        EXPECT_EQ(DibPixelData(exact.data(), exact.size() - 1), nullptr);
    }
}

// Pictures whose header, colour table, rows, run-length data or profile would lie partly
// outside the block, among them those whose sizes wrap 32-bit arithmetic to a size the block
// holds, and headers that describe no picture the painter can place: none fits its block.
TEST(BackdropDibBlock, NoPictureWhereAnyPartLiesOutsideTheBlock) {
    const struct {
        const char *what;
        Block block;
    } cases[] = {
        {"a block too short for the header size", Block{40, 0, 0}},
        {"the header runs past the block", Sized(NewerBitmap(40, 8, 0, 0), 39)},
        {"header size 2^32 - 1", With(NewerBitmap(40, 8, 0, 256), 0, 0xFFFFFFFFu)},
        {"header size 0", Sized(NewerBitmap(0, 8, 0, 256), 4096)},
        {"16-byte header, no form of the platform's", Sized(NewerBitmap(16, 8, 0, 256), 4096)},
        {"39-byte header", Sized(NewerBitmap(39, 8, 0, 256), 4096)},
        {"the colour table runs past the block", Sized(NewerBitmap(40, 8, 0, 256), 40 + 512)},
        {"the older form's colour table runs past the block", Sized(CoreBitmap(8, 256), 12 + 600)},
        {"the last row runs past the block", Sized(NewerBitmap(40, 24, 0, 0, 0, 3, 2), 63)},
        {"colours used 2^32 - 1: a table that 32 bits wrap to 2^32 - 4 bytes",
         Sized(NewerBitmap(40, 1, 0xFFFFFFFFu, 0), 4096)},
        {"colours used 2^30 + 1: a table that 32 bits wrap to 4 bytes",
         Sized(NewerBitmap(40, 8, 0x40000001u, 1, 0, 1, 1), 4096)},
        {"65536 x 65537 x 8 bits: 2^32 + 65536 bytes, that 32 bits wrap to 65536",
         Sized(NewerBitmap(40, 8, 0, 256, 0, 65536, 65537), 40 + 1024 + 65536)},
        {"a row of 2^27 pixels of 32 bits: 2^32 bytes, that 32 bits wrap to 0",
         Sized(NewerBitmap(40, 32, 0, 0, 0, 0x08000000u, 1), 4096)},
        {"2^31 - 1 x 2^31 - 1 pixels of 32 bits",
         Sized(NewerBitmap(40, 32, 0, 0, 0, 0x7FFFFFFFu, 0x7FFFFFFFu), 4096)},
        {"height -2^31", Sized(NewerBitmap(40, 8, 0, 256, 0, 1, 0x80000000u), 4096)},
        {"width 0", Sized(NewerBitmap(40, 8, 0, 256, 0, 0, 4), 4096)},
        {"width negative", Sized(NewerBitmap(40, 8, 0, 256, 0, Negative(4), 4), 4096)},
        {"height 0", Sized(NewerBitmap(40, 8, 0, 256, 0, 4, 0), 4096)},
        {"older form, width 0", Sized(CoreBitmap(8, 256, 0, 4), 4096)},
        {"bit count 0", Sized(NewerBitmap(40, 0, 0, 0), 4096)},
        {"bit count 2", Sized(NewerBitmap(40, 2, 0, 4), 4096)},
        {"bit count 64", Sized(NewerBitmap(40, 64, 0, 0), 4096)},
        {"older form, 32 bits", Sized(CoreBitmap(32, 0), 4096)},
        {"colour masks for 8 bits", Sized(NewerBitmap(40, 8, 0, 256, BitfieldsCompression), 4096)},
        {"colour masks behind a 44-byte header",
         Sized(NewerBitmap(44, 16, 0, 0, BitfieldsCompression), 4096)},
        {"run-length data past the block", With(NewerBitmap(40, 8, 0, 256, Rle8), 20, 17)},
        {"run-length data of image size 2^32 - 1",
         Sized(With(NewerBitmap(40, 8, 0, 256, Rle8), 20, 0xFFFFFFFFu), 4096)},
        {"run-length without an image size", Sized(NewerBitmap(40, 8, 0, 256, Rle8), 4096)},
        {"run-length stored top row first",
         Sized(With(NewerBitmap(40, 8, 0, 256, Rle8, 4, Negative(4)), 20, 10), 4096)},
        {"run-length 8 for 4-bit pixels",
         Sized(With(NewerBitmap(40, 4, 0, 16, Rle8), 20, 6), 4096)},
        {"JPEG pixels", Sized(With(NewerBitmap(40, 24, 0, 0, Jpeg), 20, 10), 4096)},
        {"PNG pixels", Sized(With(NewerBitmap(40, 24, 0, 0, Png), 20, 10), 4096)},
        {"compression 2^32 - 1", Sized(NewerBitmap(40, 8, 0, 256, 0xFFFFFFFFu), 4096)},
        {"an embedded profile past the block",
         Sized(With(With(With(NewerBitmap(124, 24, 0, 0, 0, 1, 1), 56, ProfileEmbedded), 112, 128),
                    116, 21),
               124 + 4 + 20)},
        {"a profile whose offset and size 32 bits wrap to 16",
         Sized(With(With(With(NewerBitmap(124, 24, 0, 0, 0, 1, 1), 56, ProfileEmbedded), 112,
                         0xFFFFFFF0u),
                    116, 0x20),
               4096)},
        {"a linked profile's name past the block",
         Sized(With(With(With(NewerBitmap(124, 24, 0, 0, 0, 1, 1), 56, ProfileLinked), 112, 4090),
                    116, 7),
               4096)},
    };
    EXPECT_FALSE(DibFitsInBlock(nullptr, 4096));
    EXPECT_EQ(DibPixelData(nullptr, 4096), nullptr);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(DibFitsInBlock(c.block.data(), c.block.size()));
        EXPECT_EQ(DibPixelData(c.block.data(), c.block.size()), nullptr);
    }
}

// The palette's entries as the platform keeps them; empty when there is no palette.
std::vector<PALETTEENTRY> ReadPalette(HPALETTE palette) {
    std::vector<PALETTEENTRY> entries;
    if (palette == nullptr)
        return entries;
    const UINT count = GetPaletteEntries(palette, 0, 0, nullptr);
    entries.resize(count);
    if (count != 0) {
        EXPECT_EQ(GetPaletteEntries(palette, 0, count, entries.data()), count);
    }
    return entries;
}

TEST(BackdropDibPalette, CopiesTheColourTable) {
    const struct {
        const char *what;
        uint16_t bitCount;
        uint32_t colorsUsed;
        size_t entries;
    } cases[] = {
        {"8 bits, no colours-used count", 8, 0, 256}, {"8 bits, 16 colours used", 8, 16, 16},
        {"4 bits, no colours-used count", 4, 0, 16},  {"1 bit, no colours-used count", 1, 0, 2},
        {"24 bits with a 4-colour table", 24, 4, 4},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const Block b = NewerBitmap(40, c.bitCount, c.colorsUsed, c.entries);
        HPALETTE palette = BuildDibPalette(b.data());
        ASSERT_NE(palette, nullptr);
        const std::vector<PALETTEENTRY> entries = ReadPalette(palette);
        DeleteObject(palette);
        ASSERT_EQ(entries.size(), c.entries);
        for (size_t i = 0; i < entries.size(); ++i) {
            SCOPED_TRACE(testing::Message() << "entry " << i);
            EXPECT_EQ(entries[i].peRed, FixtureRed(i));
            EXPECT_EQ(entries[i].peGreen, FixtureGreen(i));
            EXPECT_EQ(entries[i].peBlue, FixtureBlue(i));
            EXPECT_EQ(entries[i].peFlags, 0);
        }
    }
}

TEST(BackdropDibPalette, SpreadsColoursForA24BitPictureWithoutTable) {
    const Block b = NewerBitmap(40, 24, 0, 0);
    HPALETTE palette = BuildDibPalette(b.data());
    ASSERT_NE(palette, nullptr);
    const std::vector<PALETTEENTRY> entries = ReadPalette(palette);
    DeleteObject(palette);
    ASSERT_EQ(entries.size(), 256u);

    const struct {
        size_t index;
        BYTE red, green, blue;
    } cases[] = {
        {0, 0, 0, 0},      {1, 32, 0, 0},  {7, 224, 0, 0},    {8, 0, 32, 0},        {9, 32, 32, 0},
        {63, 224, 224, 0}, {64, 0, 0, 64}, {200, 0, 32, 192}, {255, 224, 224, 192},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "entry " << c.index);
        EXPECT_EQ(entries[c.index].peRed, c.red);
        EXPECT_EQ(entries[c.index].peGreen, c.green);
        EXPECT_EQ(entries[c.index].peBlue, c.blue);
        EXPECT_EQ(entries[c.index].peFlags, 0);
    }
}

TEST(BackdropDibPalette, NoneWithoutBitmapColoursOrFortyByteHeader) {
    const struct {
        const char *what;
        Block bitmap;
    } cases[] = {
        {"12-byte header", CoreBitmap(8, 256)},
        {"16-byte header", NewerBitmap(16, 8, 0, 256)},
        {"108-byte header", NewerBitmap(108, 8, 0, 256)},
        {"124-byte header", NewerBitmap(124, 4, 0, 16)},
        {"16 bits without colour table", NewerBitmap(40, 16, 0, 0)},
        {"32 bits with colour masks", NewerBitmap(40, 32, 0, 3, BitfieldsCompression)},
    };
    EXPECT_EQ(BuildDibPalette(nullptr), nullptr);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(BuildDibPalette(c.bitmap.data()), nullptr);
    }
}

} // namespace
