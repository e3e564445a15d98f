// The result display of the main window as the program builds it: blocks whose values the test
// sets are shown through show_values, and what the diagrams, boxes and message line show is
// checked against those values.
#include "main_window_fixture.h"
#include "numformat.h"
#include "tf_def.h"
#include "u_pulse.h"
#include "u_vevided.h"
#include "uf_tc.h"
#include "ufr_spektrum_eval.h"

#include <QLocale>

#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

namespace {

constexpr TColor red = 0x0000FF;
constexpr TColor white = 0xFFFFFF;
constexpr float nan_value = std::numeric_limits<float>::quiet_NaN();

class ResultDisplayTest : public MainWindowTest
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
        MainWindowTest::TearDown();
    }

    // What Start does before the first block, with a spectrum of `lines` lines from a tone
    // at 2.5 kHz, so that the spectrum's vectors are those of a real block.
    static void begin_run(Tf_main &w, int lines = 1024)
    {
        vrxdata->datanz = lines;
        spektrum->reset(lines);
        std::vector<float> i(static_cast<std::size_t>(lines)), q(i.size());
        for (int t = 0; t < lines; ++t) {
            const double phase = 2 * std::numbers::pi * 2.5 * t * tsample / 1000;
            i[std::size_t(t)] = float(500 * std::cos(phase));
            q[std::size_t(t)] = float(500 * std::sin(phase));
        }
        ASSERT_TRUE(spektrum->calc_fft(i, q, 1000, false, SpectrumSettings{}));
        ASSERT_EQ(spektrum->anz(), lines);
        ::reset_timecourse();
        w.ev_averagevaluechanged();
        refresh_count = 0;
    }

    // One block with the given values (kHz and V²/s) through the result display.
    static void show(Tf_main &w, float fmean, float fmax, float intens = 500)
    {
        SpectrumValues &v = spektrum->values;
        v.fmean = fmean;
        v.fmax = fmax;
        v.fmaxp = fmax;
        v.fmaxn = -fmax;
        intensity = intens;
        w.show_values();
    }
};

TEST_F(ResultDisplayTest, BoxesAreRefreshedOnEveryRPlusSecondBlock)
{
    struct Case
    {
        int r;
        std::vector<int> refreshed; // blocks, counted from 1
        int blocks;
    };
    const Case cases[] = {{1, {3, 6, 9}, 10}, {20, {22, 44}, 50}, {1000, {1002}, 1005}};
    start([&](Tf_main &w) {
        w.ui.ev_average->setvalue(1);
        for (const Case &c : cases) {
            SCOPED_TRACE(c.r);
            w.ui.ev_refresh_result->setvalue(c.r);
            begin_run(w);
            std::vector<int> refreshed;
            for (int k = 1; k <= c.blocks; ++k) {
                w.ui.sv_fmean->setl1_text(QString());
                show(w, k / 1000.0f, 2); // sv_fmean shows k Hz when refreshed
                if (w.ui.sv_fmean->l1_text() == QString::number(k))
                    refreshed.push_back(k);
            }
            EXPECT_EQ(refreshed, c.refreshed);
        }
    });
}

