/*
 * Draws a plot model in a widget and turns mouse drags into zooms. TSLPixelMap captures both axis
 * ranges and the plot rectangle once, then converts between axis values, data and pixels. Painting
 * keeps the outer frame (background, title, axes, numbers and captions) in an image keyed by
 * everything it is drawn from, and copies only the strips around the data view. Inside the data
 * view it draws the fill, grid and data on every paint, then the border, zoom-off buttons, rubber
 * band and hit label. A press starts a band or presses a button, moves track it, and release zooms
 * both axes through the model.
 */
#include "slplot_view.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace {

constexpr int button_size = 14;
constexpr int tick_length = 4;
constexpr int band_threshold = 4; // smaller drags are clicks, not zooms

// Far-off points still give lines in the right direction, without overflowing the painter.
double clamp_pixel(double p)
{
    // NaN and infinities map to 0. Clamping to ±1e5 keeps far-off ends beyond the widget but
    // within the painter's range.
    return std::isfinite(p) ? std::clamp(p, -1e5, 1e5) : 0;
}

QPen dotted_pen(TColor color)
{
    QPen pen(to_qcolor(color));
    pen.setStyle(Qt::DotLine);
    return pen;
}

} // namespace

TSLPixelMap::TSLPixelMap(const TSLPlotModel &model, QRectF plot)
    : model_(model), plot_(plot), x_range_(model.x_axis().range()), y_range_(model.y_axis().range())
{
}

double TSLPixelMap::x_value_pixel(double v) const
{
    // Example: range 0..10, plot left 50 and width 200 put the value 5 at pixel 150.
    return clamp_pixel(plot_.left() + (v - x_range_.min) / x_range_.span() * plot_.width());
}

double TSLPixelMap::y_value_pixel(double v) const
{
    // Pixels grow downward, so the fraction is subtracted from bottom and the range max lands at
    // the top.
    return clamp_pixel(plot_.bottom() - (v - y_range_.min) / y_range_.span() * plot_.height());
}

double TSLPixelMap::x_pixel(double x_data) const
{
    return x_value_pixel(model_.x_axis().value_of(x_data));
}

double TSLPixelMap::y_pixel(double y_data) const
{
    return y_value_pixel(model_.y_axis().value_of(y_data));
}

double TSLPixelMap::x_data(double x_pixel) const
{
    // This is the unclamped inverse of x_value_pixel, followed by data_of back to data
    // coordinates.
    const double v = x_range_.min + (x_pixel - plot_.left()) / plot_.width() * x_range_.span();
    return model_.x_axis().data_of(v);
}

double TSLPixelMap::y_data(double y_pixel) const
{
    const double v = y_range_.min + (plot_.bottom() - y_pixel) / plot_.height() * y_range_.span();
    return model_.y_axis().data_of(v);
}

TSLPlotView::TSLPlotView(std::unique_ptr<TSLPlotModel> model, QWidget *parent)
    : QWidget(parent), model_(std::move(model))
{
    // Move events without a button drive the hit label.
    setMouseTracking(true);
    // The frame strips and the plot fill together cover every pixel.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The lambda refers to this widget, so the destructor clears it.
    model_->set_change_listener([this] { update(); });
}

TSLPlotView::~TSLPlotView()
{
    model_->set_change_listener({});
}

QRect TSLPlotView::plot_rect() const
{
    const TSLTitle &title = model_->look().title;
    // A visible title with text takes its font height plus 8 pixels; otherwise the top margin is
    // 10.
    const int top =
        title.visible && !title.text.isEmpty() ? QFontMetrics(title.font).height() + 8 : 10;
    const int left = model_->y_axis().look().size;
    const int bottom = height() - model_->x_axis().look().size;
    const int right = width() - right_margin();
    // The rectangle is at least 1 by 1, so the pixel maps never divide by a zero width or height.
    return QRect(left, top, std::max(1, right - left), std::max(1, bottom - top));
}

