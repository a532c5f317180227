// backdrop's calls into the platform, by the file that defines them: the edge at which the
// program's logic (backdrop_logic.h) meets Windows.
#pragma once

#include "backdrop_logic.h"

// from palette.cpp
struct HPALETTE__;
// The platform palette made from bitmap (caller owns it), or nullptr when it gets none or
// no memory is to be had.
HPALETTE__ *BuildDibPalette(const unsigned char *bitmap);
