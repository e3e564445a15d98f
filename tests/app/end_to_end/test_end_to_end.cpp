// The program end to end, in-process through its own start-up: a session on the emulated flow
// board (diagrams, raw recording, freeze, expert mode, single step), presets through the
// window's buttons, and the demo recording once the board is unplugged. The program folder
// stays in the build tree with the settings, the presets and the recordings the session wrote.
// Before Qt, whose "signals" keyword the sample source uses as a name.
#include "flow_sample_source.h"

#include "board_bus.h"
#include "flowsignal.h"
#include "k_vrxflowdata.h"
#include "message_service.h"
#include "qu_omess.h"
#include "qu_oreg.h"
#include "quvar.h"
#include "test_output.h"
#include "tf_def.h"
#include "tqmeminifile.h"
#include "uf_def.h"
#include "uf_main.h"
#include "uf_tc.h"
#include "vevided_program.h"
#include "vrx_block.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QLocale>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <set>
#include <utility>
#include <vector>

namespace {

BoardBus &bus()
{
    static BoardBus instance;
    return instance;
}

constexpr TColor red = 0x0000FF;
const QString folder = output_file(END_TO_END_DIR, QStringLiteral("program"));

QString in_folder(const QString &name)
{
    return QDir(folder).filePath(name);
}

std::uint64_t blocks()
{
    return vrxdata ? vrxdata->channel[0].blockcount : 0;
}

// Presses Start, then runs the steps one after another from a timer while the measurement
// runs: each is called on every tick until it returns true. After the last, Stop.
void run_steps(Tf_main &w, std::vector<std::function<bool()>> steps)
{
    std::size_t next = 0;
    // A step that never comes true ends the run instead of hanging the test.
    const QDeadlineTimer give_up(std::chrono::minutes(3));
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        if (!w.ui.b_start->Down() || next >= steps.size())
            return;
        if (give_up.hasExpired()) {
            ADD_FAILURE() << "step " << next << " never came true";
            next = steps.size() + 1;
            QTest::mouseClick(w.ui.b_start, Qt::LeftButton);
            return;
        }
        if (steps[next]())
            ++next;
        if (next == steps.size())
            QTest::mouseClick(w.ui.b_start, Qt::LeftButton);
    });
    tick.start(2);
    QTest::mouseClick(w.ui.b_start, Qt::LeftButton); // returns once the run has ended
    EXPECT_EQ(next, steps.size()) << "the run ended early";
    EXPECT_FALSE(measuring);
}

// A step that waits for `count` more blocks than when it was first called.
std::function<bool()> blocks_more(std::uint64_t count)
{
    return [count, until = std::uint64_t(0)]() mutable {
        if (until == 0)
            until = blocks() + count;
        return blocks() >= until;
    };
}

// A check box's own box: the box takes clicks on itself and its caption only.
void click_box(QCheckBox *box)
{
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
}

double shown_number(const Tsv *box)
{
    bool ok = false;
    const double value = QLocale().toDouble(box->l1_text(), &ok);
    EXPECT_TRUE(ok) << box->objectName().toStdString() << ": " << box->l1_text().toStdString();
    return value;
}

