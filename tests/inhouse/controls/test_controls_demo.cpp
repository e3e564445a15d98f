/*
 * Builds Tf_controls_demo, one window holding one of each in-house control, and runs two tests on
 * it under the TempSettings fixture. The window docks p_top along the top, cp_settings on the left
 * and cp_results in the rest. The first test shows the window and checks that each listed control
 * is visible and has a non-empty rectangle inside the window. It then saves a grab to the file
 * named by VEVIDED_DEMO_PNG. The second test changes values on one window and, once that window's
 * block has closed, reads the section stored under its object name; it then builds a second window
 * and checks which values come back.
 */
#include "k_fbutton.h"
#include "k_valuewins_tbp.h"
#include "k_valuewins_tcb.h"
#include "k_valuewins_tev.h"
#include "k_valuewins_tevp.h"
#include "k_valuewins_tfautoform.h"
#include "k_valuewins_tmcb.h"
#include "k_valuewins_trg.h"
#include "k_valuewins_tsv.h"
#include "quarn2014.h"
#include "temp_settings.h"
#include "tflatspeedbuttonunit.h"

#include <QTest>
#include <algorithm>
#include <memory>

namespace {

// Creates a Control under parent and names it; the names matter later, because findChild looks
// controls up by name and the expected settings keys in the second test carry these names.
template <typename Control> Control *make(QWidget *parent, const char *name)
{
    auto *c = new Control(parent);
    c->setObjectName(name);
    return c;
}

// One of each in-house control on a persistent window, docked as the program's windows are.
class Tf_controls_demo : public TFautoform
{
public:
    // Docking order in the constructor: p_top docks top, cp_settings left and cp_results as
    // client. Inside cp_settings every control docks top except cp_preset, which sits at its
    // bottom. finish_create comes only after everything exists.
    Tf_controls_demo()
    {
        setObjectName("f_controls_demo");
        resize(560, 400);

        auto *p_top = make<TFPanel>(this, "p_top");
        p_top->resize(560, 40);
        p_top->setAlign(alTop);
        int x = 5;
        // The two toggle buttons get different group indexes, 1 and 2, so latching one never
        // releases the other. The text comparison needs std::string because name is a const char
        // pointer, and a bare == would compare addresses. x starts at 5 and steps by 95: b_start
        // at 5, b_freeze at 100, b_exit at 195 and fsb_navil at 295.
        for (auto [name, caption] : {std::pair{"b_start", "&Start"}, {"b_freeze", "Freeze"}}) {
            auto *b = make<Tfbutton>(p_top, name);
            b->setCaption(caption);
            b->set_GroupIndex(name == std::string("b_start") ? 1 : 2);
            b->set_AllowAllUp(true);
            b->setGeometry(x, 5, 90, 30);
            x += 95;
        }
        // The loop's buttons are not kept, so b_start is found again by its object name.
        b_start = p_top->findChild<Tfbutton *>("b_start");
        auto *b_exit = make<Tfbutton>(p_top, "b_exit");
        b_exit->setCaption("Exit");
        b_exit->setGeometry(x, 5, 90, 30);
        auto *fsb_navil = make<TFlatSpeedButton>(p_top, "fsb_navil");
        fsb_navil->setCaption("+");
        fsb_navil->setGeometry(x + 100, 8, 24, 24);

        cp_settings = make<Tcp>(this, "cp_settings");
        cp_settings->resize(250, 360);
        cp_settings->setAlign(alLeft);
        cp_settings->set_headercaption("Settings");
        cp_settings->set_Collapsedenabled(true);
        cp_settings->setPadding(QMargins(4, 4, 4, 4));

        ev_gain = make<Tev>(cp_settings, "ev_gain");
        ev_gain->settext("Gain [dB]");
        ev_gain->setvalmax(40);
        ev_gain->setincrement(0.5);
        ev_gain->setanzstellen(1);
        ev_gain->setvalue(12.5);
        ev_gain->resize(240, 24);
        ev_gain->setalign(alTop);

        evp_levels = make<Tevp>(cp_settings, "evp_levels");
        evp_levels->settext("Levels");
        evp_levels->setproz(25); // a pair shows no caption until its layout gives it a share
        evp_levels->setvalmax(100);
        evp_levels->setval1(10);
        evp_levels->setval2(80);
        evp_levels->setcb_visible(true);
        evp_levels->resize(240, 24);
        evp_levels->setalign(alTop);

        cb_tc = make<Tcb>(cp_settings, "cb_tc");
        cb_tc->setText("Time course");
        cb_tc->resize(240, 22);
        cb_tc->setalign(alTop);

        rg_source = make<Trg>(cp_settings, "rg_source");
        rg_source->setTitle("Source");
        rg_source->setItems({"Device", "Simulation"});
        rg_source->setColumns(2);
        rg_source->setItemIndex(0);
        rg_source->resize(240, 50);
        rg_source->setalign(alTop);

        bp_sound = make<Tbp>(cp_settings, "bp_sound");
        bp_sound->set_captions("Sound on", "Sound off");
        bp_sound->resize(240, 26);
        bp_sound->setAlign(alTop);

        mcb_fft = make<Tmcb>(cp_settings, "mcb_fft");
        mcb_fft->setCaption("FFT lines");
        mcb_fft->resize(240, 24);
        mcb_fft->setAlign(alTop);

        // Unlike the other two panels this one is a plain Tcollapse, which the second test expects
        // to leave no collapsed key in the settings.
        cp_preset = make<Tcollapse>(cp_settings, "cp_preset");
        cp_preset->set_headercaption("Presets");
        cp_preset->set_Collapsedenabled(true);
        cp_preset->resize(240, 60);
        cp_preset->setAlign(alBottom);

        // No size is given, because alClient hands it whatever space the top and left panels
        // leave.
        cp_results = make<Tcp>(this, "cp_results");
        cp_results->set_headercaption("Result values");
        cp_results->setAlign(alClient);
        // Two result rows are built, but only sv_fmean is kept; the stored keys still include all
        // three texts of both rows.
        for (auto [name, text] : {std::pair{"sv_fmean", "Fmean"}, {"sv_fmax", "Fmax"}}) {
            auto *sv = make<Tsv>(cp_results, name);
            sv->setl0_text(text);
            sv->setl1_text("1,25");
            sv->setl2_text("kHz");
            sv->resize(300, 24);
            sv->setAlign(alTop);
        }
        sv_fmean = cp_results->findChild<Tsv *>("sv_fmean");

        // Runs last, once every control exists under its final name. A freshly constructed window
        // already shows the stored values in the second test, so no later call is needed to load
        // them.
        finish_create();
    }

