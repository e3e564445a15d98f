/*
 * Owns both axes and the plot look. Look edits and the axes' notifications end in changed, which
 * calls the view's listener. The two-axis zoom sets both zooms first, then makes one repaint
 * request and one zoom event carrying the ranges shown.
 */
#include "slplot_model.h"

TSLPlotModel::TSLPlotModel(TSLRange x, TSLRange y)
    : x_axis_(*this, x.min, x.max), y_axis_(*this, y.min, y.max)
{
}

void TSLPlotModel::set_colors(TColor col1, TColor col2)
{
    look_.color = col1;
    look_.title.color = col2;
    look_.hit_label_color = col2;
    look_.hit_point_channel_color = true;
    look_.zoom_color = col2;
    look_.trail_color = clGreen;
    look_.trail_font_color = clGreen;
    for (TSLAxis *axis : {&x_axis_, &y_axis_}) {
        // Friend access writes the axis looks directly, so a single changed covers them all.
        axis->look_.axis_color = col2;
        axis->look_.number_color = col2;
        axis->look_.label_color = col2;
        axis->look_.grid_color = col2;
        axis->look_.zero_line_color = col2;
    }
    changed();
}

bool TSLPlotModel::zoom_to(TSLRange x, TSLRange y, TSLZoomKind kind)
{
    // The X zoom is saved so that a rejected Y leaves both axes as they were.
    auto old_x = x_axis_.zoom_;
    if (!x_axis_.set_zoom(x.min, x.max))
        return false;
    if (!y_axis_.set_zoom(y.min, y.max)) {
        x_axis_.zoom_ = old_x;
        return false;
    }
    changed();
    fire_zoom_changed(kind);
    return true;
}

void TSLPlotModel::zoom_off()
{
    x_axis_.zoom_.reset();
    y_axis_.zoom_.reset();
    changed();
    fire_zoom_changed(TSLZoomKind::ZoomOff);
}

void TSLPlotModel::changed()
{
    if (listener_)
        listener_();
}

void TSLPlotModel::fire_zoom_changed(TSLZoomKind kind)
{
    if (!OnZoomChanged)
        return;
    // The ranges are read after the zoom is set, so the event carries the clamped ranges shown.
    const TSLRange x = x_axis_.range();
    const TSLRange y = y_axis_.range();
    OnZoomChanged(kind, x.min, x.max, y.min, y.max);
}
