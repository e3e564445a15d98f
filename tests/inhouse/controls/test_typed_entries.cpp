// A number typed into a Tev and not yet committed must not be lost: not to a refresh, not to
// switching windows, not to a click on a control that takes no focus, not to closing the window.

#include "k_collapsepanel.h"
#include "k_fbutton.h"
#include "k_valuewins_tbp.h"
#include "k_valuewins_tev.h"
#include "k_valuewins_tevp.h"
#include "k_valuewins_tfautoform.h"
#include "k_valuewins_tmcb.h"
#include "quarn2014.h"
#include "tflatspeedbuttonunit.h"
#include "value_controls_fixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QWindow>
#include <functional>

namespace {

// A press and release as the window system delivers them: to the window, which passes them on
// to the widget under the pointer.
void click_in_window(QWidget *target, QPoint at = {})
{
    // A null point means the target's centre. The point is mapped into the top-level window
    // because the click goes to its QWindow, so the event takes the same path as a real click.
    if (at.isNull())
        at = target->rect().center();
    QWidget *top = target->window();
    QTest::mouseClick(top->windowHandle(), Qt::LeftButton, {}, target->mapTo(top, at));
}

void type_into(Tev *ev, const QString &text)
{
    // Focusing and selecting all first makes the typed text replace the shown value instead of
    // adding to it.
    ev->edit()->setFocus();
    ev->edit()->selectAll();
    QTest::keyClicks(ev->edit(), text);
}

void show_active(QWidget *w)
{
    w->show();
    w->activateWindow();
    // Focus and window switching are only checked once the window is active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
}

// A plain window (no persistent window) with one entry at the top.
struct EntryWindow
{
    // The entry starts at 3 with a maximum of 100. valuechanged logs each committed value, so
    // events shows what was committed and how often.
    EntryWindow()
    {
        window.resize(300, 200);
        ev = new Tev(&window);
        ev->setObjectName("ev_gain");
        ev->setGeometry(0, 0, 200, 30);
        ev->setvalmax(100);
        ev->setvalue(3);
        ev->valuechanged = [this](QObject *) { events << ev->value(); };
    }
    QWidget window;
    Tev *ev;
    QList<double> events;
};

} // namespace

// The en_US locale shows numbers with a dot, as the expected "7.0" needs.
class TypedEntry : public ValueControlsTest
{
protected:
    void SetUp() override
    {
        ValueControlsTest::SetUp();
        use_locale("en_US");
    }
};

// Each action below leaves the value at 3. The typed 42 must stay shown in italics and uncommitted
// until Return commits it, and the value is set back to 3 before the next case.
TEST_F(TypedEntry, RefreshesThatKeepTheValueKeepTheTypedText)
{
    EntryWindow w;
    show_active(&w.window);
    const std::pair<const char *, std::function<void()>> refreshes[] = {
        {"colorvalue", [&] { w.ev->setcolorvalue(clYellow); }},
        {"color_efont", [&] { w.ev->setcolor_efont(clBlue); }},
        {"proz", [&] { w.ev->setproz(30); }},
        {"border", [&] { w.ev->setborder(2); }},
        {"anzstellen", [&] { w.ev->setanzstellen(1); }},
        {"stepable", [&] { w.ev->setstepable(false); }},
        {"refresh", [&] { w.ev->refresh(); }},
        {"same value", [&] { w.ev->setvalue(3); }},
        {"resize", [&] { w.ev->resize(180, 30); }},
    };
    for (const auto &[name, refresh] : refreshes) {
        SCOPED_TRACE(name);
        type_into(w.ev, "42");
        refresh();
        EXPECT_EQ(w.ev->edit()->text(), "42");
        EXPECT_TRUE(w.ev->edit_italic());
        EXPECT_EQ(w.ev->value(), 3);
        w.ev->edit()->setFocus();
        QTest::keyClick(w.ev->edit(), Qt::Key_Return);
        EXPECT_EQ(w.ev->value(), 42);
        w.ev->setvalue(3);
    }

    // A new value from the program replaces what was typed.
    type_into(w.ev, "42");
    w.ev->setvalue(7);
    EXPECT_EQ(w.ev->edit()->text(), "7.0");
    EXPECT_FALSE(w.ev->edit_italic());
}

// The Tevp pair behaves the same way: each relayout keeps the text typed into fval1, and Return
// commits it to val1.
TEST_F(TypedEntry, PairRelayoutKeepsTheTypedText)
{
    QWidget window;
    window.resize(320, 60);
    auto *evp = new Tevp(&window);
    evp->setvalmax(100);
    evp->setGeometry(0, 0, 300, 30);
    show_active(&window);
    const std::pair<const char *, std::function<void()>> relayouts[] = {
        {"resize", [&] { evp->resize(310, 30); }},
        {"text", [&] { evp->settext("Borders"); }},
        {"proz", [&] { evp->setproz(20); }},
        {"val2_col", [&] { evp->setval2_col(clAqua); }},
        {"cb_visible", [&] { evp->setcb_visible(true); }},
        {"value 2", [&] { evp->setval2(5); }},
    };
    for (const auto &[name, relayout] : relayouts) {
        SCOPED_TRACE(name);
        type_into(evp->fval1(), "42");
        relayout();
        EXPECT_EQ(evp->fval1()->edit()->text(), "42");
        QTest::keyClick(evp->fval1()->edit(), Qt::Key_Return);
        EXPECT_EQ(evp->val1(), 42);
        evp->setval1(0);
    }
}