TEST_F(ResultDisplayTest, ValuesAreFormattedAsTheBoxesShowThem)
{
    start([&](Tf_main &w) {
        w.ui.ev_average->setvalue(1);
        w.ui.ev_intensity->setvalue(10);
        w.ui.ev_sosliquid->setvalue(1800);
        w.ui.ev_diameter->setvalue(10);
        w.ui.ev_angledoppler->setvalue(60); // after the speeds of sound, which set it
        vrxdata->channel[0].header[header_byte::transmit_frequency] = 2; // 2 MHz
        begin_run(w);
        const auto refresh = [&](float fmean, float fmax, float intens) {
            refresh_count = 1 << 20; // this block refreshes the boxes
            show(w, fmean, fmax, intens);
        };

        refresh(1.0f, 2.5f, 9.96f);
        EXPECT_EQ(w.ui.sv_fmean->l1_text(), "1000");
        EXPECT_EQ(w.ui.sv_fmax->l1_text(), "2500");
        EXPECT_EQ(w.ui.sv_intensity->l1_text(), "10.0");
        EXPECT_EQ(w.ui.sv_intensity->l1_color(), red);
        // 1000 Hz at 60° in 1800 m/s at 2 MHz: 0.9 m/s; through 10 mm: 4.241 l/min.
        EXPECT_EQ(w.ui.sv_speed->l1_text(), "90.0");
        EXPECT_EQ(w.ui.sv_flow->l1_text(), "4.24");
        EXPECT_EQ(w.ui.sv_fratio->l1_text(), "2.50");
        // One value has no deviation; a history of two points no pulse and no RI.
        EXPECT_EQ(w.ui.sv_stdev->l1_text(), "-");
        EXPECT_EQ(w.ui.sv_pulse->l1_text(), "-");
        EXPECT_EQ(w.ui.sv_resistance->l1_text(), "-");
        EXPECT_EQ(w.ui.sv_diameter->l1_text(), "10.00");
        EXPECT_EQ(w.ui.sv_angleincident->l1_text(),
                  format_fixed(w.ui.ev_angleincident->value(), 1, 8));

        refresh(0.5f, 2.0f, 10.04f);
        EXPECT_EQ(w.ui.sv_intensity->l1_text(), "10");
        EXPECT_EQ(w.ui.sv_intensity->l1_color(), clBtnFace);
        EXPECT_EQ(w.ui.sv_fratio->l1_text(), "4.00");

        // 500 and 1500 Hz: mean 1000, sample deviation 707.1 → 70.71 %.
        w.ui.ev_average->setvalue(2); // clears the moving windows
        show(w, 0.5f, 2.0f);
        refresh(1.5f, 2.0f, 50);
        EXPECT_EQ(w.ui.sv_stdev->l1_text(), "70.71");
        EXPECT_EQ(w.ui.sv_fmean->l1_text(), "1000");

        // A mean frequency of 0 leaves these three as they were.
        const QString stdev = w.ui.sv_stdev->l1_text();
        const QString ratio = w.ui.sv_fratio->l1_text();
        const QString pindex = w.ui.sv_pulseindex->l1_text();
        w.ui.ev_average->setvalue(1);
        refresh(0, 2.0f, 50);
        EXPECT_EQ(w.ui.sv_fmean->l1_text(), "0");
        EXPECT_EQ(w.ui.sv_stdev->l1_text(), stdev);
        EXPECT_EQ(w.ui.sv_fratio->l1_text(), ratio);
        EXPECT_EQ(w.ui.sv_pulseindex->l1_text(), pindex);

        // No number is "-".
        refresh(nan_value, 2.0f, nan_value);
        EXPECT_EQ(w.ui.sv_fmean->l1_text(), "-");
        EXPECT_EQ(w.ui.sv_intensity->l1_text(), "-");
        EXPECT_EQ(w.ui.sv_speed->l1_text(), "-");
        EXPECT_EQ(w.ui.sv_fratio->l1_text(), "-");

        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        refresh(1.0f, 2.5f, 9.96f);
        EXPECT_EQ(w.ui.sv_intensity->l1_text(), "10,0");
        EXPECT_EQ(w.ui.sv_fratio->l1_text(), "2,50");
    });
}

TEST_F(ResultDisplayTest, SpecialValuesFollowEveryBlock)
{
    start([&](Tf_main &w) {
        begin_run(w);
        o_channel &ch = vrxdata->channel[0];
        ch.meanI = 2047.96f;
        ch.meanQ = 12.34f;
        ch.lostblocks = 3;
        vrxdata->dmt = 51200;
        show(w, 1, 2);
        EXPECT_EQ(w.ui.sv_meanIQ->l1_text(), "2048.0");
        EXPECT_EQ(w.ui.sv_meanIQ->l2_text(), "12.3");
        EXPECT_EQ(w.ui.sv_frun->l1_text(), "3");
        EXPECT_EQ(w.ui.sv_rtime->l1_text(), "51.20ms");
        EXPECT_EQ(w.ui.sv_rtime->l2_text(), "19.5Hz");
        vrxdata->dmt = 0; // no rate: its text stays
        show(w, 1, 2);
        EXPECT_EQ(w.ui.sv_rtime->l1_text(), "0.00ms");
        EXPECT_EQ(w.ui.sv_rtime->l2_text(), "19.5Hz");
        w.show_fftnoise(3.14159f);
        EXPECT_EQ(w.ui.sv_fftnoise->l1_text(), "3.14");

        // A language with digits of its own: 0-9 and its decimal separator.
        QLocale::setDefault(QLocale(QLocale::Arabic, QLocale::Egypt));
        show(w, 1, 2);
        EXPECT_EQ(w.ui.sv_meanIQ->l1_text(), "2048\u066b0");
        EXPECT_EQ(w.ui.sv_frun->l1_text(), "3");
        w.show_fftnoise(3.14159f);
        EXPECT_EQ(w.ui.sv_fftnoise->l1_text(), "3\u066b14");
    });
}

