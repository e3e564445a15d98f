/*
 * Holds the scope's channels and cursors as unique pointers in vectors, so references handed out
 * stay valid while the vectors grow. Each mutating call ends with changed(), the base model's
 * notification. checked() turns negative indexes into std::out_of_range before they become huge
 * unsigned values, and vector::at catches those past the end.
 */
#include "slscope_model.h"

#include <algorithm>
#include <stdexcept>

TSLScopeModel::TSLScopeModel() : TSLPlotModel({0, 1024}, {-1, 1})
{
    // Both ends of both axes follow the extents that data_extent reports.
    for (TSLAxis *axis : {&x_axis(), &y_axis()}) {
        axis->set_min_auto(true);
        axis->set_max_auto(true);
    }
    y_axis().change_look([](TSLAxisLook &look) { look.size = 55; });
    change_look([](TSLPlotLook &look) {
        look.title.text = QStringLiteral("scope");
        look.title.font = QFont(QStringLiteral("Arial"));
        look.title.font.setBold(true);
        look.hit_label_font = QFont(QStringLiteral("Arial Black"));
    });
}

std::size_t TSLScopeModel::checked(int index)
{
    if (index < 0)
        throw std::out_of_range("TSLScopeModel: negative index");
    return static_cast<std::size_t>(index);
}

TSLChannel &TSLScopeModel::add_channel()
{
    // Names count from the current size, so after a deletion a name can repeat; e.g. deleting
    // Channel0 of two and adding gives a second Channel1.
    const QString name = QStringLiteral("Channel%1").arg(channels_.size());
    channels_.push_back(std::make_unique<TSLChannel>(*this, name));
    changed();
    return *channels_.back();
}

void TSLScopeModel::delete_channel(int index)
{
    channels_.at(checked(index)); // throws for a bad index
    channels_.erase(channels_.begin() + index);
    changed();
}

void TSLScopeModel::clear_all()
{
    for (auto &channel : channels_) {
        // As a friend this reaches the channel's private points and next index; the channels
        // themselves and their settings stay.
        channel->points_.clear();
        channel->next_index_ = 0;
    }
    changed();
}

void TSLScopeModel::set_size_limit(int points)
{
    // Negative values clamp to 0, which keeps all points.
    size_limit_ = std::max(0, points);
    for (auto &channel : channels_)
        channel->trim_to(size_limit_);
    changed();
}

TSLCursor *TSLScopeModel::add_cursor()
{
    if (cursor_count() >= max_cursors)
        return nullptr;
    cursors_.push_back(std::make_unique<TSLCursor>(*this));
    changed();
    return cursors_.back().get();
}

std::optional<TSLRange> TSLScopeModel::data_extent(const TSLAxis &axis) const
{
    const bool x = &axis == &x_axis();
    std::optional<TSLRange> extent;
    for (const auto &channel : channels_) {
        if (!channel->visible())
            continue;
        const auto e = x ? channel->extent_x() : channel->extent_y();
        if (!e)
            continue;
        // The first channel with an extent seeds the result and later ones widen it; channels
        // reporting none are skipped, and if none report one the result is nullopt.
        if (!extent)
            extent = e;
        extent->min = std::min(extent->min, e->min);
        extent->max = std::max(extent->max, e->max);
    }
    return extent;
}
