/*
 * Gives one tab of a tab row bar to accessibility tools, addressed by bar and index. Every query
 * first checks that the bar still exists and the index is below its tab count. If not, it answers
 * with empty text, an empty rectangle or an invalid state.
 */
#include "tab_accessible.h"

#include "tpagecontrol.h"

TabAccessible::TabAccessible(TTabRowBar *bar, int index) : fbar(bar), findex(index) {}

bool TabAccessible::isValid() const
{
    return fbar && findex < fbar->count();
}

QAccessibleInterface *TabAccessible::parent() const
{
    return QAccessible::queryAccessibleInterface(fbar.data());
}

QString TabAccessible::text(QAccessible::Text t) const
{
    return isValid() && t == QAccessible::Name ? fbar->tabText(findex) : QString();
}

QRect TabAccessible::rect() const
{
    if (!isValid())
        return {};
    const QRect r = fbar->tab_rect(findex);
    // A tab with an empty rectangle reports an empty one; any other rectangle is moved into screen
    // coordinates.
    return r.isEmpty() ? QRect() : r.translated(fbar->mapToGlobal(QPoint(0, 0)));
}

QAccessible::State TabAccessible::state() const
{
    if (!isValid()) {
        QAccessible::State s;
        s.invalid = true;
        return s;
    }
    // The bar's state says whether it is shown, enabled and can take the focus.
    QAccessible::State s = parent()->state();
    const bool shown = fbar->isTabVisible(findex);
    s.invisible = s.invisible || !shown;
    s.disabled = s.disabled || !fbar->isTabEnabled(findex);
    s.focusable = s.focusable && shown;
    s.selectable = shown;
    s.selected = findex == fbar->currentIndex();
    // Only the current tab can be focused, and only while the bar has the focus.
    s.focused = s.selected && fbar->hasFocus();
    return s;
}

void *TabAccessible::interface_cast(QAccessible::InterfaceType type)
{
    return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface *>(this)
                                                : nullptr;
}

void TabAccessible::doAction(const QString &name)
{
    // The press action is the only one acted on, and it clicks the tab through the bar.
    if (isValid() && name == pressAction())
        fbar->click(findex);
}
