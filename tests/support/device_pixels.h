#pragma once

#include <QColor>
#include <QImage>
#include <QPoint>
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
