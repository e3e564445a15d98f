/*
 * Tests the switch-like value controls Tsv, Tcb, Trg, Tbp and Tmcb on the ValueControlsTest
 * fixture. The tests cover their pixel layout, their click handlers as counted by Counter, and
 * regwrite, which stores under keys built from the object name in the given section. regwrite also
 * loads back unless reg_read is set to aus. The tests preset and read that store through the
 * fixture's oreg.reg().
 */
#include "k_valuewins_tbp.h"
#include "k_valuewins_tcb.h"
#include "k_valuewins_tmcb.h"
#include "k_valuewins_trg.h"
#include "k_valuewins_tsv.h"
#include "value_controls_fixture.h"

#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>
#include <QTest>

namespace {

// Counts the calls of a TNotifyEvent and checks the sender.
struct Counter
{
    // Returns a handler that checks the sender of each call and counts the call. It captures this,
    // so the Counter must outlive every call made through the handler.
    TNotifyEvent handler(QObject *expected)
    {
        return [this, expected](QObject *sender) {
            EXPECT_EQ(sender, expected);
            ++count;
        };
    }
    int count = 0;
};

// Shows the window and waits until it is exposed, so the geometry read afterwards is settled; it
// then hands back the control.
template <typename W> W *shown(QWidget &window, W *w)
{
    window.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    return w;
}

} // namespace

using SwitchControlsTest = ValueControlsTest;

// --- Tsv ---

TEST_F(SwitchControlsTest, TsvSideBySide)
{
    // A width of 152 gives a 150-wide main panel. With proz at 35, label 0 takes 52 (35% of 150 is
    // 52.5, truncated), and labels 1 and 2 share the remaining 98 as 49 each.
    QWidget window;
    auto *sv = new Tsv(&window);
    sv->setGeometry(0, 0, 152, 20); // the main panel is 150 wide inside the frame
    shown(window, sv);
    ASSERT_EQ(sv->mainp()->width(), 150);
    EXPECT_EQ(sv->label(0)->geometry(), QRect(0, 0, 52, 20));
    EXPECT_EQ(sv->label(1)->geometry(), QRect(52, 0, 49, 20));
    EXPECT_EQ(sv->label(2)->geometry(), QRect(101, 0, 49, 20));

    // Hiding label 2 gives label 1 all of the 98.
    sv->setl2_visible(false);
    EXPECT_EQ(sv->label(1)->width(), 98);
    EXPECT_FALSE(sv->label(2)->isVisible());

    // proz stays at 35 after the 150; 50 then gives label 0 half of 150, which is 75.
    sv->setproz(150); // refused, but laid out again
    EXPECT_EQ(sv->proz(), 35);
    sv->setproz(50);
    EXPECT_EQ(sv->label(0)->width(), 75);

    // The colour strip takes its width and margins from the left.
    sv->setfarbpanel_width(6);
    sv->setfarbpanel_randh(2);
    sv->setfarbpanel_randv(3);
    sv->setfarbpanel_visible(true);
    EXPECT_EQ(sv->farbp()->geometry(), QRect(3, 4, 6, 20 - 2 - 6));
    EXPECT_EQ(sv->mainp()->width(), 150 - 10);
    sv->setfarbpanel_color(clYellow);
    EXPECT_EQ(sv->farbpanel_color(), clYellow);
    EXPECT_EQ(sv->farbp()->ColorShadow(), clYellow);
}

// The labels take the main panel's width less the 2-pixel border on each side. Their heights of
// 16, 10 and 10 fill the 36 pixels inside the border of the 40 height, from y 2 to 38.
TEST_F(SwitchControlsTest, TsvStacked)
{
    QWidget window;
    auto *sv = new Tsv(&window);
    sv->setGeometry(0, 0, 100, 40);
    sv->set_border_width(2);
    sv->setproz(50);
    sv->setnebeneinander(false);
    shown(window, sv);
    const int w = sv->mainp()->width();
    EXPECT_EQ(sv->label(0)->geometry(), QRect(2, 2, w - 4, 16));
    EXPECT_EQ(sv->label(1)->geometry(), QRect(2, 18, w - 4, 10));
    EXPECT_EQ(sv->label(2)->geometry(), QRect(2, 28, w - 4, 10));
}

