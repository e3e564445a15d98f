#pragma once

#include "dock_layout.h"
#include "persistent_control.h"
#include "tflatbuttonunit.h"

// The program's push and toggle button: a flat button in the house colours whose face and
// frame take Color while it is up and ColorDown while it is down, so that a latched toggle
// reads as a coloured block. A GroupIndex with AllowAllUp makes it a toggle.
class Tfbutton : public TFlatButton
{
    Q_OBJECT
    Q_PROPERTY(m_anaus reg_read READ reg_read WRITE set_reg_read)
    Q_PROPERTY(m_anaus reg_write READ reg_write WRITE set_reg_write)
    Q_PROPERTY(TAlign Align READ Align WRITE setAlign)

public:
    explicit Tfbutton(QWidget *parent = nullptr);

    // Kept for the layouts that set them; toggle buttons are not stored in the settings file.
    m_anaus reg_read() const { return freg_read; }
    void set_reg_read(m_anaus value) { freg_read = value; }
    m_anaus reg_write() const { return freg_write; }
    void set_reg_write(m_anaus value) { freg_write = value; }

    TAlign Align() const { return align_of(this); }
    void setAlign(TAlign value) { dock(this, value); }

    // Gives every frame and hot colour the face colour of the current Down state.
    void sync_colors();
    void Click() override;
    // Toggles Down, then clicks.
    void doclick();

protected:
    void changeEvent(QEvent *event) override;

private:
    m_anaus freg_read = m_anaus::an;
    m_anaus freg_write = m_anaus::an;
};
