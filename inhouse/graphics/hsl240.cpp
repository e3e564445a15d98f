/*
 * Converts colours between RGB and hue, saturation and lightness on the 240 scale, using the usual
 * 0-to-1 HSL formulas and scaling only at the ends.
 */
#include "hsl240.h"

#include "rounding.h"

#include <algorithm>
#include <cmath>

namespace {

// value_or(0): a component that round_to_int cannot convert becomes 0.
int round_component(double x)
{
    return round_to_int(x).value_or(0);
}

double hue_to_channel(double p, double q, double t)
{
    // One wrap brings a hue shifted by a third back into the range 0 to 1.
    if (t < 0)
        t += 1;
    if (t > 1)
        t -= 1;
    // The channel rises from p to q over the first sixth, stays at q up to one half, falls back to
    // p by two thirds, then stays at p.
    if (t < 1.0 / 6)
        return p + (q - p) * 6 * t;
    if (t < 1.0 / 2)
        return q;
    if (t < 2.0 / 3)
        return p + (q - p) * (2.0 / 3 - t) * 6;
    return p;
}

} // namespace

Hsl240 rgb_to_hsl240(TColor c)
{
    const qint32 rgb = color_to_rgb(c);
    // TColor stores $00BBGGRR, so red is the low byte.
    const double r = (rgb & 0xFF) / 255.0;
    const double g = ((rgb >> 8) & 0xFF) / 255.0;
    const double b = ((rgb >> 16) & 0xFF) / 255.0;
    const double hi = std::max({r, g, b});
    const double lo = std::min({r, g, b});
    const double l = (hi + lo) / 2;
    double h = 0;
    double s = 0;
    if (hi > lo) {
        const double d = hi - lo;
        // For pure red (1, 0, 0): hi 1, lo 0, l 0.5, s = 1 / (1 + 0) = 1 and h 0, giving hue 0,
        // saturation 240, lightness 120.
        s = l > 0.5 ? d / (2 - hi - lo) : d / (hi + lo);
        if (hi == r)
            h = (g - b) / d + (g < b ? 6 : 0);
        else if (hi == g)
            h = (b - r) / d + 2;
        else
            h = (r - g) / d + 4;
        h /= 6;
    }
    // Hue is scaled by 239 and the other two by 240, matching the ranges of Hsl240.
    return {round_component(239 * h), round_component(240 * s), round_component(240 * l)};
}

TColor hsl240_to_rgb(Hsl240 hsl)
{
    const double h = hsl.h / 239.0;
    const double s = std::clamp(hsl.s, 0, 240) / 240.0;
    const double l = std::clamp(hsl.l, 0, 240) / 240.0;
    if (s == 0) {
        const int v = round_component(255 * l);
        return rgb_color(v, v, v);
    }
    // q and p are the upper and lower channel levels; for l 0.5 and s 1, q is 1 and p is 0.
    const double q = l < 0.5 ? l * (1 + s) : l + s - l * s;
    const double p = 2 * l - q;
    return rgb_color(round_component(255 * hue_to_channel(p, q, h + 1.0 / 3)),
                     round_component(255 * hue_to_channel(p, q, h)),
                     round_component(255 * hue_to_channel(p, q, h - 1.0 / 3)));
}
