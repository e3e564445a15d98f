#pragma once

#include "dock_layout.h"
#include "flat_button_core.h"

#include <algorithm>

// The flat button that never takes the focus: no keyboard, no ColorFocused, no Default, no
// Onmyrepaint, but a frame of borderwidth pixels (0: none). With TransparentMode tmAlways it
// paints no background at all. Groups only with other speed buttons.
class TFlatSpeedButton : public FlatButtonCore
{
    Q_OBJECT
    Q_PROPERTY(int borderwidth READ borderwidth WRITE setBorderwidth)
    Q_PROPERTY(TAlign Align READ Align WRITE setAlign)

public:
    explicit TFlatSpeedButton(QWidget *parent = nullptr);

    int borderwidth() const { return fborderwidth; }
    // Takes effect at the next paint.
    void setBorderwidth(int value) { fborderwidth = std::clamp(value, 0, 255); }

    TAlign Align() const { return align_of(this); }
    void setAlign(TAlign value) { dock(this, value); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int fborderwidth = 1;
};
