#include "k_valuewins_tcb.h"
#include "k_valuewins_tev.h"
#include "k_valuewins_tevp.h"
#include "numparse.h"
#include "value_controls_fixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <cmath>

namespace {

// A window holding one entry and a second field to move the focus to.
struct EvWindow
{
    EvWindow()
    {
        ev = new Tev(&window);
        ev->setObjectName("ev_test");
        ev->setGeometry(0, 0, 200, 30);
        other = new QLineEdit(&window);
        other->setGeometry(0, 40, 100, 24);
        ev->valuechanged = [this](QObject *sender) {
            EXPECT_EQ(sender, ev);
            events << ev->value();
        };
        window.resize(220, 80);
    }
    void show()
    {
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    void type(const QString &text)
    {
        ev->edit()->setFocus();
        ev->edit()->selectAll();
        QTest::keyClicks(ev->edit(), text);
    }
    void key(Qt::Key k) { QTest::keyClick(ev->edit(), k); }
    // Clicks on the left (-1) or right (+1) arrow.
    QPoint arrow(int direction) const
    {
        const QWidget *pair = ev->UpDown();
        return QPoint(direction < 0 ? pair->width() / 4 : pair->width() * 3 / 4,
                      pair->height() / 2);
    }

    QWidget window;
    Tev *ev;
    QLineEdit *other;
    QList<double> events;
};

} // namespace

using TevTest = ValueControlsLocaleTest;
INSTANTIATE_TEST_SUITE_P(Separators, TevTest, separator_locales);

TEST_P(TevTest, SetterQuantisesAndFiresOnlyOnAChange)
{
    EvWindow w;
    w.ev->setvalmax(100);
    w.ev->setanzstellen(10);
    w.ev->setvalue(1.0);
    w.events.clear();

    w.ev->setvalue(1.0);
    w.ev->setvalue(1.00000000002);
    EXPECT_EQ(w.ev->value(), 1.0);
    EXPECT_TRUE(w.events.isEmpty());

    w.ev->setvalue(1.0000000003);
    EXPECT_DOUBLE_EQ(w.ev->value(), 1.0000000003);
    EXPECT_EQ(w.events.size(), 1);
    EXPECT_EQ(w.ev->edit()->text(), local("1.0000000003"));
}

TEST_P(TevTest, ValueIsTheNumberShown)
{
    EvWindow w;
    w.ev->setvalmax(100);
    w.ev->setvalue(11);
    w.events.clear();

    w.ev->setvalue(12.3); // the display changes to 12 and is read back
    EXPECT_EQ(w.ev->value(), 12);
    EXPECT_EQ(w.events, QList<double>{12});
    w.ev->setvalue(12.3); // the display stays 12: full precision kept
    EXPECT_DOUBLE_EQ(w.ev->value(), 12.3);
    EXPECT_EQ(w.ev->edit()->text(), "12");
    EXPECT_EQ(w.ev->rvalue(), 12);

    w.ev->setanzstellen(2);
    w.ev->setvalue(3);
    EXPECT_EQ(w.ev->edit()->text(), local("3.00"));
    w.ev->setanzstellen(-3);
    w.ev->setvalue(0.000123);
    EXPECT_EQ(w.ev->edit()->text(), local("1.230E-04"));
    w.ev->setanzstellen(-2);
    w.ev->setvalue(12.345);
    EXPECT_EQ(w.ev->edit()->text(), local("1.23E+01"));
    EXPECT_DOUBLE_EQ(w.ev->value(), 12.3);
}

// Fixed displays carry at most 15 significant digits and turn to exponent form when the
// integer part needs more; the value is then the number shown.
TEST_P(TevTest, FixedDisplayHoldsFifteenSignificantDigits)
{
    struct Case
    {
        double value;
        int anzstellen;
        const char *shown;
        double read_back;
    };
    const Case cases[] = {
        {1234567.123456789, 10, "1234567.1234567900", 1234567.12345679},
        {123456789012345.6, 2, "123456789012346.00", 123456789012346.0},
        {1e15, 0, "1E+15", 1e15},
        {-0.001, 2, "0.00", 0.0}, // no minus sign on a zero
        {2.5, 0, "2", 2.0},       // halves to even
    };
    for (const Case &c : cases) {
        Tev ev;
        ev.setvalmin(-1e16);
        ev.setvalmax(1e16);
        ev.setanzstellen(c.anzstellen);
        ev.setvalue(1); // another text shown before, so the new one is read back
        ev.setvalue(c.value);
        EXPECT_EQ(ev.edit()->text(), local(c.shown)) << c.value;
        EXPECT_DOUBLE_EQ(ev.value(), c.read_back) << c.value;
    }

    // The pair shows its values the same way.
    Tevp evp;
    evp.setvalmax(1e16);
    evp.setval_anzstellen(10);
    evp.setval1(1234567.123456789);
    EXPECT_EQ(evp.fval1()->edit()->text(), local("1234567.1234567900"));
}

// Decimals beyond what a double can show are bounded: exponent form with 17 significant
// digits at most, fixed form with 18 decimals at most.
TEST_P(TevTest, DecimalsAreBoundedToWhatADoubleShows)
{
    struct Case
    {
        int anzstellen, kept;
        const char *shown;
    };
    const Case cases[] = {
        {INT_MIN, -16, "1.0000000000000001E-01"}, {-17, -16, "1.0000000000000001E-01"},
        {-16, -16, "1.0000000000000001E-01"},     {18, 18, "0.100000000000000000"},
        {19, 18, "0.100000000000000000"},         {INT_MAX, 18, "0.100000000000000000"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.anzstellen);
        Tev ev;
        ev.setvalmax(1);
        ev.setvalue(0.1);
        ev.setanzstellen(c.anzstellen);
        EXPECT_EQ(ev.anzstellen(), c.kept);
        EXPECT_EQ(ev.edit()->text(), local(c.shown));
    }
}

TEST_P(TevTest, LimitsClampEveryCommit)
{
    EvWindow w;
    w.ev->setvalmax(100);
    w.ev->setvalue(150);
    EXPECT_EQ(w.ev->value(), 100);
    EXPECT_EQ(w.events, QList<double>{100});
    EXPECT_EQ(w.ev->edit_font_color(), clRed);
    w.ev->setvalue(50);
    EXPECT_EQ(w.ev->edit_font_color(), clWindowText);

    // Lowering a limit below the value takes the value along, quietly.
    w.events.clear();
    w.ev->setvalmax(40);
    EXPECT_EQ(w.ev->value(), 40);
    w.ev->setvalmin(45);
    EXPECT_EQ(w.ev->value(), 45);
    EXPECT_TRUE(w.events.isEmpty());

    // Crossed limits: the lower one wins.
    w.ev->setvalue(0);
    EXPECT_EQ(w.ev->value(), 45);

    // A limit that is no finite number is refused, as a value is.
    for (double bad : {std::nan(""), HUGE_VAL, -HUGE_VAL}) {
        w.ev->setvalmin(bad);
        w.ev->setvalmax(bad);
    }
    EXPECT_EQ(w.ev->valmin(), 45);
    EXPECT_EQ(w.ev->valmax(), 40);
    w.ev->setvalmin(0);
    w.ev->setvalue(50);
    EXPECT_EQ(w.ev->value(), 40);
}

// At a limit the entry shows the neighbouring text inside the limits, so that committing what is
// shown changes nothing.
TEST_P(TevTest, AtALimitShowsANumberInsideIt)
{
    struct Case
    {
        double valmin, valmax;
        int anzstellen;
        double value;
        const char *shown;
        double read_back;
    };
    const Case cases[] = {
        {0, 0.6, 0, 0.6, "0", 0},
        {0, 0.005, 2, 0.005, "0.00", 0},
        {0.4, 10, 0, 0.4, "1", 1},
        {-0.6, 0, 0, -0.6, "0", 0},
        {-10, -0.4, 0, -0.4, "-1", -1},
        {0, 1.236, -2, 1.236, "1.23E+00", 1.23},
        {0, 10, 0, 0.4, "0", 0}, // within the limits: the nearest text as always
        // No text lies inside: the nearest is shown, the value stays inside.
        {0.001, 0.004, 2, 0.002, "0.00", 0.002},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value);
        Tev ev;
        ev.setvalmin(c.valmin);
        ev.setvalmax(c.valmax);
        ev.setanzstellen(c.anzstellen);
        ev.setvalue(5); // another text shown before
        ev.setvalue(c.value);
        EXPECT_EQ(ev.edit()->text(), local(c.shown));
        EXPECT_DOUBLE_EQ(ev.value(), c.read_back);
        QTest::keyClick(ev.edit(), Qt::Key_Return);
        EXPECT_DOUBLE_EQ(ev.value(), c.read_back);
        EXPECT_EQ(ev.edit()->text(), local(c.shown));
    }
}

