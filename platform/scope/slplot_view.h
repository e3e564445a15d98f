#pragma once

#include "sldots.h"
#include "slplot_model.h"

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QStringList>
#include <QWidget>
#include <memory>
#include <optional>
#include <vector>

// Maps data coordinates of a plot into the pixels of its data view and back.
class TSLPixelMap
{
public:
    TSLPixelMap(const TSLPlotModel &model, QRectF plot);

    double x_pixel(double x_data) const;
    double y_pixel(double y_data) const;
    double x_value_pixel(double x_value) const;
    double y_value_pixel(double y_value) const;
    QPointF pixel(QPointF data) const { return {x_pixel(data.x()), y_pixel(data.y())}; }
    double x_data(double x_pixel) const;
    double y_data(double y_pixel) const;

    const QRectF &plot() const { return plot_; }
    TSLRange x_range() const { return x_range_; }
    TSLRange y_range() const { return y_range_; }

private:
    const TSLPlotModel &model_;
    QRectF plot_;
    TSLRange x_range_;
    TSLRange y_range_;
};

// The ticks of an axis and their labels.
struct TSLAxisTicks
{
    std::vector<double> values;
    QStringList texts;

    bool operator==(const TSLAxisTicks &) const = default;
};

// What the static part of a plot (background, title, axes, grid) is drawn from; an unchanged
// frame is not drawn again.
struct TSLFrameKey
{
    QSize size;
    qreal pixel_ratio = 1;
    int logical_dpi = 0;
    TSLPlotLook look;
    TSLAxisLook x_look;
    TSLAxisLook y_look;
    QString x_caption;
    QString y_caption;
    TSLRange x_range;
    TSLRange y_range;
    TSLAxisTicks x_ticks;
    TSLAxisTicks y_ticks;

    bool operator==(const TSLFrameKey &) const = default;
};

// What the mouse points at: where, in which colour, and its readout.
struct TSLHit
{
    QPointF pixel;
    QColor color;
    QString text;
};

// The painted frame both plots share: background, title, axes with numbers, grid, zero lines
// and captions, the data-view border, a zoom-off button per axis, the rubber-band zoom and the
// mouse hit-point readout. Subclasses paint the data and may reserve room on the right.
class TSLPlotView : public QWidget
{
    Q_OBJECT

public:
    ~TSLPlotView() override;

    TSLPlotModel &plot_model() { return *model_; }
    const TSLPlotModel &plot_model() const { return *model_; }

    // Where the data go, for the current size and fonts.
    QRect plot_rect() const;
    // Where the zoom-off buttons sit.
    QRect x_zoom_off_rect() const;
    QRect y_zoom_off_rect() const;
    // The point under a pixel of the data view and its readout; none outside the data view or
    // too far from the data.
    std::optional<TSLHit> hit_at(QPointF pixel) const;

protected:
    TSLPlotView(std::unique_ptr<TSLPlotModel> model, QWidget *parent);

    virtual void paint_data(QPainter &painter, const TSLPixelMap &map) = 0;
    virtual int right_margin() const { return 10; }
    virtual void paint_right(QPainter &, const QRect &) {}
    virtual std::optional<TSLHit> find_hit(QPointF pixel, const TSLPixelMap &map) const = 0;

    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    int x_tick_count(const QRectF &plot) const;
    int y_tick_count(const QRectF &plot) const;
    static TSLAxisTicks axis_ticks(const TSLAxis &axis, int max_count);
    TSLFrameKey frame_key(const QRect &plot) const;
    void paint_frame(QPainter &painter, const TSLPixelMap &map, const TSLFrameKey &key);
    void paint_grid(QPainter &painter, const TSLPixelMap &map, const TSLAxisTicks &x_ticks,
                    const TSLAxisTicks &y_ticks);
    void paint_title(QPainter &painter, const QRect &plot);
    void paint_x_axis(QPainter &painter, const TSLPixelMap &map, const TSLAxisTicks &ticks);
    void paint_y_axis(QPainter &painter, const TSLPixelMap &map, const TSLAxisTicks &ticks);
    void paint_zoom_off_button(QPainter &painter, const QRect &box, const TSLAxis &axis);
    void paint_hit(QPainter &painter, const QRect &plot);

    std::unique_ptr<TSLPlotModel> model_;
    std::optional<QPoint> band_start_;
    QPoint band_end_;
    std::optional<QPointF> mouse_;
    // The static part as last drawn, and what it was drawn from.
    QImage frame_;
    TSLDots dots_;
    std::optional<TSLFrameKey> frame_key_;
};
