// The main window's handlers of the diagram area and the settings, driven through the controls
// with real input events where a user would use them.
#include "main_window_fixture.h"
#include "numformat.h"
#include "quvar.h"
#include "test_output.h"
#include "u_vevided.h"
#include "ufr_spektrum_eval.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QLocale>
#include <QStyleOptionButton>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

class HandlersTest : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        QLocale::setDefault(QLocale::c());
    }
    void TearDown() override
    {
        QLocale::setDefault(QLocale::system());
        is_koenner = false;
        MainWindowTest::TearDown();
    }

    // Selecting all first makes the typed text replace the field's current value instead of adding
    // to it. Return then commits it the way a user's Enter does, which is what fires the field's
    // handler.
    static void type_into(Tev *ev, const QString &text)
    {
        ev->edit()->setFocus();
        ev->edit()->selectAll();
        QTest::keyClicks(ev->edit(), text);
        QTest::keyClick(ev->edit(), Qt::Key_Return);
    }

    // A click on the item's caption: a wide item takes no click beyond it.
    static void choose(Trg *group, int item)
    {
        QAbstractButton *b = group->buttons().at(item);
        QStyleOptionButton opt;
        opt.initFrom(b);
        opt.text = b->text();
        // SE_RadioButtonClickRect is the style's clickable area, the indicator plus the caption.
        // The option needs the button's text so that this rectangle spans the caption. Its centre
        // is then a point a user would hit, not the empty end of a wide button.
        const QRect hit = b->style()->subElementRect(QStyle::SE_RadioButtonClickRect, &opt, b);
        QTest::mouseClick(b, Qt::LeftButton, {}, hit.center());
    }

    // The window as a user sees it: normal, laid out, the area on the screen.
    static void lay_out(Tf_main &w, QSize size = {1300, 800})
    {
        // A maximised window ignores resize, so its state is cleared first. The window system may
        // apply the size later, hence the wait. The final processEvents lets the layouts follow
        // the new size.
        w.setWindowState(Qt::WindowNoState);
        w.resize(size);
        ASSERT_TRUE(QTest::qWaitFor([&] { return w.size() == size; }));
        QApplication::processEvents();
    }

    // A spectrum of `lines` lines, as after the first block of a run.
    static void first_spectrum(int lines)
    {
        // datanz and the spectrum are set to the same line count, so the axes that read either one
        // agree.
        vrxdata->datanz = lines;
        spektrum->reset(lines);
        std::vector<float> i(static_cast<std::size_t>(lines), 100.0f), q(i.size(), 0.0f);
        // A fatal assertion here returns only from this helper, and the calling test carries on.
        ASSERT_TRUE(spektrum->calc_fft(i, q, 1000, false, SpectrumSettings{}));
    }
};

// The expected Doppler angles fit 90° minus asin(c_liquid / c_acryl × sin incident). At 15°: 1800
// / 2700 × 0.2588 = 0.1725, and asin of that is 9.94°, giving 80.06.
TEST_F(HandlersTest, AnglesFollowTheSoundSpeedsAndTheirPreselection)
{
    start([&](Tf_main &w) {
        w.ui.ev_sosacryl->setvalue(2700);
        w.ui.ev_sosliquid->setvalue(1800);
        choose(w.ui.rg_anglepreselection, 1);
        EXPECT_EQ(w.ui.ev_angleincident->value(), 30);
        choose(w.ui.rg_anglepreselection, 0);
        EXPECT_EQ(w.ui.ev_angleincident->value(), 15);
        EXPECT_DOUBLE_EQ(w.ui.ev_angledoppler->value(), 80.06);
        EXPECT_EQ(w.ui.sv_angleincident->l1_text(), "15.0");

        // Typing a value that equals a preselection item selects that item. A value matching no
        // item, such as 31, leaves none selected (-1).
        type_into(w.ui.ev_angleincident, "30");
        EXPECT_EQ(w.ui.rg_anglepreselection->ItemIndex(), 1);
        EXPECT_EQ(w.ui.sv_angleincident->l1_text(), "30.0");
        type_into(w.ui.ev_angleincident, "31");
        EXPECT_EQ(w.ui.rg_anglepreselection->ItemIndex(), -1);

        type_into(w.ui.ev_sosliquid, "3000"); // x = 1.11 × sin 31° = 0.572
        EXPECT_DOUBLE_EQ(w.ui.ev_angledoppler->value(), 55.09);
        type_into(w.ui.ev_angleincident, "80"); // x = 1.09: total reflection
        // When the sine would exceed 1 there is no refracted angle, and the field shows 0.
        EXPECT_EQ(w.ui.ev_angledoppler->value(), 0);
    });
}

