/*
 * Tests Tfr_spektrum, the spectrum frame whose check boxes and level pair drive a waterfall. It
 * checks the defaults after layout, init, and the colours given to the waterfall and its axes. It
 * checks how each control reaches the TSLWaterfallModel and how add_line turns into waterfall
 * columns. fill_spectrum_settings must write only its own fields of a settings struct, and the
 * controls must be stored in the frame's section and reach the waterfall again on loading.
 */
#include "frame_host.h"
#include "owner_list.h"
#include "temp_settings.h"
#include "ufr_spektrum.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class SpectrumFrame : public ::testing::Test
{
protected:
    SpectrumFrame() { frame.resize(640, 300); }
    TSLWaterfallModel &waterfall() { return frame.wscope()->model(); }

    Tfr_spektrum frame;
};

// The evaluation's settings as the frame fills them, with a field the frame does not own.
struct EvaluationSettings
{
    // fill_spectrum_settings leaves this field as it is, as the test below checks with 33.
    double ev_treshfmax = 20;
    bool cb_clear = true;
    bool cb_linesadd = false;
    double evp_levels_valmax = 0;
};

} // namespace

TEST_F(SpectrumFrame, LayoutOwnsItsControlsWithTheirDefaults)
{
    QStringList names;
    for (QObject *c : owned_components(&frame))
        names << c->objectName();
    // owned_components lists the frame's components in layout order.
    EXPECT_EQ(names, QStringList({"cp_spek", "evp_levels", "cb_auto", "cb_levels", "cb_gray",
                                  "cb_clear", "cb_linesadd", "wscope"}));
    EXPECT_EQ(frame.ui.cb_clear->text(), "Clear zero");
    EXPECT_FALSE(frame.ui.cb_clear->isChecked());
    EXPECT_EQ(frame.ui.cb_linesadd->text(), "add lines");
    EXPECT_TRUE(frame.ui.cb_linesadd->isChecked());
    EXPECT_EQ(frame.ui.evp_levels->text(), "Min / Max");
    EXPECT_EQ(frame.ui.evp_levels->valmax(), 1000);
    // The waterfall starts as the controls say.
    EXPECT_EQ(waterfall().levels().range(), (TSLRange{0, 1000}));
    EXPECT_FALSE(waterfall().levels().max_auto());
    EXPECT_FALSE(waterfall().gray_scale());
    EXPECT_TRUE(waterfall().levels_visible());
}

TEST_F(SpectrumFrame, InitTitlesTheHeaderHidesTheWaterfallTitleAndFillsTheFrame)
{
    ASSERT_TRUE(frame.ui.cb_clear->font().bold()); // as laid out
    frame.init("Frequency spectrum");
    frame.show();

    EXPECT_EQ(frame.ui.cp_spek->headercaption(), "Frequency spectrum");
    EXPECT_EQ(waterfall().look().title.text, "Frequency spectrum");
    // init sets the waterfall title to the header caption but hides it.
    EXPECT_FALSE(waterfall().look().title.visible);
    for (const Tcb *box :
         {frame.ui.cb_linesadd, frame.ui.cb_auto, frame.ui.cb_levels, frame.ui.cb_clear})
        EXPECT_FALSE(box->font().bold()) << box->objectName().toStdString();
    EXPECT_EQ(align_of(frame.wscope()), alClient);
    // After show, wscope fills the frame below the header: it starts at the header's height, takes
    // the full width and takes the rest of the height.
    EXPECT_EQ(frame.wscope()->geometry(), QRect(0, frame.ui.cp_spek->height(), frame.width(),
                                                frame.height() - frame.ui.cp_spek->height()));
}

TEST_F(SpectrumFrame, ColoursGoToTheWaterfallAndItsAxes)
{
    frame.set_colors(0x333333, 0x666666);
    const TSLPlotLook &look = waterfall().look();
    EXPECT_EQ(look.color, TColor(0x333333));
    EXPECT_EQ(look.title.color, TColor(0x666666));
    EXPECT_EQ(look.hit_label_color, TColor(0x666666));
    EXPECT_EQ(look.zoom_color, TColor(0x666666));
    EXPECT_TRUE(look.hit_point_channel_color);
    // set_colors leaves the trail colours at clGreen.
    EXPECT_EQ(look.trail_color, clGreen);
    EXPECT_EQ(look.trail_font_color, clGreen);
    for (const TSLAxis *axis : {&waterfall().x_axis(), &waterfall().y_axis()}) {
        EXPECT_EQ(axis->look().axis_color, TColor(0x666666));
        EXPECT_EQ(axis->look().number_color, TColor(0x666666));
        EXPECT_EQ(axis->look().label_color, TColor(0x666666));
    }
}

