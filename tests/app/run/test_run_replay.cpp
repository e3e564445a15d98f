// The run without a board: this process has no USB emulation, so the device library finds none
// and every start on "USB" ends in the simulation offer.
#include "flowsignal.h"
#include "run_test_support.h"

#include "u_messages.h"
#include "vrx_block.h"

#include <QFile>
#include <QScopeGuard>
#include <QTimer>
#include <functional>
#include <random>

namespace {

// The replay file the fixture starts from. Its pulse and resistance index are checked against
// flow_demo_beats_per_minute and flow_demo_ri further down.
const QString flowdemo = QStringLiteral(FLOWDEMO_FILE);

// Each test starts from a made data source and the flow demo as the simulation file. rg_source
// stays as RunTest leaves it, so a test that sets no source takes the "USB" path and meets the
// no-device question.
class ReplayRun : public RunTest
{
protected:
    void SetUp() override
    {
        RunTest::SetUp();
        // The source must exist before press_start. The simulation file is set after it so that
        // every test replays the flow demo unless it names another.
        make_source();
        window.settings.sv_simul = flowdemo;
    }
};

} // namespace

TEST_F(ReplayRun, NoBoardAsksToSwitchAndYesReplaysTheRecording)
{
    // One "yes" answers the only question asked. stop_after(30) then ends the replay after thirty
    // shown blocks, so the run does not go on for ever.
    window.answers = {Answer::yes};
    stop_after(30);
    window.press_start();
    // The question joins its two lines with "\r", not "\n". A different separator makes this
    // comparison fail.
    ASSERT_EQ(window.questions, std::vector<QString>{QString::fromLatin1(
                                    "No connection to device.\rSwitch to simulation?")});
    // The answer changes the stored source from 0 to 1, so the next start goes straight to the
    // simulation.
    EXPECT_EQ(window.settings.rg_source, 1);
    EXPECT_TRUE(sim_switched);
    EXPECT_EQ(window.blocks_shown, 30u);
    EXPECT_FALSE(measuring);
    EXPECT_FALSE(window.start);
    EXPECT_EQ(window.start_caption, QStringLiteral("Start"));
    EXPECT_FALSE(window.freeze_enabled);
    EXPECT_TRUE(window.message_line().isEmpty());
    EXPECT_TRUE(window.shown.empty());
}

TEST_F(ReplayRun, CancelGivesUpAndRetryAsksAgain)
{
    // Each "retry" makes the start look for the device again and ask again, so three answers give
    // three questions. Only "cancel" ends it with "Can not start measure", and the source stays 0.
    window.answers = {Answer::retry, Answer::retry, Answer::cancel};
    window.press_start();
    EXPECT_EQ(window.questions.size(), 3u);
    EXPECT_EQ(window.shown, std::vector<QString>{QStringLiteral("Can not start measure")});
    EXPECT_EQ(window.settings.rg_source, 0);
    EXPECT_FALSE(sim_switched);
    EXPECT_FALSE(window.start);
    EXPECT_EQ(window.blocks_shown, 0u);
}

TEST_F(ReplayRun, SimulationStartsWithoutAskingAndShowsW1)
{
    window.settings.rg_source = 1;
    QString line;
    // Reads the message line on every pump. The fifth pump releases Start, so exactly five blocks
    // are shown, and the line holds what the run showed last.
    window.on_pump = [&, count = 0]() mutable {
        line = window.message_line();
        if (++count == 5)
            window.release_start();
    };
    window.press_start();
    EXPECT_TRUE(window.questions.empty());
    EXPECT_TRUE(line.startsWith(QStringLiteral("W1: Data Simulation"))) << line.toStdString();
    EXPECT_EQ(window.blocks_shown, 5u);
}

// "No data from device" is about the board: a replay that falls behind is no lost board.
TEST_F(ReplayRun, ALateBlockOfTheRecordingIsNotToldAsNoData)
{
    window.settings.rg_source = 1;
    std::int64_t now = 0;
    // The run reads time through this hook. Each pump moves it on by two seconds, a lag that would
    // count as a silent board.
    set_run_clock([&now] { return now; });
    // The guard puts the real clock back on every exit from this test, including a failed
    // assertion, so later tests do not run on the frozen value.
    const auto restore_clock = qScopeGuard([] { set_run_clock(nullptr); });
    std::vector<bool> told;
    window.on_pump = [&, count = 0]() mutable {
        // Records, after each block, whether the "No data from device" message is raised. All ten
        // entries must stay false.
        told.push_back(messages[no_data_message - 1].an);
        now += 2000; // the next block comes two seconds after this one
        if (++count == 10)
            window.release_start();
    };
    window.press_start();
    EXPECT_EQ(window.blocks_shown, 10u);
    EXPECT_EQ(told, std::vector<bool>(10, false));
}