TEST_F(HandlersTest, DiameterPreselectionAndCrossSection)
{
    start([&](Tf_main &w) {
        // The cross-section is π d² / 4: for 9.525, that is 71.2557, shown as "71.26". For 1, it
        // is 0.785398, shown as "0.79".
        choose(w.ui.rg_diameterpreselection, 2); // 3/8"
        EXPECT_EQ(w.ui.ev_diameter->value(), 9.525);
        EXPECT_EQ(w.ui.ev_crosssection->edit()->text(), "71.26");
        EXPECT_EQ(w.ui.rg_diameterpreselection->ItemIndex(), 2);
        // Enter in the field takes the value back from what it shows.
        w.ui.ev_diameter->edit()->setFocus();
        QTest::keyClick(w.ui.ev_diameter->edit(), Qt::Key_Return);
        // Both stay unchanged, so the round trip through the shown text loses neither the exact
        // value nor the preselection.
        EXPECT_EQ(w.ui.ev_diameter->value(), 9.525);
        EXPECT_EQ(w.ui.rg_diameterpreselection->ItemIndex(), 2);
        EXPECT_EQ(w.ui.sv_diameter->l1_text(), format_fixed(9.525, 2, 8)); // shown at 2 decimals

        choose(w.ui.rg_diameterpreselection, 5);
        EXPECT_EQ(w.ui.ev_diameter->value(), 16);
        type_into(w.ui.ev_diameter, "9.525");
        // Typing the diameter of item 2 selects item 2 again, even though it was reached from item
        // 5.
        EXPECT_EQ(w.ui.rg_diameterpreselection->ItemIndex(), 2);
        EXPECT_NEAR(w.ui.ev_crosssection->value(), 71.2557, 1e-4);

        type_into(w.ui.ev_diameter, "1");
        EXPECT_EQ(w.ui.rg_diameterpreselection->ItemIndex(), -1);
        EXPECT_NEAR(w.ui.ev_crosssection->value(), 0.785398, 1e-6);
        EXPECT_EQ(w.ui.ev_crosssection->edit()->text(), "0.79");
        EXPECT_EQ(w.ui.sv_diameter->l1_text(), "1.00");
        EXPECT_TRUE(preselect_guard);
    });
}

