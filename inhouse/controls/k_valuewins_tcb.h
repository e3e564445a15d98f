#pragma once

#include "control_events.h"
#include "dock_layout.h"
#include "persistent_control.h"

#include <QCheckBox>

// The check box of the windows. OnClick fires whenever the checked state changes, by a click,
// by the setter or by loading the settings.
class Tcb : public QCheckBox, public TPersistentControl
{
    Q_OBJECT
    Q_PROPERTY(TAlign align READ align WRITE setalign)
    Q_PROPERTY(m_anaus reg_read READ reg_read WRITE set_reg_read)
    Q_PROPERTY(m_anaus reg_write READ reg_write WRITE set_reg_write)

public:
    explicit Tcb(QWidget *parent = nullptr);

    TAlign align() const { return align_of(this); }
    void setalign(TAlign value) { dock(this, value); }

    // Key = the control's name + "_checked".
    void regwrite(bool raus, const QString &section) override;

    TNotifyEvent OnClick;
};
