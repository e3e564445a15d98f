// The arithmetic of the main window's handlers: Doppler angle, preselections, split ratios and
// the waterfall's line and frequency conversion.
#include "uf_main_calc.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace {

constexpr double nan_value = std::numeric_limits<double>::quiet_NaN();
constexpr double inf_value = std::numeric_limits<double>::infinity();

TEST(DopplerAngle, RefractionAtTheDelayLine)
{
    struct Case
    {
        double incident, liquid, delayline, expected;
    };
    // Each expected value is 90° minus the refracted angle asin(x). For the first case that is 90
    // − 9.936 = 80.064. When x exceeds 1, or the delay-line speed is 0, the result is 0 rather
    // than NaN or infinity.
    const Case cases[] = {
        {15, 1800, 2700, 80.0641}, // x = 0.6667 × sin 15° = 0.1725, refracted 9.936°
        {0, 1800, 2700, 90},       {30, 2700, 2700, 60}, // no refraction
        {60, 2700, 1800, 0},                             // x = 1.299: total reflection
        {90, 1800, 1800, 0},                             // x = 1: grazing
        {30, 1800, 0, 0},                                // no delay-line speed
        {0, 1800, 0, 0},                                 // 0 / 0
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.incident << " " << c.liquid << " " << c.delayline);
        // A tolerance of 5e-5 fits expected values given to four decimals.
        EXPECT_NEAR(doppler_angle(c.incident, c.liquid, c.delayline), c.expected, 5e-5);
    }
}

TEST(Preselections, AnglesAndDiametersByValue)
{
    // Only the exact angles 15, 30 and 60 map to items 0 to 2. Both 31 and 15.0001 give -1, so the
    // match allows less than 1e-4 of difference.
    const std::pair<double, int> angles[] = {{15, 0}, {30, 1}, {60, 2}, {31, -1}, {15.0001, -1}};
    for (const auto &[angle, item] : angles)
        EXPECT_EQ(angle_preselection(angle), item) << angle;
    // 9.525 + 5e-11 still finds item 2, but 9.525 + 1e-9 does not. So the diameter match tolerates
    // an error somewhere between those two amounts.
    const std::pair<double, int> diameters[] = {
        {6.35, 0}, {7, 1},  {9.525, 2}, {9.525 + 5e-11, 2}, {10, 3},
        {12.7, 4}, {16, 5}, {9.52, -1}, {9.525 + 1e-9, -1}};
    for (const auto &[d, item] : diameters)
        EXPECT_EQ(diameter_preselection(d), item) << d;
    // This is π·d²/4. For 9.525 that is 90.725625 × 0.785398 = 71.2557, and a diameter of 1 gives
    // π/4.
    EXPECT_NEAR(cross_section(9.525), 71.2557, 5e-5);
    EXPECT_NEAR(cross_section(1), 0.785398, 5e-7);
}

TEST(SplitRatio, TakesOnlyAShareOfLaidOutPanes)
{
    struct Case
    {
        double pane, whole;
        float expected;
    };
    // These cases show that the pane's share of the whole is used only when it lies strictly
    // between 0 and 1 and can be represented as a float. Anything else returns the fallback 0.4
    // that was passed in. That includes a missing size, a whole pane, an oversized or negative
    // pane, NaN, infinity, and 1e-320/1e300, which underflows to 0.
    const Case cases[] = {
        {300, 1000, 0.3f},      {999, 1000, 0.999f}, // shares
        {0, 1000, 0.4f},        {300, 0, 0.4f},      // a pane or the area without size
        {0, 0, 0.4f},           {1000, 1000, 0.4f},  // the whole area is no share
        {1200, 1000, 0.4f},     {-5, 100, 0.4f},       {nan_value, 100, 0.4f},
        {100, inf_value, 0.4f}, {1e-320, 1e300, 0.4f}, // 0 as a float
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.pane << " / " << c.whole);
        EXPECT_FLOAT_EQ(split_ratio(0.4f, c.pane, c.whole), c.expected);
    }
}

// The spectrum's frequencies as the FFT gives them: anz lines from -10 kHz, one more entry.
std::vector<float> spectrum_frequencies(int anz)
{
    // x[i] = (i − anz/2)·20/anz kHz. For anz 1024 this gives x[0] = −10, x[512] = 0 and x[1024] =
    // 10, with a step of 0.01953125.
    std::vector<float> x(std::size_t(anz) + 1);
    for (int i = 0; i <= anz; ++i)
        x[std::size_t(i)] = float((i - anz / 2) * 20.0 / anz);
    return x;
}

TEST(WaterfallLines, LineIIsSpectrumLine112PlusI)
{
    const std::vector<float> x = spectrum_frequencies(1024);
    struct Case
    {
        double line, khz;
    };
    const Case cases[] = {
        {0, -7.8125}, {144, -5},     {400, 0},
        {656, 5},     {800, 7.8125},                      // 0 .. the line count
        {-112, -10},  {912, 10},     {0.5, -7.802734375}, // beyond and between
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        // The test converts both ways and expects exact doubles, so a round trip returns the same
        // value.
        EXPECT_DOUBLE_EQ(*waterfall_frequency(c.line, x, 1024), c.khz);
        EXPECT_DOUBLE_EQ(*waterfall_line(c.khz, x, 1024), c.line);
    }
    const std::vector<float> x256 = spectrum_frequencies(256);
    EXPECT_EQ(waterfall_line_count(256), 32);
    EXPECT_DOUBLE_EQ(*waterfall_frequency(0, x256, 256), x256[112]);
    EXPECT_DOUBLE_EQ(*waterfall_line(x256[144], x256, 256), 32);
}

TEST(WaterfallLines, NoLinesNoConversion)
{
    const std::vector<float> x224 = spectrum_frequencies(224);
    // With 224 spectrum lines, nothing remains between the 112 lines at each end. Every conversion
    // then returns an empty result.
    EXPECT_EQ(waterfall_line_count(224), 0);
    EXPECT_EQ(waterfall_line_count(0), 0);
    EXPECT_FALSE(waterfall_frequency(0, x224, 224));
    EXPECT_FALSE(waterfall_line(0, x224, 224));
    EXPECT_FALSE(waterfall_frequency(0, {}, 0)); // before the first spectrum
    const std::vector<float> x = spectrum_frequencies(1024);
    EXPECT_FALSE(waterfall_line(0, std::span(x).first(500), 1024)); // fewer frequencies
    EXPECT_TRUE(waterfall_frequency(0, std::span(x).first(1024), 1024));
}

} // namespace