// Where the fmax boxes may lie for the generator's envelope fmax(t), which runs from the
// end-diastolic 1000 Hz up to the systolic 3500 Hz once a beat.
//
// A block's fmax is the highest line of the smoothed spectrum above the threshold (20). A
// scatterer is a tone of power 50² / 64; through the Hann window, scaled by 1 / sqrt(sum w²),
// it shows about sqrt(0.67 × 1024 × 39) = 160, far above the threshold, while the noise (4
// counts on I and Q) shows about 6, far below it. So a block's fmax is the fastest scatterer's
// frequency, widened by the window's main lobe (2 lines), the moving average of n taps
// ((n - 1) / 2 lines) and the Savitzky-Golay filter of half-width n (n lines), n =
// ev_fftsmooth; lines lie 20000 / 1024 Hz apart.
// - Above: no scatterer is faster than fmax(t), so a block's fmax is at most the envelope's
//   largest value in the block plus that widening.
// - Below: scatterers move at fractions of fmax(t), equally likely up to 0.7 and fewer up to
//   1; all of the about 64 lie below 0.7 with probability (0.7 / 0.85)^64, about 4e-6. So a
//   block's fmax is at least 0.7 times the envelope's smallest value in (part of) the block.
// Systole, the mean of each beat's largest fmax: the block that holds the peak holds half a
// block beside it, where fmax(t) is at least its smallest within half a block of the peak.
// Diastole, the mean of each beat's smallest fmax: one block lies wholly within the beat's
// last two blocks' time, where fmax(t) is at most its largest there; nowhere is fmax(t)
// below 1000 Hz. Mean of fmax, over the whole beats (at least three in the history) from the
// first segment to the start of the last systolic one, that start included, and possibly a
// stretch below the mean more: at most the envelope's mean over a beat, plus the average
// rise within a block (the envelope's travel over a beat per block of the beat), the
// widening, and the one systolic block more; at least 0.7 × 1000 Hz.
// PI is shown from the same values: (systole - diastole) / mean, to its two decimals and the
// rounding of the three whole-Hz values.
void expect_fmax_values(Tf_main &w, double seconds)
{
    const CardiacCycle cycle(flow_demo_beats_per_minute, flow_demo_systolic_hz,
                             flow_demo_end_diastolic_hz);
    const double block = flow_block_samples / flow_sample_rate; // s
    const double line = flow_sample_rate / flow_block_samples;  // Hz
    const int n = int(w.ui.ev_fftsmooth->value());
    const double widening = (2 + (n - 1) / 2.0 + n) * line;
    const double fastest = 0.7;

    // The envelope's smallest and largest value from `from` to `to`, on a grid of 0.1 ms.
    const double period = cycle.period(), dt = 1e-4;
    const auto range = [&](double from, double to) {
        double low = cycle.fmax(from), high = low;
        for (double t = from; t <= to; t += dt) {
            low = std::min(low, cycle.fmax(t));
            high = std::max(high, cycle.fmax(t));
        }
        return std::pair(low, high);
    };
    double peak = 0, travel = 0;
    for (double t = 0; t < period; t += dt) {
        if (cycle.fmax(t) > cycle.fmax(peak))
            peak = t;
        travel += std::abs(cycle.fmax(t + dt) - cycle.fmax(t));
    }
    const double beat_mean = cycle.fmax_integral(period) / period;
    const double blocks_per_beat = period / block;
    const double beats = 3;

    const double systole = shown_number(w.ui.sv_fsystole);
    const double diastole = shown_number(w.ui.sv_fdiastole);
    const double mean = shown_number(w.ui.sv_fmaxmean);
    EXPECT_GE(systole, fastest * range(peak - block / 2, peak + block / 2).first);
    EXPECT_LE(systole, flow_demo_systolic_hz + widening);
    EXPECT_GE(diastole, fastest * flow_demo_end_diastolic_hz);
    EXPECT_LE(diastole, range(period - 2 * block, period).second + widening);
    EXPECT_GE(mean, fastest * flow_demo_end_diastolic_hz);
    EXPECT_LE(mean, beat_mean + travel / blocks_per_beat + widening +
                        (flow_demo_systolic_hz + widening) / (beats * blocks_per_beat));
    EXPECT_LT(diastole, mean);
    EXPECT_LT(mean, systole);
    ASSERT_GT(mean, 0);
    const double pi = shown_number(w.ui.sv_pulseindex);
    EXPECT_NEAR(pi, (systole - diastole) / mean, 0.005 + (0.5 + 0.5 + 0.5 * pi) / mean);
    // The history holds enough beats for the mean's bound.
    EXPECT_GE(seconds * flow_demo_beats_per_minute / 60 - 2, beats);
}

// The pulse (1/s, one decimal) and RI boxes against the generator's stated flow: the pulse
// within 0.05/s plus half a line of the pulse channel, which pads a course of `seconds` fourfold.
// Then the fmax boxes.
void expect_flow_results(Tf_main &w, double seconds)
{
    const QLocale locale;
    bool ok = false;
    const double pulse = locale.toDouble(w.ui.sv_pulse->l1_text(), &ok);
    ASSERT_TRUE(ok) << w.ui.sv_pulse->l1_text().toStdString();
    EXPECT_NEAR(pulse, flow_demo_beats_per_minute / 60, 0.05 + 0.5 / (4 * seconds));
    const double ri = locale.toDouble(w.ui.sv_resistance->l1_text(), &ok);
    ASSERT_TRUE(ok) << w.ui.sv_resistance->l1_text().toStdString();
    EXPECT_NEAR(ri, flow_demo_ri, 0.05);
    expect_fmax_values(w, seconds);
}

// The lines of a text file without their line ends.
QStringList lines_of(const QString &name)
{
    QFile f(name);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList lines = QString::fromUtf8(f.readAll()).split(QStringLiteral("\r\n"));
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();
    return lines;
}

