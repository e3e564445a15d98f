#pragma once

#include "sllevels.h"
#include "slplot_model.h"

#include <QImage>
#include <span>
#include <vector>

// The data of a waterfall: the last `samples` spectrum lines as time columns, kept in a ring,
// and their picture, which a new line changes by one column. The Y axis counts lines (line j
// spans j .. j + 1); the X axis spreads the `samples` columns over 0 .. its maximum's data
// value (or its maximum), oldest on the left.
class TSLWaterfallModel : public TSLPlotModel
{
public:
    static constexpr int max_samples = 65536;
    static constexpr int max_lines = 16384;

    // X 0 .. 10 (minimum automatic), Y following the lines, levels 0 .. 1000, 256 samples.
    TSLWaterfallModel();

    // One time column. Nothing happens for an empty line; a line of another length than the
    // columns kept starts a new picture; values past max_lines are not shown.
    void add_data(std::span<const float> line);
    void clear();

    int samples() const { return samples_; }
    // Clamped to 1 .. max_samples; keeps the newest columns.
    void set_samples(int columns);

    int line_count() const { return lines_; }
    int column_count() const { return filled_; }
    // column 0 is the oldest kept.
    float level(int column, int line) const;

    TSLAxis &levels() { return levels_; }
    const TSLAxis &levels() const { return levels_; }
    // The range levels are mapped over, as the picture shows it.
    TSLRange level_range() const { return levels_.range(); }
    QRgb level_color(double level) const { return level_to_rgb(level, level_range(), gray_); }

    bool gray_scale() const { return gray_; }
    void set_gray_scale(bool on);
    // The level bar beside the picture.
    bool levels_visible() const { return levels_visible_; }
    void set_levels_visible(bool on);

    // The ring picture: samples() wide, line_count() high, line 0 in the bottom row; column
    // `oldest_slot()` holds column 0.
    const QImage &image() const { return image_; }
    int oldest_slot() const { return (head_ - filled_ + samples_) % samples_; }
    // Width of one column in X data units.
    double column_width() const;

    std::optional<TSLRange> data_extent(const TSLAxis &axis) const override;

protected:
    void changed() override;

private:
    void reset(int lines);
    bool refresh_image();
    void paint_slot(int slot);

    TSLAxis levels_;
    int samples_ = 256;
    int lines_ = 0;
    int head_ = 0;                        // slot of the next column
    int filled_ = 0;                      // columns kept
    std::vector<float> data_;             // slot-major
    std::vector<TSLRange> column_extent_; // finite extremes per slot; empty: {+inf, -inf}
    QImage image_;
    bool gray_ = false;
    bool levels_visible_ = true;
    TSLRange painted_range_;
    bool painted_gray_ = false;
};
