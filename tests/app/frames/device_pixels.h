#pragma once

#include <QImage>
#include <QRect>
#include <QtMath>

// A widget's grab holds device pixels: at a screen scale of 1.5 a widget pixel is one and a half
// of them. The grab's pixels that lie wholly inside a rectangle given in widget pixels.
inline QRect device_pixels(const QImage &grab, const QRect &widget_rect)
{
    const qreal ratio = grab.devicePixelRatio();
    const QRectF r(QPointF(widget_rect.topLeft()) * ratio, QSizeF(widget_rect.size()) * ratio);
    return QRect(QPoint(qCeil(r.left()), qCeil(r.top())),
                 QPoint(qFloor(r.right()) - 1, qFloor(r.bottom()) - 1));
}
