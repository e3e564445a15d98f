#pragma once

#include <QColor>
#include <QPoint>
#include <vector>

class QPainter;

// The pixels of a one-pixel dotted line along an axis, from a whole-pixel start over `length`
// pixels, as the painter's dotted pen sets them (a dot every third pixel, the end included),
// but drawn as points: the dash stroker costs many times more.
class TSLDots
{
public:
    void draw(QPainter &painter, const QColor &color, QPoint from, int length,
              Qt::Orientation along);

private:
    std::vector<QPoint> points_; // reused between lines
};
