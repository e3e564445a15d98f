/*
 * Tests TFautoform, the base of persistent windows. During finish_create, a named window reads its
 * geometry, window state, persistent control values and some collapsed states from the settings
 * file. Value handlers fire while loading, before OnCreate. On destruction the window writes these
 * back into its own section and one section per embedded frame. TempSettings gives each test a
 * fresh file. Other tests cover mending stored geometry, clamping sizes, switching storing off,
 * refusing unnamed windows, the empty and merged menus, the tab-order search and the application
 * restore.
 */
#include "k_valuewins_tfautoform.h"
#include "owner_list.h"
#include "temp_settings.h"
#include "ui_f_persist.h"

#include <QAction>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTest>
#include <QVBoxLayout>
#include <memory>

namespace {

// A persistent window written the way the program's windows are.
class Tf_persist : public TFautoform
{
public:
    // Minimum size, position and state are set before finish_create, so they are the laid-out
    // values that stored ones override. The handlers are also installed first, so changes made
    // while loading are logged.
    explicit Tf_persist(QStringList *log = nullptr, Qt::WindowStates laid_out = {},
                        QSize minimum = {120, 80})
    {
        ui.setupUi(this);
        setMinimumSize(minimum);
        move(40, 50);
        setWindowState(laid_out);
        if (log) {
            const auto note = [this, log](TestValue *v) {
                // Each value change logs name=value, adding " while loading" while is_init is
                // still false.
                v->valuechanged = [this, log, v](QObject *) {
                    *log << QString("%1=%2%3")
                                .arg(v->objectName())
                                .arg(v->value())
                                .arg(is_init() ? "" : " while loading");
                };
            };
            note(ui.ev_a);
            note(ui.ev_b);
            note(ui.fr_dia1->ev_c);
            note(ui.fr_dia1->fr_sub->ev_c);
            OnCreate = [this, log](QObject *sender) {
                *log << QString("create, is_init %1, sender ok %2")
                            .arg(is_init())
                            .arg(sender == this);
            };
        }
        finish_create();
    }
    Ui::f_persist ui;
};

// The tests compare the ordered list of keys, so order matters too.
QStringList keys(const TQmeminifile &ini, const QString &section)
{
    return ini.ReadSection(section);
}

} // namespace

using AutoForm = TempSettings;

// On first start there is no file, so the laid-out 300 x 200 at (40, 50) stays. No value handler
// fires, because set_value returns early when the loaded value equals the current one. Only the
// creation handler logs.
TEST_F(AutoForm, FirstStartKeepsTheLayoutAndStoresEverySectionOnDestruction)
{
    QStringList log;
    auto w = std::make_unique<Tf_persist>(&log);
    EXPECT_EQ(w->objectName(), "f_persist");
    EXPECT_EQ(w->pos(), QPoint(40, 50));
    EXPECT_EQ(w->size(), QSize(300, 200));
    EXPECT_EQ(w->ui.ev_a->value(), 0);
    EXPECT_FALSE(w->ui.cp_fft->Collapsed());
    EXPECT_TRUE(w->ui.cp_navil->Collapsed());                      // as laid out
    EXPECT_EQ(log, QStringList{"create, is_init 1, sender ok 1"}); // nothing changed on loading
    EXPECT_EQ(w->ui.b_start->reg_read(), m_anaus::aus);

    w->ui.ev_a->set_value(3);
    w->ui.fr_dia1->ev_c->set_value(4);
    w->ui.cp_fft->set_Collapsed(true);
    w->ui.cp_preset->set_Collapsed(true);
    w->ui.b_start->set_Down(true);
    // Destroying the window writes the settings. The frames fr_dia1 and fr_sub each get a section
    // holding their own ev_c, and no other section is written.
    w.reset();

    const TQmeminifile ini = stored();
    // Toggle buttons and plain collapsible panels are not stored; frames have sections.
    EXPECT_EQ(keys(ini, "f_persist"),
              QStringList({"top", "left", "height", "width", "windowstate", "ev_a", "ev_b",
                           "cp_fft_collapsed", "cp_navil_collapsed"}));
    EXPECT_EQ(ini.ReadInteger("f_persist", "top", -1), 50);
    EXPECT_EQ(ini.ReadInteger("f_persist", "left", -1), 40);
    EXPECT_EQ(ini.ReadInteger("f_persist", "height", -1), 200);
    EXPECT_EQ(ini.ReadInteger("f_persist", "width", -1), 300);
    // The window was shown normal, which is stored as 1. The restore tests read 2 as maximised.
    EXPECT_EQ(ini.ReadInteger("f_persist", "windowstate", -1), 1);
    EXPECT_EQ(ini.ReadInteger("f_persist", "ev_a", -1), 3);
    EXPECT_TRUE(ini.ReadBool("f_persist", "cp_fft_collapsed", false));
    EXPECT_EQ(keys(ini, "fr_dia1"), QStringList{"ev_c"});
    EXPECT_EQ(ini.ReadInteger("fr_dia1", "ev_c", -1), 4);
    EXPECT_EQ(keys(ini, "fr_sub"), QStringList{"ev_c"});
    EXPECT_EQ(ini.ReadSections(), QStringList({"f_persist", "fr_dia1", "fr_sub"}));
}

