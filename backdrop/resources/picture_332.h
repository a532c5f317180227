// backdrop's picture format and the way colours get into it, shared by the generator of the
// built-in lake (make_picture.cpp) and the converter of a provider's artwork
// (convert_artwork.cpp): 1024 x 768 pixels, 8 bits each, indexes into the fixed even 3-3-2
// colour table, written as a bitmap file whose packed bitmap backdrop.rc builds in.
#pragma once

#include <stddef.h>
#include <stdint.h>

constexpr int PictureWidth = 1024;
constexpr int PictureHeight = 768;
constexpr size_t PicturePixels = static_cast<size_t>(PictureWidth) * PictureHeight;
constexpr size_t BitmapFileHeaderBytes = 14;
constexpr size_t PictureHeaderBytes = 40;
constexpr size_t PictureTableBytes = 256 * 4;
// The whole file: file header, then the packed bitmap (header, colour table, pixels).
constexpr size_t PictureFileBytes =
    BitmapFileHeaderBytes + PictureHeaderBytes + PictureTableBytes + PicturePixels;

// Channel levels of the colour table: 255 * k / 7 rounded for red and green, 85 * k for blue.
// Entry i is red RedGreenLevels[i / 32], green RedGreenLevels[(i / 4) % 8], blue BlueLevels[i % 4].
extern const int RedGreenLevels[8];
extern const int BlueLevels[4];

// Colours are worked on in sixteenths of a level step, so that gradients and the spread error
// keep their fractions: each channel runs from 0 to ColourFull.
constexpr int ColourScale = 16;
constexpr int ColourFull = 255 * ColourScale;

struct Rgb {
    int r, g, b; // 0 .. ColourFull
};

// from dither_332.cpp

// The colour wanted at (x, y), top row first; context is the caller's.
typedef Rgb (*ColourSource)(int x, int y, const void *context);
constexpr int MaxDitherWidth = PictureWidth;
// Floyd-Steinberg error diffusion of a width x height picture into the 3-3-2 colours, rows
// taken alternately left to right and right to left; indexes[y * width + x], top row first.
// 0 (and nothing written) for a width above MaxDitherWidth or a size below 1.
int DitherInto332(int width, int height, ColourSource colourAt, const void *context,
                  unsigned char *indexes);

// from bitmap_file.cpp

// The bitmap file of a PictureWidth x PictureHeight picture whose indexes come top row first:
// PictureFileBytes bytes, the pixels stored bottom row first.
void MakePictureFile(const unsigned char *indexes, unsigned char *file);
// Writes size bytes to path; 0, with the reason on stderr, when that fails.
int WriteWholeFile(const char *path, const unsigned char *bytes, size_t size);
// Dithers the PictureWidth x PictureHeight colours of colourAt into the 3-3-2 colours and
// writes them to path as the picture's bitmap file; 0, with the reason on stderr, on failure.
int WritePictureFile(const char *path, ColourSource colourAt, const void *context);
