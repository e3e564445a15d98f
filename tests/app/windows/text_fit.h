/*
 * Checks whether the texts of a window fit the rectangles they are drawn in. misfits walks root
 * and all of its descendants, skips hidden and empty widgets, and picks a checker by widget type.
 * Each checker builds the text's rectangle as the widget's style or frame lays it out, then hands
 * it to line or wrapped. Those clip the rectangle to what the window shows, measure the text in
 * the widget's font, and append one message per misfit, prefixed by who.
 */
#pragma once

#include "tflatpanelunit.h"
#include "tpagecontrol.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionGroupBox>
#include <QTextLayout>

// Whether the texts a user reads in a window fit the boxes they are drawn in, in the font of
// their widget: no text cut at a side or at the bottom, no line broken inside a word or
// inside brackets.
namespace text_fit {

// An unnamed widget is reported under its parent's name followed by "/?".
inline QString who(const QWidget *w, const QString &text)
{
    QString name = w->objectName();
    for (const QWidget *p = w->parentWidget(); name.isEmpty() && p; p = p->parentWidget())
        name = p->objectName() + QStringLiteral("/?");
    return name + QStringLiteral(": \"") + text + QStringLiteral("\" ");
}

// The part of the box its window shows: the widget's parents may cut it.
inline QRect shown_part(const QWidget *w, const QRect &box)
{
    // visibleRegion is in the widget's own coordinates, so box must be too; the part a parent
    // clips away counts as missing room.
    return box.intersected(w->visibleRegion().boundingRect());
}

// A line of text in a box.
inline void line(const QWidget *w, const QString &text, const QRect &whole, QStringList &misfits)
{
    const QRect box = shown_part(w, whole);
    const QFontMetrics fm(w->font());
    // An ampersand marks a mnemonic and is not drawn, so it is left out of the measured width.
    const QString shown = QString(text).remove(QLatin1Char('&'));
    if (fm.horizontalAdvance(shown) > box.width())
        misfits << who(w, text) + QStringLiteral("cut at the side: %1 in %2")
                                      .arg(fm.horizontalAdvance(shown))
                                      .arg(box.width());
    // Only one line's height is needed here; wrapped text is summed line by line in wrapped.
    if (fm.height() > box.height())
        misfits
            << who(w, text) +
                   QStringLiteral("cut at the bottom: %1 in %2").arg(fm.height()).arg(box.height());
}

// A word-wrapped text, laid out in lines as wide as the box.
inline void wrapped(const QWidget *w, const QString &text, const QRect &whole, QStringList &misfits)
{
    const QRect box = shown_part(w, whole);
    QTextLayout layout(text, w->font());
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    qreal height = 0;
    // Each line is laid out at the box's width. The heights are summed for the bottom check, and a
    // natural width above the box (with half a pixel of tolerance) means that a word could not be
    // broken.
    for (QTextLine l = layout.createLine(); l.isValid(); l = layout.createLine()) {
        l.setLineWidth(box.width());
        height += l.height();
        if (l.naturalTextWidth() > box.width() + 0.5)
            misfits << who(w, text) + QStringLiteral("a word wider than its box");
        // The first line has nothing before it to check.
        const int start = l.textStart();
        if (start == 0)
            continue;
        // A good break leaves whitespace just before the new line and no unclosed bracket. For
        // example, "a (b c)" broken before "c" leaves one more "(" than ")" in the text before it,
        // and is reported.
        const QString before = text.left(start);
        if (!before.back().isSpace() ||
            before.count(QLatin1Char('[')) > before.count(QLatin1Char(']')) ||
            before.count(QLatin1Char('(')) > before.count(QLatin1Char(')')))
            misfits << who(w, text) +
                           QStringLiteral("broken inside a word or brackets at %1").arg(start);
    }
    layout.endLayout();
    // The same half-pixel tolerance applies to the total height of all lines.
    if (height > box.height() + 0.5)
        misfits << who(w, text) +
                       QStringLiteral("cut at the bottom: %1 in %2").arg(height).arg(box.height());
}

inline void label(const QLabel *l, QStringList &misfits)
{
    // Rich text is laid out differently from plain text, so it is not measured.
    if (l->text().isEmpty() || Qt::mightBeRichText(l->text()))
        return;
    // U+2026 is the ellipsis character.
    if (l->text().contains(QChar(0x2026)) && !l->toolTip().isEmpty())
        return; // elided, whole in its tooltip
    // contentsRect already excludes the frame; the label's margin is then taken off each side.
    const QRect box =
        l->contentsRect().adjusted(l->margin(), l->margin(), -l->margin(), -l->margin());
    if (l->wordWrap())
        wrapped(l, l->text(), box, misfits);
    else
        line(l, l->text(), box, misfits);
}

inline void button(const QAbstractButton *b, QStringList &misfits)
{
    if (b->text().isEmpty())
        return;
    QStyleOptionButton opt;
    opt.initFrom(b);
    opt.text = b->text();
    opt.iconSize = b->iconSize();
    // Only check boxes and radio buttons reach this function. The style's contents rectangle lies
    // beside the indicator.
    const bool radio = qobject_cast<const QRadioButton *>(b) != nullptr;
    const QRect box = b->style()->subElementRect(
        radio ? QStyle::SE_RadioButtonContents : QStyle::SE_CheckBoxContents, &opt, b);
    line(b, b->text(), box.intersected(b->rect()), misfits);
}

inline void group_title(const QGroupBox *g, QStringList &misfits)
{
    QStyleOptionGroupBox opt;
    opt.initFrom(g);
    opt.text = g->title();
    // The option is filled as for a painted group box, so the style places the label rectangle
    // where it is actually drawn.
    opt.lineWidth = 1;
    opt.textAlignment = g->alignment();
    opt.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    if (g->isFlat())
        opt.features |= QStyleOptionFrame::Flat;
    const QRect box =
        g->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, g);
    line(g, g->title(), box.intersected(g->rect()), misfits);
}