TEST_F(ResultDisplayTest, CursorsMarkTheBlocksFrequencies)
{
    start([&](Tf_main &w) {
        w.ui.ev_treshfmax->setvalue(33);
        begin_run(w);
        TSLScopeModel &d2 = w.ui.fr_dia2->Scope()->model();
        show(w, 1.25f, 3.5f);
        EXPECT_TRUE(d2.cursor(0).visible());
        EXPECT_EQ(d2.cursor(0).position(), QPointF(1.25, 0));
        EXPECT_EQ(d2.cursor(1).position(), QPointF(3.5, 33));
        EXPECT_FALSE(d2.cursor(2).visible());

        d2.cursor(2).set_visible(true); // both maxima marked apart
        show(w, 1.25f, 3.5f);
        EXPECT_EQ(d2.cursor(1).position(), QPointF(-3.5, 33));
        EXPECT_EQ(d2.cursor(2).position(), QPointF(3.5, 33));

        // A pulsing fmax: the cursors show the history's diastole, systole and mean.
        TSLScopeModel &d3 = w.ui.fr_dia3->Scope()->model();
        w.ui.cb_show_systol_diastole->setChecked(true);
        for (int k = 0; k < 60; ++k)
            show(w, 1, float(2.5 + std::sin(k * 2 * std::numbers::pi / 20)));
        const HistoryValues &h = fmax_history.values;
        ASSERT_LT(h.f_dia, h.f_sys);
        const double marks[] = {h.f_dia, h.f_sys, h.hist_mean};
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            EXPECT_TRUE(d3.cursor(i).visible());
            EXPECT_EQ(d3.cursor(i).position(), QPointF(0, marks[i]));
        }
        w.ui.cb_show_systol_diastole->setChecked(false);
        show(w, 1, 2.5f);
        for (int i = 0; i < 3; ++i)
            EXPECT_FALSE(d3.cursor(i).visible());
        // The course got every block's fmean and fmax, the time-course window all four values.
        EXPECT_EQ(d3.channel(0).points().back().y(), 1);
        EXPECT_NEAR(d3.channel(1).points().back().y(), 2.5, 1e-6);
        ASSERT_TRUE(f_tc);
        const TSLScopeModel &tc = f_tc->ui.fr_dia1->Scope()->model();
        const double values[] = {1, 2.5, -2.5, 500};
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(tc.channel(i).points().back().y(), values[i], 1e-6) << i;
    });
}

TEST_F(ResultDisplayTest, DiagramsGetTheSpectrumAndTheWaterfallItsMiddle)
{
    start([&](Tf_main &w) {
        TSLWaterfallModel &fall = w.ui.fr_spektrum->wscope()->model();
        for (const int lines : {1024, 256, 224}) {
            SCOPED_TRACE(lines);
            begin_run(w, lines);
            const int columns = fall.column_count();
            show(w, 1, 2);
            // The spectrum's vectors hold one entry more than it has lines.
            const TSLChannel &magf = w.ui.fr_dia2->Scope()->model().channel(1);
            ASSERT_EQ(magf.count(), lines);
            EXPECT_FLOAT_EQ(magf.points().front().x(), -10);
            EXPECT_FLOAT_EQ(magf.points().back().x(), 10 - 20.0 / lines);
            EXPECT_EQ(magf.points()[std::size_t(lines / 2)].y(),
                      spektrum->fft_magf()[std::size_t(lines / 2)]);

            if (lines == 224) {
                EXPECT_EQ(fall.column_count(), columns); // no line to show
                continue;
            }
            ASSERT_EQ(fall.line_count(), lines - 224);
            const int last = fall.column_count() - 1;
            const Arrsingle &shown = spektrum->spek_show();
            for (int i = 0; i < lines - 224; ++i)
                ASSERT_EQ(fall.level(last, i), shown[std::size_t(112 + i)]) << i;
        }
    });
}

