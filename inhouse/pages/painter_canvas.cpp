/*
 * Draws page content with a QPainter, for both the preview and printing. page() replays a recorded
 * page, scaled from its recorded sheet size into a target rectangle, through a nested canvas on
 * the same painter. Text is placed with y as the top of the line, and word spacing is set per line
 * for justification; save and restore keep each text's clip and rotation from reaching later
 * drawing.
 */
#include "painter_canvas.h"

#include "page_record.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <algorithm>

QFont to_qfont(const page_font &font)
{
    QFont f(font.name);
    // Qt ignores pixel sizes below 1, so the size is raised to at least 1.
    f.setPixelSize(std::max(1, font.pixel_size));
    f.setBold(font.bold);
    f.setItalic(font.italic);
    f.setUnderline(font.underline);
    return f;
}

void painter_canvas::apply_font()
{
    QFont f = to_qfont(font);
    f.setWordSpacing(spacing);
    p.setFont(f);
}

void painter_canvas::set_font(const page_font &value)
{
    font = value;
    apply_font();
}

void painter_canvas::set_pen(const page_pen &value)
{
    QPen pen(value.color);
    pen.setWidth(std::max(1, value.width));
    // Example: a 47.2-pixel dash with a 4-pixel pen is 11.8 widths.
    if (value.dash > 0) {
        // Qt counts dashes in pen widths; flat ends keep each dash as long as asked.
        pen.setDashPattern({value.dash / pen.width(), value.gap / pen.width()});
        pen.setCapStyle(Qt::FlatCap);
    }
    p.setPen(pen);
}

void painter_canvas::set_brush(QColor color)
{
    p.setBrush(color);
}

void painter_canvas::set_word_spacing(int extra, int blanks)
{
    // Extra pixels are shared among the blanks: 60 over 4 blanks adds 15 to each, and no blanks
    // means no extra.
    spacing = blanks > 0 ? static_cast<double>(extra) / blanks : 0.0;
    apply_font();
}

void painter_canvas::text(int x, int y, const QString &s, const QRect &clip)
{
    p.save();
    if (!clip.isNull())
        p.setClipRect(clip, Qt::IntersectClip);
    p.translate(x, y);
    // Angles count counter-clockwise, while Qt's rotate turns clockwise on a y-down surface, hence
    // the minus sign.
    if (font.angle_tenths != 0)
        p.rotate(-font.angle_tenths / 10.0);
    // y is the top of the text, so the baseline sits one ascent below it.
    p.drawText(QPointF(0, QFontMetrics(p.font()).ascent()), s);
    p.restore();
}

void painter_canvas::line(QPoint from, QPoint to)
{
    p.drawLine(from, to);
}

void painter_canvas::polygon(const QPolygon &points)
{
    p.drawPolygon(points);
}

void painter_canvas::rectangle(const QRect &rect)
{
    p.drawRect(rect);
}

void painter_canvas::image(const QRect &target, const QImage &picture)
{
    p.save();
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(target, picture);
    p.restore();
}

void painter_canvas::page(const QRect &target, const page_record &record)
{
    // An empty recorded sheet would divide by zero in the scale below, so nothing is drawn.
    if (record.sheet.isEmpty())
        return;
    p.save();
    p.translate(target.topLeft());
    p.scale(static_cast<double>(target.width()) / record.sheet.width(),
            static_cast<double>(target.height()) / record.sheet.height());
    // A fresh canvas keeps the replay's font and spacing changes out of this canvas's state.
    painter_canvas inner(p);
    replay(record, inner);
    p.restore();
}
