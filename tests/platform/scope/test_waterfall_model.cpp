/*
 * Tests the waterfall model without a widget: mapping levels to 256 palette steps, the grey and
 * colour palettes, and the ring of columns kept as an image with one pixel per sample and line.
 * Lines are added with add_data; the oldest column drops out once the ring is full. Column indices
 * in `level` count from the oldest column, while image columns are ring slots. `picture_column`
 * converts between the two and reads each column bottom up.
 */
#include "slwaterfall_model.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

constexpr float nan_level = std::numeric_limits<float>::quiet_NaN();

std::vector<float> line_of(int lines, float level)
{
    return std::vector<float>(lines, level);
}

// The picture column of the column that is `age` columns newer than the oldest, bottom up.
std::vector<QRgb> picture_column(const TSLWaterfallModel &w, int age)
{
    // Ages count from the oldest slot and wrap around the ring, e.g. with 3 samples and oldest
    // slot 2, age 1 is slot 0.
    const int slot = (w.oldest_slot() + age) % w.samples();
    std::vector<QRgb> out;
    for (int j = 0; j < w.line_count(); ++j)
        out.push_back(w.image().pixel(slot, w.line_count() - 1 - j));
    return out;
}

} // namespace

TEST(WaterfallLevels, StepsSaturateAtTheEnds)
{
    const TSLRange r{0, 1000};
    struct Case
    {
        double level;
        int step;
    };
    // The cases show that steps are rounded: 500 of 1000 is 127.5 and gives 128, 1 gives 0.255 and
    // rounds to 0, 2 gives 0.51 and rounds to 1. Below the minimum, above the maximum and infinity
    // clamp to 0 or 255, and NaN counts as the bottom.
    for (const Case c :
         {Case{-5, 0}, Case{0, 0}, Case{500, 128}, Case{1, 0}, Case{2, 1}, Case{999.9, 255},
          Case{1000, 255}, Case{1e30, 255}, Case{std::numeric_limits<double>::infinity(), 255},
          Case{std::numeric_limits<double>::quiet_NaN(), 0}}) {
        EXPECT_EQ(level_step(c.level, r), c.step) << c.level;
    }
    // An empty range still separates the maximum from everything below it.
    EXPECT_EQ(level_step(5, {5, 5}), 255);
    EXPECT_EQ(level_step(4.9, {5, 5}), 0);
}

TEST(WaterfallLevels, GreyScaleAndColourMap)
{
    const auto &grey = level_palette(true);
    const auto &colour = level_palette(false);
    for (int i = 0; i < 256; ++i) {
        EXPECT_EQ(qRed(grey[i]), i);
        EXPECT_EQ(qGreen(grey[i]), i);
        EXPECT_EQ(qBlue(grey[i]), i);
    }
    EXPECT_EQ(colour[0], qRgb(0, 0, 0));
    EXPECT_EQ(colour[255], qRgb(255, 255, 255));
    EXPECT_NE(colour[128], grey[128]);

    TSLWaterfallModel w;
    w.levels().set_min(0);
    w.levels().set_max(100);
    EXPECT_EQ(w.level_color(100), qRgb(255, 255, 255));
    EXPECT_EQ(w.level_color(50), colour[128]);
    w.set_gray_scale(true);
    EXPECT_EQ(w.level_color(50), qRgb(128, 128, 128));
}

TEST(WaterfallData, EmptyLinesAreSkippedAndLinesArePaintedBottomUp)
{
    TSLWaterfallModel w;
    // An empty line adds no column and leaves the image null.
    w.add_data({});
    EXPECT_EQ(w.column_count(), 0);
    EXPECT_TRUE(w.image().isNull());

    w.set_samples(4);
    const std::vector<float> line{0, 500, 1000, 2000, nan_level};
    w.add_data(line);
    ASSERT_EQ(w.column_count(), 1);
    ASSERT_EQ(w.line_count(), 5);
    EXPECT_EQ(w.image().size(), QSize(4, 5));
    // 2000 paints as 1000 and NaN paints as 0, so the picture clamps at both ends as level_step
    // does.
    EXPECT_EQ(picture_column(w, 0),
              (std::vector<QRgb>{w.level_color(0), w.level_color(500), w.level_color(1000),
                                 w.level_color(1000), w.level_color(0)}));
    // The y axis spans the line count, 0 to 5.
    EXPECT_EQ(w.y_axis().range(), (TSLRange{0, 5}));
}

TEST(WaterfallData, RingKeepsTheNewestSamplesAndPaintsOneColumnPerLine)
{
    TSLWaterfallModel w;
    w.set_samples(3);
    for (int i = 0; i < 5; ++i)
        w.add_data(line_of(2, 100.0f * i));
    ASSERT_EQ(w.column_count(), 3);
    EXPECT_EQ(w.level(0, 0), 200);
    EXPECT_EQ(w.level(2, 1), 400);
    EXPECT_TRUE(std::isnan(w.level(3, 0)));

    // Another line changes only the slot it lands in.
    const QImage before = w.image().copy();
    const int slot = w.oldest_slot();
    // The new line lands in the slot of the current oldest column, which it replaces.
    w.add_data(line_of(2, 1000));
    for (int x = 0; x < 3; ++x) {
        for (int y = 0; y < 2; ++y) {
            if (x == slot)
                EXPECT_EQ(w.image().pixel(x, y), w.level_color(1000));
            else
                EXPECT_EQ(w.image().pixel(x, y), before.pixel(x, y)) << x << "," << y;
        }
    }
    EXPECT_EQ(w.level(2, 0), 1000);
}