TEST_F(ResultDisplayTest, AFullCourseSwitchesBothTimeAxesToFollowTheData)
{
    start([&](Tf_main &w) {
        w.ui.ev_tcduration->setvalue(5);
        begin_run(w);
        TSLScopeModel &d3 = w.ui.fr_dia3->Scope()->model();
        const int limit = d3.size_limit();
        ASSERT_EQ(limit, 98); // 5 s of 51.2 ms blocks
        TSLAxis &x = d3.x_axis();
        ASSERT_TRUE(f_tc);
        TSLScopeModel &short_course = f_tc->ui.fr_dia1->Scope()->model();
        for (int k = 0; k < limit; ++k)
            show(w, 1, 2);
        EXPECT_FALSE(x.max_auto());
        EXPECT_FALSE(short_course.x_axis().max_auto());
        EXPECT_EQ(x.text_at(2), "2"); // its own label while it fills
        show(w, 1, 2);
        EXPECT_TRUE(x.max_auto());
        EXPECT_TRUE(short_course.x_axis().max_auto());
        // Five equal parts of the shown range, read as 0 .. the duration.
        const std::vector<double> ticks = x.ticks(10);
        ASSERT_EQ(ticks.size(), 6u);
        EXPECT_EQ(x.text_at(ticks.front()), "0.0");
        EXPECT_EQ(x.text_at(ticks[1]), "1.0");
        EXPECT_EQ(x.text_at(ticks.back()), "5.0");
        for (int k = 0; k < 40; ++k)
            show(w, 1, 2);
        EXPECT_EQ(x.text_at(x.ticks(10).back()), "5.0");

        ::reset_timecourse(); // a new course fills again
        EXPECT_FALSE(x.max_auto());
        EXPECT_EQ(x.tick_intervals(), 0);
    });
}

TEST_F(ResultDisplayTest, StartBeginsANewIntervalOfTheTimeCourseExport)
{
    start([&](Tf_main &w) {
        ASSERT_TRUE(f_tc);
        std::int64_t now = 0;
        f_tc->stopwatch_seconds = [&now] { return now; };
        f_tc->ui.ev_intervall->setvalue(1);
        QTest::mouseClick(f_tc->ui.b_save, Qt::LeftButton);
        ASSERT_TRUE(f_tc->ui.b_save->Down());
        begin_run(w);
        for (int k = 0; k < 5; ++k) // a run stopped within its first interval
            show(w, 4, 6, 900);
        now = 30;
        begin_run(w); // the next Start
        show(w, 1, 2.5, 500);
        now = 31;
        show(w, 1, 2.5, 500);
        const QString file = f_tc->export_file();
        QTest::mouseClick(f_tc->ui.b_save, Qt::LeftButton);
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), "time\tintens\t\r\n0\t500.0\t1.0\t2.5\t-2.5\t\r\n");
    });
}

