// Converts a provider's artwork (PNG or JPEG, up to ArtworkMaxPixels) into backdrop's picture:
// scaled to 1024 x 768, laid over black where it is transparent, and dithered into the fixed
// 3-3-2 colours, written as the bitmap file that backdrop.rc builds in.
//   convert_artwork PICTURE OUTPUT.bmp
// A host program, run by the build when BACKDROP_ARTWORK names a picture. A picture that
// cannot be read ends it with a message naming the file and exit code 1, which stops the build.
#include "artwork_read.h"
#include "picture_332.h"

#include <errno.h>
#include <math.h>
#include <stdio.h>
#include <string.h>
#include <sys/resource.h>

// The scaling comes from stb; the reading from libpng and libjpeg-turbo (artwork_read.cpp).
#define STB_IMAGE_RESIZE_IMPLEMENTATION
#include <stb_image_resize.h>

namespace {

constexpr int Channels = 4; // red, green, blue, alpha

// The scaled picture, 1024 x 768 x RGBA, top row first.
unsigned char Scaled[PicturePixels * Channels];

// The scaled colour at (x, y) over black: each channel times its alpha, in sixteenths.
Rgb ScaledColourAt(int x, int y) {
    const unsigned char *p =
        &Scaled[(static_cast<size_t>(y) * PictureWidth + static_cast<size_t>(x)) * Channels];
    const int alpha = p[3];
    return {p[0] * ColourScale * alpha / 255, p[1] * ColourScale * alpha / 255,
            p[2] * ColourScale * alpha / 255};
}

// The picture as stb scales it: the decoded one when it is at most this size, otherwise
// shrunk to it by whole factors while it is read, averaging blocks of pixels in linear light
// weighted by alpha, so that memory stays the same whatever the picture's size.
constexpr int IntermediateWidth = 2 * PictureWidth;
constexpr int IntermediateHeight = 2 * PictureHeight;
unsigned char Intermediate[static_cast<size_t>(IntermediateWidth) * IntermediateHeight * Channels];
// A row of blocks being summed: colour times alpha in linear light, alpha, and pixels.
double BlockSums[IntermediateWidth][Channels];
int BlockPixels[IntermediateWidth];

struct Shrinking {
    int width, height; // of the picture read
    int factor;        // pixels per block side
    int intermediateWidth, intermediateHeight;
};

double LinearFromSrgb(int v) {
    const double c = v / 255.0;
    return c <= 0.04045 ? c / 12.92 : pow((c + 0.055) / 1.055, 2.4);
}

int SrgbFromLinear(double c) {
    const double v = c <= 0.0031308 ? c * 12.92 : 1.055 * pow(c, 1 / 2.4) - 0.055;
    const long rounded = lround(v * 255.0);
    return static_cast<int>(rounded < 0 ? 0 : (rounded > 255 ? 255 : rounded));
}

double LinearLevels[256];

void BeginShrinking(void *context, int width, int height) {
    Shrinking &s = *static_cast<Shrinking *>(context);
    s.width = width;
    s.height = height;
    s.factor = 1;
    while ((width + s.factor - 1) / s.factor > IntermediateWidth ||
           (height + s.factor - 1) / s.factor > IntermediateHeight)
        ++s.factor;
    s.intermediateWidth = (width + s.factor - 1) / s.factor;
    s.intermediateHeight = (height + s.factor - 1) / s.factor;
    for (int v = 0; v < 256; ++v)
        LinearLevels[v] = LinearFromSrgb(v);
    memset(BlockSums, 0, sizeof BlockSums);
    memset(BlockPixels, 0, sizeof BlockPixels);
}

// Writes the summed row of blocks as intermediate row y, and clears the sums.
void FinishBlockRow(const Shrinking &s, int y) {
    unsigned char *out = &Intermediate[static_cast<size_t>(y) * s.intermediateWidth * Channels];
    for (int x = 0; x < s.intermediateWidth; ++x, out += Channels) {
        const double *sum = BlockSums[x];
        for (int c = 0; c < 3; ++c)
            out[c] = static_cast<unsigned char>(sum[3] > 0 ? SrgbFromLinear(sum[c] / sum[3]) : 0);
        out[3] = static_cast<unsigned char>(lround(255.0 * sum[3] / BlockPixels[x]));
    }
    memset(BlockSums, 0, sizeof BlockSums);
    memset(BlockPixels, 0, sizeof BlockPixels);
}

void ShrinkRow(void *context, int y, const unsigned char *rgba) {
    const Shrinking &s = *static_cast<Shrinking *>(context);
    if (s.factor == 1) {
        memcpy(&Intermediate[static_cast<size_t>(y) * s.width * Channels], rgba,
               static_cast<size_t>(s.width) * Channels);
        return;
    }
    for (int x = 0; x < s.width; ++x, rgba += Channels) {
        double *sum = BlockSums[x / s.factor];
        const double alpha = rgba[3] / 255.0;
        for (int c = 0; c < 3; ++c)
            sum[c] += LinearLevels[rgba[c]] * alpha;
        sum[3] += alpha;
        ++BlockPixels[x / s.factor];
    }
    if ((y + 1) % s.factor == 0 || y + 1 == s.height)
        FinishBlockRow(s, y / s.factor);
}

// Decodes the picture and scales it into Scaled; 0, with the reason on stderr, when it
// cannot be read.
int LoadScaled(const char *path) {
    Shrinking shrinking = {};
    const ArtworkSink sink = {&shrinking, BeginShrinking, ShrinkRow};
    char why[256];
    if (!ReadArtwork(path, sink, why, sizeof why)) {
        fprintf(stderr, "convert_artwork: cannot read the picture \"%s\": %s\n", path, why);
        return 0;
    }
    // Scaled in linear light, with the colours weighted by their alpha, so that neither
    // dark fringes nor the colours of invisible pixels bleed into the picture.
    if (!stbir_resize_uint8_srgb(Intermediate, shrinking.intermediateWidth,
                                 shrinking.intermediateHeight, 0, Scaled, PictureWidth,
                                 PictureHeight, 0, Channels, 3, 0)) {
        fprintf(stderr, "convert_artwork: not enough memory to scale \"%s\"\n", path);
        return 0;
    }
    return 1;
}

// The converter's whole memory, its own arrays and the libraries' (at most
// ArtworkMaxJpegMemory for a progressive JPEG) together, set as its address space, so that
// no picture can make it take more of the build machine: an allocation beyond it fails, and
// the picture is refused.
constexpr rlim_t MaxAddressSpace = 384UL * 1024 * 1024;

void LimitAddressSpace() {
    rlimit limit;
    if (getrlimit(RLIMIT_AS, &limit) != 0)
        return;
    if (limit.rlim_max == RLIM_INFINITY || limit.rlim_max > MaxAddressSpace)
        limit.rlim_max = MaxAddressSpace;
    if (limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur > limit.rlim_max)
        limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_AS, &limit);
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 3) {
        fputs("usage: convert_artwork PICTURE OUTPUT.bmp\n", stderr);
        return 2;
    }
    LimitAddressSpace();
    // The bitmap of an earlier conversion goes first: a picture refused now leaves none
    // that a later build could take for its conversion.
    if (remove(argv[2]) != 0 && errno != ENOENT) {
        fprintf(stderr, "convert_artwork: cannot replace \"%s\": %s\n", argv[2], strerror(errno));
        return 1;
    }
    if (!LoadScaled(argv[1]))
        return 1;
    return WritePictureFile(argv[2], ScaledColourAt) ? 0 : 1;
}
