#pragma once

#include "page_canvas.h"

class QPainter;

// Draws on a QPainter: the preview's surface or a printer's page.
class painter_canvas : public page_canvas
{
public:
    explicit painter_canvas(QPainter &painter) : p(painter) {}

    void set_font(const page_font &font) override;
    void set_pen(const page_pen &pen) override;
    void set_brush(QColor color) override;
    void set_word_spacing(int extra, int blanks) override;
    void text(int x, int y, const QString &s, const QRect &clip) override;
    void line(QPoint from, QPoint to) override;
    void polygon(const QPolygon &points) override;
    void rectangle(const QRect &rect) override;
    void image(const QRect &target, const QImage &picture) override;
    void page(const QRect &target, const page_record &record) override;

private:
    QPainter &p;
    page_font font;
    double spacing = 0;
    void apply_font();
};

// The QFont a page font stands for.
class QFont;
QFont to_qfont(const page_font &font);
