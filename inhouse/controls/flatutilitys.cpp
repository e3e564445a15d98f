/*
 * Stateless drawing helpers for the flat controls: bevel rings, copying the parent's painting
 * under a control, embossing a disabled glyph, shading a colour on a 240-step HSL lightness scale,
 * and computing where a button's glyph and caption go. Each function works only on its arguments.
 */
#include "flatutilitys.h"

#include "hsl240.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPixmap>
#include <QWidget>

void paint_bevel_rings(QPainter &painter, const QRect &rect, TColor top_left, TColor bottom_right,
                       int width)
{
    const QColor light = to_qcolor(top_left);
    const QColor dark = to_qcolor(bottom_right);
    int l = rect.left(), t = rect.top(), r = rect.right(), b = rect.bottom();
    // Each ring shrinks the rectangle by one pixel on every side; the loop stops after width rings
    // or when it collapses. Example: rect 0..9, ring 0 draws light top x 0 to 8, dark right column
    // x 9, ring 1 uses 1..8.
    for (int ring = 0; ring < width && l <= r && t <= b; ++ring, ++l, ++t, --r, --b) {
        painter.fillRect(QRect(l, t, r - l, 1), light);    // top, up to the corner
        painter.fillRect(QRect(l, t, 1, b - t), light);    // left, down to the corner
        painter.fillRect(QRect(r, t, 1, b - t + 1), dark); // right, corners included
        painter.fillRect(QRect(l, b, r - l + 1, 1), dark); // bottom, corners included
    }
}

void copy_parent_image(const QWidget &control, QPainter &canvas)
{
    QWidget *parent = control.parentWidget();
    if (!parent)
        return;
    // Parent coordinates, clipped to the part of the control inside the parent.
    const QRect under = control.geometry().intersected(parent->rect());
    if (under.isEmpty())
        return;
    // Sized in device pixels so the copy stays sharp on high-DPI screens; the transparent fill
    // leaves areas the parent does not paint clear.
    QPixmap image(under.size() * control.devicePixelRatioF());
    image.setDevicePixelRatio(control.devicePixelRatioF());
    image.fill(Qt::transparent);
    parent->render(&image, QPoint(), QRegion(under), QWidget::DrawWindowBackground);
    // Back to control coordinates: a control at (-4, 0) has under starting at (0, 0), drawn at (4,
    // 0).
    canvas.drawPixmap(under.topLeft() - control.pos(), image);
}

QImage build_disabled_glyph(const QImage &source, TColor mask_brush, TColor back, TColor highlight,
                            TColor shadow, bool draw_highlight)
{
    QImage result(source.size(), QImage::Format_RGB32);
    result.fill(to_qcolor(back));
    const QRgb mask = to_qcolor(mask_brush).rgb();
    const auto emboss = [&](TColor colour, int offset) {
        const QRgb pen = to_qcolor(colour).rgb();
        // Bounds keep the offset pixel inside the image.
        for (int y = 0; y + offset < source.height(); ++y)
            for (int x = 0; x + offset < source.width(); ++x)
                if ((source.pixel(x, y) & RGB_MASK) == (mask & RGB_MASK))
                    result.setPixel(x + offset, y + offset, pen);
    };
    // Highlight first, so the shadow overwrites it where they overlap.
    if (draw_highlight)
        emboss(highlight, 1);
    emboss(shadow, 0);
    return result;
}

TColor adv_shade_color(TColor base, TColor default_color, TAdvColors amount, bool darker)
{
    if (amount == 0)
        return default_color;
    Hsl240 hsl = rgb_to_hsl240(base);
    hsl.l += 10;
    // The bound is 100 although the scale runs to 240: a shade of a light colour lands at mid
    // lightness. Kept as the drawings have always looked.
    if (darker)
        hsl.l = hsl.l - amount < 0 ? 0 : hsl.l - amount;
    else
        hsl.l = hsl.l + amount > 100 ? 100 : hsl.l + amount;
    return hsl240_to_rgb(hsl);
}

GlyphAndCaption place_glyph_and_caption(const QFontMetrics &metrics, const QRect &client,
                                        int press_offset, TButtonLayout layout, int spacing,
                                        int margin, const QSize &glyph_strip, int num_glyphs,
                                        const QString &caption)
{
    const int cw = client.width(), ch = client.height();
    const bool has_glyph = !glyph_strip.isEmpty() && num_glyphs > 0;
    const int gw = has_glyph ? glyph_strip.width() / num_glyphs : 0;
    const int gh = has_glyph ? glyph_strip.height() : 0;
    int tw = 0, th = 0;
    if (!caption.isEmpty()) {
        // Measured as one line against the client width.
        const QRect measured = metrics.boundingRect(
            QRect(0, 0, cw, 0), Qt::TextSingleLine | Qt::TextShowMnemonic, caption);
        tw = measured.width();
        th = measured.height();
    }
    const bool across = layout == blGlyphLeft || layout == blGlyphRight;

    QPoint glyph, text;
    if (across) {
        // Centred across the other axis; the +1 rounds an odd leftover toward the far side.
        glyph.setY((ch - gh + 1) / 2);
        text.setY((ch - th + 1) / 2);
    } else {
        glyph.setX((cw - gw + 1) / 2);
        text.setX((cw - tw + 1) / 2);
    }

    if (tw == 0 || gw == 0)
        spacing = 0;
    if (margin == -1) {
        if (spacing == -1) {
            // Both automatic: the free space is split in three. Example across: cw 100, gw 16, tw
            // 40 gives margin = spacing = 14, glyph at 14, text at 44.
            margin = across ? (cw - (gw + tw)) / 3 : (ch - (gh + th)) / 3;
            spacing = margin;
        } else {
            // Example: spacing 4 gives (100 - 60 + 1) / 2 = 20, so glyph at 20, text at 40 and 20
            // left on the right.
            margin =
                across ? (cw - (gw + spacing + tw) + 1) / 2 : (ch - (gh + spacing + th) + 1) / 2;
        }
    } else if (spacing == -1) {
        // Example: margin 10 gives spacing (100 - 26 - 40) / 2 = 17.
        spacing = across ? (cw - (margin + gw) - tw) / 2 : (ch - (margin + gh) - th) / 2;
    }

    switch (layout) {
    case blGlyphLeft:
        glyph.setX(margin);
        text.setX(glyph.x() + gw + spacing);
        break;
    case blGlyphRight:
        glyph.setX(cw - margin - gw);
        text.setX(glyph.x() - spacing - tw);
        break;
    case blGlyphTop:
        glyph.setY(margin);
        text.setY(glyph.y() + gh + spacing);
        break;
    case blGlyphBottom:
        glyph.setY(ch - margin - gh);
        text.setY(glyph.y() - spacing - th);
        break;
    }

    // Positions so far are relative to client; this moves them into its coordinates plus the press
    // offset.
    const QPoint shift = client.topLeft() + QPoint(press_offset, press_offset);
    return {glyph + shift, QRect(text + shift, QSize(tw, th))};
}