QRect TSLPlotView::x_zoom_off_rect() const
{
    // The X button is in the bottom-right corner and the Y button in the top-left, each inset by 4
    // pixels.
    return QRect(width() - button_size - 4, height() - button_size - 4, button_size, button_size);
}

QRect TSLPlotView::y_zoom_off_rect() const
{
    return QRect(4, 4, button_size, button_size);
}

std::optional<TSLHit> TSLPlotView::hit_at(QPointF pixel) const
{
    const QRect plot = plot_rect();
    // Outside the data view there is no hit.
    if (!QRectF(plot).contains(pixel))
        return std::nullopt;
    return find_hit(pixel, TSLPixelMap(*model_, QRectF(plot)));
}

void TSLPlotView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const TSLPlotLook &look = model_->look();
    const QRect plot = plot_rect();
    const TSLPixelMap map(*model_, QRectF(plot));

    // The key is rebuilt on every paint, which calls any label hook. The frame image is repainted
    // only when the key differs.
    TSLFrameKey key = frame_key(plot);
    if (key != frame_key_) {
        // The image is in device pixels: the widget size times the ratio.
        frame_ = QImage(size() * key.pixel_ratio, QImage::Format_RGB32);
        frame_.setDevicePixelRatio(key.pixel_ratio);
        frame_.fill(Qt::black); // defined even under a transparent background
        // Dots per inch become dots per metre, since an inch is 0.0254 m; 96 dpi gives 3780. Text
        // in the image is then sized as on the widget.
        const int dots_per_meter = qRound(key.logical_dpi / 0.0254);
        frame_.setDotsPerMeterX(dots_per_meter);
        frame_.setDotsPerMeterY(dots_per_meter);
        QPainter frame_painter(&frame_);
        paint_frame(frame_painter, map, key);
        // The key is stored only after the image is painted.
        frame_key_ = std::move(key);
    }
    // Only the frame around the data view is copied: inside, a fill and a few grid lines cost
    // less than copying the pixels.
    const qreal ratio = frame_.devicePixelRatio();
    // The four strips are above, left of, right of and below the plot. QRect's right() and
    // bottom() are the last pixel inside, hence the + 1.
    const QRect around[] = {
        QRect(0, 0, width(), plot.top()), QRect(0, plot.top(), plot.left(), plot.height()),
        QRect(plot.right() + 1, plot.top(), width() - plot.right() - 1, plot.height()),
        QRect(0, plot.bottom() + 1, width(), height() - plot.bottom() - 1)};
    // Source rectangles are scaled by the ratio because the image is in device pixels.
    for (const QRect &part : around) {
        if (!part.isEmpty())
            painter.drawImage(QRectF(part), frame_,
                              QRectF(QPointF(part.topLeft()) * ratio, QSizeF(part.size()) * ratio));
    }

    painter.save();
    painter.setClipRect(plot);
    painter.fillRect(plot, to_qcolor(look.color));
    // The cached key's ticks equal this paint's, because the key was just compared.
    paint_grid(painter, map, frame_key_->x_ticks, frame_key_->y_ticks);
    paint_data(painter, map);
    painter.restore();

    painter.setPen(dotted_pen(look.border_color));
    painter.setBrush(Qt::NoBrush);
    // Shrinking by one keeps the one-pixel border inside plot, since drawRect covers one pixel
    // beyond width and height.
    painter.drawRect(plot.adjusted(0, 0, -1, -1));

    paint_right(painter, plot);
    paint_zoom_off_button(painter, x_zoom_off_rect(), model_->x_axis());
    paint_zoom_off_button(painter, y_zoom_off_rect(), model_->y_axis());

    // The band is only present while a drag is in progress.
    if (band_start_) {
        painter.setPen(dotted_pen(look.zoom_color));
        painter.drawRect(QRect(*band_start_, band_end_).normalized());
    }
    paint_hit(painter, plot);
}

int TSLPlotView::x_tick_count(const QRectF &plot) const
{
    const QFontMetrics fm(model_->x_axis().look().number_font);
    // Each X label gets the width of a wide sample number plus 8 pixels, with at least 2 ticks.
    return std::max(2, int(plot.width()) / (fm.horizontalAdvance(QStringLiteral("-0000.00")) + 8));
}

