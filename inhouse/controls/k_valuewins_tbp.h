#pragma once

#include "persistent_control.h"
#include "tflatpanelunit.h"

// How the panel's inner bevel looks: pressed in while checked, raised while not.
enum TBevelCut
{
    bvNone,
    bvLowered,
    bvRaised
};

// A flat panel that works as a push-on/push-off button: a click toggles checked, then fires
// OnClick. A checked panel is light ($EEEEEE), an unchecked one button face. The captions
// given to set_captions are shown the other way round (a checked panel shows txt_notchecked);
// an empty one leaves the caption as it is. Disabled, the caption turns gray.
class Tbp : public TFlatPanel, public TPersistentControl
{
    Q_OBJECT
    Q_PROPERTY(bool checked READ checked WRITE setchecked)
    Q_PROPERTY(m_anaus reg_read READ reg_read WRITE set_reg_read)
    Q_PROPERTY(m_anaus reg_write READ reg_write WRITE set_reg_write)

public:
    explicit Tbp(QWidget *parent = nullptr);

    bool checked() const { return fchecked; }
    void setchecked(bool value); // fires no OnClick
    TBevelCut BevelInner() const { return fbevel_inner; }

    void set_captions(const QString &txt_checked, const QString &txt_notchecked);

    // Key = the control's name + "_checked"; loading goes through the setter (no OnClick).
    void regwrite(bool raus, const QString &section) override;

    // Replaces the panel's own click, which toggles the button.
    TNotifyEvent OnClick;

protected:
    void changeEvent(QEvent *event) override;

private:
    void toggle();
    void show_enabled();

    TColor fcolor;
    bool fchecked = false;
    QString fcaption_checked;
    QString fcaption_notchecked;
    TBevelCut fbevel_inner = bvNone;
};
