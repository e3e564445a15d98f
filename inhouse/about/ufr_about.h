#pragma once

#include "ui_ufr_about.h"

#include <QWidget>

// The small frame at the bottom of the main window's side panel: the brand logo over the
// version line, or a clock. A right click on the logo shows the clock, any other click the
// about box; a click on the clock brings the logo back.
class Tfr_about : public QWidget
{
    Q_OBJECT

public:
    explicit Tfr_about(QWidget *parent = nullptr);

    // Height, version line and logo; runs at every resize of the frame.
    void init();
    // The clock's text, while it shows: the date, a line break, the time.
    void is_idle();
    void show_about();

    Ui::Tfr_about ui;

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void im_logoMouseDown(Qt::MouseButton button);
    void l_logoClick();
    // Clock and logo take turns; the version line goes with the logo.
    void show_logo_or_clock(bool logo);

    bool in_init = false;
};