int TSLPlotView::y_tick_count(const QRectF &plot) const
{
    const QFontMetrics fm(model_->y_axis().look().number_font);
    // Each Y tick gets two line heights.
    return std::max(2, int(plot.height()) / (2 * fm.height()));
}

TSLAxisTicks TSLPlotView::axis_ticks(const TSLAxis &axis, int max_count)
{
    TSLAxisTicks ticks{axis.ticks(max_count), {}};
    // All labels take their decimals from the one spacing, so they line up.
    const double step = axis.tick_spacing(max_count);
    ticks.texts.reserve(static_cast<qsizetype>(ticks.values.size()));
    for (double v : ticks.values)
        ticks.texts.append(axis.text_at(v, step));
    return ticks;
}

// Everything the frame is drawn from, the labels included: a label hook may change its texts
// while nothing else changes.
TSLFrameKey TSLPlotView::frame_key(const QRect &plot) const
{
    const TSLAxis &x = model_->x_axis();
    const TSLAxis &y = model_->y_axis();
    // The ranges make zooms repaint the frame, and the tick texts make label hook changes repaint
    // it.
    return TSLFrameKey{size(),
                       devicePixelRatioF(),
                       logicalDpiY(),
                       model_->look(),
                       x.look(),
                       y.look(),
                       x.caption(),
                       y.caption(),
                       x.range(),
                       y.range(),
                       axis_ticks(x, x_tick_count(plot)),
                       axis_ticks(y, y_tick_count(plot))};
}

void TSLPlotView::paint_frame(QPainter &painter, const TSLPixelMap &map, const TSLFrameKey &key)
{
    // The whole widget is filled here, but later paints copy only the strips outside the plot.
    painter.fillRect(rect(), to_qcolor(key.look.color));
    paint_grid(painter, map, key.x_ticks, key.y_ticks);
    const QRect plot = map.plot().toRect();
    paint_title(painter, plot);
    paint_x_axis(painter, map, key.x_ticks);
    paint_y_axis(painter, map, key.y_ticks);
}

// The grid, the zero lines and the Y axis line: what the frame draws inside the data view.
void TSLPlotView::paint_grid(QPainter &painter, const TSLPixelMap &map, const TSLAxisTicks &x_ticks,
                             const TSLAxisTicks &y_ticks)
{
    const TSLAxisLook &x = model_->x_axis().look();
    const TSLAxisLook &y = model_->y_axis().look();
    const QRectF plot = map.plot();
    const QRect whole = plot.toRect();
    if (x.grid_visible) {
        for (double v : x_ticks.values) {
            // The start is floored to a whole pixel, since dots begin at a whole-pixel point.
            const QPoint from(int(std::floor(map.x_value_pixel(v))), whole.top());
            dots_.draw(painter, to_qcolor(x.grid_color), from, whole.height(), Qt::Vertical);
        }
    }
    const TSLRange xr = map.x_range();
    // The zero line is drawn only when 0 lies strictly inside the range.
    if (x.zero_line_visible && xr.min < 0 && xr.max > 0) {
        painter.setPen(to_qcolor(x.zero_line_color));
        const double px = map.x_value_pixel(0);
        painter.drawLine(QPointF(px, plot.top()), QPointF(px, plot.bottom()));
    }
    if (y.grid_visible) {
        for (double v : y_ticks.values) {
            const QPoint from(whole.left(), int(std::floor(map.y_value_pixel(v))));
            dots_.draw(painter, to_qcolor(y.grid_color), from, whole.width(), Qt::Horizontal);
        }
    }
    const TSLRange yr = map.y_range();
    if (y.zero_line_visible && yr.min < 0 && yr.max > 0) {
        painter.setPen(to_qcolor(y.zero_line_color));
        const double py = map.y_value_pixel(0);
        painter.drawLine(QPointF(plot.left(), py), QPointF(plot.right(), py));
    }
    painter.setPen(to_qcolor(y.axis_color));
    painter.drawLine(plot.topLeft(), plot.bottomLeft());
}

