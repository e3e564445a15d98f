/*
 * Draws a dotted line as single points, clearing and refilling one buffer on each call.
 */
#include "sldots.h"

#include <QPainter>

void TSLDots::draw(QPainter &painter, const QColor &color, QPoint from, int length,
                   Qt::Orientation along)
{
    const QPoint step = along == Qt::Horizontal ? QPoint(3, 0) : QPoint(0, 3);
    points_.clear();
    // Length 0 still gives one dot at from; length 6 gives dots at 0, 3 and 6.
    for (int k = 0; 3 * k <= length; ++k)
        points_.push_back(from + k * step);
    painter.setPen(QPen(color, 1));
    painter.drawPoints(points_.data(), static_cast<int>(points_.size()));
}
