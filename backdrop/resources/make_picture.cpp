// Draws backdrop's built-in picture, an evening lake under a setting sun, and writes it as
// the bitmap file that backdrop.rc builds in (1024 x 768, 8 bits, the even 3-3-2 colours).
//
// Integer arithmetic only, so that every compiler produces the same bytes. The dithering and
// the file's layout are shared with the artwork converter (picture_332.h). To rebuild the
// picture after a change here:
//   cd backdrop/resources
//   g++ -std=c++17 -O2 -o /tmp/make_picture make_picture.cpp dither_332.cpp bitmap_file.cpp
//   /tmp/make_picture backdrop.bmp
// The backdrop tests check that the committed backdrop.bmp is exactly what this writes.
#include "picture_332.h"

#include <stdio.h>

namespace {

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
    return {r * ColourScale, g * ColourScale, b * ColourScale};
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
    return {ClampColour(c.r + light.r * glow / 1024), ClampColour(c.g + light.g * glow / 1024),
            ClampColour(c.b + light.b * glow / 1024)};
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
    Rgb c = Mix(Mix(seen, deep, 3, 10), deep, depth, 2 * (PictureHeight - HorizonY));

    const int half = 30 + depth / 3; // the path widens towards the viewer
    const int off = x - SunX + 18 * SineDegrees(y * 11) / 1024;
    if (off > -half && off < half && SineDegrees(y * y / 5) > -200) {
        const int fade = (half * half - off * off) * 1024 / (half * half);
        const int strength = fade * (PictureHeight - y) / (PictureHeight - HorizonY);
        c = AddGlow(c, strength * 2 / 3, Level(200, 150, 90));
    }
    return c;
}

Rgb PictureAt(int x, int y) {
    return y < HorizonY ? SceneAt(x, y) : WaterAt(x, y);
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 2) {
        fputs("usage: make_picture OUTPUT.bmp\n", stderr);
        return 2;
    }
    return WritePictureFile(argv[1], PictureAt) ? 0 : 1;
}
