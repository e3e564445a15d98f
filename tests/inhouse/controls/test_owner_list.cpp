/*
 * Checks how the owner list records the named components of a window. record_owned_components
 * walks an owner's widgets and actions and collects the named ones in creation order, passing
 * through plain containers and a scroll area's content. It stops at nested owners marked with
 * mark_component_owner and at parts marked with mark_inner_part, and it refuses duplicate names.
 * Once recorded, a component keeps its owner when it is reparented and drops out of the list when
 * it is deleted. A last test walks persistent controls, each under its owner's name as section.
 */
#include "owner_list.h"
#include "persistent_control.h"

#include <QAction>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QScrollArea>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// Sets the object name and returns the same widget, so a widget can be created, named and kept in
// one expression.
QWidget *named(QWidget *w, const char *name)
{
    w->setObjectName(name);
    return w;
}

// Collects the object names in list order, so an expected order can be compared as one
// QStringList.
QStringList names(const QList<QObject *> &objects)
{
    QStringList result;
    for (const QObject *o : objects)
        result << o->objectName();
    return result;
}

// A composite control: its inner box belongs to it.
class Composite : public QWidget
{
public:
    // The inner widget has a name, yet mark_inner_part keeps it off the owner's list, as the
    // lookup of "box" at the end of the first test checks.
    explicit Composite(QWidget *parent) : QWidget(parent)
    {
        auto *inner = new QWidget(this);
        inner->setObjectName("box");
        mark_inner_part(inner);
    }
};

// A control that records what the settings walk asks of it.
class Persistent : public QWidget, public TPersistentControl
{
public:
    // log_ is not owned, so the test's list must outlive the control. With fails set, regwrite
    // throws instead of logging, and the walk's handling of a failing control shows up as a gap in
    // the log.
    Persistent(QWidget *parent, const char *name, QStringList *log, bool fails = false)
        : QWidget(parent), log_(log), fails_(fails)
    {
        setObjectName(name);
    }
    // raus picks the verb, true for store and false for load, and each entry reads verb, section,
    // object name, for example "load f_main ev_gain".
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

// The label l_title follows p_top directly. The scroll area's content p_values is reached although
// it sits below the viewport. fr_diagram is listed, but its label belongs only to the frame. The
// dialog, the unnamed widget and the layout are absent, and the action m_open counts although it
// is no widget.
TEST(OwnerList, CreationOrderThroughContainersButNotIntoOtherOwners)
{
    QWidget window;
    window.setObjectName("f_main");
    auto *panel = named(new QWidget(&window), "p_top");
    named(new QLabel(panel), "l_title");
    new QVBoxLayout(panel); // layouts are no components
    auto *scroll = new QScrollArea(&window);
    scroll->setObjectName("sc_values");
    auto *content = named(new QWidget, "p_values");
    scroll->setWidget(content); // below Qt's own viewport
    named(new QLabel(content), "l_value");
    auto *frame = named(new QWidget(&window), "fr_diagram");
    mark_component_owner(frame);
    named(new QLabel(frame), "l_axis");
    named(new Composite(&window), "evp_levels");
    named(new QDialog(&window), "f_other"); // another window
    auto *menu = named(new QMenu(&window), "m_file");
    auto *action = new QAction(&window);
    action->setObjectName("m_open");
    menu->addAction(action);
    new QWidget(&window); // unnamed: not a component

    record_owned_components(frame);
    record_owned_components(&window);

    EXPECT_EQ(names(owned_components(&window)),
              QStringList({"p_top", "l_title", "sc_values", "p_values", "l_value", "fr_diagram",
                           "evp_levels", "m_file", "m_open"}));
    EXPECT_EQ(names(owned_components(frame)), QStringList({"l_axis"}));
    EXPECT_EQ(owner_of(frame->findChild<QLabel *>("l_axis")), frame);
    EXPECT_EQ(owner_of(frame), &window);
    // A top-level window has no owner above it.
    EXPECT_EQ(owner_of(&window), nullptr);
    EXPECT_EQ(find_owned_component(&window, "l_value"), content->findChild<QLabel *>());
    // A marked inner part is not found by name, although it is a named descendant of the window.
    EXPECT_EQ(find_owned_component(&window, "box"), nullptr);
}

// The owner is fixed when the component is recorded. Reparenting the label into another widget
// leaves it on the window's list, and deleting it empties the list.
TEST(OwnerList, MovingAControlChangesItsParentNotItsOwner)
{
    QWidget window;
    window.setObjectName("f_main");
    auto *label = named(new QLabel(&window), "l_moved");
    record_owned_components(&window);

    QWidget elsewhere;
    label->setParent(&elsewhere);
    EXPECT_EQ(owner_of(label), &window);
    EXPECT_EQ(owned_components(&window), QList<QObject *>({label}));

    delete label;
    EXPECT_TRUE(owned_components(&window).isEmpty());
}

// The two l_a labels clash while p_a is a plain container. The exception names both the duplicate
// and the owner, and the refused record leaves the window's list empty rather than half filled.
TEST(OwnerList, DuplicateNamesAreRefusedWithTheirName)
{
    QWidget window;
    window.setObjectName("f_main");
    named(new QLabel(&window), "l_a");
    auto *panel = named(new QWidget(&window), "p_a");
    named(new QLabel(panel), "l_a");
    try {
        record_owned_components(&window);
        FAIL() << "duplicate accepted";
    } catch (const std::invalid_argument &e) {
        EXPECT_NE(std::string(e.what()).find("\"l_a\""), std::string::npos);
        EXPECT_NE(std::string(e.what()).find("\"f_main\""), std::string::npos);
    }
    EXPECT_TRUE(owned_components(&window).isEmpty());

    // The same name in a nested owner is its own.
    mark_component_owner(panel);
    // With p_a marked as an owner, its l_a belongs to p_a, so the window lists only its own l_a
    // and p_a.
    record_owned_components(&window);
    EXPECT_EQ(names(owned_components(&window)), QStringList({"l_a", "p_a"}));
}

// The log keeps creation order, with the frame's control at the frame's place under section
// fr_spektrum. ev_broken throws on load and leaves no entry, yet rg_mode is still loaded after it.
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

    visit_persistent_controls(&window, [](TPersistentControl &c, const QString &section) {
        c.regwrite(false, section);
    });
    EXPECT_EQ(log, QStringList({"load f_main ev_gain", "load fr_spektrum cb_log",
                                "load f_main rg_mode"}));
}