// The chosen item of a drop-down list in the list's edit field.
inline void combo(const QComboBox *c, QStringList &misfits)
{
    if (c->currentText().isEmpty())
        return;
    QStyleOptionComboBox opt;
    opt.initFrom(c);
    opt.editable = c->isEditable();
    opt.currentText = c->currentText();
    const QRect box =
        c->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, c);
    line(c, c->currentText(), box.intersected(c->rect()), misfits);
}

// An entry's text between its frame and margins.
inline void entry(const QLineEdit *e, QStringList &misfits)
{
    // In the other echo modes the characters shown differ from text(), so measuring it would be
    // misleading.
    if (e->text().isEmpty() || e->echoMode() != QLineEdit::Normal)
        return;
    const QMargins m = e->textMargins();
    // The frame width is taken off only at the left and right; the vertical room comes from
    // contentsRect and the margins.
    const int frame = e->hasFrame() ? e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth) : 0;
    const QRect box =
        e->contentsRect().adjusted(frame + m.left(), m.top(), -frame - m.right(), -m.bottom());
    line(e, e->text(), box, misfits);
}

// A panel's caption: in its box and under none of its children.
inline void panel_caption(const TFlatPanel *p, QStringList &misfits)
{
    line(p, p->Caption(), p->caption_rect(), misfits);
    const QFontMetrics fm(p->font());
    // The panel's alignment is mapped to Qt's, centred vertically. This gives the rectangle the
    // caption's ink actually covers, and any visible direct child that overlaps it is reported.
    const Qt::Alignment horizontal = p->Alignment() == taLeftJustify    ? Qt::AlignLeft
                                     : p->Alignment() == taRightJustify ? Qt::AlignRight
                                                                        : Qt::AlignHCenter;
    const QRect text = QStyle::alignedRect(
        Qt::LeftToRight, horizontal | Qt::AlignVCenter,
        QSize(fm.horizontalAdvance(QString(p->Caption()).remove(QLatin1Char('&'))), fm.height()),
        p->caption_rect());
    for (const QWidget *child : p->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (child->isVisible() && child->geometry().intersects(text))
            misfits << who(p, p->Caption()) + QStringLiteral("under ") + child->objectName();
}

// The misfits among the texts of root's shown widgets.
inline QStringList misfits(QWidget *root)
{
    QStringList found;
    // findChildren searches recursively. Root is put in front so that its own caption is checked
    // as well.
    QList<QWidget *> all = root->findChildren<QWidget *>();
    all.prepend(root);
    for (QWidget *w : all) {
        if (!w->isVisible() || w->width() <= 0 || w->height() <= 0)
            continue;
        // The order matters: a line edit inside a combo box is skipped, since combo already
        // measured the current text in the edit field. A widget with none of these types is
        // checked through a "Caption" property, if it has one, with 2 px taken off each side.
        if (const auto *l = qobject_cast<QLabel *>(w))
            label(l, found);
        else if (qobject_cast<QCheckBox *>(w) || qobject_cast<QRadioButton *>(w))
            button(static_cast<QAbstractButton *>(w), found);
        else if (const auto *g = qobject_cast<QGroupBox *>(w); g && !g->title().isEmpty())
            group_title(g, found);
        else if (const auto *c = qobject_cast<QComboBox *>(w))
            combo(c, found);
        else if (const auto *e = qobject_cast<QLineEdit *>(w);
                 e && !e->parentWidget()->inherits("QComboBox"))
            entry(e, found);
        else if (const auto *pc = qobject_cast<TPageControl *>(w)) {
            // Tab captions are measured on the control's row widget, in each tab's caption
            // rectangle; hidden tabs are skipped.
            for (int i = 0; i < pc->count(); ++i)
                if (pc->isTabVisible(i))
                    line(pc->rows(), pc->tabText(i), pc->rows()->caption_rect(i), found);
        } else if (const auto *p = qobject_cast<TFlatPanel *>(w); p && !p->Caption().isEmpty())
            panel_caption(p, found);
        else if (const QString caption = w->property("Caption").toString(); !caption.isEmpty())
            line(w, caption, w->rect().adjusted(2, 0, -2, 0), found);
    }
    return found;
}

} // namespace text_fit