TEST_P(TevTest, LargeValuesAndNonFiniteInput)
{
    EvWindow w;
    w.ev->setvalmin(-1);
    w.ev->setvalmax(1e10);
    w.ev->setvalue(5e9); // n = 5e19 would not fit a 64-bit integer
    EXPECT_EQ(w.ev->value(), 5e9);
    EXPECT_EQ(w.ev->edit()->text(), "5000000000");
    EXPECT_EQ(w.ev->rvalue(), INT_MAX);
    w.events.clear();
    for (double bad : {std::nan(""), HUGE_VAL, -HUGE_VAL})
        w.ev->setvalue(bad);
    EXPECT_EQ(w.ev->value(), 5e9);
    EXPECT_TRUE(w.events.isEmpty());
}

TEST_P(TevTest, TypedTextIsHeldApartUntilEnter)
{
    EvWindow w;
    w.ev->setvalmax(100);
    w.ev->setanzstellen(1);
    w.ev->setvalue(3);
    w.show();
    for (const char *typed : {"12.5", "12,5"}) {
        w.ev->setvalue(3);
        w.events.clear();
        w.type(typed);
        EXPECT_EQ(w.ev->value(), 3) << typed;
        EXPECT_TRUE(w.ev->edit_italic());
        EXPECT_EQ(w.ev->edit_font_color(), clWindowText);
        EXPECT_TRUE(w.events.isEmpty());
        w.key(Qt::Key_Return);
        EXPECT_EQ(w.ev->value(), 12.5) << typed;
        EXPECT_EQ(w.ev->edit()->text(), local("12.5"));
        EXPECT_FALSE(w.ev->edit_italic());
        EXPECT_EQ(w.events, QList<double>{12.5});
    }

    // A missing integer part or fraction is still a number.
    for (const char *typed : {".5", "5.", "-,5"}) {
        w.ev->setvalmin(-1);
        w.type(typed);
        w.key(Qt::Key_Return);
        EXPECT_EQ(w.ev->value(), parse_number(std::string_view(typed)).value()) << typed;
    }
    w.ev->setvalue(12.5);
    w.events.clear();
    w.events << 12.5;

    // Enter fires also when nothing changed.
    w.key(Qt::Key_Return);
    EXPECT_EQ(w.events.size(), 2);

    // No number: red while typed, the old value comes back on Enter.
    w.events.clear();
    w.type("abc");
    EXPECT_EQ(w.ev->edit_font_color(), clRed);
    w.key(Qt::Key_Enter);
    EXPECT_EQ(w.ev->value(), 12.5);
    EXPECT_EQ(w.ev->edit()->text(), local("12.5"));
    EXPECT_EQ(w.ev->edit_font_color(), clWindowText);

    // Beyond a limit: clamped at the commit, red until the next good entry.
    w.type("150");
    EXPECT_EQ(w.ev->value(), 12.5);
    w.key(Qt::Key_Return);
    EXPECT_EQ(w.ev->value(), 100);
    EXPECT_EQ(w.ev->edit_font_color(), clRed);
}

