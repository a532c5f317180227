// Reads an 8-bit XWD frame-buffer file into screen colours.
#include "xwd_screen.h"

#include "program_file.h"

namespace {

// The file's header: 25 big-endian 32-bit fields, then the window's name up to header_size.
constexpr size_t HeaderFields = 25;
constexpr size_t HeaderSizeField = 0;
constexpr size_t PixmapFormatField = 2;
constexpr size_t PixmapDepthField = 3;
constexpr size_t PixmapWidthField = 4;
constexpr size_t PixmapHeightField = 5;
constexpr size_t BitsPerPixelField = 11;
constexpr size_t BytesPerLineField = 12;
constexpr size_t ColorCountField = 19;
constexpr uint32_t ZPixmap = 2;
// Each colormap entry: pixel (32 bits), red, green, blue (16 bits each), flags, pad.
constexpr size_t ColorEntryBytes = 12;

uint32_t BigEndian32(const unsigned char *p) {
    return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 |
           static_cast<uint32_t>(p[2]) << 8 | p[3];
}

} // namespace

bool ReadXwdScreen(const char *path, XwdScreen *screen) {
    const Block file = ReadWholeFile(path);
    if (file.size() < HeaderFields * 4)
        return false;
    uint32_t field[HeaderFields];
    for (size_t i = 0; i < HeaderFields; ++i)
        field[i] = BigEndian32(&file[4 * i]);
    // Bounded first, so that no product below can overflow a 32-bit size.
    constexpr uint32_t Largest = 16384;
    if (field[PixmapFormatField] != ZPixmap || field[PixmapDepthField] != 8 ||
        field[BitsPerPixelField] != 8 || field[PixmapWidthField] == 0 ||
        field[PixmapWidthField] > Largest || field[PixmapHeightField] == 0 ||
        field[PixmapHeightField] > Largest || field[BytesPerLineField] < field[PixmapWidthField] ||
        field[BytesPerLineField] > Largest || field[ColorCountField] > 256 ||
        field[HeaderSizeField] > file.size())
        return false;
    const size_t width = field[PixmapWidthField], height = field[PixmapHeightField];
    const size_t stride = field[BytesPerLineField], colors = field[ColorCountField];
    const size_t colorsAt = field[HeaderSizeField];
    const size_t pixelsAt = colorsAt + colors * ColorEntryBytes;
    if (pixelsAt > file.size() || stride * height > file.size() - pixelsAt)
        return false;

    uint32_t colormap[256] = {};
    for (size_t i = 0; i < colors; ++i) {
        const unsigned char *entry = &file[colorsAt + i * ColorEntryBytes];
        const uint32_t index = BigEndian32(entry);
        if (index < 256) // 16-bit channels, the high byte is the 8-bit value
            colormap[index] = static_cast<uint32_t>(entry[4]) << 16 |
                              static_cast<uint32_t>(entry[6]) << 8 | entry[8];
    }
    screen->width = static_cast<int>(width);
    screen->height = static_cast<int>(height);
    screen->pixels.resize(width * height);
    for (size_t y = 0; y < height; ++y)
        for (size_t x = 0; x < width; ++x)
            screen->pixels[y * width + x] = colormap[file[pixelsAt + y * stride + x]];
    return true;
}