    // Pointers kept for the tests; each control is owned by its parent widget and is freed with
    // the window.
    Tfbutton *b_start;
    Tcp *cp_settings, *cp_results;
    Tcollapse *cp_preset;
    Tev *ev_gain;
    Tevp *evp_levels;
    Tcb *cb_tc;
    Trg *rg_source;
    Tbp *bp_sound;
    Tmcb *mcb_fft;
    Tsv *sv_fmean;
};

// Takes the list by value so the caller's list is left as it was; sorting both sides makes the key
// comparison ignore order.
QStringList sorted(QStringList list)
{
    std::sort(list.begin(), list.end());
    return list;
}

} // namespace

using ControlsDemo = TempSettings;

TEST_F(ControlsDemo, EveryControlIsShownAndTheWindowGrabsToAnImage)
{
    Tf_controls_demo w;
    // Latched before showing so the grab includes a down button. This works because b_start has
    // group index 1: with index 0, set_Down leaves a flat button up.
    w.b_start->set_Down(true);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));

    // The list includes controls nested in cp_settings and cp_results. mapTo turns each one's
    // origin into window coordinates so that its rectangle can be tested against the window's own.
    for (QWidget *c :
         std::initializer_list<QWidget *>{w.ev_gain, w.evp_levels, w.cb_tc, w.rg_source, w.bp_sound,
                                          w.mcb_fft, w.sv_fmean, w.cp_preset}) {
        SCOPED_TRACE(c->objectName().toStdString());
        EXPECT_TRUE(c->isVisible());
        const QRect in_window(c->mapTo(&w, QPoint(0, 0)), c->size());
        EXPECT_TRUE(w.rect().contains(in_window));
        EXPECT_FALSE(in_window.isEmpty());
    }

    const QImage shot = w.grab().toImage();
    // A grab is in device pixels; a 560 by 400 window at ratio 2 would give a 1120 by 800 image.
    ASSERT_EQ(shot.size(), w.size() * w.devicePixelRatio());
    // save returns false when the file cannot be written, which fails the test.
    EXPECT_TRUE(shot.save(VEVIDED_DEMO_PNG));
}