TEST_P(TevTest, LeavingTheFieldCommitsAndFiresOnlyOnAChange)
{
    EvWindow w;
    w.ev->setvalmax(100);
    w.ev->setvalue(7);
    w.show();
    w.events.clear();

    w.ev->edit()->setFocus();
    w.other->setFocus();
    EXPECT_TRUE(w.events.isEmpty());

    w.type("8");
    w.other->setFocus();
    EXPECT_EQ(w.ev->value(), 8);
    EXPECT_EQ(w.events, QList<double>{8});

    w.type("x");
    w.other->setFocus();
    EXPECT_EQ(w.ev->value(), 8);
    EXPECT_EQ(w.ev->edit()->text(), "8");
    EXPECT_EQ(w.events.size(), 1);
}

TEST_P(TevTest, KeysStepFromTheTypedOrCommittedValue)
{
    EvWindow w;
    w.ev->setvalmin(-100);
    w.ev->setvalmax(100);
    w.ev->setincrement(5);
    w.ev->setvalue(20);
    w.show();
    w.ev->edit()->setFocus();
    w.events.clear();

    w.key(Qt::Key_Up);
    EXPECT_EQ(w.ev->value(), 25);
    w.key(Qt::Key_Down);
    w.key(Qt::Key_Down);
    EXPECT_EQ(w.ev->value(), 15);
    w.key(Qt::Key_PageDown); // ten steps, clamped
    w.key(Qt::Key_PageDown);
    EXPECT_EQ(w.ev->value(), -85);
    w.key(Qt::Key_PageDown);
    EXPECT_EQ(w.ev->value(), -100);
    w.key(Qt::Key_PageUp);
    EXPECT_EQ(w.ev->value(), -50);
    EXPECT_EQ(w.events, (QList<double>{25, 20, 15, -35, -85, -100, -50}));

    w.type("60");
    w.key(Qt::Key_Up);
    EXPECT_EQ(w.ev->value(), 65);
    EXPECT_EQ(w.ev->edit()->text(), "65");

    // Keys step also without the arrow pair.
    w.ev->setstepable(false);
    w.key(Qt::Key_Up);
    EXPECT_EQ(w.ev->value(), 70);
}

