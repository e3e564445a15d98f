#pragma once

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <cmath>

// A grab holds device pixels: on a screen scaled by 1.5 a logical pixel paints one or two of them
// across and down, by 2 two. The device pixel under the centre of a logical pixel is always one
// of those it paints, at any scale.
inline QPoint device_pixel(const QImage &grab, QPoint logical)
{
    const QPointF centre = (QPointF(logical) + QPointF(0.5, 0.5)) * grab.devicePixelRatio();
    return {int(std::floor(centre.x())), int(std::floor(centre.y()))};
}

// The colour a grab shows at a logical pixel.
inline QColor colour_at(const QImage &grab, QPoint logical)
{
    return grab.pixelColor(device_pixel(grab, logical));
}

// The grab's pixels that lie wholly inside a rectangle given in logical pixels.
inline QRect device_pixels(const QImage &grab, const QRect &logical)
{
    const qreal ratio = grab.devicePixelRatio();
    const QRectF r(QPointF(logical.topLeft()) * ratio, QSizeF(logical.size()) * ratio);
    return QRect(QPoint(int(std::ceil(r.left())), int(std::ceil(r.top()))),
                 QPoint(int(std::floor(r.right())) - 1, int(std::floor(r.bottom())) - 1));
}
