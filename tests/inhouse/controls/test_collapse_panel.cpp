#include "device_pixels.h"
#include "hover_events.h"
#include "k_fbutton.h"
#include "owner_list.h"
#include "quarn2014.h"

#include <QCheckBox>
#include <QFontInfo>
#include <QFontMetrics>
#include <QTest>
#include <QToolButton>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

// Twice the point size and one, as the header was drawn, but never lower than a line of the
// font: the language's default font may have taller lines.
int expected_header_height(const QFont &font)
{
    return std::max(2 * QFontInfo(font).pointSize() + 1, QFontMetrics(font).height());
}

// A shown window with a collapsible panel docked at its top and a panel below it.
struct ShownPanel : ::testing::Test
{
    QWidget window;
    Tcp *cp = new Tcp(&window);
    TFPanel *below = new TFPanel(&window);
    QList<QObject *> senders;

    void SetUp() override
    {
        window.resize(300, 300);
        cp->resize(300, 200);
        cp->setAlign(alTop);
        below->setAlign(alClient);
        cp->set_headercaption("FFT");
        cp->set_Collapsedenabled(true);
        QFont f = cp->headerfont();
        f.setPointSize(8);
        cp->set_headerfont(f);
        cp->Oncollapse = [this](QObject *sender) { senders << sender; };
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    void click_header_right() const
    {
        TFlatPanel *header = cp->HeaderPanel();
        QTest::mouseClick(header, Qt::LeftButton, {}, QPoint(header->width() - 5, 5));
    }
};
} // namespace

TEST(Tcollapse, FoldsToItsHeaderAndOpensToTheFormerHeightPaddingAndBorder)
{
    Tcollapse cp;
    cp.resize(150, 200);
    cp.set_headercaption("FFT");
    QFont f = cp.headerfont();
    f.setPointSize(8);
    cp.set_headerfont(f);
    cp.setPadding(QMargins(3, 4, 5, 6));
    cp.setBorderWidth(2);
    int events = 0;
    cp.Oncollapse = [&](QObject *) { ++events; };
    const int h = expected_header_height(f);

    cp.set_Collapsed(true);
    EXPECT_TRUE(cp.Collapsed());
    EXPECT_EQ(cp.height(), h);
    EXPECT_EQ(cp.HeaderPanel()->height(), h);
    EXPECT_EQ(cp.Collapser()->text(), "+");
    EXPECT_EQ(cp.padding(), QMargins());
    EXPECT_EQ(cp.BorderWidth(), 0);

    cp.set_Collapsed(true); // already folded: nothing
    EXPECT_EQ(cp.height(), h);

    cp.set_Collapsed(false);
    EXPECT_FALSE(cp.Collapsed());
    EXPECT_EQ(cp.height(), 200);
    EXPECT_EQ(cp.HeaderPanel()->height(), h);
    EXPECT_EQ(cp.Collapser()->text(), "-");
    EXPECT_EQ(cp.padding(), QMargins(3, 4, 5, 6));
    EXPECT_EQ(cp.BorderWidth(), 2);
    EXPECT_EQ(events, 0); // the setter fires nothing
}

// resize_panel (Tcollapse's own resize, under a name that leaves QWidget::resize alone) runs
// one fold and open cycle: the heights follow the header font again, the state stays. From a
// large font to a small one: until then the header keeps the large font's height, however tall
// the small font's lines are.
TEST(Tcollapse, ResizePanelWorksOutTheHeightsAgainAndKeepsTheState)
{
    for (const bool folded : {false, true}) {
        SCOPED_TRACE(folded);
        Tcollapse cp;
        cp.resize(150, 200);
        cp.set_headercaption("FFT");
        QFont f = cp.headerfont();
        f.setPointSize(20);
        cp.set_headerfont(f);
        cp.set_Collapsed(true); // works the heights out for the large font
        cp.set_Collapsed(folded);
        int events = 0;
        cp.Oncollapse = [&](QObject *) { ++events; };
        f.setPointSize(8);
        cp.set_headerfont(f);
        const int h = expected_header_height(f);
        ASSERT_NE(cp.HeaderPanel()->height(), h);

        cp.resize_panel();
        EXPECT_EQ(cp.Collapsed(), folded);
        EXPECT_EQ(cp.HeaderPanel()->height(), h);
        EXPECT_EQ(cp.height(), folded ? h : 200);
        EXPECT_EQ(events, 0);
        cp.set_Collapsed(false);
        EXPECT_EQ(cp.height(), 200);
    }
}

TEST(Tcollapse, HeaderHeightFollowsTheRealPointSizeOfAPixelFont)
{
    Tcollapse cp;
    // The forms' family: where its stand-ins are installed, their lines are lower than the
    // header worked out from the point size, which a language's own font need not be.
    QFont f(QStringLiteral("Tahoma"));
    f.setPixelSize(16);
    cp.set_headerfont(f);
    cp.set_Collapsed(true);
    EXPECT_GT(QFontInfo(f).pointSize(), 0);
    EXPECT_EQ(cp.height(), expected_header_height(f));
}

