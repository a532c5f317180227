// Error diffusion of a picture into the fixed 3-3-2 colour table.
#include "picture_332.h"

#include <string.h>

namespace {

// Index of the level of levels[0 .. count) nearest to v (in sixteenths).
int NearestLevel(const int *levels, int count, int v) {
    int best = 0;
    for (int k = 1; k < count; ++k) {
        if ((v - levels[k] * ColourScale) * (v - levels[k] * ColourScale) <
            (v - levels[best] * ColourScale) * (v - levels[best] * ColourScale))
            best = k;
    }
    return best;
}

} // namespace

void DitherInto332(ColourSource colourAt, unsigned char *indexes) {
    // This row's and the next row's carried error, with one column of margin on each side.
    Rgb error[2][PictureWidth + 2];
    memset(error, 0, sizeof error);
    for (int y = 0; y < PictureHeight; ++y) {
        Rgb *here = error[y % 2];
        Rgb *next = error[(y + 1) % 2];
        memset(next, 0, sizeof error[0]);
        const bool leftward = y % 2 == 1;
        for (int i = 0; i < PictureWidth; ++i) {
            const int x = leftward ? PictureWidth - 1 - i : i;
            const int step = leftward ? -1 : 1;
            const Rgb want = colourAt(x, y);
            const Rgb carried = here[x + 1];
            const int r = ClampColour(want.r + carried.r / 16);
            const int g = ClampColour(want.g + carried.g / 16);
            const int b = ClampColour(want.b + carried.b / 16);
            const int kr = NearestLevel(RedGreenLevels, 8, r);
            const int kg = NearestLevel(RedGreenLevels, 8, g);
            const int kb = NearestLevel(BlueLevels, 4, b);
            indexes[static_cast<size_t>(y) * static_cast<size_t>(PictureWidth) +
                    static_cast<size_t>(x)] = static_cast<unsigned char>(kr * 32 + kg * 4 + kb);

            // The error is spread 7/16 ahead, 3/16 behind below, 5/16 below, 1/16 ahead below.
            const Rgb e = {r - RedGreenLevels[kr] * ColourScale,
                           g - RedGreenLevels[kg] * ColourScale, b - BlueLevels[kb] * ColourScale};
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
