#pragma once

#include "flat_button_core.h"

// A flat push button that can also latch as a toggle (a GroupIndex other than 0): one-pixel
// frame, face colour by state and hot look, optional glyph strip beside the caption. Buttons
// with the same GroupIndex on one parent form a group in which at most one is down. Takes the
// focus on a click (and from the Tab key when TabStop is set); the space bar presses it.
class TFlatButton : public FlatButtonCore
{
    Q_OBJECT
    Q_PROPERTY(TColor ColorFocused READ ColorFocused WRITE setColorFocused)
    Q_PROPERTY(bool Default READ Default WRITE setDefault)
    Q_PROPERTY(bool TabStop READ TabStop WRITE setTabStop)

public:
    explicit TFlatButton(QWidget *parent = nullptr);

    TColor ColorFocused() const { return focused_color(); }
    void setColorFocused(TColor value) { set_color(0, value); }
    // Drawn with a two-pixel border while up and not hot.
    bool Default() const { return fdefault; }
    void setDefault(bool value);
    bool TabStop() const { return focusPolicy() == Qt::StrongFocus; }
    void setTabStop(bool value);

    // Fired whenever Down is set (also to its current value) and when the group releases
    // the button.
    TNotifyEvent Onmyrepaint;

protected:
    void derive_adv_colors() override;
    void down_was_set() override;
    void background_changed() override;
    void accelerator_pressed() override;
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    bool fdefault = false;
};
