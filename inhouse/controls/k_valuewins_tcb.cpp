/*
 * A check box whose every checked-state change fires OnClick. regwrite loads or stores that state
 * under the control's name plus "_checked", with each direction gated by reg_read or reg_write.
 */
#include "k_valuewins_tcb.h"

#include "qu_oreg.h"

Tcb::Tcb(QWidget *parent) : QCheckBox(parent)
{
    connect(this, &QCheckBox::toggled, this, [this] { fire(OnClick, this); });
}

void Tcb::regwrite(bool raus, const QString &section)
{
    const QString key = objectName() + QStringLiteral("_checked");
    TQmeminifile &reg = oreg.reg();
    if (raus) {
        if (freg_write == m_anaus::an)
            reg.WriteBool(section, key, isChecked());
    } else if (freg_read == m_anaus::an) {
        setChecked(reg.ReadBool(section, key, isChecked()));
    }
    update();
}
