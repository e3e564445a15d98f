/*
 * Drives omessage_tool and its Tf_mymessage window on screen: lines and size derived from the
 * text, reuse when the same text comes again, the progress bar, percentage and elapsed time,
 * placement, calls made before any window exists, release through free, and colours taken when
 * oxmlser exists. The fixture pins the C locale before and after each test so formatted texts stay
 * the same, and shown waits until the window is exposed before a test reads geometry.
 */
#include "qu_omess.h"

#include "k_xmlser.h"
#include "uf_mymessage.h"

#include <QGuiApplication>
#include <QLocale>
#include <QScreen>
#include <QTest>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

class MessageWindowTest : public ::testing::Test
{
protected:
    void SetUp() override { QLocale::setDefault(QLocale::c()); }
    void TearDown() override { QLocale::setDefault(QLocale::c()); }

    Tf_mymessage *shown(const QString &title, const QString &txt)
    {
        tool.show(title, txt);
        Tf_mymessage *w = tool.window();
        EXPECT_TRUE(w && QTest::qWaitForWindowExposed(w));
        return w;
    }

    omessage_tool tool;
};

} // namespace

TEST_F(MessageWindowTest, LinesAndSizeFollowTheText)
{
    EXPECT_FALSE(tool.visible());
    Tf_mymessage *w = shown("Start", "loading colors\rmoment please");
    EXPECT_TRUE(tool.visible());
    EXPECT_EQ(w->windowTitle(), "Start");
    EXPECT_TRUE(w->windowFlags() & Qt::WindowStaysOnTopHint);
    // The text splits at \r and gains an empty first line, leaving one blank line above the
    // message.
    EXPECT_EQ(w->lines(), QStringList({"", "loading colors", "moment please"}));
    EXPECT_EQ(w->ltxt, "loading colors\rmoment please"); // as passed
    const int px = w->font_pixel_height();
    const int pt = w->font_point_size();
    EXPECT_EQ(px, 13);
    EXPECT_GT(pt, 0);
    // Five lines of 13 px make 65 px; the width is 24 times the point size, and the window adds 20
    // px each way.
    EXPECT_EQ(w->ui.Memo1->height(), 5 * px);
    EXPECT_EQ(w->ui.Memo1->width(), (14 + 10) * pt);
    EXPECT_FALSE(w->ui.p_timer->isVisible());
    EXPECT_EQ(w->size(), w->ui.Memo1->size() + QSize(20, 20));

    const struct
    {
        const char *txt;
        QStringList lines;
    } cases[] = {
        {"plain", {"", "plain"}},
        {"ends in a break\r", {"", "ends in a break", ""}},
        {"a#b\rc#", {"", "a", "b", "c", ""}},
        {"", {"", ""}},
    };
    for (const auto &c : cases) {
        tool.show("t", c.txt);
        EXPECT_EQ(w->lines(), c.lines) << c.txt;
    }
}

TEST_F(MessageWindowTest, SameTextKeepsLinesButRestartsAndHidesProgress)
{
    Tf_mymessage *w = shown("one", "busy");
    tool.pbar(5, 10);
    EXPECT_TRUE(w->ui.p_timer->isVisible());
    w->ui.Memo1->setPlainText("touched");
    // The same text leaves the memo as edited, yet the title changes and the progress strip is
    // hidden.
    tool.show("two", "busy");
    EXPECT_EQ(w->ui.Memo1->toPlainText(), "touched");
    EXPECT_FALSE(w->ui.p_timer->isVisible());
    EXPECT_EQ(w->windowTitle(), "two");
    EXPECT_EQ(w->ltitle, "two");

    tool.show_test("three", "busy"); // always rebuilds, keeps the last text
    EXPECT_EQ(w->lines(), QStringList({"", "busy"}));
    EXPECT_EQ(w->ltitle, "three");
    // Setting ltxt by hand shows show_test leaves the stored text alone even when passed another.
    w->ltxt = "x";
    tool.show_test("four", "other");
    EXPECT_EQ(w->ltxt, "x");
}

