#pragma once

#include <QColor>
#include <QImage>
#include <QPolygon>
#include <QRect>
#include <QString>

struct page_record;

// A font as pages use it: the size in points is what callers set, the pixel size what the
// page's resolution makes of it.
struct page_font
{
    QString name = QStringLiteral("Courier New");
    int size = 12; // points
    bool bold = false;
    bool italic = false;
    bool underline = false;
    int pixel_size = 0;   // page pixels
    int angle_tenths = 0; // rotation, tenths of a degree counter-clockwise

    bool operator==(const page_font &) const = default;
};

// A pen in page pixels. Dashes and gaps of 0: a solid line.
struct page_pen
{
    int width = 1;
    QColor color = Qt::black;
    double dash = 0;
    double gap = 0;
};

// What the page engine draws with. Coordinates are page pixels; text is placed with its top at
// y and drawn on a transparent background.
class page_canvas
{
public:
    virtual ~page_canvas() = default;

    virtual void set_font(const page_font &font) = 0;
    virtual void set_pen(const page_pen &pen) = 0;
    virtual void set_brush(QColor color) = 0;
    // Spreads `extra` pixels over the `blanks` blanks of the following texts; 0, 0 resets it.
    virtual void set_word_spacing(int extra, int blanks) = 0;
    // `clip` empty: not clipped.
    virtual void text(int x, int y, const QString &s, const QRect &clip = QRect()) = 0;
    virtual void line(QPoint from, QPoint to) = 0;
    // Outlined with the pen, filled with the brush.
    virtual void polygon(const QPolygon &points) = 0;
    virtual void rectangle(const QRect &rect) = 0;
    // Stretched into `target` with linear resampling.
    virtual void image(const QRect &target, const QImage &picture) = 0;
    // Another recorded page, stretched into `target`.
    virtual void page(const QRect &target, const page_record &record) = 0;
};

// How wide text is and how high a line, in pixels of the font's pixel size.
class page_metrics
{
public:
    virtual ~page_metrics() = default;
    virtual int text_width(const page_font &font, const QString &s) = 0;
    // How many leading characters of s fit into `width` pixels.
    virtual int fit_count(const page_font &font, const QString &s, int width) = 0;
    // Character height with internal and external leading.
    virtual int line_height(const page_font &font) = 0;
};

// Measures with the fonts installed on the system.
class font_page_metrics : public page_metrics
{
public:
    int text_width(const page_font &font, const QString &s) override;
    int fit_count(const page_font &font, const QString &s, int width) override;
    int line_height(const page_font &font) override;
};