TEST_F(ControlsDemo, EveryValueControlComesBackFromTheSettingsFile)
{
    {
        // The window lives only in this block, so it has been destroyed before the section is read
        // below.
        Tf_controls_demo w;
        w.ev_gain->setvalue(20);
        w.evp_levels->setcb_checked(true);
        w.evp_levels->setval1(15);
        w.cb_tc->setChecked(true);
        w.rg_source->setItemIndex(1);
        w.bp_sound->setchecked(true);
        w.mcb_fft->setchecked(true);
        w.sv_fmean->setl1_text("2,5");
        w.cp_results->set_Collapsed(true);
        // Folded like cp_results, but the expected keys hold no entry for it and the reload shows
        // it open.
        w.cp_preset->set_Collapsed(true);
    }
    // ReadSection gives the key names under the section named after the window's object name,
    // "f_controls_demo".
    const QStringList keys = stored().ReadSection("f_controls_demo");
    // The expected keys are the window geometry and state plus the keys of each value control.
    // cp_settings_collapsed is listed though the test never folded it, and there is neither a
    // cp_preset key nor a b_start key.
    EXPECT_EQ(sorted(keys), sorted({"top",
                                    "left",
                                    "height",
                                    "width",
                                    "windowstate",
                                    "ev_gain",
                                    "evp_levels_1",
                                    "evp_levels_2",
                                    "evp_levelschecked",
                                    "cb_tc_checked",
                                    "rg_source",
                                    "bp_sound_checked",
                                    "mcb_fft_checked",
                                    "cp_settings_collapsed",
                                    "cp_results_collapsed",
                                    "sv_fmean_txt0",
                                    "sv_fmean_txt1",
                                    "sv_fmean_txt2",
                                    "sv_fmax_txt0",
                                    "sv_fmax_txt1",
                                    "sv_fmax_txt2"}));

    // Same class, hence the same object name and section, so its constructor picks up what the
    // first window stored.
    Tf_controls_demo again;
    EXPECT_EQ(again.ev_gain->value(), 20);
    EXPECT_TRUE(again.evp_levels->cb_checked());
    EXPECT_EQ(again.evp_levels->val1(), 15);
    // The constructor set val2 to 80, and an evp_levels_2 key is stored, yet with the box checked
    // it reads 15, the same as val1.
    EXPECT_EQ(again.evp_levels->val2(), 15); // tied to value 1 by the box
    EXPECT_TRUE(again.cb_tc->isChecked());
    EXPECT_EQ(again.rg_source->ItemIndex(), 1);
    EXPECT_TRUE(again.bp_sound->checked());
    EXPECT_TRUE(again.mcb_fft->checked());
    EXPECT_EQ(again.sv_fmean->l1_text(), "2,5");
    EXPECT_TRUE(again.cp_results->Collapsed());
    EXPECT_FALSE(again.cp_preset->Collapsed()); // a plain collapsible panel is not stored
    EXPECT_FALSE(again.b_start->Down());        // nor is a toggle button
}
