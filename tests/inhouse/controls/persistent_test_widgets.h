#pragma once

#include "control_events.h"
#include "owner_list.h"
#include "persistent_control.h"
#include "qu_oreg.h"

#include <QWidget>

// A minimal value control: an integer stored under its name, loaded through its setter so that
// a changed value fires valuechanged, as the program's value entries do.
class TestValue : public QWidget, public TPersistentControl
{
public:
    using QWidget::QWidget;

    int value() const { return fvalue; }
    void set_value(int v)
    {
        if (v == fvalue)
            return;
        fvalue = v;
        fire(valuechanged, this);
    }
    void regwrite(bool raus, const QString &section) override
    {
        if (raus)
            oreg.reg().WriteInteger(section, objectName(), fvalue);
        else
            set_value(oreg.reg().ReadInteger(section, objectName(), fvalue));
    }

    TNotifyEvent valuechanged;

private:
    int fvalue = 0;
};

// A frame as the windows embed them: it builds its own controls and owns them, so they are
// stored in the frame's section; it may embed a frame of its own.
class TestFrame : public QWidget
{
public:
    explicit TestFrame(QWidget *parent = nullptr, bool with_inner_frame = true) : QWidget(parent)
    {
        ev_c = new TestValue(this);
        ev_c->setObjectName("ev_c");
        if (with_inner_frame) {
            fr_sub = new TestFrame(this, false);
            fr_sub->setObjectName("fr_sub");
        }
        record_owned_components(this);
    }
    TestValue *ev_c;
    TestFrame *fr_sub = nullptr;
};