TEST_F(MessageWindowTest, ProgressPercentageAndTime)
{
    Tf_mymessage *w = shown("p", "working");
    const int base = w->height();

    // With a zero total only the strip and clock appear, and the window grows by the strip's
    // height.
    tool.pbar(0, 0);
    EXPECT_TRUE(w->ui.p_timer->isVisible());
    EXPECT_FALSE(w->ui.p_bar->isVisible());
    EXPECT_FALSE(w->ui.l_proz->isVisible());
    EXPECT_TRUE(w->ui.l_time->isVisible());
    EXPECT_EQ(w->ui.l_time->text(), "00:00:00");
    EXPECT_EQ(w->height(), base + w->ui.p_timer->height());

    tool.pbar(70, 100);
    // The bar runs 0 to 1000, so 70 of 100 gives 700.
    EXPECT_EQ(w->ui.p_bar->value(), 700);
    EXPECT_EQ(w->ui.l_proz->text(), "70 % ");
    EXPECT_TRUE(w->ui.l_time->isVisible());

    tool.pbar2(75, 100);
    EXPECT_EQ(w->ui.p_bar->value(), 750);
    EXPECT_EQ(w->ui.l_proz->text(), "75 % ");
    EXPECT_FALSE(w->ui.l_time->isVisible());

    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct
    {
        double pos, gesamt;
        int value;
    } cases[] = {
        {1, 3, 333},    {2, 3, 667},      {0.0005, 1, 0}, // 0.5 rounds to even
        {0.0015, 1, 2}, {150, 100, 1000}, {-5, 100, 0},     {5, -10, 0},
        {nan, 100, 0},  {1, nan, 0},      {INFINITY, 1, 0},
    };
    for (const auto &c : cases) {
        tool.pbar(0, 1); // a known position first
        tool.pbar(c.pos, c.gesamt);
        EXPECT_EQ(w->ui.p_bar->value(), c.value) << c.pos << " of " << c.gesamt;
    }
    tool.pbar(1, 2);
    tool.pbar(nan, 1); // ignored: bar and percentage stay
    EXPECT_EQ(w->ui.p_bar->value(), 500);
    EXPECT_EQ(w->ui.l_proz->text(), "50 % ");
}

TEST_F(MessageWindowTest, ElapsedTimeInTheLocalesLongFormat)
{
    // The US long format carries AM or PM, so zero elapsed seconds reads as midnight.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    Tf_mymessage *w = shown("p", "working");
    tool.pbar(1, 2);
    EXPECT_EQ(w->ui.l_time->text(), "12:00:00 AM"); // a duration shown as a time of day
}

TEST_F(MessageWindowTest, FixMovesToTheCorner)
{
    Tf_mymessage *w = shown("here", "text");
    const QPoint centred = w->pos();
    EXPECT_NE(centred, QPoint(0, 0));
    // Only the all-lower-case title moves the window to (0, 0); the capitalised one leaves it
    // centred.
    tool.show("Fix", "text");
    EXPECT_EQ(w->pos(), centred);
    tool.show("fix", "text");
    EXPECT_EQ(w->pos(), QPoint(0, 0));
}

TEST_F(MessageWindowTest, WithoutWindowNothingHappens)
{
    // Before a window exists these calls do nothing, and none of them creates one.
    tool.pbar(1, 2);
    tool.pbar2(1, 2);
    tool.hide();
    tool.close();
    tool.show_test("t", "x");
    EXPECT_EQ(tool.window(), nullptr);
    EXPECT_FALSE(tool.visible());

    tool.reset_timer(); // creates the window, hidden
    ASSERT_NE(tool.window(), nullptr);
    EXPECT_FALSE(tool.visible());
    tool.show("t", "x");
    EXPECT_TRUE(tool.visible());
    tool.close();
    EXPECT_FALSE(tool.visible());
    tool.show("t", "x"); // reused
    EXPECT_TRUE(tool.visible());
}

TEST(MessageTool, FreeReleasesWindowAndClearsTheGlobal)
{
    // free is called on the global itself: it deletes the tool with its window and sets omessage
    // to null.
    omessage = new omessage_tool;
    omessage->show("t", "x");
    QPointer<Tf_mymessage> w = omessage->window();
    ASSERT_TRUE(w);
    omessage->free();
    EXPECT_EQ(omessage, nullptr);
    EXPECT_TRUE(w.isNull());
}

TEST(MessageTool, WindowColoursAreFrozenWhenTheToolExists)
{
    {
        omessage_tool plain;
        plain.show("t", "x");
        EXPECT_EQ(plain.window()->Color(), clBtnFace);
    }
    // With an oxmlser present a new tool's window takes other colours than clBtnFace; the global
    // is deleted and nulled afterwards so later tests find none.
    oxmlser = new Txmlser;
    {
        omessage_tool frozen;
        frozen.show("t", "x");
        EXPECT_EQ(frozen.window()->Color(), TColor(15329769));
        EXPECT_EQ(frozen.window()->ui.p_timer->Color(), clWhite);
    }
    delete oxmlser;
    oxmlser = nullptr;
}
