/*
 * Paints the scope's data and finds the point nearest the mouse. paint_data draws the model's
 * visible channels first and then its visible cursors, so cursors land on top of the traces. Each
 * channel is mapped through the pixel map into the reused line_ buffer and split into runs at
 * points that are not finite. Each run is drawn as a polyline, as separate segments when wide, or
 * as a single point. find_hit searches every point of every visible channel for the closest one
 * within hit_radius pixels and formats its readout with the axes' own texts.
 */
#include "slscope.h"

#include <QFontMetrics>
#include <QPainter>
#include <cmath>
#include <limits>

namespace {

// Used squared in find_hit, so it is the radius of a circle around the mouse: 30 pixels gives a
// squared limit of 900.
constexpr double hit_radius = 30; // pixels

} // namespace

TSLScope::TSLScope(QWidget *parent) : TSLPlotView(std::make_unique<TSLScopeModel>(), parent) {}

void TSLScope::paint_data(QPainter &painter, const TSLPixelMap &map)
{
    const TSLScopeModel &m = model();
    for (int i = 0; i < m.channel_count(); ++i) {
        if (m.channel(i).visible())
            paint_channel(painter, map, m.channel(i));
    }
    for (int i = 0; i < m.cursor_count(); ++i) {
        if (m.cursor(i).visible())
            paint_cursor(painter, map, m.cursor(i));
    }
}

void TSLScope::paint_channel(QPainter &painter, const TSLPixelMap &map, const TSLChannel &channel)
{
    const QColor color = to_qcolor(channel.color());
    // A width of 1 or less takes the plain polyline branch of flush.
    const bool wide = channel.line_width() > 1;
    QPen pen(color, channel.line_width());
    // A wide polyline goes through the general stroker, which costs an angle per point; its
    // segments as separate lines are drawn straight away, their square ends closing the joins.
    pen.setCapStyle(wide ? Qt::SquareCap : Qt::FlatCap);
    pen.setJoinStyle(Qt::BevelJoin);
    painter.setPen(pen);
    // Points that are not finite break the line.
    const auto flush = [&] {
        if (line_.size() > 1 && wide) {
            segments_.clear();
            // A run of n points becomes n-1 point pairs in segments_, and drawLines takes the pair
            // count; e.g. 4 points give 6 entries and a count of 3.
            for (std::size_t i = 1; i < line_.size(); ++i) {
                segments_.push_back(line_[i - 1]);
                segments_.push_back(line_[i]);
            }
            painter.drawLines(segments_.data(), static_cast<int>(line_.size() - 1));
        } else if (line_.size() > 1) {
            painter.drawPolyline(line_.data(), static_cast<int>(line_.size()));
        } else if (line_.size() == 1) {
            // A lone finite point between two gaps, or at either end, draws nothing as a line, so
            // it is drawn as a point.
            painter.drawPoint(line_.front());
        }
        // Emptying the buffer lets the loop append the next run into it.
        line_.clear();
    };
    // line_ is a member shared by every channel and paint, so this run starts from an empty
    // buffer.
    line_.clear();
    for (const QPointF &p : channel.points()) {
        if (std::isfinite(p.x()) && std::isfinite(p.y()))
            line_.push_back(map.pixel(p));
        else
            flush();
    }
    // Draws the last run, which no non-finite point ended.
    flush();

    if (!channel.points_visible())
        return;
    // Markers are two pixels larger than point_size and centred on each point; e.g. point_size 4
    // fills a 6 by 6 square starting 3 pixels left of and above it.
    const double size = channel.point_size() + 2;
    for (const QPointF &p : channel.points()) {
        if (std::isfinite(p.x()) && std::isfinite(p.y())) {
            const QPointF c = map.pixel(p);
            painter.fillRect(QRectF(c.x() - size / 2, c.y() - size / 2, size, size), color);
        }
    }
}

void TSLScope::paint_cursor(QPainter &painter, const TSLPixelMap &map, const TSLCursor &cursor)
{
    const QRectF plot = map.plot();
    const QPointF at = map.pixel(cursor.position());
    const QColor color = to_qcolor(cursor.color());
    painter.setPen(QPen(color, 1));
    // Each flag is true unless the kind is the other one, so a kind that is neither draws both
    // lines.
    const bool vertical = cursor.kind() != TSLCursorKind::Horizontal;
    const bool horizontal = cursor.kind() != TSLCursorKind::Vertical;
    // The pixels a one-pixel line across the data view gets, filled without the line stroker.
    const QRect across = plot.toRect();
    if (vertical)
        painter.fillRect(QRect(int(std::floor(at.x())), across.top(), 1, across.height()), color);
    if (horizontal)
        painter.fillRect(QRect(across.left(), int(std::floor(at.y())), across.width(), 1), color);
    if (cursor.name().isEmpty())
        return;
    painter.setFont(model().x_axis().look().number_font);
    // Measured as drawn: on the widget, what the model's font leaves unset is the widget's.
    const QFontMetrics fm = painter.fontMetrics();
    // A vertical line gets its name just right of the line at the top of the data view; a
    // horizontal one gets it right-aligned 3 pixels in from the right edge, just above the line.
    const QPointF corner = vertical
                               ? QPointF(at.x() + 3, plot.top() + 2)
                               : QPointF(plot.right() - fm.horizontalAdvance(cursor.name()) - 3,
                                         at.y() - fm.height() - 1);
    painter.drawText(QRectF(corner, QSizeF(fm.horizontalAdvance(cursor.name()) + 2, fm.height())),
                     Qt::AlignLeft | Qt::AlignTop, cursor.name());
}

std::optional<TSLHit> TSLScope::find_hit(QPointF pixel, const TSLPixelMap &map) const
{
    const TSLScopeModel &m = model();
    // best starts at the squared radius, so only points strictly closer than hit_radius can win;
    // on a tie the first channel and point found are kept.
    double best = hit_radius * hit_radius;
    const TSLChannel *best_channel = nullptr;
    QPointF best_point;
    for (int i = 0; i < m.channel_count(); ++i) {
        const TSLChannel &channel = m.channel(i);
        if (!channel.visible())
            continue;
        for (const QPointF &p : channel.points()) {
            const QPointF d = map.pixel(p) - pixel;
            const double distance = QPointF::dotProduct(d, d);
            if (distance < best) {
                best = distance;
                best_channel = &channel;
                best_point = p;
            }
        }
    }
    if (!best_channel)
        return std::nullopt;
    const TSLAxis &x = m.x_axis();
    const TSLAxis &y = m.y_axis();
    // The readout is the channel name, then the x and y values converted by each axis's value_of
    // and formatted by its text_at.
    const QString text = QStringLiteral("%1: %2; %3")
                             .arg(best_channel->name(), x.text_at(x.value_of(best_point.x())),
                                  y.text_at(y.value_of(best_point.y())));
    // The hit is placed at the data point's pixel, not at the mouse, so the marker snaps onto the
    // trace.
    return TSLHit{map.pixel(best_point), to_qcolor(best_channel->color()), text};
}
