/*
 * Paints one stored image centred in the widget, scaled by the chosen mode, and passes mouse
 * presses to its OnMouseDown handler. Each setter stores its value and schedules a repaint.
 */
#include "timage32.h"

#include <QMouseEvent>
#include <QPainter>

TImage32::TImage32(QWidget *parent) : QWidget(parent) {}

void TImage32::setBitmap(const QImage &image)
{
    fbitmap = image;
    update();
}

void TImage32::setScaleMode(TScaleMode mode)
{
    fscale_mode = mode;
    update();
}

QRect TImage32::image_rect() const
{
    if (fbitmap.isNull())
        return {};
    QSize size = fbitmap.size();
    // Example: a 240x80 image in a 120x50 widget becomes 120x40 under either mode. In a 300x100
    // widget it stays 240x80 unless the mode is smResize, which makes it 300x100.
    if (fscale_mode == smResize || size.width() > width() || size.height() > height())
        size.scale(this->size(), Qt::KeepAspectRatio);
    QRect r(QPoint(0, 0), size);
    r.moveCenter(rect().center());
    return r;
}

void TImage32::paintEvent(QPaintEvent *)
{
    if (fbitmap.isNull())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(image_rect(), fbitmap);
}

void TImage32::mousePressEvent(QMouseEvent *event)
{
    const QPoint at = event->position().toPoint();
    // x and y are in the widget's coordinates, not relative to image_rect.
    fire(OnMouseDown, this, event->button(), event->modifiers(), at.x(), at.y());
}