TEST_F(HandlersTest, DiagramSelectionSplitsTheArea)
{
    start([&](Tf_main &w) {
        lay_out(w);
        for (Tmcb *dia : {w.ui.cb_dia1, w.ui.cb_dia2, w.ui.cb_dia3, w.ui.cb_dia4})
            dia->setchecked(true);
        TFPanel *area = w.ui.p_mitte;
        ASSERT_TRUE(w.ui.sp_x->isVisible());
        ASSERT_TRUE(w.ui.sp_y1->isVisible());
        ASSERT_TRUE(w.ui.sp_y2->isVisible());

        // The right column off: its splitter goes, the left column fills the area.
        QTest::mouseClick(w.ui.cb_dia3->cb(), Qt::LeftButton);
        QTest::mouseClick(w.ui.cb_dia4->cb(), Qt::LeftButton);
        QApplication::processEvents();
        EXPECT_FALSE(w.ui.p_rechts->isVisible());
        EXPECT_FALSE(w.ui.sp_x->isVisible());
        EXPECT_EQ(align_of(w.ui.p_links), alClient);
        EXPECT_EQ(w.ui.p_links->width(), w.ui.fp_maintop->width());

        // Both columns split: the upper diagrams take the right column's share.
        w.ui.cb_dia3->setchecked(true);
        w.ui.cb_dia4->setchecked(true);
        QApplication::processEvents();
        // The two upper diagrams are given different shares, 1/5 and 3/5, so the test can see
        // which one wins.
        w.ui.fr_dia1->resize(w.ui.fr_dia1->width(), w.ui.p_links->height() / 5);
        w.ui.fr_dia3->resize(w.ui.fr_dia3->width(), w.ui.p_rechts->height() * 3 / 5);
        QApplication::processEvents();
        const double right_share = double(w.ui.fr_dia3->height()) / w.ui.p_rechts->height();
        // Unchecking and checking diagram 2 again re-runs the layout without changing the final
        // selection. Afterwards ratio_y holds the right column's share, and both upper diagrams
        // are sized to it, within a pixel of rounding.
        QTest::mouseClick(w.ui.cb_dia2->cb(), Qt::LeftButton); // the selection changes
        QTest::mouseClick(w.ui.cb_dia2->cb(), Qt::LeftButton);
        QApplication::processEvents();
        EXPECT_FLOAT_EQ(ratio_y, float(right_share));
        EXPECT_NEAR(w.ui.fr_dia1->height(), w.ui.p_links->height() * right_share, 1);
        EXPECT_NEAR(w.ui.fr_dia3->height(), w.ui.p_rechts->height() * right_share, 1);

        // Dragging the left splitter makes the right upper diagram as high.
        const QPoint grip = w.ui.sp_y1->rect().center();
        QTest::mousePress(w.ui.sp_y1, Qt::LeftButton, {}, grip);
        QTest::mouseMove(w.ui.sp_y1, grip + QPoint(0, 60));
        QTest::mouseRelease(w.ui.sp_y1, Qt::LeftButton, {}, grip + QPoint(0, 60));
        QApplication::processEvents();
        // After the drag, the left diagram no longer sits at the old share, and the right one has
        // copied its height.
        EXPECT_NE(w.ui.fr_dia1->height(), int(w.ui.p_links->height() * right_share));
        EXPECT_EQ(w.ui.fr_dia3->height(), w.ui.fr_dia1->height());

        // Nothing chosen: an empty white area.
        for (Tmcb *dia : {w.ui.cb_dia1, w.ui.cb_dia2, w.ui.cb_dia3, w.ui.cb_dia4})
            dia->setchecked(false);
        QApplication::processEvents();
        EXPECT_FALSE(w.ui.p_links->isVisible());
        EXPECT_FALSE(w.ui.p_rechts->isVisible());
        EXPECT_FALSE(w.ui.sp_x->isVisible());
        EXPECT_EQ(area->Color(), TColor(0xFFFFFF));
        for (Tmcb *dia : {w.ui.cb_dia1, w.ui.cb_dia2, w.ui.cb_dia3, w.ui.cb_dia4})
            dia->setchecked(true);
    });
}

TEST_F(HandlersTest, AChosenWindowSizeStaysSelectedAfterItsResize)
{
    start([&](Tf_main &w) {
        // rg_size is visible only with is_koenner set. It is set before show_it here, and TearDown
        // clears it again.
        is_koenner = true;
        w.show_it();
        ASSERT_TRUE(w.windowState() & Qt::WindowMaximized); // as a first start leaves it
        choose(w.ui.rg_size, 1);                            // the outer size, frame included
        ASSERT_TRUE(QTest::qWaitFor([&] { return w.frameGeometry().size() == QSize(1366, 768); }));
        // The choice must survive any resize event that arrives after the size has been reached.
        // Only a later, different resize clears it.
        QTest::qWait(50); // any later resize event
        EXPECT_FALSE(w.windowState() & Qt::WindowMaximized);
        EXPECT_EQ(w.ui.rg_size->ItemIndex(), 1);
        w.resize(1000, 700); // any other resize clears the choice
        ASSERT_TRUE(QTest::qWaitFor([&] { return w.size() == QSize(1000, 700); }));
        EXPECT_EQ(w.ui.rg_size->ItemIndex(), -1);
    });
}

TEST_F(HandlersTest, AxisLabels)
{
    start([&](Tf_main &w) {
        TSLAxis &time = w.ui.fr_dia1->Scope()->model().x_axis();
        // 1024 samples of 50 µs make 51.2 ms.
        EXPECT_EQ(time.text_at(1024), "51.2"); // samples of 50 µs in ms
        EXPECT_EQ(time.text_at(0), "0.0");

        TSLAxis &lines = w.ui.fr_spektrum->wscope()->model().y_axis();
        EXPECT_EQ(lines.text_at(144, 100), "144"); // no spectrum yet: the axis's own
        first_spectrum(1024);
        EXPECT_EQ(lines.text_at(0), "-7.81");
        EXPECT_EQ(lines.text_at(144), "-5.00");
        EXPECT_EQ(lines.text_at(656), "5.00");
        EXPECT_EQ(lines.text_at(800), "7.81");
        first_spectrum(224);
        // With 224 lines the spectrum labels no longer apply, and the axis falls back to plain
        // numbers.
        EXPECT_EQ(lines.text_at(10, 10), "10");

        // The frequency course while it fills: seconds as its own labels.
        ::reset_timecourse();
        TSLAxis &course = w.ui.fr_dia3->Scope()->model().x_axis();
        EXPECT_EQ(course.text_at(4, 2), "4");
        // Labels follow the default QLocale, so switching it changes the decimal separator.
        // TearDown restores the system locale.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        EXPECT_EQ(time.text_at(1024), "51,2");
    });
}