TEST(WaterfallData, SamplesKeepTheNewestAndANewLineLengthStartsOver)
{
    TSLWaterfallModel w;
    w.set_samples(5);
    for (int i = 0; i < 7; ++i)
        w.add_data(line_of(3, float(i)));
    // Shrinking from five samples to two keeps the two newest lines, 5 and 6.
    w.set_samples(2);
    ASSERT_EQ(w.column_count(), 2);
    EXPECT_EQ(w.level(0, 0), 5);
    EXPECT_EQ(w.level(1, 0), 6);
    EXPECT_EQ(picture_column(w, 1), std::vector<QRgb>(3, w.level_color(6)));
    w.set_samples(0);
    // A sample count of 0 is stored as 1.
    EXPECT_EQ(w.samples(), 1);

    // A line of a different length starts the ring over with one column.
    w.add_data(line_of(4, 1));
    EXPECT_EQ(w.line_count(), 4);
    EXPECT_EQ(w.column_count(), 1);

    w.clear();
    // Clearing empties the columns but keeps the line count.
    EXPECT_EQ(w.column_count(), 0);
    EXPECT_EQ(w.line_count(), 4);
}

TEST(WaterfallData, TimeAxisSpreadsTheSamplesOverTheDuration)
{
    TSLWaterfallModel w;
    w.set_samples(195);
    w.x_axis().set_max(10);
    w.x_axis().set_max_data_value(10);
    // Each column spans the duration divided by the samples, 10 / 195.
    EXPECT_DOUBLE_EQ(w.column_width(), 10.0 / 195);
    w.add_data(line_of(2, 0));
    EXPECT_EQ(w.x_axis().range(), (TSLRange{0, 10}));
}

TEST(WaterfallLevels, AutoscaleFollowsTheKeptColumnsAndRepaints)
{
    TSLWaterfallModel w;
    w.set_samples(2);
    w.levels().set_min_auto(true);
    w.levels().set_max_auto(true);
    w.add_data(std::vector<float>{0, 80});
    w.add_data(std::vector<float>{10, 20});
    EXPECT_EQ(w.level_range(), (TSLRange{0, 80}));
    // The column with 80 drops out: the range shrinks and the old picture is repainted.
    w.add_data(std::vector<float>{15, 40});
    EXPECT_EQ(w.level_range(), (TSLRange{10, 40}));
    EXPECT_EQ(picture_column(w, 0), (std::vector<QRgb>{w.level_color(10), w.level_color(20)}));
    EXPECT_EQ(picture_column(w, 0)[0], level_palette(false)[0]);
    EXPECT_EQ(picture_column(w, 1)[1], level_palette(false)[255]);

    // Fixed levels from the level controls.
    w.levels().set_min_auto(false);
    w.levels().set_max_auto(false);
    w.levels().set_min(0);
    w.levels().set_max(1000);
    EXPECT_EQ(w.level_range(), (TSLRange{0, 1000}));
    EXPECT_EQ(picture_column(w, 1)[1], w.level_color(40));
}

TEST(WaterfallLevels, GreyScaleRepaintsThePicture)
{
    TSLWaterfallModel w;
    w.add_data(std::vector<float>{500});
    w.set_gray_scale(true);
    EXPECT_EQ(w.image().pixel(w.oldest_slot(), 0), qRgb(128, 128, 128));
    EXPECT_TRUE(w.levels_visible());
    w.set_levels_visible(false);
    EXPECT_FALSE(w.levels_visible());
}

TEST(WaterfallAxes, LineLabelsAndZoomEvents)
{
    TSLWaterfallModel w;
    const int lines = 400;
    w.add_data(line_of(lines, 0));
    w.y_axis().OnCustomLabel = [lines](double v) -> std::optional<QString> {
        return QString::number(v / lines * 20 - 10, 'f', 2);
    };
    EXPECT_EQ(w.y_axis().text_at(100), "-5.00");

    std::vector<TSLRange> y_zooms;
    int offs = 0;
    w.OnZoomChanged = [&](TSLZoomKind, double, double, double y0, double y1) {
        y_zooms.push_back({y0, y1});
    };
    w.y_axis().OnZoomOffClick = [&] { ++offs; };
    w.y_axis().zoom_to(100, 300);
    w.y_axis().zoom_off_click();
    // Zooming off reports a zoom event over the full line range, 0 to 400, and calls
    // `OnZoomOffClick` once.
    EXPECT_EQ(y_zooms, (std::vector<TSLRange>{{100, 300}, {0, 400}}));
    EXPECT_EQ(offs, 1);
}
