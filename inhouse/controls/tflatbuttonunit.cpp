/*
 * Implements the focusable flat button over FlatButtonCore, with one FlatButtonFamily shared by
 * all TFlatButtons and none of the speed buttons. Space presses and releases it like the mouse,
 * the focus gives it the hot look, and paintEvent picks the face colour and bevel from the drawing
 * state.
 */
#include "tflatbuttonunit.h"

#include <QKeyEvent>
#include <QPainter>

namespace {
FlatButtonFamily flat_buttons;
}

TFlatButton::TFlatButton(QWidget *parent) : FlatButtonCore(flat_buttons, parent)
{
    setFocusPolicy(Qt::ClickFocus);
    background_changed();
}

void TFlatButton::background_changed()
{
    // Opaque only while the face is filled; otherwise Qt paints what lies beneath first.
    setAttribute(Qt::WA_OpaquePaintEvent, fills_background());
}

void TFlatButton::setDefault(bool value)
{
    fdefault = value;
    update();
}

void TFlatButton::setTabStop(bool value)
{
    setFocusPolicy(value ? Qt::StrongFocus : Qt::ClickFocus);
}

void TFlatButton::derive_adv_colors()
{
    if (!UseAdvColors())
        return;
    // Colour index 0 is ColorFocused, derived before the core derives the others.
    set_color(0, adv_shade_color(Color(), ColorFocused(), AdvColorFocused(), false));
    FlatButtonCore::derive_adv_colors();
}

void TFlatButton::down_was_set()
{
    fire(Onmyrepaint, this);
}

void TFlatButton::accelerator_pressed()
{
    // An accelerator toggles a group button and then clicks; a plain button only clicks.
    if (GroupIndex() != 0)
        set_Down(!Down());
    Click();
}

void TFlatButton::keyPressEvent(QKeyEvent *event)
{
    if (event->key() != Qt::Key_Space) {
        FlatButtonCore::keyPressEvent(event);
        return;
    }
    // Auto-repeated space events are dropped, so holding the key gives one press and one click.
    if (event->isAutoRepeat())
        return;
    if (GroupIndex() != 0)
        set_Down(true);
    else
        set_state(bsDown);
    update();
}

void TFlatButton::keyReleaseEvent(QKeyEvent *event)
{
    if (event->key() != Qt::Key_Space) {
        FlatButtonCore::keyReleaseEvent(event);
        return;
    }
    if (event->isAutoRepeat())
        return;
    if (GroupIndex() != 0)
        set_Down(false);
    else
        set_state(bsUp);
    // Click may run handlers that delete the button; the guard keeps update off a destroyed
    // widget.
    const QPointer<TFlatButton> alive(this);
    Click();
    if (alive)
        update();
}

void TFlatButton::focusInEvent(QFocusEvent *event)
{
    FlatButtonCore::focusInEvent(event);
    // The focus brings the hot look only while enabled; losing it always drops the look.
    if (isEnabled())
        MouseEnter();
}

void TFlatButton::focusOutEvent(QFocusEvent *event)
{
    FlatButtonCore::focusOutEvent(event);
    MouseLeave();
}

void TFlatButton::paintEvent(QPaintEvent *)
{
    lay_out_face();
    const TButtonState state = drawing_state();
    const bool is_hot = hot();

    QPainter painter(this);
    if (fills_background())
        painter.fillRect(rect(), to_qcolor(state_color(state, is_hot)));

    // Down or exclusive is drawn sunken, up and hot raised, anything else as a border-coloured
    // frame two pixels wide for an up default button.
    if (state == bsDown || state == bsExclusive)
        paint_bevel_rings(painter, rect(), ColorShadow(), ColorHighLight(), 1);
    else if (state == bsUp && is_hot)
        paint_bevel_rings(painter, rect(), ColorHighLight(), ColorShadow(), 1);
    else
        paint_bevel_rings(painter, rect(), ColorBorder(), ColorBorder(),
                          state == bsUp && fdefault ? 2 : 1);

    draw_glyph(painter);
    draw_caption(painter, Qt::TextSingleLine | Qt::AlignCenter);
}
