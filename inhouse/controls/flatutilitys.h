#pragma once

#include "tcolor.h"

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>

class QFontMetrics;
class QPainter;
class QWidget;

// How a flat button paints its background: never (the parent shows through), only while hot,
// or always.
enum TTransparentMode
{
    tmAlways,
    tmNotFocused,
    tmNone
};

// Where a button's glyph sits relative to its caption.
enum TButtonLayout
{
    blGlyphLeft,
    blGlyphRight,
    blGlyphTop,
    blGlyphBottom
};

// An amount of shading, 0 to 100.
using TAdvColors = int;

// Images side by side in a glyph strip, 1 to 4.
using TNumGlyphs = int;

// Draws width one-pixel rings inside rect, the top and left edges in top_left, the bottom and
// right edges in bottom_right (light over dark looks raised, dark over light sunken). Each
// ring's top-right pixel belongs to the bottom-right colour, its bottom-left pixel too.
void paint_bevel_rings(QPainter &painter, const QRect &rect, TColor top_left, TColor bottom_right,
                       int width);

// Paints under the control what its parent draws itself there (its background and its own
// painting, none of its children, so never the control again); the canvas's origin is the
// control's top-left. Nothing without a parent.
void copy_parent_image(const QWidget &control, QPainter &canvas);

// The shape of source embossed on back: every pixel of source in mask_brush colour is drawn in
// shadow, and (with draw_highlight) in highlight one pixel down and right of it first.
QImage build_disabled_glyph(const QImage &source, TColor mask_brush, TColor back, TColor highlight,
                            TColor shadow, bool draw_highlight);

// default_color when amount is 0; else base with its lightness (scale of 240, raised by 10)
// moved by amount: lighter up to at most 100, darker down to at least 0.
TColor adv_shade_color(TColor base, TColor default_color, TAdvColors amount, bool darker);

struct GlyphAndCaption
{
    QPoint glyph_pos;
    QRect text_bounds;
};

// Where a button draws its glyph (one image of a strip of glyph_strip size holding num_glyphs
// images; an empty size for no glyph) and its single-line caption inside client, pressed down
// by press_offset. Margin and spacing -1 mean automatic (centred, evenly spread).
GlyphAndCaption place_glyph_and_caption(const QFontMetrics &metrics, const QRect &client,
                                        int press_offset, TButtonLayout layout, int spacing,
                                        int margin, const QSize &glyph_strip, int num_glyphs,
                                        const QString &caption);
