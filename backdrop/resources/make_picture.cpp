// Draws backdrop's built-in picture, an evening lake under a setting sun, and writes it as
// the bitmap file that backdrop.rc builds in (1024 x 768, 8 bits, the even 3-3-2 colours).
//
// Integer arithmetic only, so that every compiler produces the same bytes. To rebuild the
// picture after a change here:
//   g++ -std=c++17 -O2 -o /tmp/make_picture backdrop/resources/make_picture.cpp
//   /tmp/make_picture backdrop/resources/backdrop.bmp
// The backdrop tests check that the committed backdrop.bmp is exactly what this writes.
#include <stdint.h>
#include <stdio.h>
#include <string.h>

namespace {

constexpr int Width = 1024;
constexpr int Height = 768;
constexpr int PaletteSize = 256;
constexpr uint32_t FileHeaderSize = 14;
constexpr uint32_t InfoHeaderSize = 40;
constexpr uint32_t ColorTableSize = PaletteSize * 4;
constexpr uint32_t PixelBytes = Width * Height;
constexpr uint32_t PixelOffset = FileHeaderSize + InfoHeaderSize + ColorTableSize;
constexpr uint32_t FileSize = PixelOffset + PixelBytes;

// Channel levels of the colour table: 255 * k / 7 rounded for red and green, 85 * k for blue.
constexpr int RedGreenLevels[8] = {0, 36, 73, 109, 146, 182, 219, 255};
constexpr int BlueLevels[4] = {0, 85, 170, 255};

// Colours are worked on in sixteenths of a level step, so that gradients and the spread
// error keep their fractions.
constexpr int Scale = 16;
constexpr int Full = 255 * Scale;

struct Rgb {
    int r, g, b; // 0 .. Full
};

constexpr int HorizonY = 500;

// sin of an angle in whole degrees, times 1024 (Bhaskara's approximation, error < 0.2 %).
int SineDegrees(int degrees) {
    int d = degrees % 360;
    if (d < 0)
        d += 360;
    const int sign = d < 180 ? 1 : -1;
    if (d >= 180)
        d -= 180;
    const int p = d * (180 - d);
    return sign * 4 * p * 1024 / (40500 - p);
}

Rgb Mix(Rgb a, Rgb b, int t, int span) { // a at t = 0, b at t = span
    return {a.r + (b.r - a.r) * t / span, a.g + (b.g - a.g) * t / span,
            a.b + (b.b - a.b) * t / span};
}

Rgb Level(int r, int g, int b) {
    return {r * Scale, g * Scale, b * Scale};
}

int Clamp(int v) {
    return v < 0 ? 0 : (v > Full ? Full : v);
}

// The sky's colour at a height above the horizon, from a few key colours bottom to top.
Rgb SkyAt(int y) {
    struct Stop {
        int y;
        Rgb colour;
    };
    static const Stop stops[] = {
        {0, Level(24, 36, 92)},      {180, Level(70, 78, 148)},        {330, Level(168, 120, 156)},
        {430, Level(238, 160, 128)}, {HorizonY, Level(252, 206, 150)},
    };
    if (y <= stops[0].y)
        return stops[0].colour;
    for (size_t i = 1; i < sizeof stops / sizeof stops[0]; ++i) {
        if (y <= stops[i].y)
            return Mix(stops[i - 1].colour, stops[i].colour, y - stops[i - 1].y,
                       stops[i].y - stops[i - 1].y);
    }
    return stops[sizeof stops / sizeof stops[0] - 1].colour;
}

constexpr int SunX = 700;
constexpr int SunY = 438;
constexpr int SunRadius = 44;
constexpr int GlowRadius = 300;

// Warm light around the sun: strength 0 .. 1024, falling smoothly to 0 at GlowRadius.
int GlowAt(int x, int y) {
    const int dx = x - SunX, dy = (y - SunY) * 3 / 2; // a glow wider than high
    const int d2 = dx * dx + dy * dy;
    const int r2 = GlowRadius * GlowRadius;
    if (d2 >= r2)
        return 0;
    const int f = (r2 - d2) * 1024 / r2;
    return f * f / 1024;
}

Rgb AddGlow(Rgb c, int glow, Rgb light) {
    return {Clamp(c.r + light.r * glow / 1024), Clamp(c.g + light.g * glow / 1024),
            Clamp(c.b + light.b * glow / 1024)};
}

// Top of the far and the near range of hills at column x.
int FarHillTop(int x) {
    return HorizonY - 38 -
           (22 * SineDegrees(x * 360 / 900 + 40) + 9 * SineDegrees(x * 360 / 310)) / 1024;
}
int NearHillTop(int x) {
    const int rise =
        (58 * SineDegrees(x * 360 / 1400 + 200) + 12 * SineDegrees(x * 360 / 420 + 70)) / 1024;
    return rise > 0 ? HorizonY - 2 - rise : HorizonY; // no near hill where it would dip
}

// The scene above the water: sky, sun and hills, with haze towards the horizon.
Rgb SceneAt(int x, int y) {
    const int glow = GlowAt(x, y);
    if (y >= NearHillTop(x)) {
        const Rgb hill = Mix(Level(46, 36, 70), Level(92, 62, 88), y - (HorizonY - 70), 70);
        return AddGlow(hill, glow / 3, Level(60, 30, 10));
    }
    if (y >= FarHillTop(x)) {
        const Rgb hill = Mix(Level(104, 82, 124), Level(168, 120, 130), y - (HorizonY - 70), 70);
        return AddGlow(hill, glow / 2, Level(80, 46, 20));
    }
    const int dx = x - SunX, dy = y - SunY;
    if (dx * dx + dy * dy <= SunRadius * SunRadius)
        return Level(255, 244, 206);
    return AddGlow(SkyAt(y), glow, Level(40, 36, 8));
}

// Below the horizon the lake mirrors the scene, darker and bluer with depth, and the sun
// leaves a rippled path of light.
Rgb WaterAt(int x, int y) {
    const int depth = y - HorizonY; // 0 at the horizon
    const int mirrored = HorizonY - 1 - depth * 3 / 2;
    const int ripple = 6 * SineDegrees(y * y / 3 + x / 4) / 1024;
    const Rgb seen = SceneAt(x + ripple, mirrored < 0 ? 0 : mirrored);
    const Rgb deep = Level(20, 30, 70);
    Rgb c = Mix(Mix(seen, deep, 3, 10), deep, depth, 2 * (Height - HorizonY));

    const int half = 30 + depth / 3; // the path widens towards the viewer
    const int off = x - SunX + 18 * SineDegrees(y * 11) / 1024;
    if (off > -half && off < half && SineDegrees(y * y / 5) > -200) {
        const int fade = (half * half - off * off) * 1024 / (half * half);
        const int strength = fade * (Height - y) / (Height - HorizonY);
        c = AddGlow(c, strength * 2 / 3, Level(200, 150, 90));
    }
    return c;
}

Rgb PictureAt(int x, int y) {
    return y < HorizonY ? SceneAt(x, y) : WaterAt(x, y);
}

// Index of the level of levels[0 .. count) nearest to v (in sixteenths).
int NearestLevel(const int *levels, int count, int v) {
    int best = 0;
    for (int k = 1; k < count; ++k) {
        if ((v - levels[k] * Scale) * (v - levels[k] * Scale) <
            (v - levels[best] * Scale) * (v - levels[best] * Scale))
            best = k;
    }
    return best;
}

// Floyd-Steinberg error diffusion into the 3-3-2 colours, serpentine rows; rows come out
// top first into rows[y * Width + x].
void DitherPicture(unsigned char *rows) {
    static Rgb error[2][Width + 2]; // this row's and the next row's carried error, 1 column margin
    memset(error, 0, sizeof error);
    for (int y = 0; y < Height; ++y) {
        Rgb *here = error[y % 2];
        Rgb *next = error[(y + 1) % 2];
        memset(next, 0, sizeof error[0]);
        const bool leftward = y % 2 == 1;
        for (int i = 0; i < Width; ++i) {
            const int x = leftward ? Width - 1 - i : i;
            const int step = leftward ? -1 : 1;
            const Rgb want = PictureAt(x, y);
            const Rgb carried = here[x + 1];
            const int r = Clamp(want.r + carried.r / 16);
            const int g = Clamp(want.g + carried.g / 16);
            const int b = Clamp(want.b + carried.b / 16);
            const int kr = NearestLevel(RedGreenLevels, 8, r);
            const int kg = NearestLevel(RedGreenLevels, 8, g);
            const int kb = NearestLevel(BlueLevels, 4, b);
            rows[y * Width + x] = static_cast<unsigned char>(kr * 32 + kg * 4 + kb);

            // The error is spread 7/16 ahead, 3/16 behind below, 5/16 below, 1/16 ahead below.
            const Rgb e = {r - RedGreenLevels[kr] * Scale, g - RedGreenLevels[kg] * Scale,
                           b - BlueLevels[kb] * Scale};
            const int weights[4] = {7, 3, 5, 1};
            Rgb *targets[4] = {&here[x + 1 + step], &next[x + 1 - step], &next[x + 1],
                               &next[x + 1 + step]};
            for (int k = 0; k < 4; ++k) {
                targets[k]->r += e.r * weights[k];
                targets[k]->g += e.g * weights[k];
                targets[k]->b += e.b * weights[k];
            }
        }
    }
}

void PutU16(unsigned char *p, uint32_t v) {
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
}
void PutU32(unsigned char *p, uint32_t v) {
    PutU16(p, v);
    PutU16(p + 2, v >> 16);
}

// The whole bitmap file: file header, info header, colour table, pixels bottom row first.
void MakeBitmapFile(unsigned char *file) {
    memset(file, 0, FileSize);
    file[0] = 'B';
    file[1] = 'M';
    PutU32(file + 2, FileSize);
    PutU32(file + 10, PixelOffset);

    unsigned char *info = file + FileHeaderSize;
    PutU32(info + 0, InfoHeaderSize);
    PutU32(info + 4, Width);
    PutU32(info + 8, Height); // positive: bottom row first
    PutU16(info + 12, 1);     // planes
    PutU16(info + 14, 8);     // bits per pixel
    PutU32(info + 20, PixelBytes);
    // compression (none), resolutions and colour counts stay 0

    unsigned char *table = info + InfoHeaderSize;
    for (int i = 0; i < PaletteSize; ++i) {
        table[4 * i + 0] = static_cast<unsigned char>(BlueLevels[i % 4]);
        table[4 * i + 1] = static_cast<unsigned char>(RedGreenLevels[(i / 4) % 8]);
        table[4 * i + 2] = static_cast<unsigned char>(RedGreenLevels[i / 32]);
    }

    static unsigned char rows[PixelBytes];
    DitherPicture(rows);
    unsigned char *pixels = file + PixelOffset;
    for (int y = 0; y < Height; ++y)
        memcpy(pixels + (Height - 1 - y) * Width, rows + y * Width, Width);
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 2) {
        fputs("usage: make_picture OUTPUT.bmp\n", stderr);
        return 2;
    }
    static unsigned char file[FileSize];
    MakeBitmapFile(file);
    FILE *out = fopen(argv[1], "wb");
    if (out == nullptr) {
        perror(argv[1]);
        return 1;
    }
    const bool written = fwrite(file, 1, FileSize, out) == FileSize;
    if (fclose(out) != 0 || !written) {
        perror(argv[1]);
        return 1;
    }
    return 0;
}
