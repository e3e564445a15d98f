/*
 * Builds the grey and colour palettes once, and maps levels to one of their 256 steps. The colour
 * palette interpolates linearly between stops, with channels rounded half to even.
 */
#include "sllevels.h"

#include "rounding.h"

namespace {

struct Stop
{
    double at;
    int r, g, b;
};

std::array<QRgb, 256> make_palette(bool gray)
{
    static constexpr Stop stops[] = {
        {0.0, 0, 0, 0},     {0.2, 0, 0, 200},  {0.45, 0, 200, 255},
        {0.7, 255, 230, 0}, {0.9, 255, 40, 0}, {1.0, 255, 255, 255},
    };
    std::array<QRgb, 256> palette{};
    for (int i = 0; i < 256; ++i) {
        const double t = i / 255.0;
        if (gray) {
            palette[i] = qRgb(i, i, i);
            continue;
        }
        // Finds the stop pair around t. Example: t 0.5 passes the 0.2 and 0.45 stops and stops at
        // 0.7, so f is 0.2.
        std::size_t k = 1;
        while (k + 1 < std::size(stops) && t > stops[k].at)
            ++k;
        const Stop &a = stops[k - 1];
        const Stop &b = stops[k];
        const double f = (t - a.at) / (b.at - a.at);
        const auto mix = [f](int from, int to) {
            return static_cast<int>(round_half_even(from + (to - from) * f));
        };
        palette[i] = qRgb(mix(a.r, b.r), mix(a.g, b.g), mix(a.b, b.b));
    }
    return palette;
}

} // namespace

int level_step(double level, TSLRange range)
{
    if (level >= range.max)
        return 255;
    if (!(level > range.min))
        return 0;
    // Here min < level < max, so the quotient lies in (0, 1).
    return static_cast<int>(round_half_even((level - range.min) / range.span() * 255));
}

const std::array<QRgb, 256> &level_palette(bool gray)
{
    // Function-local statics are built on the first call only.
    static const std::array<QRgb, 256> colour = make_palette(false);
    static const std::array<QRgb, 256> grey = make_palette(true);
    return gray ? grey : colour;
}
