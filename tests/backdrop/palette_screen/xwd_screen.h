// The true content of an Xvfb screen, from the XWD file that Xvfb keeps of its frame buffer
// (started with -fbdir): each pixel's index looked up in the colormap that the file holds,
// which is the one installed on the server. Reading through X or through Wine instead would
// look the indexes up in the default colormap, or in what Wine believes it stored.
#pragma once

#include "screen_support.h"

struct XwdScreen {
    int width, height;
    Pixels pixels; // 0x00RRGGBB, top row first
};

// False when the file cannot be read or is not an 8-bit ZPixmap XWD file.
bool ReadXwdScreen(const char *path, XwdScreen *screen);