std::vector<QPointF> points(Tfr_diaf *frame, int channel)
{
    return frame->Scope()->model().channel(channel).snapshot();
}

class EndToEnd : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(BoardBus::preload_active()) << BoardBus::missing_preload_message();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        ASSERT_TRUE(QDir(folder).removeRecursively());
        ASSERT_TRUE(QDir(folder).mkpath(QStringLiteral("data")));
        ASSERT_TRUE(QFile::copy(QStringLiteral(FLOWDEMO_FILE), in_folder("data/flowdemo.vrxraw")));
        auto service = std::make_unique<scripted_message_service>();
        dialogs = service.get();
        omessage_tool::set_dialogs(std::move(service));
        BoardConfig config;
        config.time_scale = 1; // a block every 51.2 ms, as the board sends them
        // A loaded machine may pause the program for longer than the board's four blocks.
        config.queue_blocks = 64;
        index = bus().add_board(config);
        board().set_sample_source(std::make_shared<FlowSampleSource>());
    }

    void TearDown() override
    {
        if (!board().gone())
            bus().unplug(index);
        omessage_tool::set_dialogs(nullptr);
        QLocale::setDefault(QLocale::system());
    }

    BoardModel &board() { return bus().board(index); }

    // The program's start-up; script runs once the main window is up.
    int run_program(const std::function<void(Tf_main &)> &script)
    {
        oreg.fis_init = false;
        oreg.set_program_file(in_folder("vevided_Veltrona_II"));
        QTimer::singleShot(0, qApp, [&script] {
            if (f_main)
                script(*f_main);
            if (f_main && f_main->isVisible()) {
                ADD_FAILURE() << "the session did not end the program";
                f_main->close();
            }
        });
        ProgramOptions options;
        static QTemporaryDir instance_folder;
        options.instance_folder = instance_folder.path();
        return run_vevided(*qApp, options);
    }

    QStringList shown()
    {
        QStringList texts;
        for (const auto &b : dialogs->boxes)
            texts << b.text;
        dialogs->boxes.clear();
        return texts;
    }

    void board_session(Tf_main &w);
    void presets(Tf_main &w);
    void demo_session(Tf_main &w);

    scripted_message_service *dialogs = nullptr;
    std::size_t index = 0;
};