TEST_P(TevTest, ArrowPairStepsInSinglePrecisionAndFiresOnRelease)
{
    EvWindow w;
    w.ev->setvalmax(10);
    w.ev->setincrement(0.1);
    w.ev->setanzstellen(9);
    w.ev->setvalue(0.1);
    w.show();
    w.events.clear();

    QTest::mousePress(w.ev->UpDown(), Qt::LeftButton, {}, w.arrow(+1));
    EXPECT_DOUBLE_EQ(w.ev->value(), 0.200000003);
    EXPECT_EQ(w.ev->edit()->text(), local("0.200000003"));
    EXPECT_TRUE(w.events.isEmpty());
    QTest::mouseRelease(w.ev->UpDown(), Qt::LeftButton, {}, w.arrow(+1));
    EXPECT_EQ(w.events.size(), 1);

    w.ev->setanzstellen(2);
    w.ev->setvalue(0.1);
    QTest::mouseClick(w.ev->UpDown(), Qt::LeftButton, {}, w.arrow(+1));
    EXPECT_EQ(w.ev->value(), 0.2); // the display 0.20 is read back
    QTest::mouseClick(w.ev->UpDown(), Qt::LeftButton, {}, w.arrow(-1));
    EXPECT_EQ(w.ev->value(), 0.1);

    // Held: steps again and again without events, one event at the release.
    w.events.clear();
    QTest::mousePress(w.ev->UpDown(), Qt::LeftButton, {}, w.arrow(+1));
    // QTRY_VERIFY would fail unseen outside a QTest run.
    EXPECT_TRUE(QTest::qWaitFor([&] { return w.ev->value() >= 0.45; }));
    EXPECT_TRUE(w.events.isEmpty());
    QTest::mouseRelease(w.ev->UpDown(), Qt::LeftButton, {}, w.arrow(+1));
    EXPECT_EQ(w.events.size(), 1);
    const double held = w.ev->value();
    QTest::qWait(150);
    EXPECT_EQ(w.ev->value(), held);
}