void TSLPlotView::paint_title(QPainter &painter, const QRect &plot)
{
    const TSLTitle &title = model_->look().title;
    if (!title.visible || title.text.isEmpty())
        return;
    painter.setFont(title.font);
    painter.setPen(to_qcolor(title.color));
    painter.drawText(QRect(plot.left(), 4, plot.width(), plot.top() - 4),
                     Qt::AlignHCenter | Qt::AlignTop, title.text);
}

void TSLPlotView::paint_x_axis(QPainter &painter, const TSLPixelMap &map, const TSLAxisTicks &ticks)
{
    const TSLAxis &axis = model_->x_axis();
    const TSLAxisLook &look = axis.look();
    const QRectF plot = map.plot();
    const QFontMetrics fm(look.number_font);
    painter.setFont(look.number_font);
    for (std::size_t i = 0; i < ticks.values.size(); ++i) {
        const double x = map.x_value_pixel(ticks.values[i]);
        painter.setPen(to_qcolor(look.axis_color));
        painter.drawLine(QPointF(x, plot.bottom()), QPointF(x, plot.bottom() + tick_length));
        const QString &text = ticks.texts[static_cast<qsizetype>(i)];
        const int w = fm.horizontalAdvance(text);
        painter.setPen(to_qcolor(look.number_color));
        // The text box is centred on the tick, with 1 pixel of slack on each side.
        painter.drawText(
            QRectF(x - w / 2.0 - 1, plot.bottom() + tick_length + 2, w + 2, fm.height()),
            Qt::AlignHCenter | Qt::AlignTop, text);
    }
    painter.setPen(to_qcolor(look.axis_color));
    painter.drawLine(plot.bottomLeft(), plot.bottomRight());
    if (!axis.caption().isEmpty()) {
        painter.setFont(look.label_font);
        painter.setPen(to_qcolor(look.label_color));
        // The caption sits below the tick marks and the number row.
        const int top = int(plot.bottom()) + tick_length + 4 + fm.height();
        painter.drawText(QRect(int(plot.left()), top, int(plot.width()), height() - top),
                         Qt::AlignHCenter | Qt::AlignTop, axis.caption());
    }
}

void TSLPlotView::paint_y_axis(QPainter &painter, const TSLPixelMap &map, const TSLAxisTicks &ticks)
{
    const TSLAxis &axis = model_->y_axis();
    const TSLAxisLook &look = axis.look();
    const QRectF plot = map.plot();
    const QFontMetrics fm(look.number_font);
    painter.setFont(look.number_font);
    const QFontMetrics label_fm(look.label_font);
    const double text_right = plot.left() - tick_length - 2;
    for (std::size_t i = 0; i < ticks.values.size(); ++i) {
        const double y = map.y_value_pixel(ticks.values[i]);
        painter.setPen(to_qcolor(look.axis_color));
        painter.drawLine(QPointF(plot.left() - tick_length, y), QPointF(plot.left(), y));
        painter.setPen(to_qcolor(look.number_color));
        painter.drawText(QRectF(0, y - fm.height() / 2.0, text_right, fm.height()),
                         Qt::AlignRight | Qt::AlignVCenter, ticks.texts[static_cast<qsizetype>(i)]);
    }
    painter.setPen(to_qcolor(look.axis_color));
    painter.drawLine(plot.topLeft(), plot.bottomLeft());
    if (!axis.caption().isEmpty()) {
        painter.save();
        painter.setFont(look.label_font);
        painter.setPen(to_qcolor(look.label_color));
        // After the translate to the left edge at mid-height and the -90 degree turn, the caption
        // reads bottom to top, centred on the plot.
        painter.translate(2, plot.center().y());
        painter.rotate(-90);
        painter.drawText(QRectF(-plot.height() / 2, 0, plot.height(), label_fm.height()),
                         Qt::AlignHCenter | Qt::AlignTop, axis.caption());
        painter.restore();
    }
}