void EndToEnd::board_session(Tf_main &w)
{
    w.setWindowState(Qt::WindowNoState);
    w.setGeometry(20, 20, 1313, 780);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    w.ui.rg_source->setItemIndex(0);
    w.ui.ev_tcduration->setvalue(5);
    for (Tmcb *dia : {w.ui.cb_dia1, w.ui.cb_dia2, w.ui.cb_dia3, w.ui.cb_dia4})
        dia->setchecked(true);

    std::vector<QPointF> frozen_signal, frozen_spectrum;
    std::uint64_t sent_at_freeze = 0;
    int steps_taken = 0;
    std::uint64_t before_step = 0;
    bool one_block_per_step = true;
    QString export_file;
    run_steps(w, {
                     // The course is full and the result boxes refreshed.
                     blocks_more(11 + 100 + 25),
                     [&] {
                         EXPECT_TRUE(w.grab().save(
                             output_file(END_TO_END_DIR, QStringLiteral("main_window.png"))));
                         EXPECT_TRUE(dialogs->boxes.empty());
                         EXPECT_NE(w.ui.p_mitte->Color(), red);
                         expect_flow_results(w, 5);
                         EXPECT_EQ(w.ui.sv_frun->l1_text(), QStringLiteral("0"));
                         // Expert mode from the keyboard, with the special menu hidden.
                         QTest::keyClick(w.ui.ev_average->edit(), Qt::Key_T,
                                         Qt::ControlModifier | Qt::AltModifier);
                         EXPECT_TRUE(is_koenner);
                         w.ui.PC_main->setCurrentWidget(w.ui.ts_para2);
                         QTest::mouseClick(w.ui.b_rawsave, Qt::LeftButton);
                         EXPECT_TRUE(w.ui.b_rawsave->Down());
                         return true;
                     },
                     blocks_more(20),
                     [&] {
                         QTest::mouseClick(w.ui.b_rawsave, Qt::LeftButton);
                         EXPECT_FALSE(w.ui.b_rawsave->Down());
                         // The time-course window and its export.
                         click_box(w.ui.cb_tc);
                         EXPECT_TRUE(f_tc->isVisible());
                         f_tc->ui.ev_intervall->setvalue(1);
                         QTest::mouseClick(f_tc->ui.b_save, Qt::LeftButton);
                         EXPECT_TRUE(f_tc->ui.b_save->Down());
                         return true;
                     },
                     [&] { return lines_of(f_tc->export_file()).size() >= 1 + 4; },
                     [&] {
                         export_file = f_tc->export_file();
                         QTest::mouseClick(f_tc->ui.b_save, Qt::LeftButton);
                         EXPECT_FALSE(f_tc->ui.b_save->Down());
                         click_box(w.ui.cb_tc);
                         EXPECT_FALSE(f_tc->isVisible());
                         // Freeze: the run goes on reading, nothing shown changes.
                         QTest::mouseClick(w.ui.b_freeze, Qt::LeftButton);
                         EXPECT_TRUE(w.ui.b_freeze->Down());
                         frozen_signal = points(w.ui.fr_dia1, 1);
                         frozen_spectrum = points(w.ui.fr_dia2, 1);
                         sent_at_freeze = board().counters().blocks_sent;
                         return true;
                     },
                     [&] { return board().counters().blocks_sent >= sent_at_freeze + 15; },
                     [&] {
                         EXPECT_EQ(points(w.ui.fr_dia1, 1), frozen_signal);
                         EXPECT_EQ(points(w.ui.fr_dia2, 1), frozen_spectrum);
                         QTest::mouseClick(w.ui.b_freeze, Qt::LeftButton);
                         EXPECT_FALSE(w.ui.b_freeze->Down());
                         return true;
                     },
                     [&] { return points(w.ui.fr_dia1, 1) != frozen_signal; },
                     // Single step: one block per click of "continue".
                     [&] {
                         click_box(w.ui.cb_break);
                         EXPECT_TRUE(w.ui.cb_break->isChecked());
                         return true;
                     },
                     [&] {
                         if (!w.ui.b_cont->isEnabled())
                             return false;
                         if (steps_taken > 0)
                             one_block_per_step = one_block_per_step && blocks() == before_step + 1;
                         if (steps_taken == 3) {
                             click_box(w.ui.cb_break);
                             QTest::mouseClick(w.ui.b_cont, Qt::LeftButton);
                             return true;
                         }
                         before_step = blocks();
                         ++steps_taken;
                         QTest::mouseClick(w.ui.b_cont, Qt::LeftButton);
                         return false;
                     },
                     blocks_more(10),
                 });
    EXPECT_EQ(steps_taken, 3);
    EXPECT_TRUE(one_block_per_step);
    EXPECT_FALSE(w.ui.cb_break->isChecked());
    EXPECT_TRUE(dialogs->boxes.empty());

    // The export: its header line, then one line of five tab-terminated columns a second.
    EXPECT_EQ(QFileInfo(export_file).absolutePath(),
              QFileInfo(in_folder("data")).absoluteFilePath());
    const QStringList exported = lines_of(export_file);
    ASSERT_GE(exported.size(), 1 + 4);
    EXPECT_TRUE(exported[0].startsWith(QStringLiteral("time\t"))) << exported[0].toStdString();
    const QLocale locale;
    for (int i = 1; i < exported.size(); ++i) {
        SCOPED_TRACE(exported[i].toStdString());
        const QStringList columns = exported[i].split(QLatin1Char('\t'));
        ASSERT_EQ(columns.size(), 6);
        EXPECT_TRUE(columns[5].isEmpty());
        EXPECT_EQ(columns[0], QString::number(i - 1));
        bool ok = false;
        const double fmaxp = locale.toDouble(columns[3], &ok);
        EXPECT_TRUE(ok);
        EXPECT_GE(fmaxp, 1.0);
        EXPECT_LE(fmaxp, 3.5);
    }

    // The raw recording holds whole blocks.
    const QStringList recordings =
        QDir(in_folder("data")).entryList({QStringLiteral("*.vrxraw")}, QDir::Files);
    ASSERT_EQ(recordings.size(), 2) << recordings.join(' ').toStdString();
    for (const QString &name : recordings) {
        if (name == QLatin1String("flowdemo.vrxraw"))
            continue;
        const qint64 size = QFileInfo(in_folder("data/" + name)).size();
        EXPECT_GT(size, 4 + 15 * qint64(datablock_size));
        EXPECT_EQ((size - 4) % qint64(datablock_size), 0) << size;
    }
}

