#pragma once

#include "slaxis.h"
#include "tcolor.h"

#include <QPointF>
#include <QString>
#include <span>
#include <vector>

class TSLScopeModel;

// One line of a scope: its look and a copy of its points. Points past the scope's size limit
// drop off the front, so appended points scroll.
class TSLChannel
{
public:
    TSLChannel(TSLScopeModel &owner, const QString &name);
    TSLChannel(const TSLChannel &) = delete;
    TSLChannel &operator=(const TSLChannel &) = delete;

    QString name() const { return name_; }
    void set_name(const QString &name);
    TColor color() const { return color_; }
    void set_color(TColor color);
    bool visible() const { return visible_; }
    void set_visible(bool on);
    int line_width() const { return line_width_; }
    void set_line_width(int pixels);
    bool points_visible() const { return points_visible_; }
    void set_points_visible(bool on);
    int point_size() const { return point_size_; }
    void set_point_size(int pixels);

    // Y values over the sample index 0, 1, ...
    void set_y_data(std::span<const float> y);
    void set_y_data(std::span<const double> y);
    // Pairs x[i], y[i]; arrays of different lengths throw std::invalid_argument and change
    // nothing.
    void set_xy_data(std::span<const float> x, std::span<const float> y);
    void set_xy_data(std::span<const double> x, std::span<const double> y);
    // One more point; its X is the running index (points appended or set since the last clear).
    void add_y_point(double y);
    void add_xy_point(double x, double y);
    void clear();

    int count() const { return static_cast<int>(points_.size()); }
    const std::vector<QPointF> &points() const { return points_; }
    // A copy that later changes of the channel leave alone.
    std::vector<QPointF> snapshot() const { return points_; }

    // Extent of the finite points in X or Y; none without such points.
    std::optional<TSLRange> extent_x() const;
    std::optional<TSLRange> extent_y() const;

private:
    friend class TSLScopeModel;
    template <typename T> void assign_y(std::span<const T> y);
    template <typename T> void assign_xy(std::span<const T> x, std::span<const T> y);
    void trim_to(int limit);
    void changed();

    TSLScopeModel &owner_;
    QString name_;
    TColor color_ = clRed;
    bool visible_ = true;
    int line_width_ = 1;
    bool points_visible_ = false;
    int point_size_ = 1;
    std::vector<QPointF> points_;
    qint64 next_index_ = 0;
};