// A font from the window (a desktop's default font, say) or the header's own, set open or
// folded: the header grows to a line of it and the panel's content moves below it; back at a
// small font it has its former height again.
TEST(Tcollapse, HeaderIsNeverLowerThanALineOfItsFont)
{
    enum class From
    {
        window,
        panel,
        headerfont
    };
    for (const From from : {From::window, From::panel, From::headerfont})
        for (const bool folded : {false, true}) {
            SCOPED_TRACE(testing::Message() << int(from) << " folded " << folded);
            QWidget window;
            window.resize(150, 300);
            auto *cp = new Tcollapse(&window);
            cp->resize(150, 200);
            cp->set_headercaption("FFT");
            auto *child = new TFPanel(cp);
            child->setAlign(alTop);
            const auto set = [&](int pixels) {
                QFont f = cp->headerfont();
                f.setPixelSize(pixels);
                if (from == From::window)
                    window.setFont(f);
                else if (from == From::panel)
                    cp->setFont(f);
                else
                    cp->set_headerfont(f);
            };
            set(6);
            cp->set_Collapsed(folded);
            window.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
            const int small = cp->HeaderPanel()->height();

            set(40);
            const int line = QFontMetrics(cp->headerfont()).height();
            ASSERT_GT(line, small);
            EXPECT_EQ(cp->HeaderPanel()->height(), line);
            EXPECT_EQ(cp->height(), folded ? line : 200);
            if (!folded) {
                EXPECT_EQ(child->y(), line);
            }

            set(6);
            EXPECT_EQ(cp->HeaderPanel()->height(), small);
            EXPECT_EQ(cp->height(), folded ? small : 200);
        }
}

TEST(Tcollapse, HeaderShowsTheCaptionsAndTheButtonOnlyWhenCollapsible)
{
    Tcollapse cp;
    cp.resize(150, 100);
    auto *child = new TFPanel(&cp);
    child->setAlign(alTop);
    EXPECT_TRUE(cp.HeaderPanel()->isHidden()); // no caption: no header
    EXPECT_TRUE(cp.Collapser()->isHidden());
    EXPECT_EQ(child->y(), 0);

    cp.setCaption("Presets"); // the panel's caption stands in for an empty header caption
    EXPECT_EQ(cp.HeaderPanel()->Caption(), "Presets");
    EXPECT_FALSE(cp.HeaderPanel()->isHidden());
    cp.set_headercaption("FFT");
    EXPECT_EQ(cp.HeaderPanel()->Caption(), "FFT");
    EXPECT_EQ(child->y(), cp.HeaderPanel()->height());

    EXPECT_TRUE(cp.Collapser()->isHidden());
    cp.set_Collapsedenabled(true);
    EXPECT_FALSE(cp.Collapser()->isHidden());
}

TEST_F(ShownPanel, ClicksOnButtonAndHeaderFoldAndOpenAndAlwaysReport)
{
    const int h = expected_header_height(cp->headerfont());
    EXPECT_EQ(cp->Collapser()->width(), cp->Collapser()->height()); // square

    QTest::mouseClick(cp->Collapser(), Qt::LeftButton);
    EXPECT_TRUE(cp->Collapsed());
    EXPECT_EQ(cp->height(), h);
    EXPECT_EQ(below->y(), h); // the docked neighbour moves up at once
    click_header_right();
    EXPECT_FALSE(cp->Collapsed());
    EXPECT_EQ(below->y(), 200);
    EXPECT_EQ(senders, QList<QObject *>({cp->Collapser(), cp->HeaderPanel()}));

    // Not collapsible: a header click changes nothing but is still reported.
    cp->set_Collapsedenabled(false);
    click_header_right();
    EXPECT_FALSE(cp->Collapsed());
    EXPECT_EQ(senders.size(), 3);
}

TEST_F(ShownPanel, AutoSizeHoldsThroughCollapsedButAClickedFoldEndsIt)
{
    auto *first = new TFPanel(cp);
    first->resize(10, 40);
    first->setAlign(alTop);
    auto *second = new TFPanel(cp);
    second->resize(10, 30);
    second->setAlign(alTop);
    second->show();
    first->show();
    cp->setautosize(true);
    const int header = cp->HeaderPanel()->height();
    EXPECT_EQ(cp->height(), header + 70);

    // Folded and opened in code: sized to the header, then to the content again.
    cp->set_Collapsed(true);
    const int h = expected_header_height(cp->headerfont());
    EXPECT_EQ(cp->height(), h);
    second->resize(10, 50); // a change while folded keeps it folded
    EXPECT_EQ(cp->height(), h);
    cp->set_Collapsed(false);
    EXPECT_TRUE(cp->autosize());
    EXPECT_EQ(cp->height(), h + 90);
    EXPECT_EQ(below->y(), h + 90);

    // Folded and opened by clicks: the former height, and no longer sized by its content.
    QTest::mouseClick(cp->Collapser(), Qt::LeftButton);
    EXPECT_FALSE(cp->autosize());
    EXPECT_EQ(cp->height(), h);
    QTest::mouseClick(cp->Collapser(), Qt::LeftButton);
    EXPECT_FALSE(cp->autosize());
    EXPECT_EQ(cp->height(), h + 90);
    second->resize(10, 10);
    EXPECT_EQ(cp->height(), h + 90);

    // A click that leaves it open gives the setting back.
    cp->setautosize(true);
    cp->set_Collapsedenabled(false);
    click_header_right();
    EXPECT_TRUE(cp->autosize());
    EXPECT_EQ(cp->height(), h + 50);
}

