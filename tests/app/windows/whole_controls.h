#pragma once

#include "flat_button_core.h"
#include "k_valuewins_tbp.h"
#include "k_valuewins_tev.h"
#include "k_valuewins_tevp.h"
#include "k_valuewins_tmcb.h"
#include "k_valuewins_trg.h"
#include "k_valuewins_tsv.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>
#include <QScrollBar>
#include <QTabBar>

// Whether the controls of a window are whole where it shows them: no parent cuts off a side of
// one and no sibling lies over it, so a user sees its frame and arrows and can press all of it.
namespace whole_controls {

// What a user operates or reads.
inline bool is_control(const QWidget *w)
{
    return qobject_cast<const QAbstractButton *>(w) || qobject_cast<const QComboBox *>(w) ||
           qobject_cast<const QLineEdit *>(w) || qobject_cast<const QAbstractSpinBox *>(w) ||
           qobject_cast<const QTabBar *>(w) || qobject_cast<const FlatButtonCore *>(w) ||
           qobject_cast<const Tev *>(w) || qobject_cast<const Tevp *>(w) ||
           qobject_cast<const Trg *>(w) || qobject_cast<const Tmcb *>(w) ||
           qobject_cast<const Tbp *>(w) || qobject_cast<const Tsv *>(w);
}

inline QString name_of(const QWidget *w)
{
    if (!w->objectName().isEmpty())
        return w->objectName();
    const QWidget *named = w->parentWidget();
    while (named && named->objectName().isEmpty())
        named = named->parentWidget();
    return QStringLiteral("%1 in %2")
        .arg(QLatin1String(w->metaObject()->className()),
             named ? named->objectName() : QStringLiteral("?"));
}

inline QRect in_root(const QWidget *w, const QWidget *root)
{
    return {w->mapTo(root, QPoint(0, 0)), w->size()};
}

// The box of an ancestor that a control must keep within: a scroll area's viewport only along
// the axes it cannot scroll, since the user scrolls to what it hides along the others.
inline QRect bounds(const QWidget *ancestor, const QWidget *root, const QRect &control)
{
    QRect box = in_root(ancestor, root);
    const auto *area = qobject_cast<const QAbstractScrollArea *>(ancestor->parentWidget());
    if (!area || area->viewport() != ancestor)
        return box;
    if (area->horizontalScrollBar()->maximum() > 0) {
        box.setLeft(control.left());
        box.setRight(control.right());
    }
    if (area->verticalScrollBar()->maximum() > 0) {
        box.setTop(control.top());
        box.setBottom(control.bottom());
    }
    return box;
}

inline QString sides(const QRect &whole, const QRect &kept)
{
    QStringList cut;
    if (kept.top() > whole.top())
        cut << QStringLiteral("top %1").arg(kept.top() - whole.top());
    if (kept.bottom() < whole.bottom())
        cut << QStringLiteral("bottom %1").arg(whole.bottom() - kept.bottom());
    if (kept.left() > whole.left())
        cut << QStringLiteral("left %1").arg(kept.left() - whole.left());
    if (kept.right() < whole.right())
        cut << QStringLiteral("right %1").arg(whole.right() - kept.right());
    return cut.join(QStringLiteral(", "));
}

// The shown controls of root that a parent cuts or a sibling covers, with the sides cut off in
// root's pixels. A control no parent shows any of (a folded panel's) is left out.
inline QStringList cut(QWidget *root)
{
    QStringList found;
    for (const QWidget *w : root->findChildren<QWidget *>()) {
        if (!w->isVisible() || w->window() != root || w->width() <= 0 || w->height() <= 0 ||
            !is_control(w))
            continue;
        const QRect whole = in_root(w, root);
        QRect kept = whole;  // what scrolling can bring into view
        QRect shown = whole; // what is in view now
        const QWidget *cutter = nullptr;
        for (const QWidget *a = w->parentWidget(); a; a = a->parentWidget()) {
            const QRect before = kept;
            kept &= bounds(a, root, whole);
            shown &= in_root(a, root);
            if (!cutter && kept != before)
                cutter = a;
            if (a == root)
                break;
        }
        if (kept.isEmpty())
            continue;
        if (kept != whole)
            found << QStringLiteral("%1: cut by %2 at the %3 (%4 × %5 shown of %6 × %7)")
                         .arg(name_of(w), name_of(cutter), sides(whole, kept))
                         .arg(kept.width())
                         .arg(kept.height())
                         .arg(whole.width())
                         .arg(whole.height());
        // Children are painted, and take the mouse, in the order of their parent's list.
        for (const QWidget *a = w; a != root; a = a->parentWidget()) {
            const QObjectList &siblings = a->parentWidget()->children();
            for (qsizetype i = siblings.indexOf(a) + 1; i < siblings.size(); ++i) {
                const auto *s = qobject_cast<const QWidget *>(siblings[i]);
                if (s && !s->isWindow() && s->isVisible() && in_root(s, root).intersects(shown))
                    found << QStringLiteral("%1: under %2").arg(name_of(w), name_of(s));
            }
        }
    }
    return found;
}

} // namespace whole_controls