// Leaving the window and coming back must keep the focus, the text and the old value, with no
// valuechanged. Only Return commits 42.
TEST_F(TypedEntry, SwitchingWindowsNeitherRefreshesNorCommits)
{
    EntryWindow w;
    show_active(&w.window);
    type_into(w.ev, "42");

    QWidget other;
    other.resize(100, 50);
    show_active(&other);
    show_active(&w.window);
    EXPECT_TRUE(w.ev->edit()->hasFocus());
    EXPECT_EQ(w.ev->edit()->text(), "42");
    EXPECT_EQ(w.ev->value(), 3);
    EXPECT_TRUE(w.events.isEmpty());

    QTest::keyClick(w.ev->edit(), Qt::Key_Return);
    EXPECT_EQ(w.events, QList<double>{42});
}

// Controls that take no focus: the click must read the typed value, committed before the press
// reaches them.
TEST_F(TypedEntry, AClickElsewhereInTheWindowCommitsFirst)
{
    // make builds the control with the given handler wired in, and at picks a spot for controls
    // whose clickable part is not at the centre.
    struct Case
    {
        const char *name;
        std::function<QWidget *(QWidget *parent, const TNotifyEvent &clicked)> make;
        QPoint at; // where to click; the centre when null
    };
    const Case cases[] = {
        {"Tbp",
         [](QWidget *parent, const TNotifyEvent &clicked) {
             auto *c = new Tbp(parent);
             c->OnClick = clicked;
             return c;
         },
         {}},
        {"Tmcb caption",
         [](QWidget *parent, const TNotifyEvent &clicked) {
             auto *c = new Tmcb(parent);
             c->onclick = clicked;
             return c;
         },
         {60, 10}},
        {"TFPanel",
         [](QWidget *parent, const TNotifyEvent &clicked) {
             auto *c = new TFPanel(parent);
             c->OnClick = clicked;
             return c;
         },
         {}},
        {"TFlatSpeedButton",
         [](QWidget *parent, const TNotifyEvent &clicked) {
             auto *c = new TFlatSpeedButton(parent);
             c->OnClick = clicked;
             return c;
         },
         {}},
        {"Tcp header",
         [](QWidget *parent, const TNotifyEvent &clicked) {
             auto *c = new Tcp(parent);
             c->set_headercaption("Settings");
             c->set_Collapsedenabled(true);
             c->Oncollapse = clicked;
             return c;
         },
         {100, 8}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh window, so values from one case do not carry over into the next.
        EntryWindow w;
        QList<double> seen;
        // The handler records the entry's value at the moment of the click, which shows whether
        // the commit came first.
        QWidget *control = c.make(&w.window, [&](QObject *) { seen << w.ev->value(); });
        control->move(0, 60);
        show_active(&w.window);
        // These cases cover controls without click focus, where no focus change takes place; a
        // button that takes focus is covered by the Tfbutton test.
        ASSERT_EQ(control->focusPolicy() & Qt::ClickFocus, 0);

        type_into(w.ev, "8");
        click_in_window(control, c.at);
        EXPECT_EQ(seen, QList<double>{8});
        EXPECT_EQ(w.events, QList<double>{8});
        EXPECT_EQ(w.ev->edit()->text(), "8");
        EXPECT_FALSE(w.ev->edit_italic());

        // No number: dropped, the old value shown again.
        type_into(w.ev, "x");
        click_in_window(control, c.at);
        EXPECT_EQ(seen, (QList<double>{8, 8}));
        EXPECT_EQ(w.ev->edit()->text(), "8");
        EXPECT_EQ(w.ev->edit_font_color(), clWindowText);
        EXPECT_EQ(w.events.size(), 1);
    }
}

// Clicks on the entry's own caption or field do not commit, so 8 stays typed and the value stays
// 3. After Return, a click on a panel with nothing typed must send no valuechanged.
TEST_F(TypedEntry, AClickOnTheEntryItselfOrWithNothingTypedCommitsNothing)
{
    EntryWindow w;
    show_active(&w.window);
    type_into(w.ev, "8");
    click_in_window(w.ev->caption_label());
    click_in_window(w.ev->edit());
    EXPECT_EQ(w.ev->value(), 3);
    EXPECT_TRUE(w.ev->edit_italic());
    QTest::keyClick(w.ev->edit(), Qt::Key_Return);
    w.events.clear();

    auto *panel = new TFPanel(&w.window);
    panel->move(0, 60);
    panel->show();
    click_in_window(panel);
    EXPECT_TRUE(w.events.isEmpty());
}

// Tfbutton takes focus on a click, so the focus change and the click both happen. valuechanged
// must come only once, and OnClick must already see 8.
TEST_F(TypedEntry, AButtonTakingTheFocusCommitsOnce)
{
    EntryWindow w;
    auto *start = new Tfbutton(&w.window);
    start->move(0, 60);
    QList<double> seen;
    start->OnClick = [&](QObject *) { seen << w.ev->value(); };
    show_active(&w.window);

    type_into(w.ev, "8");
    click_in_window(start);
    EXPECT_TRUE(start->hasFocus());
    EXPECT_EQ(seen, QList<double>{8});
    EXPECT_EQ(w.events, QList<double>{8});
}

// After setParent into second, a click on second's panel must commit, so the entry follows its new
// window.
TEST_F(TypedEntry, AnEntryMovedIntoAnotherWindowWatchesThatWindow)
{
    EntryWindow w;
    show_active(&w.window);
    QWidget second;
    second.resize(300, 200);
    auto *panel = new TFPanel(&second);
    panel->move(0, 60);
    show_active(&second);

    w.ev->setParent(&second);
    w.ev->show();
    type_into(w.ev, "8");
    click_in_window(panel);
    EXPECT_EQ(w.ev->value(), 8);
}

// Closing commits and sends valuechanged, and hiding commits as well.
TEST_F(TypedEntry, ClosingOrHidingTheWindowCommits)
{
    EntryWindow w;
    show_active(&w.window);
    type_into(w.ev, "8");
    w.window.close();
    EXPECT_EQ(w.ev->value(), 8);
    EXPECT_EQ(w.events, QList<double>{8});

    show_active(&w.window);
    type_into(w.ev, "9");
    w.window.hide();
    EXPECT_EQ(w.ev->value(), 9);
}

namespace {

// A persistent window with one entry, built in code.
class Tf_entry : public TFautoform
{
public:
    // The valuechanged handler captures events and this, so the list must outlive the window.
    // finish_create is called last, after the entry exists.
    explicit Tf_entry(QList<double> *events)
    {
        setObjectName("f_entry");
        resize(300, 200);
        ev = new Tev(this);
        ev->setObjectName("ev_gain");
        ev->setvalmax(100);
        ev->valuechanged = [events, this](QObject *) { *events << ev->value(); };
        finish_create();
    }
    Tev *ev;
};

} // namespace

// regwrite(true) commits the typed 8, stores it under section f_entry and key ev_gain, and fires
// valuechanged once. When the block ends, the window is destroyed with 9 typed: 9 is stored, and
// the replaced handler must not run.
TEST_F(TypedEntry, APersistentWindowStoresWhatIsTyped)
{
    QList<double> events;
    {
        Tf_entry w(&events);
        show_active(&w);
        type_into(w.ev, "8");
        EXPECT_TRUE(w.regwrite(true));
        EXPECT_EQ(stored().ReadFloat("f_entry", "ev_gain", 0), 8);
        EXPECT_EQ(events, QList<double>{8});

        // Destroyed while shown: stored, but the gone window's handlers are not called.
        type_into(w.ev, "9");
        events.clear();
        w.ev->valuechanged = [](QObject *) { ADD_FAILURE() << "handler of a destroyed window"; };
    }
    EXPECT_EQ(stored().ReadFloat("f_entry", "ev_gain", 0), 9);
}

// onenter and onexit take the place of the entry's own refresh on entering and leaving; leaving
// still commits first. Switching windows is neither.
TEST_F(TypedEntry, EnterAndExitHandlers)
{
    // Without handlers, focusing the entry puts the value 3 back in place of "junk". With
    // handlers, leaving calls onexit with the value, and entering calls onenter and leaves "junk"
    // in place. Switching windows calls neither, and leaving after typing 8 commits before onexit,
    // which then logs "exit 8".
    EntryWindow w;
    auto *other = new QLineEdit(&w.window);
    other->move(0, 60);
    show_active(&w.window);
    other->setFocus();

    // Without a handler, entering shows the value again.
    w.ev->edit()->setText("junk");
    w.ev->edit()->setFocus();
    EXPECT_EQ(w.ev->edit()->text(), "3");

    QStringList log;
    w.ev->onenter = [&](QObject *sender) { log << (sender == w.ev ? "enter" : "?"); };
    w.ev->onexit = [&](QObject *) { log << QString("exit %1").arg(w.ev->value()); };
    other->setFocus();
    EXPECT_EQ(log, QStringList{"exit 3"});
    log.clear();
    w.ev->edit()->setText("junk");
    w.ev->edit()->setFocus();
    EXPECT_EQ(w.ev->edit()->text(), "junk");
    EXPECT_EQ(log, QStringList{"enter"});

    type_into(w.ev, "8");
    QWidget second;
    show_active(&second);
    show_active(&w.window);
    EXPECT_EQ(log, QStringList{"enter"});
    other->setFocus();
    EXPECT_EQ(log, (QStringList{"enter", "exit 8"}));
    EXPECT_EQ(w.events, QList<double>{8});
}