// setl1_color sets highlight, shadow and label 1's background. A click on the label and a click on
// the control's corner both reach OnClick.
TEST_F(SwitchControlsTest, TsvColoursClicksAndTexts)
{
    QWidget window;
    auto *sv = new Tsv(&window);
    sv->setObjectName("sv_fmean");
    sv->setGeometry(0, 0, 150, 20);
    Counter clicks;
    sv->OnClick = clicks.handler(sv);
    shown(window, sv);

    sv->setl1_color(clAqua);
    EXPECT_EQ(sv->ColorHighLight(), clAqua);
    EXPECT_EQ(sv->ColorShadow(), clAqua);
    EXPECT_EQ(sv->label(1)->palette().color(QPalette::Window), to_qcolor(clAqua));

    QTest::mouseClick(sv->label(1), Qt::LeftButton);
    EXPECT_EQ(clicks.count, 1);
    QTest::mouseClick(sv, Qt::LeftButton, {}, QPoint(1, 1));
    EXPECT_EQ(clicks.count, 2);

    sv->setl0_text("Fmean");
    sv->setl1_text("1,5");
    sv->setl2_text("kHz");
    // Storing writes the three texts under keys ending in txt0 to txt2. Clearing and then loading
    // brings them back without firing OnClick, so the count stays 2.
    sv->regwrite(true, "f_main");
    EXPECT_EQ(oreg.reg().ReadSection("f_main"),
              (QStringList{"sv_fmean_txt0", "sv_fmean_txt1", "sv_fmean_txt2"}));
    EXPECT_EQ(oreg.reg().ReadString("f_main", "sv_fmean_txt1", ""), "1,5");
    sv->clear_txt();
    EXPECT_EQ(sv->l0_text(), "");
    sv->regwrite(false, "f_main");
    EXPECT_EQ(QStringList({sv->l0_text(), sv->l1_text(), sv->l2_text()}),
              (QStringList{"Fmean", "1,5", "kHz"}));
    EXPECT_EQ(clicks.count, 2);

    // With reg_read set to aus, loading leaves the cleared text empty.
    sv->set_reg_read(m_anaus::aus);
    sv->clear_txt();
    sv->regwrite(false, "f_main");
    EXPECT_EQ(sv->l0_text(), "");
}

// --- Tcb ---

TEST_F(SwitchControlsTest, TcbClickEventsAndSettings)
{
    // Every change of the checked state fires OnClick, whether it comes from a click, the program
    // or a load; loading the same value again fires nothing.
    QWidget window;
    auto *cb = new Tcb(&window);
    cb->setObjectName("cb_audio");
    cb->setText("Audio");
    cb->setGeometry(0, 0, 100, 20);
    Counter clicks;
    cb->OnClick = clicks.handler(cb);
    shown(window, cb);

    QTest::mouseClick(cb, Qt::LeftButton, {}, QPoint(5, 10));
    EXPECT_TRUE(cb->isChecked());
    EXPECT_EQ(clicks.count, 1);
    cb->setChecked(false); // a programmatic change is a click too
    EXPECT_EQ(clicks.count, 2);

    cb->regwrite(true, "f_main");
    EXPECT_EQ(oreg.reg().ReadSection("f_main"), QStringList{"cb_audio_checked"});
    oreg.reg().WriteBool("f_main", "cb_audio_checked", true);
    cb->regwrite(false, "f_main");
    EXPECT_TRUE(cb->isChecked());
    EXPECT_EQ(clicks.count, 3);
    cb->regwrite(false, "f_main"); // unchanged: no click
    EXPECT_EQ(clicks.count, 3);

    // With reg_read set to aus, loading is skipped, yet storing still writes the current true over
    // the preset false.
    cb->set_reg_read(m_anaus::aus);
    oreg.reg().WriteBool("f_main", "cb_audio_checked", false);
    cb->regwrite(false, "f_main");
    EXPECT_TRUE(cb->isChecked());
    cb->regwrite(true, "f_main");
    EXPECT_TRUE(oreg.reg().ReadBool("f_main", "cb_audio_checked", false));
}

