/*
 * Checks visit_persistent_controls over a window that holds persistent controls both directly and
 * through a frame marked as a nested owner. Once both owners are recorded, each control is visited
 * in creation order, with its owner's name as section. ev_broken throws from regwrite; the log
 * lacks only that entry and still ends with rg_mode, so one failing control does not stop the
 * walk.
 */
#include "owner_list.h"
#include "persistent_control.h"

#include <QWidget>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

QWidget *named(QWidget *w, const char *name)
{
    w->setObjectName(name);
    return w;
}

// A control that records what the settings walk asks of it.
class Persistent : public QWidget, public TPersistentControl
{
public:
    // With fails set, regwrite throws instead of logging; log_ is not owned by the control.
    Persistent(QWidget *parent, const char *name, QStringList *log, bool fails = false)
        : QWidget(parent), log_(log), fails_(fails)
    {
        setObjectName(name);
    }
    void regwrite(bool raus, const QString &section) override
    {
        if (fails_)
            throw std::runtime_error("unreadable number");
        *log_ << QString("%1 %2 %3").arg(raus ? "store" : "load", section, objectName());
    }

private:
    QStringList *log_;
    bool fails_;
};

} // namespace

TEST(PersistentControls, FramesFirstInTheirOwnSectionAndFailuresStayLocal)
{
    QStringList log;
    QWidget window;
    window.setObjectName("f_main");
    new Persistent(&window, "ev_gain", &log);
    auto *frame = named(new QWidget(&window), "fr_spektrum");
    mark_component_owner(frame);
    new Persistent(frame, "cb_log", &log);
    new Persistent(&window, "ev_broken", &log, true);
    new Persistent(&window, "rg_mode", &log);
    record_owned_components(frame);
    record_owned_components(&window);

    visit_persistent_controls(
        &window, [](TPersistentControl &c, const QString &section) { c.regwrite(false, section); });
    EXPECT_EQ(log, QStringList(
                       {"load f_main ev_gain", "load fr_spektrum cb_log", "load f_main rg_mode"}));
}
