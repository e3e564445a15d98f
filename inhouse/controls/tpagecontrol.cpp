/*
 * Lays the tabs of a TPageControl out in rows across the control's width and does its own hit
 * testing, painting, and key and wheel stepping. lay_rows is the one source of tab rectangles:
 * sizeHint, tab_rect, tab_at and paintEvent each call it again with row_width, so a change of
 * tab_width, tab_height or buttons needs only a relayout or repaint. Hidden tabs get empty
 * rectangles and are skipped.
 */
#include "tpagecontrol.h"

#include "tab_row_accessible.h"

#include <QApplication>
#include <QKeyEvent>
#include <QStyleOptionButton>
#include <QStyleOptionTab>
#include <QStylePainter>

namespace {

constexpr int caption_padding = 12; // beside a caption that sets the tab's width
constexpr int caption_margin = 2;   // inside a tab of fixed width

} // namespace

TTabRowBar::TTabRowBar(QWidget *parent) : QTabBar(parent)
{
    setUsesScrollButtons(false);
    setDrawBase(false);
    setExpanding(false);
    setElideMode(Qt::ElideRight);
    setMouseTracking(true);
    // Screen readers are to find the tabs in their rows, not where QTabBar would put them.
    TabRowAccessible::install();
}

QSize TTabRowBar::tabSizeHint(int index) const
{
    // Example: with no fixed width, a caption 50 pixels wide gives 50 + 2 * 12 = 74.
    const int w = tab_width > 0
                      ? tab_width
                      : fontMetrics().horizontalAdvance(tabText(index)) + 2 * caption_padding;
    return {w, tab_height};
}

int TTabRowBar::row_width() const
{
    // The page control gives the bar no more room than it asks for: ask for all of it.
    if (parentWidget())
        return parentWidget()->width();
    return width();
}

QVector<QRect> TTabRowBar::lay_rows(int width) const
{
    QVector<QRect> rects(count());
    int x = 0;
    int y = 0;
    for (int i = 0; i < count(); ++i) {
        if (!isTabVisible(i))
            continue;
        const QSize s = tabSizeHint(i);
        // Wraps unless the tab is first in its row, so one wider than the bar still gets a row.
        // Example: width 200 and tabs 80 wide: x 0, then 80, then 160 + 80 > 200 puts the third at
        // x 0 one tab_height down.
        if (x > 0 && x + s.width() > width) {
            x = 0;
            y += tab_height;
        }
        rects[i] = QRect(QPoint(x, y), s);
        x += s.width();
    }
    return rects;
}

QRect TTabRowBar::tab_rect(int index) const
{
    const QVector<QRect> rects = lay_rows(row_width());
    return index >= 0 && index < rects.size() ? rects[index] : QRect();
}

int TTabRowBar::tab_at(QPoint pos) const
{
    const QVector<QRect> rects = lay_rows(row_width());
    // Empty rectangles contain no point, so only shown tabs are hit; -1 when none is.
    for (int i = 0; i < rects.size(); ++i)
        if (rects[i].contains(pos))
            return i;
    return -1;
}

int TTabRowBar::next_shown(int from, int step) const
{
    for (int n = 1; n <= count(); ++n) {
        // Wraps both ways: with 5 tabs, from 0 by -1 gives (-1 % 5 + 5) % 5 = 4. Every other tab
        // is tried once and the start last; with no tabs the loop does not run.
        const int i = ((from + step * n) % count() + count()) % count();
        if (isTabVisible(i) && isTabEnabled(i))
            return i;
    }
    return -1;
}

void TTabRowBar::click(int index)
{
    // A miss from tab_at is -1, for which isTabVisible is false, so nothing happens.
    if (!isTabVisible(index) || !isTabEnabled(index))
        return;
    setCurrentIndex(index);
    // Emitted here because the press is not passed on to QTabBar.
    emit tabBarClicked(index);
}

QSize TTabRowBar::sizeHint() const
{
    const int width = row_width();
    int bottom = 0;
    for (const QRect &r : lay_rows(width))
        bottom = std::max(bottom, r.bottom() + 1);
    return {width, bottom};
}

QSize TTabRowBar::minimumSizeHint() const
{
    // At least one tab wide (tab_height when widths follow captions), as high as all rows at the
    // current width.
    return {tab_width > 0 ? tab_width : tab_height, sizeHint().height()};
}

QRect TTabRowBar::caption_rect(int index) const
{
    return tab_rect(index).adjusted(caption_margin, 0, -caption_margin, 0);
}

