/*
 * Implements the speed button over FlatButtonCore with a FlatButtonFamily of its own, so its
 * groups never mix with TFlatButtons. paintEvent fills ColorDown while down or exclusive and Color
 * otherwise, then draws a sunken, raised or plain frame fborderwidth wide and a word-wrapped
 * caption.
 */
#include "tflatspeedbuttonunit.h"

#include <QPainter>

namespace {
FlatButtonFamily flat_speed_buttons;
}

TFlatSpeedButton::TFlatSpeedButton(QWidget *parent) : FlatButtonCore(flat_speed_buttons, parent)
{
    setFocusPolicy(Qt::NoFocus);
}

void TFlatSpeedButton::paintEvent(QPaintEvent *)
{
    lay_out_face();
    const TButtonState state = drawing_state();
    const bool down = state == bsDown || state == bsExclusive;

    QPainter painter(this);
    if (fills_background())
        painter.fillRect(rect(), to_qcolor(down ? ColorDown() : Color()));

    if (down)
        paint_bevel_rings(painter, rect(), ColorShadow(), ColorHighLight(), fborderwidth);
    else if (state == bsUp && hot())
        paint_bevel_rings(painter, rect(), ColorHighLight(), ColorShadow(), fborderwidth);
    else
        paint_bevel_rings(painter, rect(), ColorBorder(), ColorBorder(), fborderwidth);

    draw_glyph(painter);
    draw_caption(painter, Qt::AlignHCenter | Qt::TextWordWrap);
}