TEST_F(HandlersTest, SpectrumAndWaterfallZoomTogether)
{
    start([&](Tf_main &w) {
        first_spectrum(1024);
        TSLScopeModel &spectrum = w.ui.fr_dia2->Scope()->model();
        TSLWaterfallModel &fall = w.ui.fr_spektrum->wscope()->model();
        for (int k = 0; k < 5; ++k)
            fall.add_data(spektrum->waterfall_line());
        int spectrum_offs = 0, fall_offs = 0;
        const auto count = [](TSLAxis &axis, int &n) {
            // The wrapper counts each press and still calls the original handler. The loop below
            // can then check that pressing either axis's zoom-off fires each axis's handler
            // exactly once, with no echo back and forth.
            axis.OnZoomOffClick = [&n, handler = axis.OnZoomOffClick] {
                ++n;
                handler();
            };
        };
        count(spectrum.x_axis(), spectrum_offs);
        count(fall.y_axis(), fall_offs);

        spectrum.x_axis().zoom_to(-5, 5);
        EXPECT_EQ(fall.y_axis().range(), (TSLRange{144, 656}));
        spectrum.x_axis().zoom_to(-20, 1.25); // beyond the waterfall: limited to its lines
        EXPECT_EQ(fall.y_axis().range(), (TSLRange{0, 464}));

        fall.y_axis().zoom_to(144, 400);
        EXPECT_EQ(spectrum.x_axis().range(), (TSLRange{-5, 0}));

        struct Off
        {
            const char *name;
            TSLAxis *axis;
        };
        for (const Off off :
             {Off{"spectrum", &spectrum.x_axis()}, Off{"waterfall", &fall.y_axis()}}) {
            SCOPED_TRACE(off.name);
            spectrum.x_axis().zoom_to(-5, 5);
            spectrum_offs = fall_offs = 0;
            off.axis->zoom_off_click();
            EXPECT_FALSE(spectrum.x_axis().zoomed());
            EXPECT_FALSE(fall.y_axis().zoomed());
            EXPECT_EQ(spectrum_offs, 1);
            EXPECT_EQ(fall_offs, 1);
        }
        EXPECT_FALSE(w.isonzoom);

        // The spectrum's autoscale presses its Y zoom-off: no zoom of the waterfall.
        spectrum.y_axis().zoom_off_click();
        EXPECT_FALSE(fall.y_axis().zoomed());

        // After a 224-line spectrum, the waterfall has no lines matching the spectrum, so zooming
        // the spectrum leaves the waterfall alone.
        first_spectrum(224); // no waterfall lines: no coupling
        spectrum.x_axis().zoom_to(-5, 5);
        EXPECT_FALSE(fall.y_axis().zoomed());
    });
}

