#pragma once

#include "control_events.h"
#include "persistent_control.h"
#include "tflatpanelunit.h"

class QCheckBox;

// A flat panel with a check box at its left (or right) edge and the panel's caption. A click or
// double-click anywhere on the panel toggles the box; onclick fires whenever the box's state
// changes, by a click, by the setter or by loading the settings.
class Tmcb : public TFlatPanel, public TPersistentControl
{
    Q_OBJECT
    Q_PROPERTY(bool checked READ checked WRITE setchecked)
    Q_PROPERTY(TAlign align_rand READ align_rand WRITE setalign_rand)
    Q_PROPERTY(int arand READ arand WRITE setarand)
    Q_PROPERTY(m_anaus reg_read READ reg_read WRITE set_reg_read)
    Q_PROPERTY(m_anaus reg_write READ reg_write WRITE set_reg_write)

public:
    explicit Tmcb(QWidget *parent = nullptr);

    bool checked() const;
    void setchecked(bool value);
    TAlign align_rand() const { return falignrand; }
    void setalign_rand(TAlign value); // alRight, or else alLeft
    int arand() const { return frand; }
    void setarand(int value); // the panel's left and right padding

    // Key = the control's name + "_checked".
    void regwrite(bool raus, const QString &section) override;

    QCheckBox *cb() const { return fcb; }

    TNotifyEvent onclick;

private:
    QCheckBox *fcb;
    int frand = 0;
    TAlign falignrand = alLeft;
};