TEST_P(TevTest, AutomaticIncrement)
{
    struct Case
    {
        double value, increment;
    };
    for (const Case c : {Case{2048, 10}, Case{100, 1}, Case{0.5, 0.01}, Case{0.05, 0.001}}) {
        Tev ev;
        ev.setvalmax(1e6);
        ev.setanzstellen(5);
        ev.setvalue(c.value);
        ev.setincrement(0);
        EXPECT_DOUBLE_EQ(ev.increment(), c.increment) << c.value;
    }
    Tev zero;
    zero.setincrement(3);
    zero.setincrement(0);
    EXPECT_EQ(zero.increment(), 3);
}

TEST_P(TevTest, Layout)
{
    EvWindow w;
    w.ev->setborder(4);
    w.ev->setproz(40);
    w.ev->setproz(95); // ignored
    EXPECT_EQ(w.ev->proz(), 40);
    w.show();
    const int eh = w.ev->edit()->height();
    const QRect arrows = w.ev->UpDown()->geometry();
    EXPECT_EQ(arrows.width(), 2 * eh);
    EXPECT_EQ(arrows.right() + 1, 200 - 4);
    const int inner = 200 - 8 - 2 * eh;
    EXPECT_EQ(w.ev->caption_label()->geometry(), QRect(4, 0, inner * 40 / 100, w.ev->height()));
    EXPECT_EQ(w.ev->edit()->x(), 4 + inner * 40 / 100);
    EXPECT_EQ(w.ev->edit()->width(), inner - inner * 40 / 100);
    EXPECT_GE(w.ev->height(), eh + 8);

    // Without arrows (not stepable or disabled) the edit takes their room; no caption, no share.
    w.ev->setstepable(false);
    EXPECT_FALSE(w.ev->UpDown()->isVisible());
    w.ev->settext(QString());
    w.ev->refresh();
    EXPECT_EQ(w.ev->edit()->geometry().left(), 4);
    EXPECT_EQ(w.ev->edit()->width(), 200 - 8);
    w.ev->setstepable(true);
    w.ev->setEnabled(false);
    EXPECT_FALSE(w.ev->UpDown()->isVisible());
    EXPECT_FALSE(w.ev->edit()->isEnabled());
}

TEST_P(TevTest, SettingsKeyAndLoading)
{
    EvWindow w;
    w.ev->setvalmax(1000);
    w.ev->setanzstellen(2);
    w.ev->setvalue(12.5);
    w.ev->regwrite(true, "f_main");
    EXPECT_EQ(oreg.reg().ReadSection("f_main"), QStringList{"ev_test"});
    EXPECT_EQ(oreg.reg().ReadFloat("f_main", "ev_test", 0), 12.5);

    // Loading goes through the setter: a changed value fires.
    w.events.clear();
    oreg.reg().WriteString("f_main", "ev_test", "250.75");
    w.ev->regwrite(false, "f_main");
    EXPECT_EQ(w.ev->value(), 250.75);
    EXPECT_EQ(w.events, QList<double>{250.75});
    w.ev->regwrite(false, "f_main");
    EXPECT_EQ(w.events.size(), 1);

    // Not a number, or beyond the limit: kept, resp. clamped.
    oreg.reg().WriteString("f_main", "ev_test", "abc");
    w.ev->regwrite(false, "f_main");
    EXPECT_EQ(w.ev->value(), 250.75);
    oreg.reg().WriteString("f_main", "ev_test", "5000");
    w.ev->regwrite(false, "f_main");
    EXPECT_EQ(w.ev->value(), 1000);

    // reg_read aus: not loaded, still stored; reg_write aus: not stored.
    w.ev->set_reg_read(m_anaus::aus);
    oreg.reg().WriteString("f_main", "ev_test", "1");
    w.ev->regwrite(false, "f_main");
    EXPECT_EQ(w.ev->value(), 1000);
    w.ev->regwrite(true, "f_main");
    EXPECT_EQ(oreg.reg().ReadFloat("f_main", "ev_test", 0), 1000);
    w.ev->set_reg_write(m_anaus::aus);
    w.ev->regwrite(true, "f_other");
    EXPECT_FALSE(oreg.reg().SectionExists("f_other"));
}