TEST_F(ReplayRun, MissingRecordingCanBeReplacedOrEndsTheStart)
{
    window.settings.rg_source = 1;
    // A name in the test folder that is never written, so the start meets a missing file.
    window.settings.sv_simul = dir.filePath(QStringLiteral("gone.vrxraw"));
    // "no" to choosing another file ends the start. The message and the closing "Can not start
    // measure" are checked below.
    window.answers = {Answer::no};
    window.press_start();
    EXPECT_EQ(window.questions.front(),
              QString::fromLatin1("Simulation file does not exist\rSelect an other one?"));
    EXPECT_EQ(window.shown.back(), QStringLiteral("Can not start measure"));

    // A folder is named as one.
    window.settings.sv_simul = dir.path();
    window.questions.clear();
    window.shown.clear();
    window.answers = {Answer::no};
    window.press_start();
    // The folder's path appears in the message as dir.path() gives it, both in the question and in
    // the first line shown.
    const QString folder = "Simulation file " + dir.path() + " is a folder";
    EXPECT_EQ(window.questions, std::vector<QString>{folder + "\rSelect an other one?"});
    EXPECT_EQ(window.shown, (std::vector<QString>{folder, "Can not start measure"}));

    window.questions.clear();
    window.answers = {Answer::yes};
    // Answering "yes" takes this path as the chosen file. It replaces sv_simul, and the run then
    // shows three blocks after a single question.
    window.simulation_file_choice = flowdemo;
    stop_after(3);
    window.press_start();
    EXPECT_EQ(window.questions.size(), 1u);
    EXPECT_EQ(window.settings.sv_simul, flowdemo);
    EXPECT_EQ(window.blocks_shown, 3u);
}

TEST_F(ReplayRun, RecordingThatCannotBeReplayedIsRefusedWithItsReason)
{
    struct Case
    {
        const char *what;
        QByteArray bytes;
        const char *reason;
    };
    // The four-byte size field of an ordinary recording, the same one the writer puts at the start
    // of each file it makes.
    const QByteArray size_field("\x40\x18\x00\x00", 4);
    // Each case breaks the recording in a single way: a size field of 8192 over blocks of that
    // size, a size field with no block, a block one byte short, and a size field cut to two bytes.
    // Each gives its own reason.
    const Case cases[] = {
        {"blocks of 8192 bytes", QByteArray("\x00\x20\x00\x00", 4) + QByteArray(3 * 8192, '\0'),
         "8192"},
        {"only the size field", size_field, "no whole block"},
        {"one byte short of a block", size_field + QByteArray(datablock_size - 1, '\0'),
         "no whole block"},
        {"no size field", QByteArray("\x40\x18", 2), "cannot be read"},
    };
    for (const Case &c : cases) {
        const QString name = dir.filePath(QString::fromLatin1(c.what));
        QFile file(name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.bytes);
        file.close();
        window.shown.clear();
        window.settings.rg_source = 1;
        window.settings.sv_simul = name;
        stop_after(3); // a run that started ends, so that the test fails rather than hangs
        window.press_start();
        // A refused file gives exactly two lines: the reason first, then "Can not start measure".
        // No block is shown, and Start is left released.
        ASSERT_EQ(window.shown.size(), 2u) << c.what;
        EXPECT_TRUE(window.shown[0].contains(QLatin1String(c.reason)))
            << c.what << ": " << window.shown[0].toStdString();
        EXPECT_EQ(window.shown[1], QStringLiteral("Can not start measure"));
        EXPECT_FALSE(window.start) << c.what;
        EXPECT_EQ(window.blocks_shown, 0u) << c.what;
    }
}

TEST_F(ReplayRun, StartDuringARunIsIgnored)
{
    window.settings.rg_source = 1;
    int starts_inside = 0;
    window.on_pump = [&, count = 0]() mutable {
        if (++count == 2) {
            // A second start from inside the running loop must return without a run of its own.
            // The outer run still ends after six blocks.
            start_vevided(); // a second press while the loop runs
            ++starts_inside;
        }
        if (count == 6)
            window.release_start();
    };
    window.press_start();
    EXPECT_EQ(starts_inside, 1);
    EXPECT_EQ(window.blocks_shown, 6u);
}

