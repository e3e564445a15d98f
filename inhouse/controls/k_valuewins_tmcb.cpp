/*
 * Keeps a check box docked at one side of a flat panel, with clicks anywhere on the panel toggling
 * it. The box's toggled signal is the single path to onclick, so a user click, setchecked and a
 * settings load all fire it, and only when the state really changes. regwrite stores or loads that
 * state under the control's name plus "_checked".
 */
#include "k_valuewins_tmcb.h"

#include "owner_list.h"
#include "qu_oreg.h"

#include <QCheckBox>

Tmcb::Tmcb(QWidget *parent) : TFlatPanel(parent), fcb(new QCheckBox(this))
{
    mark_inner_part(fcb);
    resize(80, 20);
    fcb->resize(15, height());
    dock(fcb, alLeft);
    // setChecked with the value the box already has emits no toggled, so onclick fires only on a
    // real change.
    connect(fcb, &QCheckBox::toggled, this, [this] { fire(onclick, this); });
    OnClick = [this](QObject *) { fcb->toggle(); };
    OnDblClick = OnClick;
}

bool Tmcb::checked() const
{
    return fcb->isChecked();
}

void Tmcb::setchecked(bool value)
{
    fcb->setChecked(value);
}

void Tmcb::setalign_rand(TAlign value)
{
    // Any value but alRight docks left, so alClient or alTop docks the box at the left edge.
    falignrand = value == alRight ? alRight : alLeft;
    dock(fcb, falignrand);
    update();
}

void Tmcb::setarand(int value)
{
    frand = value;
    const QMargins p = padding();
    setPadding(QMargins(value, p.top(), value, p.bottom()));
    update();
}

void Tmcb::regwrite(bool raus, const QString &section)
{
    const QString key = objectName() + QStringLiteral("_checked");
    TQmeminifile &reg = oreg.reg();
    if (raus) {
        if (freg_write == m_anaus::an)
            reg.WriteBool(section, key, checked());
    } else if (freg_read == m_anaus::an) {
        // The current state is the default, so a missing key keeps it and fires no onclick.
        setchecked(reg.ReadBool(section, key, checked()));
    }
    update();
}