// --- Tevp ---

namespace {

struct EvpFixture
{
    EvpFixture()
    {
        evp = new Tevp(&window);
        evp->setObjectName("evp_levels");
        evp->setvalmin(-100);
        evp->setvalmax(100);
        evp->setGeometry(0, 0, 300, 30);
        evp->value1changed = [this](QObject *sender) {
            EXPECT_EQ(sender, evp);
            events << QStringLiteral("1:%1").arg(evp->val1());
        };
        evp->value2changed = [this](QObject *sender) {
            EXPECT_EQ(sender, evp);
            events << QStringLiteral("2:%1").arg(evp->val2());
        };
        window.resize(320, 60);
    }
    QWidget window;
    Tevp *evp;
    QStringList events;
};

} // namespace

using TevpTest = ValueControlsLocaleTest;
INSTANTIATE_TEST_SUITE_P(Separators, TevpTest, separator_locales);

TEST_P(TevpTest, ValuesEventsAndRoundedCopies)
{
    EvpFixture f;
    f.evp->setvalue(1, 4.6);
    f.evp->setval2(-2);
    EXPECT_EQ(f.events, (QStringList{"1:5", "2:-2"})); // no decimals: 4.6 shows as 5
    EXPECT_EQ(f.evp->rval1(), 5);
    EXPECT_EQ(f.evp->getvalue(2), -2);
    EXPECT_EQ(f.evp->getvalue(3), 0);
    f.events.clear();
    f.evp->setvalue(3, 50);
    EXPECT_TRUE(f.events.isEmpty());

    // rval1 is the value at the last setvalue, also after the user typed another one.
    f.window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f.window));
    f.evp->fval1()->edit()->setFocus();
    f.evp->fval1()->edit()->selectAll();
    QTest::keyClicks(f.evp->fval1()->edit(), "9");
    QTest::keyClick(f.evp->fval1()->edit(), Qt::Key_Return);
    EXPECT_EQ(f.evp->val1(), 9);
    EXPECT_EQ(f.evp->rval1(), 5);
    EXPECT_EQ(f.events, QStringList{"1:9"});

    // Limits and step reach both entries.
    f.evp->setvalmax(8);
    EXPECT_EQ(f.evp->fval2()->valmax(), 8);
    EXPECT_EQ(f.evp->val1(), 8);
    f.evp->setincrement(2);
    EXPECT_EQ(f.evp->fval2()->increment(), 2);
}

TEST_P(TevpTest, BoxTiesValue2ToValue1)
{
    EvpFixture f;
    f.evp->setcb_visible(true);
    f.evp->setval1(3);
    f.evp->setval2(7);
    f.events.clear();

    f.evp->setcb_checked(true);
    EXPECT_EQ(f.evp->val2(), 3);
    EXPECT_FALSE(f.evp->fval2()->isEnabled());
    EXPECT_EQ(f.events, QStringList{"2:3"});

    // Value 1 committed by the user: its event comes first, value 2 follows.
    f.events.clear();
    f.window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f.window));
    f.evp->fval1()->edit()->setFocus();
    f.evp->fval1()->edit()->selectAll();
    QTest::keyClicks(f.evp->fval1()->edit(), local("4"));
    QTest::keyClick(f.evp->fval1()->edit(), Qt::Key_Return);
    EXPECT_EQ(f.events, (QStringList{"1:4", "2:4"}));
    f.evp->resize(310, 30); // a re-layout keeps the tie
    EXPECT_FALSE(f.evp->fval2()->isEnabled());

    f.evp->setcb_checked(false);
    EXPECT_TRUE(f.evp->fval2()->isEnabled());
    f.events.clear();
    f.evp->setval1(6);
    EXPECT_EQ(f.events, QStringList{"1:6"});
}

