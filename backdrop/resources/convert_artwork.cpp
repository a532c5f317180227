// Converts a provider's artwork (PNG, JPEG, BMP or GIF, any size) into backdrop's picture:
// scaled to 1024 x 768, laid over black where it is transparent, and dithered into the fixed
// 3-3-2 colours, written as the bitmap file that backdrop.rc builds in.
//   convert_artwork PICTURE OUTPUT.bmp
// A host program, run by the build when BACKDROP_ARTWORK names a picture. A picture that
// cannot be read ends it with a message naming the file and exit code 1, which stops the build.
#include "picture_332.h"

#include <stdio.h>

// Decoding and scaling come from stb; only formats that begin with a signature are taken,
// so that a file of some other kind is refused rather than read as a picture.
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_ONLY_BMP
#define STBI_ONLY_GIF
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>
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

// Decodes the picture and scales it into Scaled; 0, with the reason on stderr, when it
// cannot be read.
int LoadScaled(const char *path) {
    int width = 0, height = 0, channelsInFile = 0;
    unsigned char *decoded = stbi_load(path, &width, &height, &channelsInFile, Channels);
    if (decoded == nullptr) {
        fprintf(stderr, "convert_artwork: cannot read the picture \"%s\": %s\n", path,
                stbi_failure_reason());
        return 0;
    }
    // Scaled in linear light, with the colours weighted by their alpha, so that neither
    // dark fringes nor the colours of invisible pixels bleed into the picture.
    const int scaled = stbir_resize_uint8_srgb(decoded, width, height, 0, Scaled, PictureWidth,
                                               PictureHeight, 0, Channels, 3, 0);
    stbi_image_free(decoded);
    if (!scaled) {
        fprintf(stderr, "convert_artwork: not enough memory to scale \"%s\" (%d x %d)\n", path,
                width, height);
        return 0;
    }
    return 1;
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 3) {
        fputs("usage: convert_artwork PICTURE OUTPUT.bmp\n", stderr);
        return 2;
    }
    if (!LoadScaled(argv[1]))
        return 1;
    return WritePictureFile(argv[2], ScaledColourAt) ? 0 : 1;
}