// The stored left=80 and top=70 become pos (80, 70), and windowstate 2 maximises.
// cp_preset_collapsed=1 is ignored because that panel is not stored. The log shows every value
// loaded in creation order, each before OnCreate, with frames handled where they stand.
TEST_F(AutoForm, RestoresEverythingWithHandlersFiringBeforeTheCreationHandler)
{
    write_ini("[f_persist]\ntop=70\nleft=80\nheight=250\nwidth=350\nwindowstate=2\n"
              "ev_a=5\nev_b=6\ncp_fft_collapsed=1\ncp_navil_collapsed=0\ncp_preset_collapsed=1\n"
              "[fr_dia1]\nev_c=7\n[fr_sub]\nev_c=8\n");
    QStringList log;
    auto w = std::make_unique<Tf_persist>(&log);
    EXPECT_EQ(w->pos(), QPoint(80, 70));
    EXPECT_EQ(w->size(), QSize(350, 250));
    EXPECT_TRUE(w->windowState() & Qt::WindowMaximized);
    EXPECT_TRUE(w->ui.cp_fft->Collapsed());
    EXPECT_FALSE(w->ui.cp_preset->Collapsed());
    EXPECT_FALSE(w->ui.cp_navil->Collapsed()); // folded in the layout, opened to its height
    EXPECT_EQ(w->ui.cp_navil->height(), 120);
    // In creation order; a frame's controls where the frame stands, the inner frame after them.
    EXPECT_EQ(log,
              QStringList({"ev_a=5 while loading", "ev_b=6 while loading", "ev_c=7 while loading",
                           "ev_c=8 while loading", "create, is_init 1, sender ok 1"}));

    // Moved into the frame after loading: still the window's control, stored in its section.
    w->ui.ev_b->setParent(w->ui.fr_dia1);
    EXPECT_EQ(owner_of(w->ui.ev_b), w.get());
    w->ui.ev_b->set_value(9);
    w.reset();
    const TQmeminifile ini = stored();
    EXPECT_EQ(ini.ReadInteger("f_persist", "ev_b", -1), 9);
    EXPECT_FALSE(ini.ValueExists("fr_dia1", "ev_b"));

    // Loaded again, shown: the maximised window stays maximised.
    log.clear();
    Tf_persist again(&log);
    EXPECT_EQ(again.ui.ev_b->value(), 9);
    again.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&again));
    EXPECT_TRUE(again.isMaximized());
}

// Maximised only after loading: the stored windowstate stays 1, the state from the last load.
TEST_F(AutoForm, StoresTheStateOfTheLastLoadNotTheCurrentOne)
{
    {
        Tf_persist w;
        w.showMaximized();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    }
    EXPECT_EQ(stored().ReadInteger("f_persist", "windowstate", -1), 1);
}