TEST_F(ResultDisplayTest, ResultPanelsShareTheirWidthAmongShownBoxes)
{
    start([&](Tf_main &w) {
        w.setWindowState(Qt::WindowNoState);
        w.resize(1200, 760);
        w.ui.pc_values->setCurrentWidget(w.ui.ts_puls);
        QApplication::processEvents();
        TFPanel *panel = w.ui.p_result3;
        const int page_width = w.ui.ts_puls->contentsRect().width();
        EXPECT_EQ(panel->width(), page_width);
        const int share = panel->contentsRect().width() / 6 - 4;
        EXPECT_EQ(w.ui.sv_pulse->width(), share);
        EXPECT_EQ(align_of(w.ui.sv_pulseindex), alClient);

        // A hidden box in the middle and the last one hidden: four share, the fourth fills.
        const int hidden_width = w.ui.sv_fsystole->width();
        w.ui.sv_fsystole->hide();
        w.ui.sv_pulseindex->hide();
        w.p_resultResize();
        QApplication::processEvents();
        const int quarter = panel->contentsRect().width() / 4 - 4;
        for (QWidget *box :
             {(QWidget *)w.ui.sv_pulse, (QWidget *)w.ui.sv_fdiastole, (QWidget *)w.ui.sv_fmaxmean})
            EXPECT_EQ(box->width(), quarter) << box->objectName().toStdString();
        EXPECT_EQ(align_of(w.ui.sv_resistance), alClient);
        EXPECT_EQ(w.ui.sv_resistance->x(), w.ui.sv_fmaxmean->geometry().right() + 1);
        EXPECT_GT(w.ui.sv_resistance->width(), quarter);
        EXPECT_EQ(w.ui.sv_fsystole->width(), hidden_width);

        // A long text changes no box.
        std::vector<QRect> before;
        for (QWidget *box : panel->findChildren<Tsv *>(Qt::FindDirectChildrenOnly))
            before.push_back(box->geometry());
        w.ui.sv_fdiastole->setl1_text(QString(60, QLatin1Char('8')));
        QApplication::processEvents();
        std::vector<QRect> after;
        for (QWidget *box : panel->findChildren<Tsv *>(Qt::FindDirectChildrenOnly))
            after.push_back(box->geometry());
        EXPECT_EQ(after, before);

        // All boxes hidden: the panel still fills its page and the boxes keep their widths.
        const int fdiastole = w.ui.sv_fdiastole->width();
        for (Tsv *box : panel->findChildren<Tsv *>(Qt::FindDirectChildrenOnly))
            box->hide();
        w.resize(1000, 760);
        QApplication::processEvents();
        EXPECT_EQ(panel->width(), w.ui.ts_puls->contentsRect().width());
        EXPECT_EQ(w.ui.sv_fdiastole->width(), fdiastole);
    });
}

TEST_F(ResultDisplayTest, MessageLineFollowsTheTable)
{
    struct Call
    {
        int nr;
        bool an;
        QString line; // "" when the line is hidden
        TColor area;
    };
    const QString w1 = QStringLiteral("W1: Data Simulation");
    const QString w2 = QStringLiteral("W2: Low Signal Intensity or too high Fmax treshhold");
    const QString e1 = QStringLiteral("E1: PW timing settings wrong (see LED)");
    const Call calls[] = {
        {1, true, w1, red},
        {2, true, w1 + "\r" + w2, red},
        {10, true, w1 + "\r" + w2 + "\r" + e1, red},
        {1, false, w2 + "\r" + e1, white},
        {19, true, w2 + "\r" + e1 + "\r", white}, // an entry without text
        {20, true, w2 + "\r" + e1 + "\r", white}, // beyond the table: shown again only
        {-1, true, w2 + "\r" + e1 + "\r", white}, // no entry
        {19, false, w2 + "\r" + e1, white},
        {1, true, w1 + "\r" + w2 + "\r" + e1, red},
        {0, true, QString(), white}, // all off, whatever an says
    };
    start([&](Tf_main &w) {
        for (const Call &c : calls) {
            SCOPED_TRACE(testing::Message() << c.nr << " " << c.an);
            w.l_mess(c.nr, c.an);
            const bool shown = !c.line.isEmpty();
            EXPECT_EQ(!w.ui.l_message->isHidden(), shown);
            EXPECT_EQ(!w.ui.b_errorinfo->isHidden(), shown);
            if (shown) {
                EXPECT_EQ(w.ui.l_message->text(), box_text(c.line));
            }
            EXPECT_EQ(w.ui.p_mitte->Color(), c.area);
        }
        // Switching an entry on that is on already redraws nothing.
        w.l_mess(2, true);
        w.ui.l_message->setText(QStringLiteral("untouched"));
        w.l_mess(2, true);
        EXPECT_EQ(w.ui.l_message->text(), QStringLiteral("untouched"));
        w.l_mess(0, false);
    });
}

} // namespace
