#pragma once

#include "slplot_view.h"
#include "slscope_model.h"

#include <vector>

// A line diagram: the channels and cursors of its model, painted with QPainter. Everything
// is set through model(), and every change there repaints, e.g.
//   scope->model().channel(3).set_y_data(mag);          // copied
//   scope->model().cursor(0).set_position({fmean, 0});
//   scope->model().y_axis().zoom_to(-2000, 2000);       // fires OnZoomChanged
//   scope->model().y_axis().zoom_off_click();           // as the axis's zoom-off button
class TSLScope : public TSLPlotView
{
    Q_OBJECT

public:
    explicit TSLScope(QWidget *parent = nullptr);

    TSLScopeModel &model() { return static_cast<TSLScopeModel &>(plot_model()); }
    const TSLScopeModel &model() const { return static_cast<const TSLScopeModel &>(plot_model()); }

protected:
    void paint_data(QPainter &painter, const TSLPixelMap &map) override;
    std::optional<TSLHit> find_hit(QPointF pixel, const TSLPixelMap &map) const override;

private:
    void paint_channel(QPainter &painter, const TSLPixelMap &map, const TSLChannel &channel);
    void paint_cursor(QPainter &painter, const TSLPixelMap &map, const TSLCursor &cursor);

    std::vector<QPointF> line_;     // reused between paints
    std::vector<QPointF> segments_; // the same, as point pairs of wide lines
};