TEST_P(TevpTest, HiddenValue2FollowsValue1)
{
    EvpFixture f;
    f.evp->setcb_visible(true);
    f.evp->setval2(9);
    f.events.clear();
    f.evp->setval2_visible(false);
    EXPECT_FALSE(f.evp->cb_visible());
    EXPECT_TRUE(f.evp->cb_checked());
    EXPECT_EQ(f.evp->val2(), 0);
    f.events.clear();
    f.evp->setval1(5);
    EXPECT_EQ(f.events, (QStringList{"1:5", "2:5"}));
}

TEST_P(TevpTest, Layout)
{
    EvpFixture f;
    f.evp->setproz(30);
    f.evp->setcb_visible(true);
    f.window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f.window));
    // caption (300 * 30) / 100 - 2 = 88; w = 300 - 88 - 2 = 210; values (210 - 35) / 2 = 87
    EXPECT_EQ(f.evp->caption_label()->geometry().width(), 88);
    EXPECT_EQ(f.evp->fval1()->geometry().x(), 88);
    EXPECT_EQ(f.evp->fval1()->width(), 87);
    EXPECT_EQ(f.evp->fcb()->geometry(),
              QRect(175, f.evp->fval1()->y(), 35, f.evp->fval1()->height()));
    EXPECT_EQ(f.evp->fval2()->geometry().x(), 300 - 87 - 2);
    EXPECT_EQ(f.evp->fval2()->width(), 87);

    f.evp->setcb_visible(false); // w / 2 = 105
    EXPECT_EQ(f.evp->fval1()->width(), 105);
    EXPECT_EQ(f.evp->fval2()->geometry().x(), 300 - 105 - 2);
    f.evp->setval2_visible(false);
    EXPECT_EQ(f.evp->fval1()->width(), 210);
    EXPECT_GE(f.evp->height(), f.evp->fval1()->height());
}

TEST_P(TevpTest, SettingsKeysAndLoading)
{
    EvpFixture f;
    f.evp->setval_anzstellen(1);
    f.evp->setval1(1.5);
    f.evp->setval2(-2.5);
    f.evp->regwrite(true, "f_main");
    EXPECT_EQ(oreg.reg().ReadSection("f_main"),
              (QStringList{"evp_levels_1", "evp_levels_2", "evp_levelschecked"}));
    EXPECT_EQ(oreg.reg().ReadFloat("f_main", "evp_levels_2", 0), -2.5);
    EXPECT_FALSE(oreg.reg().ReadBool("f_main", "evp_levelschecked", true));

    f.events.clear();
    oreg.reg().WriteFloat("f_main", "evp_levels_1", 7.5);
    oreg.reg().WriteFloat("f_main", "evp_levels_2", 8.5);
    f.evp->regwrite(false, "f_main");
    EXPECT_EQ(f.events, (QStringList{"1:" + QString::number(7.5), "2:" + QString::number(8.5)}));

    // A stored checked box ties value 2 to value 1 after loading.
    oreg.reg().WriteBool("f_main", "evp_levelschecked", true);
    f.evp->regwrite(false, "f_main");
    EXPECT_TRUE(f.evp->cb_checked());
    EXPECT_EQ(f.evp->val2(), 7.5);

    f.evp->set_reg_read(m_anaus::aus);
    oreg.reg().WriteFloat("f_main", "evp_levels_1", 1);
    f.evp->regwrite(false, "f_main");
    EXPECT_EQ(f.evp->val1(), 7.5);
}
