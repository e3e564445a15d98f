/*
 * A panel that toggles a checked state on each click. The constructor routes the base panel's
 * click to toggle, which changes the state through setchecked and then fires this class's OnClick.
 * setchecked restyles the caption, inner bevel and face colour, and show_enabled greys the caption
 * text whenever the enabled state changes.
 */
#include "k_valuewins_tbp.h"

#include "qu_oreg.h"

#include <QEvent>

namespace {
constexpr TColor checked_color = 0xEEEEEE;
} // namespace

Tbp::Tbp(QWidget *parent)
    : TFlatPanel(parent), fcolor(to_tcolor(palette().color(QPalette::WindowText)))
{
    dock_layout()->set_inset(0); // no outer bevel
    resize(100, 30);
    TFlatPanel::OnClick = [this](QObject *) { toggle(); };
    show_enabled();
}

void Tbp::setchecked(bool value)
{
    fchecked = value;
    // With set_captions("On", "Off"), a checked panel shows Off; an empty caption leaves the
    // current caption.
    const QString &caption = value ? fcaption_notchecked : fcaption_checked;
    if (!caption.isEmpty())
        setCaption(caption);
    fbevel_inner = value ? bvLowered : bvRaised;
    setColor(value ? checked_color : clBtnFace);
    repaint();
}

void Tbp::set_captions(const QString &txt_checked, const QString &txt_notchecked)
{
    fcaption_checked = txt_checked;
    fcaption_notchecked = txt_notchecked;
}

void Tbp::regwrite(bool raus, const QString &section)
{
    const QString key = objectName() + QStringLiteral("_checked");
    TQmeminifile &reg = oreg.reg();
    if (raus) {
        if (freg_write == m_anaus::an)
            reg.WriteBool(section, key, fchecked);
    } else if (freg_read == m_anaus::an) {
        setchecked(reg.ReadBool(section, key, fchecked));
    }
    update();
}

void Tbp::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::EnabledChange)
        show_enabled();
    TFlatPanel::changeEvent(event);
}

void Tbp::toggle()
{
    setchecked(!fchecked);
    // Fired after the new state is set, so handlers read the toggled value.
    fire(OnClick, this);
}

void Tbp::show_enabled()
{
    QPalette p = palette();
    p.setColor(QPalette::WindowText, to_qcolor(isEnabled() ? fcolor : clGray));
    setPalette(p);
}
