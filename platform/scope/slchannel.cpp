/*
 * Holds one scope line's points and forwards every change to the owning scope model. Each data
 * setter rebuilds points_, sets the running index next_index_ to the count, trims to the owner's
 * size limit, then calls changed. Appends do the same for one point. extent_x and extent_y feed
 * the model's automatic axis ends.
 */
#include "slchannel.h"

#include "slscope_model.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace {

template <typename Pick>
std::optional<TSLRange> finite_extent(const std::vector<QPointF> &points, Pick pick)
{
    // The extent stays empty until the first finite value, so all-NaN data give no extent.
    std::optional<TSLRange> extent;
    for (const QPointF &p : points) {
        const double v = pick(p);
        if (!std::isfinite(v))
            continue;
        if (!extent)
            extent = TSLRange{v, v};
        extent->min = std::min(extent->min, v);
        extent->max = std::max(extent->max, v);
    }
    return extent;
}

} // namespace

TSLChannel::TSLChannel(TSLScopeModel &owner, const QString &name) : owner_(owner), name_(name) {}

void TSLChannel::set_name(const QString &name)
{
    name_ = name;
    changed();
}

void TSLChannel::set_color(TColor color)
{
    color_ = color;
    changed();
}

void TSLChannel::set_visible(bool on)
{
    visible_ = on;
    changed();
}

void TSLChannel::set_line_width(int pixels)
{
    // Widths below 1 become 1.
    line_width_ = std::max(1, pixels);
    changed();
}

void TSLChannel::set_points_visible(bool on)
{
    points_visible_ = on;
    changed();
}

void TSLChannel::set_point_size(int pixels)
{
    point_size_ = std::max(1, pixels);
    changed();
}

template <typename T> void TSLChannel::assign_y(std::span<const T> y)
{
    points_.resize(y.size());
    for (std::size_t i = 0; i < y.size(); ++i)
        points_[i] = QPointF(static_cast<double>(i), y[i]);
    // next_index_ counts points given, not points kept, so later appends continue the X index.
    // Example: with a limit of 100, 150 samples keep X 50..149, and the next add_y_point gets X
    // 150.
    next_index_ = static_cast<qint64>(y.size());
    trim_to(owner_.size_limit());
    changed();
}

template <typename T> void TSLChannel::assign_xy(std::span<const T> x, std::span<const T> y)
{
    // This is thrown before the resize, so points_ stay as they were.
    if (x.size() != y.size())
        throw std::invalid_argument("TSLChannel::set_xy_data: X and Y differ in length");
    points_.resize(y.size());
    for (std::size_t i = 0; i < y.size(); ++i)
        points_[i] = QPointF(x[i], y[i]);
    next_index_ = static_cast<qint64>(y.size());
    trim_to(owner_.size_limit());
    changed();
}

void TSLChannel::set_y_data(std::span<const float> y)
{
    assign_y(y);
}

void TSLChannel::set_y_data(std::span<const double> y)
{
    assign_y(y);
}

void TSLChannel::set_xy_data(std::span<const float> x, std::span<const float> y)
{
    assign_xy(x, y);
}

void TSLChannel::set_xy_data(std::span<const double> x, std::span<const double> y)
{
    assign_xy(x, y);
}

void TSLChannel::add_y_point(double y)
{
    add_xy_point(static_cast<double>(next_index_), y);
}

void TSLChannel::add_xy_point(double x, double y)
{
    points_.emplace_back(x, y);
    ++next_index_;
    trim_to(owner_.size_limit());
    changed();
}

void TSLChannel::clear()
{
    points_.clear();
    next_index_ = 0;
    changed();
}

std::optional<TSLRange> TSLChannel::extent_x() const
{
    return finite_extent(points_, [](const QPointF &p) { return p.x(); });
}

std::optional<TSLRange> TSLChannel::extent_y() const
{
    return finite_extent(points_, [](const QPointF &p) { return p.y(); });
}

void TSLChannel::trim_to(int limit)
{
    // A limit of 0 or less means no limit. Erasing from the front keeps the newest limit points.
    if (limit > 0 && points_.size() > static_cast<std::size_t>(limit))
        points_.erase(points_.begin(), points_.end() - limit);
}

void TSLChannel::changed()
{
    owner_.changed();
}
