/*
 * A TFlatPanel that folds down to a header strip docked at its top, with a square tool button
 * docked at the header's left. Clicking the header or the button toggles the fold: collapsing
 * saves the expanded height, border width and padding, zeroes the last two and shrinks the panel
 * to the header; expanding restores them and refits the children. With AutoClose, entering the
 * panel expands it and leaving starts a single-shot timer that collapses it, unless the checked
 * button pins it open. regwrite saves or loads the folded state through oreg.
 */
#include "k_collapsepanel.h"

#include "owner_list.h"
#include "qu_oreg.h"

#include <QEvent>
#include <QFontInfo>
#include <QFontMetrics>
#include <QTimer>
#include <QToolButton>
#include <algorithm>

Tcollapse::Tcollapse(QWidget *parent)
    : TFlatPanel(parent), FCloseUpTimer(new QTimer(this)), fheader(new TFlatPanel(this)),
      fcollapser(new QToolButton(fheader))
{
    dock_layout()->set_inset(0); // no bevel: children reach the edge
    fheader->setAlign(alTop);
    fheader->installEventFilter(this);
    // Makes the header at least one font line tall; the event filter repeats this on font changes.
    fit_header();

    FCloseUpTimer->setSingleShot(true);
    FCloseUpTimer->setInterval(FAutoCloseTime);
    connect(FCloseUpTimer, &QTimer::timeout, this, [this] { autoclose_tick(); });

    fcollapser->setFont(QFont(QStringLiteral("Courier"), 10, QFont::Bold));
    fcollapser->setText(QStringLiteral("-"));
    fcollapser->setAutoRaise(false);
    fcollapser->setFocusPolicy(Qt::NoFocus);
    dock(fcollapser, alLeft);
    fcollapser->installEventFilter(this);
    connect(fcollapser, &QToolButton::clicked, this, [this] { CollapserClick(fcollapser); });
    // Clicks on the header itself reach the same handler, with the header as sender.
    fheader->OnClick = [this](QObject *) { CollapserClick(fheader); };

    FExpandedHeight = height();
    pad = padding();
    update_header();
}

void Tcollapse::setAutoClose(bool value)
{
    FAutoClose = value;
    // In auto-close mode the checked button acts as a pin that keeps the panel open.
    fcollapser->setCheckable(value);
}

void Tcollapse::setAutoCloseTime(int value)
{
    FAutoCloseTime = value;
    FCloseUpTimer->setInterval(value);
}

void Tcollapse::set_Collapsed(bool value)
{
    if (value == IsCollapsed)
        return;
    if (value)
        do_collapse();
    else
        do_expand();
}

void Tcollapse::resize_panel()
{
    const bool folded = IsCollapsed;
    // Cycling through collapsed and expanded re-applies header height, padding, border and
    // fit_to_children, then restores the original state.
    set_Collapsed(true);
    set_Collapsed(false);
    set_Collapsed(folded);
    set_Collapsed(IsCollapsed);
}

void Tcollapse::set_Collapsedenabled(bool value)
{
    fcollapsenabeled = value;
    update_header();
}

QFont Tcollapse::headerfont() const
{
    return fheader->font();
}

void Tcollapse::set_headerfont(const QFont &value)
{
    fheader->setFont(value);
}

TColor Tcollapse::headercolor() const
{
    return fheader->Color();
}

void Tcollapse::set_headercolor(TColor value)
{
    fheader->setColor(value);
}

void Tcollapse::set_headercaption(const QString &value)
{
    Fheadestring = value;
    update_header();
}

void Tcollapse::setCaption(const QString &value)
{
    TFlatPanel::setCaption(value);
    update_header();
}

void Tcollapse::setBorderWidth(int value)
{
    fborderwidth = value;
    dock_layout()->set_inset(value);
}

void Tcollapse::set_enabled(bool value)
{
    if (const QObject *owner = owner_of(this)) {
        // Only components of the same owner whose parent is this panel are switched.
        for (QObject *component : owned_components(owner)) {
            auto *control = qobject_cast<QWidget *>(component);
            if (control && control->parentWidget() == this)
                control->setEnabled(value);
        }
    }
    QWidget::setEnabled(value);
}