TEST_F(ReplayRun, SingleStepWaitsForContinueAndEndsWithStart)
{
    window.settings.rg_source = 1;
    // cb_break stops after each block until cont is set. cont_enabled shows when the run waits for
    // it.
    window.settings.cb_break = true;
    int waits = 0;
    window.on_pump = [&]() {
        ++waits;
        // Steps on only on every third wait, and only while a step is awaited. So the run waits
        // several pumps per block before continuing.
        if (window.cont_enabled && waits % 3 == 0)
            window.cont = true; // the user steps on
        // Start is released while the run waits for the fourth step. The run must end there, with
        // Continue disabled and no measurement going.
        if (window.blocks_shown == 4)
            window.release_start(); // released while waiting for the next step
    };
    window.press_start();
    EXPECT_EQ(window.blocks_shown, 4u);
    EXPECT_FALSE(window.cont_enabled);
    EXPECT_FALSE(measuring);
}

TEST_F(ReplayRun, FreeMeansFollowTheSignalOnlyWhenItIsWeak)
{
    window.settings.rg_source = 1;
    // With free means, ev_imean and ev_qmean may be moved by the run. Whether they are depends on
    // the signal's intensity against ev_intensity.
    window.settings.cb_fixmean = false;
    window.settings.spectrum.ev_intensity = 1000; // above the demo's intensity
    stop_after(4);
    window.press_start();
    EXPECT_NE(window.settings.ev_imean, 2048);
    EXPECT_NEAR(window.settings.ev_imean, 2048 + 100, 30);
    EXPECT_NEAR(window.settings.ev_qmean, 2048 - 80, 30);

    window.settings.ev_imean = window.settings.ev_qmean = 2048;
    // A threshold of 1 is below the demo's intensity, so the same four blocks leave both means at
    // 2048.
    window.settings.spectrum.ev_intensity = 1;
    stop_after(4);
    window.press_start();
    EXPECT_EQ(window.settings.ev_imean, 2048);
    EXPECT_EQ(window.settings.ev_qmean, 2048);
}

TEST_F(ReplayRun, FrozenRunReadsButShowsNothing)
{
    window.settings.rg_source = 1;
    window.on_pump = [&, count = 0]() mutable {
        ++count;
        // Freeze is set on pumps 3 to 7, five of the ten. Blocks are still read then but not
        // shown, so ten pumps show five blocks.
        window.freeze = count >= 3 && count < 8;
        if (count == 10)
            window.release_start();
    };
    window.press_start();
    EXPECT_EQ(vrxdata->channel[0].blockcount, 11u + 10u);
    EXPECT_EQ(window.blocks_shown, 10u - 5u);
}

TEST_F(ReplayRun, FlowDemoGivesPulseAndResistanceIndex)
{
    window.settings.rg_source = 1;
    window.settings.ev_tcduration = 10; // 195 points
    std::vector<float> ris;
    // Runs after values are computed for a shown block. Resistance indices are collected only past
    // block 200, once the 195-point window has filled, and Start is released at 380.
    window.on_values = [&]() {
        if (window.blocks_shown > 200)
            ris.push_back(window.ri);
        if (window.blocks_shown == 380)
            window.release_start();
    };
    window.press_start();
    ASSERT_EQ(window.blocks_shown, 380u);
    // pulse is compared after multiplying by 60 against the demo's beats per minute, with a
    // tolerance of 1.5.
    EXPECT_NEAR(window.pulse * 60, flow_demo_beats_per_minute, 1.5) << window.pulse;
    ASSERT_FALSE(ris.empty());
    for (const float ri : ris)
        ASSERT_NEAR(ri, flow_demo_ri, 0.03);
}

TEST_F(ReplayRun, ClosingTheWindowEndsTheLoop)
{
    window.settings.rg_source = 1;
    window.on_pump = [&, count = 0]() mutable {
        // Setting is_closing on the third pump ends the loop as a Stop would. Three blocks are
        // shown, and freeze is disabled again.
        if (++count == 3)
            window.is_closing = true;
    };
    window.press_start();
    EXPECT_EQ(window.blocks_shown, 3u);
    EXPECT_FALSE(measuring);
    EXPECT_FALSE(window.freeze_enabled);
}

TEST_F(ReplayRun, EveryDataFactorRuns)
{
    window.settings.rg_source = 1;
    // Runs four blocks for each data factor with gating on. The gate window and the magnitudes
    // after it must both be datanz long, the window length that factor gives.
    for (const double fak : {-4.0, -2.0, 2.0, 4.0}) {
        window.settings.ev_datafak = fak;
        window.settings.cb_gate = true;
        window.blocks_shown = 0;
        stop_after(4);
        window.press_start();
        EXPECT_EQ(window.blocks_shown, 4u) << fak;
        EXPECT_EQ(gate_win.size(), std::size_t(vrxdata->datanz)) << fak;
        EXPECT_EQ(mag_after.size(), std::size_t(vrxdata->datanz)) << fak;
    }
}

