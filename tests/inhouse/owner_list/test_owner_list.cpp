#include "owner_list.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

template <typename T> T *named(T *w, const char *name)
{
    w->setObjectName(name);
    return w;
}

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
    explicit Composite(QWidget *parent) : QWidget(parent)
    {
        auto *inner = new QWidget(this);
        inner->setObjectName("box");
        mark_inner_part(inner);
    }
};

} // namespace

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
    EXPECT_EQ(owner_of(&window), nullptr);
    EXPECT_EQ(find_owned_component(&window, "l_value"), content->findChild<QLabel *>());
    EXPECT_EQ(find_owned_component(&window, "box"), nullptr);
}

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

// Names are settings keys, which ignore letter case: a name that differs only in case is the
// same name.
TEST(OwnerList, DuplicateNamesAreRefusedWithTheirName)
{
    for (const char *second : {"l_a", "L_A", "l_A"}) {
        SCOPED_TRACE(second);
        QWidget window;
        window.setObjectName("f_main");
        named(new QLabel(&window), "l_a");
        auto *panel = named(new QWidget(&window), "p_a");
        named(new QLabel(panel), second);
        try {
            record_owned_components(&window);
            FAIL() << "duplicate accepted";
        } catch (const std::invalid_argument &e) {
            EXPECT_NE(std::string(e.what()).find(std::string("\"") + second + "\""),
                      std::string::npos);
            EXPECT_NE(std::string(e.what()).find("\"f_main\""), std::string::npos);
        }
        EXPECT_TRUE(owned_components(&window).isEmpty());

        // The same name in a nested owner is its own.
        mark_component_owner(panel);
        record_owned_components(&window);
        EXPECT_EQ(names(owned_components(&window)), QStringList({"l_a", "p_a"}));

        // Given in code, the name is refused just the same.
        auto *made = named(new QLabel, second);
        EXPECT_THROW(set_component_owner(made, &window), std::invalid_argument);
        EXPECT_EQ(owner_of(made), nullptr);
        delete made;
    }
}

TEST(OwnerList, ComponentsMadeInCodeJoinTheirOwnerAfterItsLayout)
{
    QWidget window;
    window.setObjectName("f_main");
    named(new QLabel(&window), "l_a");
    record_owned_components(&window);
    set_component_owner(&window, qApp);

    auto *made = named(new QLabel, "l_made"); // no parent yet
    set_component_owner(made, &window);
    auto *panel = named(new QWidget(&window), "p_b");
    set_component_owner(panel, &window);
    EXPECT_EQ(names(owned_components(&window)), QStringList({"l_a", "l_made", "p_b"}));
    EXPECT_EQ(owner_of(made), &window);
    EXPECT_EQ(owner_of(&window), qApp);
    EXPECT_EQ(find_owned_component(qApp, "F_MAIN"), &window); // letter case ignored
    EXPECT_EQ(find_owned_component(&window, ""), nullptr);

    // Recording again keeps them, and a control moved away stays too.
    auto *moved = window.findChild<QLabel *>("l_a");
    QWidget elsewhere;
    moved->setParent(&elsewhere);
    named(new QLabel(&window), "l_c");
    record_owned_components(&window);
    EXPECT_EQ(names(owned_components(&window)), QStringList({"p_b", "l_c", "l_a", "l_made"}));

    // Another owner takes a component whole; a clashing name is refused and changes nothing.
    QWidget other;
    other.setObjectName("f_other");
    record_owned_components(&other);
    set_component_owner(made, &other);
    EXPECT_EQ(owner_of(made), &other);
    EXPECT_EQ(names(owned_components(&window)), QStringList({"p_b", "l_c", "l_a"}));
    auto *twin = named(new QLabel(&other), "l_c");
    EXPECT_THROW(set_component_owner(twin, &window), std::invalid_argument);
    EXPECT_EQ(owner_of(twin), nullptr); // other's recorded list does not know it

    // A component owned elsewhere is not taken by the walk of the widget it lies in.
    made->setParent(&window);
    record_owned_components(&window);
    EXPECT_EQ(owner_of(made), &other);
    EXPECT_EQ(find_owned_component(&window, "l_made"), nullptr);
    delete made;
    EXPECT_TRUE(owned_components(&other).isEmpty());
}

TEST(OwnerList, WithoutARecordedListTheParentOwns)
{
    QObject form;
    form.setObjectName("f_form");
    auto *panel = new QObject(&form);
    panel->setObjectName("Panel1");
    new QObject(&form); // unnamed: no component
    auto *internal = new QObject(&form);
    internal->setObjectName("qt_internal");
    auto *composite = named(new Composite(nullptr), "evp_levels");
    named(new QVBoxLayout(composite), "layout");

    EXPECT_EQ(owned_components(&form), QList<QObject *>({panel}));
    EXPECT_EQ(owner_of(panel), &form);
    EXPECT_EQ(owner_of(internal), nullptr);
    EXPECT_EQ(names(owned_components(composite)), QStringList({"box"})); // its inner part
    EXPECT_EQ(owner_of(composite->findChild<QWidget *>("box")), composite);

    auto *code_made = new QObject;
    code_made->setObjectName("Panel2");
    set_component_owner(code_made, &form);
    EXPECT_EQ(owned_components(&form), QList<QObject *>({code_made, panel}));
    delete code_made;
    delete composite;
}

// The record of an owner that outlives its components, as the application outlives its windows,
// does not keep an entry for each destroyed one.
TEST(OwnerList, DestroyedComponentsLeaveTheRecord)
{
    const auto recorded = [](const QObject *owner) {
        return owner->property("_vevided_components").value<QList<QPointer<QObject>>>().size();
    };
    const qsizetype before = recorded(qApp);
    for (int i = 0; i < 3; ++i) {
        QWidget window;
        window.setObjectName("f_preview");
        set_component_owner(&window, qApp);
        EXPECT_EQ(recorded(qApp), before + 1);
    }
    EXPECT_EQ(recorded(qApp), before);

    QWidget form;
    form.setObjectName("f_form");
    named(new QLabel(&form), "l_a");
    auto *gone = named(new QLabel(&form), "l_b");
    record_owned_components(&form);
    record_owned_components(&form); // recorded twice, forgotten once
    delete gone;
    EXPECT_EQ(recorded(&form), 1);
    EXPECT_EQ(names(owned_components(&form)), QStringList({"l_a"}));
}
