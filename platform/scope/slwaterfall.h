#pragma once

#include "slplot_view.h"
#include "slwaterfall_model.h"

// A spectrogram: the ring picture of its model, scaled into the data view, with a level bar.
// Everything is set through model(), e.g.
//   wscope->model().add_data(line);                     // one time column
//   wscope->model().levels().set_max(valmax);           // saturates at valmax
//   wscope->model().set_gray_scale(true);
class TSLWaterfall : public TSLPlotView
{
    Q_OBJECT

public:
    explicit TSLWaterfall(QWidget *parent = nullptr);

    TSLWaterfallModel &model() { return static_cast<TSLWaterfallModel &>(plot_model()); }
    const TSLWaterfallModel &model() const
    {
        return static_cast<const TSLWaterfallModel &>(plot_model());
    }

    // The level bar beside the data view (empty while hidden).
    QRect level_bar_rect() const;

protected:
    void paint_data(QPainter &painter, const TSLPixelMap &map) override;
    int right_margin() const override;
    void paint_right(QPainter &painter, const QRect &plot) override;
    std::optional<TSLHit> find_hit(QPointF pixel, const TSLPixelMap &map) const override;

private:
    int level_text_width() const;
};
