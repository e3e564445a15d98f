/*
 * Checks conversion between TColor and an HSL scale whose saturation and lightness run 0 to 240:
 * known colours against exact triples, round trips drifting at most 2 per channel, and lightness
 * outside the scale clamped.
 */
#include "hsl240.h"

#include <gtest/gtest.h>

TEST(Hsl240, PrimariesGreysAndSystemColours)
{
    struct Case
    {
        TColor colour;
        int h, s, l;
    };
    const Case cases[] = {
        {rgb_color(255, 0, 0), 0, 240, 120},
        {rgb_color(0, 255, 0), 80, 240, 120},
        {rgb_color(0, 0, 255), 159, 240, 120},
        {clWhite, 0, 0, 240},
        {clBlack, 0, 0, 0},
        {rgb_color(128, 128, 128), 0, 0, 120},
        {clBtnFace, 0, 0, 226}, // through its fixed RGB value (240, 240, 240)
    };
    for (const Case &c : cases) {
        const Hsl240 hsl = rgb_to_hsl240(c.colour);
        EXPECT_EQ(hsl.h, c.h) << qint32(c.colour);
        EXPECT_EQ(hsl.s, c.s) << qint32(c.colour);
        EXPECT_EQ(hsl.l, c.l) << qint32(c.colour);
    }
}

TEST(Hsl240, RoundTripStaysWithinOneStep)
{
    for (TColor c : {rgb_color(160, 150, 131), rgb_color(17, 185, 230), rgb_color(198, 189, 178),
                     rgb_color(1, 2, 3)}) {
        const TColor back = hsl240_to_rgb(rgb_to_hsl240(c));
        // Shifts 0, 8 and 16 pick the red, green and blue bytes, since TColor keeps blue in the
        // high byte.
        for (int shift : {0, 8, 16})
            EXPECT_NEAR((back >> shift) & 0xFF, (c >> shift) & 0xFF, 2) << qint32(c);
    }
}

TEST(Hsl240, LightnessOutsideTheScaleIsClamped)
{
    EXPECT_EQ(hsl240_to_rgb({0, 0, 250}), clWhite);
    EXPECT_EQ(hsl240_to_rgb({0, 0, -5}), clBlack);
}
