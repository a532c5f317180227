// The bitmap file that backdrop.rc builds in: file header, 40-byte header, the 3-3-2 colour
// table and the pixels, bottom row first.
#include "picture_332.h"

#include <stdio.h>
#include <string.h>

namespace {

void PutU16(unsigned char *p, uint32_t v) {
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
}
void PutU32(unsigned char *p, uint32_t v) {
    PutU16(p, v);
    PutU16(p + 2, v >> 16);
}

// The bitmap file of a picture whose indexes come top row first: PictureFileBytes bytes, the
// pixels stored bottom row first.
void MakePictureFile(const unsigned char *indexes, unsigned char *file) {
    constexpr size_t PixelOffset = BitmapFileHeaderBytes + PictureHeaderBytes + PictureTableBytes;
    memset(file, 0, PictureFileBytes);
    file[0] = 'B';
    file[1] = 'M';
    PutU32(file + 2, PictureFileBytes);
    PutU32(file + 10, PixelOffset);

    unsigned char *info = file + BitmapFileHeaderBytes;
    PutU32(info + 0, PictureHeaderBytes);
    PutU32(info + 4, PictureWidth);
    PutU32(info + 8, PictureHeight); // positive: bottom row first
    PutU16(info + 12, 1);            // planes
    PutU16(info + 14, 8);            // bits per pixel
    PutU32(info + 20, PicturePixels);
    // compression (none), resolutions and colour counts stay 0

    unsigned char *table = info + PictureHeaderBytes;
    for (int i = 0; i < 256; ++i) {
        table[4 * i + 0] = static_cast<unsigned char>(BlueLevels[i % 4]);
        table[4 * i + 1] = static_cast<unsigned char>(RedGreenLevels[(i / 4) % 8]);
        table[4 * i + 2] = static_cast<unsigned char>(RedGreenLevels[i / 32]);
    }

    unsigned char *pixels = file + PixelOffset;
    for (size_t y = 0; y < PictureHeight; ++y)
        memcpy(pixels + (PictureHeight - 1 - y) * PictureWidth, indexes + y * PictureWidth,
               PictureWidth);
}

// Writes size bytes to path; 0, with the reason on stderr, when that fails.
int WriteWholeFile(const char *path, const unsigned char *bytes, size_t size) {
    FILE *out = fopen(path, "wb");
    if (out == nullptr) {
        perror(path);
        return 0;
    }
    const bool written = fwrite(bytes, 1, size, out) == size;
    if (fclose(out) != 0 || !written) {
        perror(path);
        remove(path); // no half-written picture is left for a later build to take
        return 0;
    }
    return 1;
}

} // namespace

int WritePictureFile(const char *path, ColourSource colourAt) {
    static unsigned char indexes[PicturePixels];
    static unsigned char file[PictureFileBytes];
    DitherInto332(colourAt, indexes);
    MakePictureFile(indexes, file);
    return WriteWholeFile(path, file, PictureFileBytes);
}