TEST_F(AutoForm, GeometryThatCannotBeShownIsMended)
{
    // An off-screen window is expected back at 10, 10 inside the available area of the primary
    // screen.
    const QRect home = QGuiApplication::primaryScreen()->availableGeometry();
    const QPoint pulled_back = home.topLeft() + QPoint(10, 10);
    struct Case
    {
        QByteArray section;
        Qt::WindowStates laid_out;
        QPoint pos;
        QSize size;
        Qt::WindowStates state;
    };
    // Window state codes: 0 opens normal, 1 is normal, 7 is unknown and keeps the layout's
    // maximised state. A left of home.right() - 5 leaves 5 pixels on screen, and a top of
    // home.top() - 150 leaves 50 of the 200 pixels. Both are kept as stored.
    const Case cases[] = {
        // A minimised window opens normal; unknown codes leave the layout's state.
        {"windowstate=0", Qt::WindowMaximized, {40, 50}, {300, 200}, Qt::WindowNoState},
        {"windowstate=7", Qt::WindowMaximized, {40, 50}, {300, 200}, Qt::WindowMaximized},
        {"windowstate=1", Qt::WindowMaximized, {40, 50}, {300, 200}, Qt::WindowNoState},
        // Pulled back only when no part of it lies on a screen.
        {"left=100000", {}, pulled_back, {300, 200}, {}},
        {"top=-100000", {}, pulled_back, {300, 200}, {}},
        {"left=" + QByteArray::number(home.right() - 5),
         {},
         {home.right() - 5, 50},
         {300, 200},
         {}},
        {"top=" + QByteArray::number(home.top() - 150), {}, {40, home.top() - 150}, {300, 200}, {}},
        // Sizes below the window's minimum are raised to it; unreadable numbers keep the layout.
        {"width=10\nheight=-5", {}, {40, 50}, {120, 80}, {}},
        {"top=abc\nwidth=", {}, {40, 50}, {300, 200}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.section.toStdString());
        write_ini("[f_persist]\n" + c.section + "\n");
        Tf_persist w(nullptr, c.laid_out);
        // Only windows laid out without a state have their position checked.
        if (!c.laid_out) { // a window laid out maximised has a platform window and frame early
            EXPECT_EQ(w.pos(), c.pos);
        }
        EXPECT_EQ(w.size(), c.size);
        EXPECT_EQ(w.windowState() & (Qt::WindowMinimized | Qt::WindowMaximized), c.state);
        // The window writes nothing when destroyed, and the next case writes its own file before
        // constructing.
        w.save2ini = false;
    }
}

// A stored size is kept within a usable floor (the window's minimum size or minimum size hint,
// at least 100 x 60) and the available area of the screen the window lands on.
TEST_F(AutoForm, StoredSizeIsClampedToAUsableWindowOnItsScreen)
{
    // The floor is 100 x 60, raised by the minimum size, for example to 110 wide, or by a layout's
    // hint of 160 x 90. The screen's available size caps it. A huge stored size becomes the screen
    // size. Width screen + 1 is cut to the screen width, while height keeps the layout's 200
    // because the file gives none.
    const QSize screen = QGuiApplication::primaryScreen()->availableGeometry().size();
    const QSize hinted(160, 90); // the minimum size hint of a layout
    struct Case
    {
        QByteArray section;
        QSize minimum;
        bool layout;
        QSize size;
    };
    const Case cases[] = {
        {"width=10\nheight=0", {0, 0}, false, {100, 60}},
        {"width=0\nheight=-5", {110, 0}, false, {110, 60}},
        {"width=10\nheight=10", {0, 0}, true, hinted},
        {"width=2147483647\nheight=2147483647", {0, 0}, false, screen},
        {"width=" + QByteArray::number(screen.width() + 1), {0, 0}, false, {screen.width(), 200}},
        {"width=250\nheight=150", {0, 0}, false, {250, 150}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.section.toStdString());
        write_ini("[f_persist]\n" + c.section + "\n");
        struct Hinted : Tf_persist
        {
            Hinted(QSize minimum, bool layout, QSize hinted) : Tf_persist(nullptr, {}, minimum)
            {
                if (layout) {
                    auto *filler = new QWidget(this);
                    filler->setMinimumSize(hinted);
                    auto *box = new QVBoxLayout(this);
                    box->setContentsMargins(0, 0, 0, 0);
                    box->addWidget(filler);
                }
            }
        };
        Hinted w(c.minimum, c.layout, hinted);
        // The first load ran inside Tf_persist's constructor, before Hinted added the layout.
        // Loading again makes the layout's size hint take part.
        w.regwrite(false); // again, with the layout in place
        EXPECT_EQ(w.size(), c.size);
        w.save2ini = false;
    }
}

// With save2ini false, neither regwrite(true) nor destruction changes the file, which still holds
// only ev_a=5. regwrite still reports success.
TEST_F(AutoForm, StoringCanBeSwitchedOffAndAFailedWriteIsReported)
{
    write_ini("[f_persist]\nev_a=5\n");
    {
        Tf_persist w;
        w.ui.ev_a->set_value(6);
        w.save2ini = false;
        EXPECT_TRUE(w.regwrite(true));
    }
    EXPECT_EQ(stored().ReadSection("f_persist"), QStringList{"ev_a"});
    EXPECT_EQ(stored().ReadInteger("f_persist", "ev_a", -1), 5);

    // A preset written to a folder that does not exist.
    Tf_persist w;
    // A settings path in a missing folder makes regwrite(true) return false. The path is restored
    // so the destructor writes into the test's file.
    oreg.subst_ininame(folder.filePath("no/such/folder/preset.ini"));
    EXPECT_FALSE(w.regwrite(true));
    oreg.subst_ininame(ini);
}