void Tcollapse::CollapserClick(QObject *sender)
{
    const bool kept_autosize = autosize();
    // Autosize is held off while toggling so fitting does not undo the resize; a collapsed panel
    // keeps it off.
    setautosize(false);
    if (fcollapsenabeled) {
        // In auto-close mode a click only records the pin; collapsing comes from the timer.
        if (FAutoClose)
            fstay_open = fcollapser->isChecked();
        else if (IsCollapsed)
            do_expand();
        else
            do_collapse();
    }
    if (!IsCollapsed)
        setautosize(kept_autosize);
    update();
    // Fires for every click, even when collapsing is disabled.
    fire(Oncollapse, sender);
}

void Tcollapse::regwrite(bool raus, const QString &section)
{
    const QString key = objectName() + QStringLiteral("_collapsed");
    if (raus)
        oreg.reg().WriteBool(section, key, IsCollapsed);
    else
        set_Collapsed(oreg.reg().ReadBool(section, key, IsCollapsed));
}

void Tcollapse::enterEvent(QEnterEvent *)
{
    if (!FAutoClose)
        return;
    // Entering cancels a pending auto-close.
    FCloseUpTimer->stop();
    if (IsCollapsed)
        do_expand();
}

void Tcollapse::leaveEvent(QEvent *)
{
    if (FAutoClose && !IsCollapsed && !fstay_open)
        FCloseUpTimer->start();
}

QSize Tcollapse::fitted_size() const
{
    QSize size = TFlatPanel::fitted_size();
    // Collapsed, the current height is kept so fitting to children does not reopen the panel.
    if (IsCollapsed)
        size.setHeight(height());
    return size;
}

bool Tcollapse::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == fheader && event->type() == QEvent::FontChange)
        fit_header();
    // The header button stays square whatever height the header gives it.
    if (watched == fcollapser && event->type() == QEvent::Resize &&
        fcollapser->width() != fcollapser->height())
        fcollapser->resize(fcollapser->height(), fcollapser->height());
    return TFlatPanel::eventFilter(watched, event);
}

void Tcollapse::do_collapse()
{
    if (!IsCollapsed) {
        // Saved before shrinking, along with border and padding, because do_expand restores from
        // these.
        FExpandedHeight = height();
        IsCollapsed = true;
        fborder = fborderwidth;
        setBorderWidth(0);
        pad = padding();
        setPadding({});
        // fit_header resizes the panel as well now that IsCollapsed is set.
        set_header_height(header_height());
        resize(width(), fheader->height());
        fcollapser->setText(QStringLiteral("+"));
        update_header();
        fit_to_children();
    }
    update();
}

void Tcollapse::do_expand()
{
    // Padding and border are restored even when already expanded.
    setPadding(pad);
    setBorderWidth(fborder);
    if (IsCollapsed) {
        IsCollapsed = false;
        resize(width(), FExpandedHeight);
        fcollapser->setText(QStringLiteral("-"));
    }
    set_header_height(header_height());
    update_header();
    fit_to_children();
    update();
}

void Tcollapse::autoclose_tick()
{
    do_collapse();
    FCloseUpTimer->stop();
}

int Tcollapse::header_height() const
{
    // QFontInfo: a font given in pixels has no point size of its own.
    return 2 * QFontInfo(fheader->font()).pointSize() + 1;
}

void Tcollapse::set_header_height(int value)
{
    fheader_height = value;
    fit_header();
}

void Tcollapse::fit_header()
{
    const int h = std::max(fheader_height, QFontMetrics(fheader->font()).height());
    fheader->resize(fheader->width(), h);
    // A collapsed panel follows the header's height.
    if (IsCollapsed)
        resize(width(), h);
}

void Tcollapse::update_header()
{
    fcollapser->setVisible(fcollapsenabeled);
    const QString text = Fheadestring.isEmpty() ? Caption() : Fheadestring;
    fheader->setCaption(text);
    // With no text the header is hidden and the dock layout gives it no space.
    fheader->setVisible(!text.isEmpty());
}
