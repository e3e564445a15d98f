/*
 * Keeps the spectrogram as a ring of samples_ columns of lines_ floats each, with a finite extent
 * per column and an RGB32 image holding one pixel per value. add_data writes the column at head_,
 * advances head_ and filled_, and repaints just that image column, unless refresh_image finds the
 * level range or gray mode changed and repaints every filled column. painted_range_ and
 * painted_gray_ record what the image was painted with; an empty painted_range_ forces the next
 * refresh to repaint. reset discards all data and runs whenever the line count changes.
 */
#include "slwaterfall_model.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr double inf = std::numeric_limits<double>::infinity();

} // namespace

TSLWaterfallModel::TSLWaterfallModel() : TSLPlotModel({0, 10}, {0, 1}), levels_(*this, 0, 1000)
{
    x_axis().set_min_auto(true);
    y_axis().change_look([](TSLAxisLook &look) { look.size = 55; });
    y_axis().set_min_auto(true);
    y_axis().set_max_auto(true);
    // Recording the current range as painted keeps the first refresh from repainting the freshly
    // filled image.
    painted_range_ = level_range();
    reset(0);
}

void TSLWaterfallModel::reset(int lines)
{
    lines_ = lines;
    head_ = 0;
    filled_ = 0;
    // Columns are contiguous: slot s holds floats s*lines_ up to s*lines_+lines_-1.
    data_.assign(static_cast<std::size_t>(samples_) * lines_, 0.0f);
    // An inverted infinite range marks a column with no finite value; the min and max folds in
    // data_extent leave it out.
    column_extent_.assign(samples_, TSLRange{inf, -inf});
    // With zero lines there is no image, and refresh_image skips painting.
    image_ = lines_ > 0 ? QImage(samples_, lines_, QImage::Format_RGB32) : QImage();
    if (!image_.isNull())
        image_.fill(level_palette(gray_)[0]);
}

void TSLWaterfallModel::add_data(std::span<const float> line)
{
    if (line.empty())
        return;
    // Values past max_lines are dropped, and a different length restarts the ring, losing the
    // earlier columns.
    const int count = static_cast<int>(std::min<std::size_t>(line.size(), max_lines));
    if (count != lines_)
        reset(count);
    const int slot = head_;
    float *column = data_.data() + static_cast<std::size_t>(slot) * lines_;
    TSLRange extent{inf, -inf};
    for (int j = 0; j < lines_; ++j) {
        column[j] = line[j];
        if (std::isfinite(line[j])) {
            extent.min = std::min<double>(extent.min, line[j]);
            extent.max = std::max<double>(extent.max, line[j]);
        }
    }
    column_extent_[slot] = extent;
    head_ = (head_ + 1) % samples_;
    // filled_ stops at samples_; from then on each new column overwrites the oldest.
    filled_ = std::min(filled_ + 1, samples_);
    if (!refresh_image())
        paint_slot(slot);
    // The base changed() is called directly because refresh_image has already run.
    TSLPlotModel::changed();
}

void TSLWaterfallModel::clear()
{
    reset(lines_);
    changed();
}

void TSLWaterfallModel::set_samples(int columns)
{
    columns = std::clamp(columns, 1, max_samples);
    if (columns == samples_)
        return;
    // Keeps the newest columns; e.g. 10 filled of 16 with head 3, shrunk to 4, keeps old slots 15,
    // 0, 1 and 2 as new slots 0 to 3.
    const int keep = std::min(filled_, columns);
    std::vector<float> old_data = std::move(data_);
    std::vector<TSLRange> old_extent = std::move(column_extent_);
    const int old_samples = samples_;
    const int first = (head_ - keep + old_samples) % old_samples; // oldest column kept
    samples_ = columns;
    // reset reallocates for the new samples_ before the kept columns are copied back in age order.
    reset(lines_);
    for (int k = 0; k < keep; ++k) {
        const int from = (first + k) % old_samples;
        std::copy_n(old_data.begin() + static_cast<std::ptrdiff_t>(from) * lines_, lines_,
                    data_.begin() + static_cast<std::ptrdiff_t>(k) * lines_);
        column_extent_[k] = old_extent[from];
    }
    filled_ = keep;
    // head_ wraps to 0 when the kept columns fill the new ring.
    head_ = keep % samples_;
    painted_range_ = TSLRange{inf, -inf}; // forces a full repaint
    changed();
}

float TSLWaterfallModel::level(int column, int line) const
{
    if (column < 0 || column >= filled_ || line < 0 || line >= lines_)
        return std::numeric_limits<float>::quiet_NaN();
    // Ages count from the oldest slot, so column 0 is the oldest.
    const int slot = (oldest_slot() + column) % samples_;
    return data_[static_cast<std::size_t>(slot) * lines_ + line];
}

void TSLWaterfallModel::set_gray_scale(bool on)
{
    gray_ = on;
    changed();
}

void TSLWaterfallModel::set_levels_visible(bool on)
{
    levels_visible_ = on;
    changed();
}

double TSLWaterfallModel::column_width() const
{
    const TSLAxis &x = x_axis();
    // Without a finite largest data value the axis maximum spans the ring; e.g. a span of 10 over
    // 1000 samples makes each column 0.01 wide.
    const double span = std::isfinite(x.max_data_value()) ? x.max_data_value() : x.max();
    return span / samples_;
}

std::optional<TSLRange> TSLWaterfallModel::data_extent(const TSLAxis &axis) const
{
    if (&axis == &levels_) {
        TSLRange extent{inf, -inf};
        // Only filled columns count, in age order, so stale slots are ignored.
        for (int k = 0; k < filled_; ++k) {
            const TSLRange &e = column_extent_[(oldest_slot() + k) % samples_];
            extent.min = std::min(extent.min, e.min);
            extent.max = std::max(extent.max, e.max);
        }
        return extent.min <= extent.max ? std::optional(extent) : std::nullopt;
    }
    if (&axis == &x_axis())
        return filled_ > 0 ? std::optional(TSLRange{0, filled_ * column_width()}) : std::nullopt;
    return lines_ > 0 ? std::optional(TSLRange{0, double(lines_)}) : std::nullopt;
}

void TSLWaterfallModel::changed()
{
    // Repaints the image before views are told, if the new settings moved the level range or gray
    // mode.
    refresh_image();
    TSLPlotModel::changed();
}

bool TSLWaterfallModel::refresh_image()
{
    const TSLRange range = level_range();
    if (range == painted_range_ && gray_ == painted_gray_)
        return false;
    painted_range_ = range;
    painted_gray_ = gray_;
    // The settings are recorded even without an image, so the same ones do not count as a change
    // again.
    if (image_.isNull())
        return true;
    // Cleared to the palette's first colour, as in reset, before every filled column is redrawn.
    image_.fill(level_palette(gray_)[0]);
    for (int k = 0; k < filled_; ++k)
        paint_slot((oldest_slot() + k) % samples_);
    return true;
}

void TSLWaterfallModel::paint_slot(int slot)
{
    const auto &palette = level_palette(gray_);
    const float *column = data_.data() + static_cast<std::size_t>(slot) * lines_;
    for (int j = 0; j < lines_; ++j) {
        auto *row = reinterpret_cast<QRgb *>(image_.scanLine(lines_ - 1 - j));
        // level_step turns the value, within painted_range_, into the palette index.
        row[slot] = palette[static_cast<std::size_t>(level_step(column[j], painted_range_))];
    }
}