// The window has no object name. Tf_persist gets its name from setupUi, but this one has none, so
// finish_create throws std::invalid_argument.
TEST_F(AutoForm, AWindowWithoutNameIsRefused)
{
    struct Unnamed : TFautoform
    {
        Unnamed() { finish_create(); }
    };
    EXPECT_THROW(Unnamed(), std::invalid_argument);
}

TEST_F(AutoForm, MaximisedTheWindowLiesOnePixelInsideTheWorkArea)
{
    write_ini("[f_persist]\nleft=100000\ntop=30\n");
    Tf_persist w;
    // le and tp keep the loaded values even though the window is pulled back onto a screen.
    EXPECT_EQ(w.le, 100000); // as loaded, before the pull-back
    EXPECT_EQ(w.tp, 30);
    w.save2ini = false;
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    // Maximised while shown; what the window manager does afterwards is its own business.
    w.showMaximized();
    // When maximised, the frame covers the screen's available area less one pixel on each side.
    EXPECT_EQ(w.frameGeometry(), w.screen()->availableGeometry().adjusted(1, 1, -1, -1));
}

namespace {

// A persistent window with a menu bar: File (Open, Ctrl+O).
struct MenuWindow : Tf_persist
{
    MenuWindow()
    {
        // Loading already happened in Tf_persist's constructor. This only stops the window writing
        // on destruction.
        save2ini = false;
        mainmenu = new QMenuBar(this);
        QMenu *file = mainmenu->addMenu("File");
        open = file->addAction("Open");
        open->setShortcut(QKeySequence("Ctrl+O"));
        // opened counts how often Open fires, whether from the menu or from Ctrl+O.
        QObject::connect(open, &QAction::triggered, [this] { ++opened; });
        mainmenu->setGeometry(0, 0, 300, 20);
    }
    QMenuBar *mainmenu;
    QAction *open;
    int opened = 0;
};

QStringList entries(const QMenuBar *bar)
{
    QStringList texts;
    for (const QAction *a : bar->actions())
        texts << a->text();
    return texts;
}

} // namespace