TEST_F(HandlersTest, ColoursAndLineWidth)
{
    start([&](Tf_main &w) {
        const double dark1 = w.ui.evp_dark->val1(), dark2 = w.ui.evp_dark->val2();
        const double bright1 = w.ui.evp_bright->val1(), bright2 = w.ui.evp_bright->val2();
        // An index past the known colours must leave both colour pairs as they were.
        w.define_colors(5, 0x123456); // no such colour
        EXPECT_EQ(w.ui.evp_dark->val1(), dark1);
        EXPECT_EQ(w.ui.evp_dark->val2(), dark2);
        EXPECT_EQ(w.ui.evp_bright->val1(), bright1);
        EXPECT_EQ(w.ui.evp_bright->val2(), bright2);

        // With no item selected, every diagram, the waterfall included, gets the white background
        // of the bright scheme.
        w.ui.rg_diacolors->setItemIndex(-1); // no item: the bright scheme
        for (Tfr_diaf *frame : {w.ui.fr_dia1, w.ui.fr_dia2, w.ui.fr_dia3})
            EXPECT_EQ(frame->Scope()->model().look().color, clWhite);
        EXPECT_EQ(w.ui.fr_spektrum->wscope()->model().look().color, clWhite);
        w.ui.rg_diacolors->setItemIndex(0);
        EXPECT_EQ(w.ui.fr_dia2->Scope()->model().look().color, TColor(0x333333));

        type_into(w.ui.ev_linewidth, "3");
        // The line width is static in Tfr_diaf, so one entry reaches every channel of all three
        // diagrams.
        EXPECT_EQ(Tfr_diaf::linewidth, 3);
        for (Tfr_diaf *frame : {w.ui.fr_dia1, w.ui.fr_dia2, w.ui.fr_dia3}) {
            const TSLScopeModel &m = frame->Scope()->model();
            for (int i = 0; i < m.channel_count(); ++i)
                EXPECT_EQ(m.channel(i).line_width(), 3) << frame->objectName().toStdString() << i;
        }
    });
}

TEST_F(HandlersTest, SettingsThatResetPartsOfTheEvaluation)
{
    start([&](Tf_main &w) {
        type_into(w.ui.ev_average, "7");
        // Entering an average length sets the capacity of all three moving windows and empties
        // them.
        for (const o_mw *window : {&mw_fmean, &mw_fmax, &mw_intens}) {
            EXPECT_EQ(window->maxanz, 7);
            EXPECT_EQ(window->aktanz, 0);
        }
        mw_fmean.add(1);
        // Changing the refresh interval also empties the mean window, which was given one value
        // just before.
        type_into(w.ui.ev_refresh_result, "5");
        EXPECT_EQ(mw_fmean.aktanz, 0);

        type_into(w.ui.ev_tcduration, "5");
        EXPECT_EQ(w.ui.fr_dia3->Scope()->model().size_limit(), 98);
        EXPECT_EQ(int(fmax_history.fmax_hist().size()), 98);

        // The gate window is zeroed first, so the checked values can only come from the handler of
        // the gate-width entry.
        gate_win.assign(1024, 0.0f);
        type_into(w.ui.ev_gatewidth, "50");
        EXPECT_NEAR(gate_win[512], 1, 1e-3);
        // A width of 50 keeps the middle half of the 1024 entries, 256 to 768. Index 100 lies
        // outside it and index 400 inside.
        EXPECT_LT(gate_win[100], 0.01); // outside the middle half
        EXPECT_GT(gate_win[400], 0.99);
    });
}

// The four diagrams fed from the demo recording, the spectrum zoomed to ±5 kHz with the
// waterfall following it.
TEST_F(HandlersTest, DiagramAreaOfTheDemoRecording)
{
    start([&](Tf_main &w) {
        lay_out(w, {1600, 900});
        for (Tmcb *dia : {w.ui.cb_dia1, w.ui.cb_dia2, w.ui.cb_dia3, w.ui.cb_dia4})
            dia->setchecked(true);
        w.ui.rg_source->setItemIndex(1);
        w.ui.cb_show_systol_diastole->setChecked(true);
        // simslow is cleared so that the demo blocks arrive without waiting, and the 131 blocks
        // come quickly.
        vrxdata->simslow = false;
        run_until(w, [] { return blocks() >= 11 + 120; });
        TSLScopeModel &spectrum = w.ui.fr_dia2->Scope()->model();
        spectrum.x_axis().zoom_to(-5, 5);
        const TSLAxis &lines = w.ui.fr_spektrum->wscope()->model().y_axis();
        ASSERT_EQ(spektrum->anz(), 1024);
        EXPECT_EQ(lines.range(), (TSLRange{144, 656}));
        EXPECT_EQ(lines.text_at(lines.range().min), "-5.00");
        EXPECT_GT(w.ui.fr_dia3->Scope()->model().channel(0).count(), 100);
        EXPECT_GT(w.ui.fr_spektrum->wscope()->model().column_count(), 100);
        QApplication::processEvents();
        // The grab is saved to the output directory after processEvents has painted the zoomed
        // state.
        EXPECT_TRUE(w.ui.p_mitte->grab().save(
            output_file(MAIN_WINDOW_GRAB_DIR, QStringLiteral("diagram_area.png"))));
    });
}

} // namespace