TEST_F(ReplayRun, BlocksThatCannotBeShownAreToldWhy)
{
    // Blocks of the synthetic flow with their timing state and mode bytes set, or nothing but
    // random bytes under the size field.
    struct Case
    {
        const char *what;
        // Fills the vector with the block for index n. It may resize it, as the random case does.
        std::function<void(std::uint32_t, std::vector<char> &)> block;
        const char *line; // the warning and error line, after W1
        bool some_shown;
    };
    const FlowSignal signal;
    // Builds block n of the synthetic flow, then overwrites the timing state and the transceiver
    // mode bytes of its header with the case's values.
    const auto flow = [&signal](int timing, int mode) {
        return [&signal, timing, mode](std::uint32_t n, std::vector<char> &block) {
            const FlowBlock b = signal.block(n);
            block.assign(b.begin(), b.end());
            block[header_byte::timing_state] = char(timing);
            block[header_byte::transceiver_mode] = char(mode);
        };
    };
    // A fixed seed gives the same random blocks on every run.
    std::mt19937 random(22);
    // Timing state 200 or mode 5 hides every block in PW. A timing error in PW gives E1 instead.
    // In CW, and with a green timing state, some blocks are still shown and no line follows W1.
    const Case cases[] = {
        {"timing state 200", flow(200, 0),
         "W3: Blocks not shown: unknown timing state or PW/CW mode", false},
        {"mode 5 and timing error 1", flow(1, 5),
         "W3: Blocks not shown: unknown timing state or PW/CW mode", false},
        {"random bytes",
         [&random](std::uint32_t, std::vector<char> &block) {
             block.resize(datablock_size);
             for (char &byte : block)
                 byte = char(random());
         },
         "W3: Blocks not shown: unknown timing state or PW/CW mode", false},
        {"timing error 1 in PW", flow(1, 0), "E1: PW timing settings wrong (see LED)", false},
        {"timing state 200 in CW", flow(200, 1), "", true},
        {"mode 5 and timing green", flow(0, 5), "", true},
    };
    for (const Case &c : cases) {
        const QString name = dir.filePath(QString::fromLatin1(c.what));
        QFile file(name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Each file is the size field followed by 40 blocks. That is more than the 20 pumps read,
        // so no case reaches the wrap of the replay.
        file.write(QByteArray("\x40\x18\x00\x00", 4));
        std::vector<char> block;
        for (std::uint32_t n = 0; n < 40; ++n) {
            c.block(n, block);
            file.write(block.data(), qint64(block.size()));
        }
        file.close();
        window.blocks_shown = 0;
        window.settings.rg_source = 1;
        window.settings.sv_simul = name;
        QStringList lines;
        window.on_pump = [&, count = 0]() mutable {
            lines << window.message_line();
            if (++count == 20)
                window.release_start();
        };
        window.press_start();
        // W1 alone when the case expects no further line. Otherwise W1, then "\r" and that line.
        const QString expected =
            QStringLiteral("W1: Data Simulation") +
            (*c.line ? QStringLiteral("\r") + QString::fromLatin1(c.line) : QString());
        // The line as the first evaluated block left it, and as the last one did.
        ASSERT_EQ(lines.size(), 20) << c.what;
        EXPECT_EQ(lines[1], expected) << c.what;
        EXPECT_EQ(lines.back(), expected) << c.what;
        EXPECT_EQ(window.blocks_shown > 0, c.some_shown) << c.what;
    }
}

TEST_F(ReplayRun, WindowEventsAreHandledWhileTheReplayWaitsForItsNextBlock)
{
    vrxdata->simslow = true; // one block per 50 ms
    window.settings.rg_source = 1;
    std::vector<std::uint64_t> shown_at, handled_at;
    // The timers are bound to this object. Any still pending when the test ends are dropped along
    // with it.
    QObject context;
    // An event due 10 ms after each shown block, well before the next is due.
    window.on_values = [&] {
        shown_at.push_back(vrxdata->channel[0].blockcount);
        // blockcount when the timer fires must equal the count when it was set. That is, each
        // event runs before the next block is read.
        QTimer::singleShot(10, &context, [&] {
            handled_at.push_back(vrxdata->channel[0].blockcount);
            if (handled_at.size() == 10)
                window.release_start(); // Stop while the run waits
        });
    };
    window.press_start();
    ASSERT_GE(shown_at.size(), 10u);
    // The ten handled counts equal the first ten shown counts, so every event ran in the wait
    // between its block and the next.
    EXPECT_EQ(handled_at, std::vector<std::uint64_t>(shown_at.begin(), shown_at.begin() + 10));
    EXPECT_EQ(shown_at.size(), 10u);
    EXPECT_EQ(vrxdata->channel[0].blockcount, shown_at[9]); // nothing read after Stop
    EXPECT_FALSE(measuring);
}