// switch_menu(false) hides the bar and puts an empty bar with one inert entry, "menu disabled", at
// the same geometry. Ctrl+O then does nothing. Switching back restores the bar and its shortcut,
// and the empty bar is made once and reused.
TEST_F(AutoForm, SwitchMenuPutsAnEmptyBarInPlaceAndTheShortcutsRest)
{
    MenuWindow w;
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    QTest::keyClick(&w, Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(w.opened, 1);

    // Switching on what is on leaves the bar where and as it is.
    w.switch_menu(true, w.mainmenu);
    EXPECT_EQ(w.mainmenu->geometry(), QRect(0, 0, 300, 20));
    EXPECT_TRUE(w.mainmenu->isVisible());
    EXPECT_TRUE(w.mainmenu->isEnabled());

    w.switch_menu(false, w.mainmenu);
    QMenuBar *leer = w.leer_menu();
    ASSERT_NE(leer, nullptr);
    EXPECT_EQ(leer->parent(), &w);
    EXPECT_EQ(entries(leer), QStringList{"menu disabled"});
    EXPECT_TRUE(leer->isVisible());
    EXPECT_FALSE(w.mainmenu->isVisible());
    EXPECT_EQ(leer->geometry(), w.mainmenu->geometry());
    leer->actions().first()->trigger(); // does nothing
    QTest::keyClick(&w, Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(w.opened, 1);

    w.switch_menu(true, w.mainmenu);
    EXPECT_TRUE(w.mainmenu->isVisible());
    EXPECT_FALSE(leer->isVisible());
    QTest::keyClick(&w, Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(w.opened, 2);
    w.switch_menu(false, w.mainmenu);
    EXPECT_EQ(w.leer_menu(), leer); // created once
}

// A client entry replaces every main entry of the same group, and a new group is inserted by group
// index. In the first case, Edit (1) gives way to Edit2, and Tools (5) goes between groups 1 and
// 9. Two client entries of one group are both kept. Merging must not change the window's maximised
// state.
TEST_F(AutoForm, MergeMenuesReplacesByGroupIndexAndKeepsTheOrder)
{
    struct Entry
    {
        const char *text;
        int group;
    };
    struct Case
    {
        QList<Entry> main, client;
        QStringList merged;
    };
    const Case cases[] = {
        {{{"File", 0}, {"Edit", 1}, {"Help", 9}},
         {{"Edit2", 1}, {"Tools", 5}},
         {"File", "Edit2", "Tools", "Help"}},
        {{{"File", 0}, {"Help", 9}}, {{"Window", 0}, {"Help2", 9}}, {"Window", "Help2"}},
        {{{"File", 0}, {"Help", 9}}, {{"A", 3}, {"B", 3}}, {"File", "A", "B", "Help"}},
        {{{"Help", 9}}, {{"Info", 10}}, {"Help", "Info"}},
    };
    Tf_persist w;
    w.save2ini = false;
    w.setWindowState(Qt::WindowMaximized);
    for (const Case &c : cases) {
        QMenuBar main(&w), client(&w);
        for (const Entry &e : c.main)
            main.addMenu(e.text)->setProperty("GroupIndex", e.group); // as a layout sets it
        for (const Entry &e : c.client)
            client.addAction(e.text)->setProperty("GroupIndex", e.group);
        w.merge_menues(&main, &client);
        EXPECT_EQ(entries(&main), c.merged);
    }
    EXPECT_TRUE(w.windowState() & Qt::WindowMaximized);
}

// e3 takes focus only by click, so it is no tab stop, and e4 is disabled. With tab_stop set, e3 is
// passed over and the search wraps around. With parent set, e2 inside the panel is passed over. A
// null current starts from the beginning, and with every control disabled nothing is found.
TEST_F(AutoForm, FindNextControlFollowsTheTabOrder)
{
    struct Plain : TFautoform
    {
    } w;
    auto *e1 = new QLineEdit(&w);
    auto *panel = new QWidget(&w);
    auto *e2 = new QLineEdit(panel);
    auto *e3 = new QLineEdit(&w);
    e3->setFocusPolicy(Qt::ClickFocus);
    auto *e4 = new QLineEdit(&w);
    e4->setEnabled(false);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));

    struct Case
    {
        QWidget *current;
        bool forward, tab_stop, parent;
        QWidget *next;
    };
    const Case cases[] = {
        {e1, true, false, false, e2},  {e2, true, false, false, e3},
        {e2, true, true, false, e1}, // e3 is no tab stop, e4 disabled: round to e1
        {e1, true, false, true, e3}, // e2 lies in the panel
        {e1, false, false, false, e3}, {nullptr, true, true, false, e1},
        {e3, false, true, true, e1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(w.find_nextcontrol(c.current, c.forward, c.tab_stop, c.parent), c.next)
            << (c.current ? c.current->metaObject()->className() : "none") << c.forward
            << c.tab_stop << c.parent;

    e1->setEnabled(false);
    e2->setEnabled(false);
    e3->setEnabled(false);
    EXPECT_EQ(w.find_nextcontrol(nullptr, true, false, false), nullptr);
}

// Only the window created last answers the application's restore. With taskleiste it is shown and
// set normal, and with desktop only its state is reset. Once it is gone, first's own state change
// from minimised to maximised stays untouched.
TEST_F(AutoForm, TheWindowCreatedLastTakesTheApplicationRestore)
{
    Tf_persist first;
    first.save2ini = false;
    auto last = std::make_unique<Tf_persist>();
    last->save2ini = false;
    EXPECT_EQ(last->wsmini(), ws_mini::desktop);
    first.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&first));

    // taskleiste: the state given back and the window shown.
    last->setwsmini(ws_mini::taskleiste);
    last->setWindowState(Qt::WindowMaximized);
    first.showMinimized();
    first.showNormal();
    EXPECT_TRUE(last->isVisible());
    EXPECT_EQ(last->windowState(), Qt::WindowNoState);

    // desktop: only the state.
    last->hide();
    last->setwsmini(ws_mini::desktop);
    last->setWindowState(Qt::WindowMaximized);
    first.showMinimized();
    first.showNormal();
    EXPECT_FALSE(last->isVisible());
    EXPECT_EQ(last->windowState(), Qt::WindowNoState);

    // Gone: nobody takes the event, not even the window created before.
    last.reset();
    first.setWindowState(Qt::WindowMinimized | Qt::WindowMaximized);
    first.setWindowState(Qt::WindowMaximized);
    EXPECT_EQ(first.windowState(), Qt::WindowMaximized);
}