void TTabRowBar::paintEvent(QPaintEvent *)
{
    QStylePainter p(this);
    const QVector<QRect> rects = lay_rows(row_width());
    // The shape comes from the style, the caption is ours: the style's padding would cut it.
    const auto paint_tab = [&](int i) {
        QStyleOptionTab opt;
        initStyleOption(&opt, i);
        opt.rect = rects[i];
        opt.position = QStyleOptionTab::OnlyOneTab;
        opt.state.setFlag(QStyle::State_MouseOver, i == fhover && isTabEnabled(i));
        // A style draws a selected tab down to the bar's bottom, over the rows below it.
        p.save();
        p.setClipRect(rects[i]);
        QPalette::ColorRole text_role = QPalette::WindowText;
        // In button style a tab is a push-button bevel, sunken and on for the current tab, raised
        // otherwise.
        if (buttons) {
            QStyleOptionButton b;
            // Copies only the QStyleOption part of the tab option.
            b.QStyleOption::operator=(opt);
            const bool down = i == currentIndex();
            b.state.setFlag(QStyle::State_Sunken, down);
            b.state.setFlag(QStyle::State_On, down);
            b.state.setFlag(QStyle::State_Raised, !down);
            p.drawControl(QStyle::CE_PushButtonBevel, b);
            text_role = QPalette::ButtonText;
        } else {
            p.drawControl(QStyle::CE_TabBarTabShape, opt);
        }
        const QRect caption = rects[i].adjusted(caption_margin, 0, -caption_margin, 0);
        p.drawItemText(caption, Qt::AlignCenter | Qt::TextSingleLine, opt.palette, isTabEnabled(i),
                       fontMetrics().elidedText(tabText(i), elideMode(), caption.width()),
                       text_role);
        p.restore();
    };
    for (int i = 0; i < rects.size(); ++i)
        if (!rects[i].isEmpty() && i != currentIndex())
            paint_tab(i);
    // The selected tab last: its shape overlaps its neighbours.
    if (currentIndex() >= 0 && !rects[currentIndex()].isEmpty())
        paint_tab(currentIndex());
}

void TTabRowBar::mousePressEvent(QMouseEvent *event)
{
    // Other buttons are ignored, so they reach the parent.
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    click(tab_at(event->position().toPoint()));
    event->accept();
}

void TTabRowBar::mouseMoveEvent(QMouseEvent *event)
{
    const int i = tab_at(event->position().toPoint());
    if (i != fhover) {
        fhover = i;
        update();
    }
    event->accept();
}

void TTabRowBar::mouseReleaseEvent(QMouseEvent *event)
{
    // Releases stop here, since this bar replaces QTabBar's own press handling.
    event->accept();
}

void TTabRowBar::leaveEvent(QEvent *event)
{
    fhover = -1;
    update();
    QTabBar::leaveEvent(event);
}

void TTabRowBar::keyPressEvent(QKeyEvent *event)
{
    int step = 0;
    if (event->key() == Qt::Key_Left || event->key() == Qt::Key_Up)
        step = -1;
    else if (event->key() == Qt::Key_Right || event->key() == Qt::Key_Down)
        step = 1;
    if (step == 0) {
        event->ignore();
        return;
    }
    // Arrows go to the previous or next shown and enabled tab, wrapping; other keys go to the
    // parent.
    const int i = next_shown(currentIndex(), step);
    if (i >= 0)
        setCurrentIndex(i);
}

void TTabRowBar::wheelEvent(QWheelEvent *event)
{
    const int delta =
        event->angleDelta().y() != 0 ? event->angleDelta().y() : event->angleDelta().x();
    // The vertical delta wins when both are set; a positive one goes to the previous tab.
    const int i = delta == 0 ? -1 : next_shown(currentIndex(), delta > 0 ? -1 : 1);
    if (i >= 0)
        setCurrentIndex(i);
    event->accept();
}

TPageControl::TPageControl(QWidget *parent) : QTabWidget(parent), fbar(new TTabRowBar(this))
{
    // Set in the constructor, before any tab exists.
    setTabBar(fbar);
}

void TPageControl::relayout()
{
    fbar->updateGeometry(); // the page control lays itself out again
    fbar->update();
}

void TPageControl::setTabWidth(int value)
{
    fbar->tab_width = value;
    relayout();
}

void TPageControl::setTabHeight(int value)
{
    fbar->tab_height = value;
    relayout();
}

void TPageControl::setButtonStyle(bool value)
{
    fbar->buttons = value;
    fbar->update();
}

void TPageControl::keyPressEvent(QKeyEvent *event)
{
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    const bool tab = event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab;
    // Only Ctrl+Tab and Ctrl+Shift+Tab with at least two pages are handled here.
    if (!ctrl || !tab || count() < 2) {
        QTabWidget::keyPressEvent(event);
        return;
    }
    // Shift+Tab can arrive as Backtab or as Tab with Shift; either steps back.
    const bool back = event->key() == Qt::Key_Backtab || (event->modifiers() & Qt::ShiftModifier);
    const int i = fbar->next_shown(currentIndex(), back ? -1 : 1);
    if (i >= 0)
        setCurrentIndex(i);
    // If changing the page left no widget with the focus, the bar takes it so that keys still
    // reach the control.
    if (!QApplication::focusWidget())
        fbar->setFocus();
}
