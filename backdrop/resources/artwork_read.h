// Reading a provider's artwork for convert_artwork: PNG through libpng and JPEG through
// libjpeg-turbo, the two formats whose damage those libraries report (a bad checksum, data
// that ends early, a size that the data does not fill). Every warning of either library is
// taken as an error, so a picture is read whole or not at all.
#pragma once

#include <stddef.h>

// The largest picture taken: more pixels than any camera's photo has (the largest sensors
// give about 200 million), refused from its header before any pixel is decoded.
constexpr long long ArtworkMaxPixels = 250000000;
constexpr int ArtworkMaxSide = 32000;
// An interlaced PNG is read whole before its rows are known, so it is taken only up to
// this many pixels.
constexpr long long ArtworkMaxInterlacedPixels = 2048 * 1536;
// A progressive JPEG (or one in several scans) is decoded whole before its first row: two
// bytes for each pixel of each of its three colours, 240 MB at this size, under
// ArtworkMaxJpegMemory.
constexpr long long ArtworkMaxProgressivePixels = 40000000;
// Encoders write about 10 scans; each scan is a pass over the whole picture.
constexpr int ArtworkMaxScans = 100;
// What the libraries may take: libjpeg for a progressive picture, libpng for its rows and
// its inflating, which never holds an ancillary chunk.
constexpr long ArtworkMaxJpegMemory = 256L * 1024 * 1024;
constexpr long ArtworkMaxPngMemory = 16L * 1024 * 1024;

// What the reader hands the picture to, top row first, each row as width RGBA pixels.
struct ArtworkSink {
    void *context;
    void (*begin)(void *context, int width, int height); // once, before the first row
    void (*row)(void *context, int y, const unsigned char *rgba);
};

// Reads the picture at path into sink; 0, with the reason in why, when it cannot be read
// whole, is of another format or is larger than the limits above.
int ReadArtwork(const char *path, const ArtworkSink &sink, char *why, size_t whySize);
