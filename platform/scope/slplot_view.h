#pragma once

#include "slplot_model.h"

#include <QColor>
#include <QPoint>
#include <QRect>
#include <QWidget>
#include <memory>
#include <optional>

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
    void paint_title(QPainter &painter, const QRect &plot);
    void paint_x_axis(QPainter &painter, const TSLPixelMap &map);
    void paint_y_axis(QPainter &painter, const TSLPixelMap &map);
    void paint_zoom_off_button(QPainter &painter, const QRect &box, const TSLAxis &axis);
    void paint_hit(QPainter &painter, const QRect &plot);

    std::unique_ptr<TSLPlotModel> model_;
    std::optional<QPoint> band_start_;
    QPoint band_end_;
    std::optional<QPointF> mouse_;
};