void EndToEnd::presets(Tf_main &w)
{
    const QString conf = in_folder("conf/");
    w.ui.PC_main->setCurrentWidget(w.ui.ts_params);
    w.ui.ev_average->setvalue(30);
    w.ui.ev_fftsmooth->setvalue(7);
    w.ui.fr_dia1->ui.evp_minmax->setval2(1600);

    dialogs->answer_file(conf + "e2e");
    QTest::mouseClick(w.ui.b_presave, Qt::LeftButton);
    EXPECT_EQ(shown(), QStringList{"Preset save to " + conf + "e2e.ini"});

    w.ui.ev_average->setvalue(60);
    w.ui.ev_fftsmooth->setvalue(12);
    w.ui.fr_dia1->ui.evp_minmax->setval2(800);
    click_box(w.ui.cb_gate);
    w.ui.rg_diacolors->setItemIndex(1);

    dialogs->answer_file(conf + "e2e.ini");
    QTest::mouseClick(w.ui.b_preload, Qt::LeftButton);
    EXPECT_EQ(shown(), QStringList{"Preset load from " + conf + "e2e.ini"});
    EXPECT_EQ(w.ui.ev_average->value(), 30);
    EXPECT_EQ(w.ui.ev_fftsmooth->value(), 7);
    EXPECT_EQ(w.ui.fr_dia1->ui.evp_minmax->val2(), 1600);
    EXPECT_FALSE(w.ui.cb_gate->isChecked());
    EXPECT_EQ(w.ui.rg_diacolors->ItemIndex(), 0);

    dialogs->answer_file(conf + "e2e_again.ini");
    QTest::mouseClick(w.ui.b_presave, Qt::LeftButton);
    EXPECT_EQ(shown(), QStringList{"Preset save to " + conf + "e2e_again.ini"});

    // The two agree but for the window's placement.
    const TQmeminifile first(conf + "e2e.ini"), again(conf + "e2e_again.ini");
    EXPECT_EQ(first.ReadSections(), again.ReadSections());
    const std::set<QString> placement = {"top", "left", "height", "width", "windowstate"};
    for (const QString &section : first.ReadSections()) {
        EXPECT_EQ(first.ReadSection(section), again.ReadSection(section)) << section.toStdString();
        for (const QString &key : first.ReadSection(section)) {
            if (placement.count(key.toLower()))
                continue;
            EXPECT_EQ(first.ReadString(section, key, {}), again.ReadString(section, key, {}))
                << section.toStdString() << "/" << key.toStdString();
        }
    }
}

void EndToEnd::demo_session(Tf_main &w)
{
    bus().unplug(index);
    w.ui.rg_source->setItemIndex(0);
    dialogs->answer(mrYes);
    bool red_area = false;
    run_steps(w, {
                     [&] {
                         if (dialogs->boxes.empty() || !vrxdata->sim)
                             return false;
                         vrxdata->simslow = false;
                         return true;
                     },
                     [&] {
                         red_area = red_area || w.ui.p_mitte->Color() == red;
                         return blocks() >= 11 + 100 + 25;
                     },
                 });
    EXPECT_EQ(shown(), QStringList{"No connection to device.\rSwitch to simulation?"});
    EXPECT_TRUE(red_area);
    EXPECT_EQ(w.ui.rg_source->ItemIndex(), 1);
    expect_flow_results(w, 5);

    dialogs->answer(mrYes);
    QTest::mouseClick(w.MainMenu, Qt::LeftButton, {},
                      w.MainMenu->actionGeometry(w.m_exit).center());
    EXPECT_EQ(shown(), QStringList{"Exit program  now?"});
}

TEST_F(EndToEnd, BoardPresetsAndDemoRecording)
{
    EXPECT_EQ(run_program([&](Tf_main &w) {
                  board_session(w);
                  presets(w);
                  demo_session(w);
              }),
              0);
    EXPECT_EQ(f_main, nullptr);
    EXPECT_TRUE(QFile::exists(output_file(END_TO_END_DIR, QStringLiteral("main_window.png"))));
    EXPECT_TRUE(QFile::exists(in_folder("conf/e2e.ini")));
    EXPECT_TRUE(QFile::exists(in_folder("conf/e2e_again.ini")));
    EXPECT_TRUE(QFile::exists(in_folder("vevided_Veltrona_II.ini")));
    EXPECT_EQ(QDir(in_folder("data")).entryList({QStringLiteral("intens_*.dat")}).size(), 1);
}

} // namespace