TEST_F(ShownPanel, AutoCloseOpensOnEnterAndFoldsAfterLeavingUnlessPinned)
{
    cp->setAutoClose(true);
    cp->setAutoCloseTime(1);
    cp->set_Collapsed(true);

    send_enter(cp);
    EXPECT_FALSE(cp->Collapsed());
    send_leave(cp);
    EXPECT_TRUE(QTest::qWaitFor([this] { return cp->Collapsed(); }));
    EXPECT_TRUE(senders.isEmpty()); // folding by itself is no click

    // Entering again before the time is up keeps it open.
    send_enter(cp);
    send_leave(cp);
    send_enter(cp);
    QTest::qWait(20);
    EXPECT_FALSE(cp->Collapsed());

    // Latched header button: pinned open.
    QTest::mouseClick(cp->Collapser(), Qt::LeftButton);
    EXPECT_TRUE(cp->StayOpen());
    EXPECT_FALSE(cp->Collapsed());
    send_leave(cp);
    QTest::qWait(20);
    EXPECT_FALSE(cp->Collapsed());
    QTest::mouseClick(cp->Collapser(), Qt::LeftButton);
    EXPECT_FALSE(cp->StayOpen());
    send_enter(cp);
    send_leave(cp);
    EXPECT_TRUE(QTest::qWaitFor([this] { return cp->Collapsed(); }));
}

TEST(Tcollapse, EnabledSwitchesTheOwnersControlsInThePanelOnly)
{
    QWidget window;
    window.setObjectName("f_main");
    auto *cp = new Tcp(&window);
    cp->setObjectName("cp_gate");
    auto *cb_gate = new QCheckBox(cp);
    cb_gate->setObjectName("cb_gate");
    auto *b_preload = new Tfbutton(cp);
    b_preload->setObjectName("b_preload");
    QFont struck = b_preload->font();
    struck.setStrikeOut(true);
    b_preload->setFont(struck);
    auto *frame = new QWidget(cp);
    frame->setObjectName("fr_dia1");
    auto *cb_auto = new QCheckBox(frame);
    cb_auto->setObjectName("cb_auto");
    record_owned_components(frame);
    record_owned_components(&window);

    cb_gate->setEnabled(false);
    cp->set_enabled(false);
    EXPECT_FALSE(cp->isEnabled());
    EXPECT_TRUE(cb_gate->testAttribute(Qt::WA_ForceDisabled));
    EXPECT_FALSE(cb_auto->testAttribute(Qt::WA_ForceDisabled)); // the frame's own
    EXPECT_EQ(b_preload->State(), bsDisabled); // a toggle button switched the same way
    EXPECT_FALSE(b_preload->font().strikeOut());
    cb_auto->setEnabled(false);

    cp->setEnabled(true); // the same switch
    EXPECT_TRUE(cp->isEnabled());
    EXPECT_TRUE(cb_gate->isEnabled()); // switched on with the panel, whatever it was before
    EXPECT_EQ(b_preload->State(), bsUp);
    EXPECT_FALSE(cb_auto->isEnabled());
    EXPECT_TRUE(frame->isEnabled());
}

// Tcp takes its colour from its parent while ParentColor is set.
TEST(Tcp, ParentColorPaintsInTheParentsColour)
{
    TFPanel parent;
    parent.resize(200, 200);
    parent.setColor(clRed);
    auto *cp = new Tcp(&parent);
    cp->setGeometry(10, 10, 150, 150);
    cp->setColor(clLime);
    cp->setProperty("ParentColor", true);
    EXPECT_TRUE(cp->ParentColor());
    EXPECT_EQ(cp->Color(), clRed);
    EXPECT_EQ(colour_at(cp->grab().toImage(), {75, 100}), to_qcolor(clRed));
    parent.setColor(clBlue); // followed also later
    EXPECT_EQ(cp->Color(), clBlue);
    cp->setColor(clLime); // its own colour ends following
    EXPECT_FALSE(cp->ParentColor());
    EXPECT_EQ(colour_at(cp->grab().toImage(), {75, 100}), to_qcolor(clLime));
}
