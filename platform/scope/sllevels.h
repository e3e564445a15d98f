#pragma once

#include "slaxis.h"

#include <QRgb>
#include <array>

// Levels are shown in 256 steps: the step of a level within a range. At or below the minimum
// (and NaN) is step 0; at or above the maximum is step 255, so peaks saturate instead of
// wrapping or vanishing.
int level_step(double level, TSLRange range);

// The 256 colours of the grey scale (black to white) or of the colour map (black over blue,
// cyan, yellow and red to white).
const std::array<QRgb, 256> &level_palette(bool gray);

inline QRgb level_to_rgb(double level, TSLRange range, bool gray)
{
    return level_palette(gray)[static_cast<std::size_t>(level_step(level, range))];
}