void TSLPlotView::paint_zoom_off_button(QPainter &painter, const QRect &box, const TSLAxis &axis)
{
    const QColor color = to_qcolor(axis.look().axis_color);
    // A tinted fill shows that the axis is zoomed.
    if (axis.zoomed()) {
        QColor fill = color;
        fill.setAlpha(96);
        painter.fillRect(box, fill);
    }
    painter.setPen(color);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(box.adjusted(0, 0, -1, -1));
    // A magnifier with a minus sign.
    const QRectF lens(box.left() + 2, box.top() + 2, 8, 8);
    painter.drawEllipse(lens);
    painter.drawLine(QPointF(lens.left() + 2, lens.center().y()),
                     QPointF(lens.right() - 2, lens.center().y()));
    painter.drawLine(lens.bottomRight(), QPointF(box.right() - 1, box.bottom() - 1));
}

void TSLPlotView::paint_hit(QPainter &painter, const QRect &plot)
{
    // There is no hit label while a band is dragged or while the mouse is outside the widget.
    if (!mouse_ || band_start_)
        return;
    const auto hit = hit_at(*mouse_);
    if (!hit)
        return;
    const TSLPlotLook &look = model_->look();
    const QColor marker =
        look.hit_point_channel_color ? hit->color : to_qcolor(look.hit_point_color);
    painter.setPen(marker);
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(hit->pixel, 4, 4);

    painter.setFont(look.hit_label_font);
    // Measured as drawn: on the widget, what the model's font leaves unset is the widget's.
    const QFontMetrics fm = painter.fontMetrics();
    QRectF box(hit->pixel + QPointF(8, -8 - fm.height()),
               QSizeF(fm.horizontalAdvance(hit->text) + 2, fm.height()));
    // The label flips left of the point at the right edge, and below the point at the top edge.
    if (box.right() > plot.right())
        box.moveRight(hit->pixel.x() - 8);
    if (box.top() < plot.top())
        box.moveTop(hit->pixel.y() + 8);
    painter.setPen(to_qcolor(look.hit_label_color));
    painter.drawText(box, Qt::AlignLeft | Qt::AlignTop, hit->text);
}

void TSLPlotView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint pos = event->position().toPoint();
    // The buttons take precedence over starting a band.
    if (x_zoom_off_rect().contains(pos)) {
        model_->x_axis().zoom_off_click();
    } else if (y_zoom_off_rect().contains(pos)) {
        model_->y_axis().zoom_off_click();
    } else if (plot_rect().contains(pos)) {
        band_start_ = pos;
        band_end_ = pos;
    }
}

void TSLPlotView::mouseMoveEvent(QMouseEvent *event)
{
    mouse_ = event->position();
    if (band_start_) {
        const QRect plot = plot_rect();
        const QPoint p = event->position().toPoint();
        // The band end is clamped to the plot, so the zoom stays within the range shown.
        band_end_ = QPoint(std::clamp(p.x(), plot.left(), plot.right()),
                           std::clamp(p.y(), plot.top(), plot.bottom()));
    }
    update();
}

void TSLPlotView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !band_start_)
        return;
    const QRect band = QRect(*band_start_, band_end_).normalized();
    // The band is cleared before the size check, so a click also removes it.
    band_start_.reset();
    update();
    // Example: a band 3 pixels wide counts as a click and does not zoom.
    if (band.width() <= band_threshold || band.height() <= band_threshold)
        return;
    const TSLPixelMap map(*model_, QRectF(plot_rect()));
    const TSLAxis &x = model_->x_axis();
    const TSLAxis &y = model_->y_axis();
    // x_data returns data, and value_of turns it back into the axis values that zoom_to takes. The
    // band's bottom pixel is the lower Y value.
    model_->zoom_to({x.value_of(map.x_data(band.left())), x.value_of(map.x_data(band.right()))},
                    {y.value_of(map.y_data(band.bottom())), y.value_of(map.y_data(band.top()))},
                    TSLZoomKind::RubberBand);
}

void TSLPlotView::leaveEvent(QEvent *)
{
    // The repaint drops the hit label.
    mouse_.reset();
    update();
}