// --- Trg ---

TEST_F(SwitchControlsTest, TrgItemIndexClicksAndSettings)
{
    QWidget window;
    auto *rg = new Trg(&window);
    rg->setObjectName("rg_anglepreselection");
    rg->setTitle("Preselection");
    rg->setItems({"15°", "30°", "60°"});
    rg->setColumns(2);
    rg->setItemIndex(0);
    rg->setGeometry(0, 0, 200, 80);
    Counter clicks;
    rg->OnClick = clicks.handler(rg);
    shown(window, rg);

    // Three items in two columns fill column by column, so buttons 0 and 1 share an x and button 2
    // lies to the right.
    ASSERT_EQ(rg->buttons().size(), 3);
    // Filled column by column: two rows in the first column, one in the second.
    EXPECT_EQ(rg->buttons()[1]->x(), rg->buttons()[0]->x());
    EXPECT_GT(rg->buttons()[2]->x(), rg->buttons()[0]->x());

    QTest::mouseClick(rg->buttons()[2], Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(rg->ItemIndex(), 2);
    EXPECT_EQ(clicks.count, 1);
    // Setting the index fires OnClick only on a change: setting 1 fires, setting 1 again does not.
    rg->setItemIndex(1);
    EXPECT_TRUE(rg->buttons()[1]->isChecked());
    EXPECT_EQ(clicks.count, 2);
    rg->setItemIndex(1);
    EXPECT_EQ(clicks.count, 2);

    // Beyond the items: the nearest of -1 and the last item.
    rg->setItemIndex(7);
    EXPECT_EQ(rg->ItemIndex(), 2);
    rg->setItemIndex(-5);
    EXPECT_EQ(rg->ItemIndex(), -1);
    for (QAbstractButton *b : rg->buttons())
        EXPECT_FALSE(b->isChecked());

    rg->setItemIndex(1);
    rg->regwrite(true, "f_main");
    EXPECT_EQ(oreg.reg().ReadSection("f_main"), QStringList{"rg_anglepreselection"});
    EXPECT_EQ(oreg.reg().ReadInteger("f_main", "rg_anglepreselection", -9), 1);
    // The count is reset, so loading 2 over the current 1 is seen as exactly one click.
    clicks.count = 0;
    oreg.reg().WriteInteger("f_main", "rg_anglepreselection", 2);
    rg->regwrite(false, "f_main");
    EXPECT_EQ(rg->ItemIndex(), 2);
    EXPECT_EQ(clicks.count, 1);

    // reg_read aus keeps the index as laid out, which is still written.
    rg->set_reg_read(m_anaus::aus);
    // The preset 0 is not loaded, and the next store overwrites it with 2.
    oreg.reg().WriteInteger("f_main", "rg_anglepreselection", 0);
    rg->regwrite(false, "f_main");
    EXPECT_EQ(rg->ItemIndex(), 2);
    rg->regwrite(true, "f_main");
    EXPECT_EQ(oreg.reg().ReadInteger("f_main", "rg_anglepreselection", -9), 2);
}

// --- Tbp ---

TEST_F(SwitchControlsTest, TbpTogglesOnClickOnly)
{
    // Without a set size the button is 100 x 30. Each click toggles checked, which switches to
    // colour 0xEEEEEE with a lowered inner bevel, and back to clBtnFace with a raised one.
    QWidget window;
    auto *bp = new Tbp(&window);
    bp->setObjectName("b_continue");
    bp->setCaption("Continue");
    bp->move(0, 0);
    Counter clicks;
    bp->OnClick = clicks.handler(bp);
    shown(window, bp);
    EXPECT_EQ(bp->size(), QSize(100, 30));

    QTest::mouseClick(bp, Qt::LeftButton, {}, QPoint(50, 15));
    EXPECT_TRUE(bp->checked());
    EXPECT_EQ(bp->Color(), TColor(0xEEEEEE));
    EXPECT_EQ(bp->BevelInner(), bvLowered);
    QTest::mouseClick(bp, Qt::LeftButton, {}, QPoint(50, 15));
    EXPECT_FALSE(bp->checked());
    EXPECT_EQ(bp->Color(), clBtnFace);
    EXPECT_EQ(bp->BevelInner(), bvRaised);
    EXPECT_EQ(clicks.count, 2);
    EXPECT_EQ(bp->Caption(), "Continue"); // no captions given: the layout's stays

    // The captions show the other way round.
    bp->set_captions("On", "Off");
    bp->setchecked(true);
    EXPECT_EQ(bp->Caption(), "Off");
    bp->setchecked(false);
    EXPECT_EQ(bp->Caption(), "On");

    // Disabling draws the caption in clGray, and enabling sets another colour.
    bp->setEnabled(false);
    EXPECT_EQ(bp->palette().color(QPalette::WindowText), to_qcolor(clGray));
    bp->setEnabled(true);
    EXPECT_NE(bp->palette().color(QPalette::WindowText), to_qcolor(clGray));

    // Loading goes through the setter: no click.
    bp->regwrite(true, "f_main");
    EXPECT_EQ(oreg.reg().ReadSection("f_main"), QStringList{"b_continue_checked"});
    // The preset true loads and checks the button, yet the count stays at the two real clicks.
    oreg.reg().WriteBool("f_main", "b_continue_checked", true);
    bp->regwrite(false, "f_main");
    EXPECT_TRUE(bp->checked());
    EXPECT_EQ(clicks.count, 2);
}

// --- Tmcb ---

TEST_F(SwitchControlsTest, TmcbTogglesFromThePanel)
{
    // The default size is 80 x 20, with cb() at (1, 1) and 15 x 18. A click on the caption at x 50
    // or on cb() itself toggles checked and fires onclick.
    QWidget window;
    auto *mcb = new Tmcb(&window);
    mcb->setObjectName("cb_dia1");
    mcb->setCaption("Dia 1");
    mcb->move(0, 0);
    Counter clicks;
    mcb->onclick = clicks.handler(mcb);
    shown(window, mcb);
    EXPECT_EQ(mcb->size(), QSize(80, 20));
    EXPECT_EQ(mcb->cb()->geometry(), QRect(1, 1, 15, 18));

    QTest::mouseClick(mcb, Qt::LeftButton, {}, QPoint(50, 10)); // on the caption
    EXPECT_TRUE(mcb->checked());
    EXPECT_EQ(clicks.count, 1);
    QTest::mouseClick(mcb->cb(), Qt::LeftButton, {}, QPoint(7, 9)); // on the box itself
    EXPECT_FALSE(mcb->checked());
    EXPECT_EQ(clicks.count, 2);

    // With alRight, cb()'s right edge lands 2 pixels short of the width of 80.
    mcb->setalign_rand(alRight);
    EXPECT_EQ(mcb->cb()->geometry().right(), 80 - 2);
    mcb->setalign_rand(alTop); // anything else is the left edge
    EXPECT_EQ(mcb->align_rand(), alLeft);
    // arand adds to the left offset of 1, so 4 gives x 5.
    mcb->setarand(4);
    EXPECT_EQ(mcb->cb()->x(), 1 + 4);

    mcb->regwrite(true, "f_main");
    EXPECT_EQ(oreg.reg().ReadSection("f_main"), QStringList{"cb_dia1_checked"});
    oreg.reg().WriteBool("f_main", "cb_dia1_checked", true);
    // Loading a different checked state fires onclick, here for the third time.
    mcb->regwrite(false, "f_main");
    EXPECT_TRUE(mcb->checked());
    EXPECT_EQ(clicks.count, 3);
}
