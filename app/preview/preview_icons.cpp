/*
 * Paints the preview's toolbar icons and its magnifier cursor with QPainter onto transparent,
 * antialiased pixmaps. preview_icon makes a 24 by 24 pixmap and hands it to draw, which picks one
 * drawing per glyph in 24-pixel coordinates. draw_magnifier and draw_arrow are shared by several
 * glyphs, and magnifier_cursor also uses draw_magnifier, for a lens on a 32 by 32 pixmap.
 */
#include "preview_icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

// The coordinates in draw and draw_arrow are written for this side length; changing it resizes the
// pixmap but not the drawings.
constexpr int icon_size = 24;

void draw_magnifier(QPainter &p, const QPointF &centre, double radius)
{
    p.setPen(QPen(Qt::black, 2));
    p.setBrush(QColor(0xE0, 0xF0, 0xFF));
    p.drawEllipse(centre, radius, radius);
    // The handle runs along the diagonal from 0.7 to 1.8 radii out. For the zoom glyphs (centre
    // 10,10, radius 7) that is from about 14.9 to 22.6 on both axes, inside the 24-pixel icon.
    p.setPen(QPen(Qt::black, 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(centre + QPointF(radius * 0.7, radius * 0.7),
               centre + QPointF(radius * 1.8, radius * 1.8));
}

void draw_arrow(QPainter &p, bool left, bool bar)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x20, 0x50, 0xA0));
    const double tip = left ? 5 : 19, base = left ? 15 : 9;
    p.drawPolygon(QPolygonF({QPointF(tip, 12), QPointF(base, 5), QPointF(base, 19)}));
    // The bar sits just beyond the tip: x 3 to 5 for the left arrow and x 19 to 21 for the right
    // one.
    if (bar)
        p.drawRect(QRectF(left ? 3 : 19, 5, 2, 14));
}

void draw(QPainter &p, preview_glyph glyph)
{
    switch (glyph) {
    case preview_glyph::print:
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(7, 2, 10, 8));
        p.setBrush(QColor(0x90, 0x90, 0x90));
        p.drawRoundedRect(QRectF(2, 9, 20, 9), 2, 2);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(6, 15, 12, 7));
        break;
    case preview_glyph::save:
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(QColor(0x30, 0x60, 0xB0));
        p.drawRect(QRectF(3, 3, 18, 18));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(7, 3, 10, 7));
        p.setBrush(QColor(0xC0, 0xC0, 0xC0));
        p.drawRect(QRectF(6, 14, 12, 7));
        break;
    case preview_glyph::setup:
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(QColor(0xB0, 0xB0, 0xB0));
        p.drawEllipse(QPointF(12, 12), 8, 8);
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(12, 12), 3, 3);
        // Eight teeth 45 degrees apart. Each is a 3 by 4 rectangle lying 7 to 11 pixels above the
        // centre, rotated about (12,12). save and restore undo each tooth's transform before the
        // next one.
        for (int i = 0; i < 8; ++i) {
            p.save();
            p.translate(12, 12);
            p.rotate(45 * i);
            p.setBrush(QColor(0xB0, 0xB0, 0xB0));
            p.drawRect(QRectF(-1.5, -11, 3, 4));
            p.restore();
        }
        break;
    case preview_glyph::zoom_in:
    case preview_glyph::zoom_out:
        draw_magnifier(p, QPointF(10, 10), 7);
        p.setPen(QPen(Qt::black, 2));
        // Every zoom glyph gets the minus stroke across the lens centre; only zoom_in also gets
        // the vertical stroke that makes it a plus.
        p.drawLine(QPointF(6.5, 10), QPointF(13.5, 10));
        if (glyph == preview_glyph::zoom_in)
            p.drawLine(QPointF(10, 6.5), QPointF(10, 13.5));
        break;
    case preview_glyph::first:
        draw_arrow(p, true, true);
        break;
    case preview_glyph::previous:
        draw_arrow(p, true, false);
        break;
    case preview_glyph::next:
        draw_arrow(p, false, false);
        break;
    case preview_glyph::last:
        draw_arrow(p, false, true);
        break;
    case preview_glyph::refresh: {
        p.setPen(QPen(QColor(0x20, 0x80, 0x20), 3, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        // Qt counts arc angles in sixteenths of a degree. The arc starts at the top (90 degrees)
        // and sweeps 270 degrees counter-clockwise, ending at the right. That leaves the
        // upper-right quarter open, and the arrowhead at the top points into the gap.
        p.drawArc(QRectF(4, 4, 16, 16), 90 * 16, 270 * 16);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x20, 0x80, 0x20));
        p.drawPolygon(QPolygonF({QPointF(12, 0), QPointF(18, 4), QPointF(12, 8)}));
        break;
    }
    case preview_glyph::close:
        p.setPen(QPen(QColor(0xB0, 0x20, 0x20), 3, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(6, 6), QPointF(18, 18));
        p.drawLine(QPointF(18, 6), QPointF(6, 18));
        break;
    }
}

} // namespace

QIcon preview_icon(preview_glyph glyph)
{
    QPixmap pixmap(icon_size, icon_size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    draw(p, glyph);
    return QIcon(pixmap);
}

QCursor magnifier_cursor()
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    draw_magnifier(p, QPointF(12, 12), 8);
    // Painting is ended before the pixmap is handed to QCursor.
    p.end();
    return QCursor(pixmap, 12, 12); // the hot spot in the lens
}