TEST_F(SpectrumFrame, LevelControlsDriveTheWaterfall)
{
    frame.ui.evp_levels->setval1(100);
    frame.ui.evp_levels->setval2(600);
    // The pair's val1 and val2 become the waterfall's level range.
    EXPECT_EQ(waterfall().levels().range(), (TSLRange{100, 600}));

    // One column of 10, 20 and 30 gives the auto levels their minimum and maximum.
    waterfall().add_data(std::vector<float>{10, 20, 30});
    frame.ui.cb_auto->setChecked(true);
    EXPECT_TRUE(waterfall().levels().min_auto());
    EXPECT_TRUE(waterfall().levels().max_auto());
    EXPECT_EQ(waterfall().levels().range(), (TSLRange{10, 30}));
    frame.ui.cb_auto->setChecked(false);
    // Unchecking auto returns to the pair's values, which were kept while auto was on.
    EXPECT_EQ(waterfall().levels().range(), (TSLRange{100, 600}));

    frame.ui.cb_gray->setChecked(true);
    EXPECT_TRUE(waterfall().gray_scale());
    frame.ui.cb_levels->setChecked(false);
    EXPECT_FALSE(waterfall().levels_visible());
    // A hidden level bar leaves an empty rectangle for it.
    EXPECT_TRUE(frame.wscope()->level_bar_rect().isEmpty());
}

TEST_F(SpectrumFrame, FillsOnlyItsOwnFieldsOfTheEvaluationsSettings)
{
    frame.ui.cb_clear->setChecked(true);
    frame.ui.cb_linesadd->setChecked(true);
    frame.ui.evp_levels->setvalmax(800);
    EvaluationSettings s;
    s.cb_clear = false;
    s.ev_treshfmax = 33;
    // evp_levels_valmax takes the pair's valmax, 800, not val2; cb_clear is overwritten from the
    // box, and ev_treshfmax keeps 33.
    frame.fill_spectrum_settings(s);
    EXPECT_TRUE(s.cb_clear);
    EXPECT_TRUE(s.cb_linesadd);
    EXPECT_EQ(s.evp_levels_valmax, 800);
    EXPECT_EQ(s.ev_treshfmax, 33);
}

TEST_F(SpectrumFrame, LinesBecomeTimeColumnsAndEmptyOnesAreSkipped)
{
    // An empty line adds no column.
    frame.add_line({});
    EXPECT_EQ(waterfall().column_count(), 0);
    frame.add_line(std::vector<float>{1, 2, 3, 4});
    frame.add_line(std::vector<float>{5, 6, 7, 8});
    // Each four-value line becomes one column of four lines.
    EXPECT_EQ(waterfall().column_count(), 2);
    EXPECT_EQ(waterfall().line_count(), 4);
    // level(1, 2) is the second column's third value, 7.
    EXPECT_EQ(waterfall().level(1, 2), 7);
}

using SpectrumFrameSettings = TempSettings;

TEST_F(SpectrumFrameSettings, ControlsLiveInTheFramesSectionAndReachTheWaterfallOnLoading)
{
    {
        Tf_host w;
        Tfr_spektrum &f = *w.fr_spektrum;
        f.ui.cp_spek->set_Collapsed(true);
        f.ui.cb_clear->setChecked(true);
        f.ui.cb_linesadd->setChecked(false);
        f.ui.cb_gray->setChecked(true);
        f.ui.cb_levels->setChecked(false);
        f.ui.evp_levels->setval1(50);
        f.ui.evp_levels->setval2(400);
    }
    const TQmeminifile ini = stored();
    // All keys lie in the frame's section, in this order; f_main has no cb_auto_checked, so the
    // diagram frame's box of the same name does not collide.
    EXPECT_EQ(ini.ReadSection("fr_spektrum"),
              QStringList({"cp_spek_collapsed", "evp_levels_1", "evp_levels_2", "evp_levelschecked",
                           "cb_auto_checked", "cb_levels_checked", "cb_gray_checked",
                           "cb_clear_checked", "cb_linesadd_checked"}));
    EXPECT_FALSE(ini.ReadSection("f_main").contains("cb_auto_checked"));

    Tf_host again;
    Tfr_spektrum &f = *again.fr_spektrum;
    EXPECT_TRUE(f.ui.cp_spek->Collapsed());
    EXPECT_TRUE(f.ui.cb_clear->isChecked());
    EXPECT_FALSE(f.ui.cb_linesadd->isChecked());
    // Loaded values reach the model itself, not only the controls.
    TSLWaterfallModel &m = f.wscope()->model();
    EXPECT_TRUE(m.gray_scale());
    EXPECT_FALSE(m.levels_visible());
    EXPECT_EQ(m.levels().range(), (TSLRange{50, 400}));
}
