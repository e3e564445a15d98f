/*
 * Keeps the button's frame and hot colours equal to its face colour for the current Down state.
 * The constructor starts every colour at one house colour, and sync_colors runs on each repaint
 * hook and before each click, so a latched toggle shows as one solid block.
 */
#include "k_fbutton.h"

#include <QEvent>

namespace {
constexpr TColor house_color = 0xC6BDB2;
constexpr TColor house_down_color = 0xE6B911;
} // namespace

Tfbutton::Tfbutton(QWidget *parent) : TFlatButton(parent)
{
    resize(100, 30);
    setColor(house_color);
    setColorBorder(house_color);
    setColorDown(house_down_color);
    setColorFocused(house_color);
    setColorHighLight(house_color);
    setColorShadow(house_color);
    // The repaint hook keeps the frame colours in step when Down is changed from outside, not only
    // by clicks.
    Onmyrepaint = [this](QObject *) { sync_colors(); };
    sync_colors();
}

void Tfbutton::sync_colors()
{
    const TColor c = Down() ? ColorDown() : Color();
    setColorBorder(c);
    setColorFocused(c);
    setColorHighLight(c);
    setColorShadow(c);
}

void Tfbutton::Click()
{
    // Synchronised before the base Click runs, so the colours already match the state doclick has
    // just set.
    sync_colors();
    TFlatButton::Click();
}

void Tfbutton::doclick()
{
    set_Down(!Down());
    Click();
}

void Tfbutton::changeEvent(QEvent *event)
{
    TFlatButton::changeEvent(event);
    if (event->type() == QEvent::EnabledChange && font().strikeOut()) {
        // Whichever way the button was switched, it is never shown struck out.
        QFont f = font();
        f.setStrikeOut(false);
        setFont(f);
    }
}
