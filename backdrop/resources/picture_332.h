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
inline constexpr int RedGreenLevels[8] = {0, 36, 73, 109, 146, 182, 219, 255};
inline constexpr int BlueLevels[4] = {0, 85, 170, 255};

// Colours are worked on in sixteenths of a level step, so that gradients and the spread error
// keep their fractions: each channel runs from 0 to ColourFull.
constexpr int ColourScale = 16;
constexpr int ColourFull = 255 * ColourScale;

struct Rgb {
    int r, g, b; // 0 .. ColourFull
};

// v held to 0 .. ColourFull.
inline int ClampColour(int v) {
    return v < 0 ? 0 : (v > ColourFull ? ColourFull : v);
}

// from dither_332.cpp

// The colour wanted at (x, y), top row first.
typedef Rgb (*ColourSource)(int x, int y);
// Floyd-Steinberg error diffusion of the PictureWidth x PictureHeight colours of colourAt into
// the 3-3-2 colours, rows taken alternately left to right and right to left;
// indexes[y * PictureWidth + x], top row first.
void DitherInto332(ColourSource colourAt, unsigned char *indexes);

// from bitmap_file.cpp

// Dithers the colours of colourAt into the 3-3-2 colours and writes them to path as the
// picture's bitmap file; 0, with the reason on stderr, on failure.
int WritePictureFile(const char *path, ColourSource colourAt);
