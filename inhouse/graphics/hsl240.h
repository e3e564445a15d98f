#pragma once

#include "tcolor.h"

// Hue, saturation and lightness on the scale of 240 that the flat drawing routines shade
// colours with: hue 0 to 239, saturation and lightness 0 to 240.
struct Hsl240
{
    int h = 0;
    int s = 0;
    int l = 0;
};

// Takes the RGB value of c (system colours through their fixed RGB values).
Hsl240 rgb_to_hsl240(TColor c);

// A lightness above 240 gives the colour of lightness 240 (white); values below 0 read as 0.
TColor hsl240_to_rgb(Hsl240 hsl);
