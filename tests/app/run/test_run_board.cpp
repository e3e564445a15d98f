// The whole run against an emulated board streaming the synthetic flow, through the real
// device library and libusb.
#include "board_bus.h"
#include "flow_sample_source.h"
#include "run_test_support.h"
#include "u_messages.h"

#include <QFile>

#include <algorithm>
#include <functional>
#include <optional>
#include <vector>

namespace {

// A function-local static, built on first use and shared by all tests in the process; each test
// adds its own board and unplugs it again.
BoardBus &bus()
{
    static BoardBus instance;
    return instance;
}

// The board's first block counter; the recording check subtracts it so that block numbers start at
// 0.
constexpr std::uint32_t first_counter = 5000;

class BoardRun : public RunTest
{
protected:
    void SetUp() override
    {
        // The emulated bus works only with its preload active, so without it the test stops here
        // with the message that says why.
        ASSERT_TRUE(BoardBus::preload_active()) << BoardBus::missing_preload_message();
        RunTest::SetUp();
    }

    void plug(const BoardFaults &faults = {}, bool flow = true, std::uint8_t timing_state = 0)
    {
        BoardConfig config;
        config.time_scale = 0.2; // a block every 10 ms
        config.first_block_counter = first_counter;
        config.settings.timing_state = timing_state;
        // The board is added before make_source, because the data source scans for boards when it
        // is made.
        index = bus().add_board(config);
        // Without the flow source the board keeps its own samples, which the timing test calls its
        // test pattern.
        if (flow)
            board().set_sample_source(std::make_shared<FlowSampleSource>());
        board().set_faults(faults);
        plugged = true;
        make_source();
    }

    void TearDown() override
    {
        RunTest::TearDown();
        // A board that is already gone, unplugged by the test or by an unplug_at_block fault, is
        // not unplugged a second time.
        if (plugged && !board().gone())
            bus().unplug(index);
    }

    BoardModel &board() { return bus().board(index); }

    // The recording holds, in order and byte for byte, `blocks` blocks of the board.
    void expect_board_blocks_recorded(const QString &name, std::uint64_t blocks)
    {
        QFile file(name);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        const QByteArray bytes = file.readAll();
        // A 4-byte header followed by whole blocks only; 14 blocks, for example, give 4 + 14 *
        // datablock_size bytes.
        ASSERT_EQ(bytes.size(), qsizetype(4 + blocks * datablock_size));
        EXPECT_EQ(bytes.left(4), QByteArray("\x40\x18\x00\x00", 4));
        std::uint64_t last = 0;
        for (std::uint64_t k = 0; k < blocks; ++k) {
            const auto *block =
                reinterpret_cast<const std::uint8_t *>(bytes.constData()) + 4 + k * datablock_size;
            BlockHeader header;
            std::copy_n(block, blockheader_size, header.begin());
            // Counters must rise strictly, so a block may be skipped but never repeated or
            // recorded out of order; each block must equal, byte for byte, what the board composes
            // for its number.
            const std::uint64_t n = block_counter(header) - first_counter;
            if (k > 0) {
                ASSERT_GT(n, last) << "block " << k;
            }
            last = n;
            const auto expected = board().compose_block(n);
            ASSERT_TRUE(std::equal(expected.begin(), expected.end(), block)) << "block " << k;
        }
    }

    std::size_t index = 0;
    bool plugged = false;
};

} // namespace

TEST_F(BoardRun, StartPrimesEvaluatesAndRecordsEveryCompleteBlock)
{
    plug();
    window.settings.b_rawsave = true;
    window.settings.cb_audio = true;
    std::uint64_t sent = 0;
    bool sound = false;
    window.on_pump = [&, count = 0]() mutable {
        // Read on every pump, so the value kept is the board's state during the run rather than
        // after it has stopped.
        sound = board().sound_on();
        if (++count == 40) {
            // Taken at the last pump, just before release; the recording must then hold exactly
            // this many blocks.
            sent = board().counters().blocks_sent;
            window.release_start();
        }
    };
    window.press_start();
    EXPECT_TRUE(window.questions.empty());
    EXPECT_TRUE(sound);
    EXPECT_EQ(window.blocks_shown, 40u);
    EXPECT_EQ(vrxdata->channel[0].blockcount, 51u);
    EXPECT_FALSE(board().streaming());
    EXPECT_TRUE(window.message_line().isEmpty());
    EXPECT_GT(spektrum->values.fmean, 0.0f); // forward flow only
    EXPECT_LT(spektrum->values.fmax, 5.0f);
    expect_board_blocks_recorded(vrxdata->channel[0].fraw->fileName(), sent);
}

TEST_F(BoardRun, EachRunGetsARecordingOfItsOwn)
{
    plug();
    window.settings.b_rawsave = true;
    // Two runs of three pumps each must write two separate files, each holding 14 blocks.
    stop_after(3);
    window.press_start();
    const QString first = vrxdata->channel[0].fraw->fileName();
    stop_after(3);
    window.press_start();
    const QString second = vrxdata->channel[0].fraw->fileName();
    EXPECT_NE(first, second);
    EXPECT_EQ(QFileInfo(first).size(), 4 + 14 * datablock_size);
    EXPECT_EQ(QFileInfo(second).size(), 4 + 14 * datablock_size);
}

TEST_F(BoardRun, UnplugMidRunKeepsTheLoopAndTheRecording)
{
    plug();
    window.settings.b_rawsave = true;
    std::uint64_t sent = 0;
    int pumps_after = 0;
    window.on_pump = [&, count = 0]() mutable {
        ++count;
        // The blocks sent are noted before the unplug at pump 15; five more pumps then show that
        // the loop goes on without the board, while blocks_shown stays at 15.
        if (count == 15) {
            sent = board().counters().blocks_sent;
            bus().unplug(index);
        } else if (count > 15 && ++pumps_after == 5) {
            window.release_start();
        }
    };
    window.press_start();
    EXPECT_EQ(pumps_after, 5);
    EXPECT_EQ(window.blocks_shown, 15u);
    EXPECT_FALSE(measuring);
    expect_board_blocks_recorded(vrxdata->channel[0].fraw->fileName(), sent);
}

// The run's clock moves only when the test says so: by silent_step(n) ms in the n-th pass
// that got no block. For each pass the test keeps whether a block came and whether the line
// then told of no data (seen at the next pump).
class SilentBoardRun : public BoardRun
{
protected:
    void SetUp() override
    {
        BoardRun::SetUp();
        // The run reads its time from now, which only run() moves; TearDown removes the clock
        // before the base class takes the run down.
        set_run_clock([this] { return now; });
    }
    void TearDown() override
    {
        set_run_clock(nullptr);
        BoardRun::TearDown();
    }

    struct Pass
    {
        bool block_came;
        bool told;
    };

    // Pumps go on until `until` holds for the passes so far; a run that never gets there ends
    // after max_passes and fails, instead of hanging.
    void run(const std::function<std::int64_t(int)> &silent_step,
             const std::function<bool()> &until)
    {
        constexpr std::size_t max_passes = 3000; // half a minute of blocks
        // Each pump stores the previous pass, since the no-data flag for a pass can only be seen
        // at the next pump; on the first pump there is nothing to store yet.
        window.on_pump = [&, last = std::uint64_t(0), silent = 0,
                          previous = std::optional<bool>()]() mutable {
            if (previous)
                passes.push_back({*previous, messages[no_data_message - 1].an});
            const std::uint64_t count = vrxdata->channel[0].blockcount;
            previous = count != last;
            last = count;
            // The clock moves only in passes without a new block, and silent numbers those passes
            // from 1.
            if (!*previous)
                now += silent_step(++silent);
            // Releasing after max_passes ends a run that never reaches `until`, and the check
            // below then fails.
            if (until() || passes.size() >= max_passes)
                window.release_start();
        };
        window.press_start();
        EXPECT_TRUE(until()) << "gave up after " << passes.size() << " passes";
    }

    // Returns, in order, the told flags of the passes that did or did not get a block.
    std::vector<bool> told(bool block_came) const
    {
        std::vector<bool> result;
        for (const Pass &p : passes)
            if (p.block_came == block_came)
                result.push_back(p.told);
        return result;
    }

    std::int64_t now = 0;
    std::vector<Pass> passes;
};

TEST_F(SilentBoardRun, ABoardLostMidRunIsToldAfterASecondWithoutBlocks)
{
    BoardFaults faults;
    faults.unplug_at_block = 30;
    plug(faults);
    window.settings.b_rawsave = true;
    // The first silent pass moves the clock 999 ms and each later one 1 ms, so silence lasts 999,
    // 1000 and 1001 ms: told only from one second on.
    run([](int silent) { return silent == 1 ? 999 : 1; }, [&] { return told(false).size() == 3; });
    EXPECT_EQ(told(false), std::vector<bool>({false, true, true})); // at 999, 1000 and 1001 ms
    ASSERT_FALSE(told(true).empty());
    // No pass that got a block may show the message.
    EXPECT_EQ(told(true), std::vector<bool>(told(true).size(), false));
    EXPECT_EQ(window.message_line(), QString()); // the run's end clears the line
    EXPECT_EQ(messages[no_data_message - 1].txt, QStringLiteral("E4: No data from device"));
    // Losing the board brings up no dialog; the recording still holds exactly the blocks the
    // channel counted.
    EXPECT_TRUE(window.shown.empty());
    expect_board_blocks_recorded(vrxdata->channel[0].fraw->fileName(),
                                 vrxdata->channel[0].blockcount);
}

TEST_F(SilentBoardRun, TheMessageGoesWhenBlocksComeAgain)
{
    BoardFaults faults;
    faults.paused_block = 25; // the board holds the rest of this block back for a while
    faults.pause_duration = std::chrono::milliseconds(1500);
    plug(faults);
    const auto after_silence = [this] {
        const auto first_silent =
            std::find_if(passes.begin(), passes.end(), [](const Pass &p) { return !p.block_came; });
        return std::vector<Pass>(first_silent, passes.end());
    };
    // Each silent pass moves the clock a whole second, so the first silent pass already tells.
    run([](int) { return 1000; },
        [&] { return told(false).size() >= 1 && told(true).size() >= 30; });
    const std::vector<Pass> later = after_silence();
    ASSERT_FALSE(later.empty());
    EXPECT_TRUE(later.front().told); // a second without a block
    const auto again =
        std::find_if(later.begin(), later.end(), [](const Pass &p) { return p.block_came; });
    ASSERT_NE(again, later.end());
    // A pass that got a block clears the line; one that got none moved the clock by a second
    // and may tell again, as a board that slows down under load does.
    for (auto p = again; p != later.end(); ++p) {
        if (p->block_came) {
            EXPECT_FALSE(p->told) << "pass " << (p - later.begin());
        }
    }
}

TEST_F(BoardRun, BoardThatWillNotConnectLeadsToTheSimulationOffer)
{
    BoardFaults faults;
    faults.refuse_connect = true;
    plug(faults);
    // The simulation file points at the demo recording, so that after the switch the simulation
    // has data to run on.
    window.settings.sv_simul = QStringLiteral(FLOWDEMO_FILE);

    // Retry asks the same question again and cancel ends with the start refused; a later yes
    // switches rg_source to 1 and runs five pumps on the simulation while the board's sound stays
    // off.
    window.answers = {Answer::retry, Answer::cancel};
    window.press_start();
    EXPECT_EQ(window.questions,
              std::vector<QString>(
                  2, QString::fromLatin1("No connection to device.\rSwitch to simulation?")));
    EXPECT_EQ(window.shown.back(), QStringLiteral("Can not start measure"));

    window.questions.clear();
    window.answers = {Answer::yes};
    stop_after(5);
    window.press_start();
    EXPECT_EQ(window.questions.size(), 1u);
    EXPECT_EQ(window.settings.rg_source, 1);
    EXPECT_EQ(window.blocks_shown, 5u);
    EXPECT_FALSE(board().sound_on());
}

TEST_F(BoardRun, TimingErrorHidesTheResultsButBlocksAreStillRecorded)
{
    plug({}, false, 1); // the test pattern, with the board's timing LED on error 1
    window.settings.b_rawsave = true;
    std::uint64_t sent = 0;
    QString line;
    window.on_pump = [&, count = 0]() mutable {
        line = window.message_line();
        if (++count == 12) {
            sent = board().counters().blocks_sent;
            window.release_start();
        }
    };
    window.press_start();
    // The LED shows the board's timing state; no block is shown, yet 23 are counted and every sent
    // block is recorded.
    EXPECT_EQ(window.rg_LED(), 1);
    EXPECT_EQ(line, QStringLiteral("E1: PW timing settings wrong (see LED)"));
    EXPECT_EQ(window.blocks_shown, 0u);
    EXPECT_EQ(vrxdata->channel[0].blockcount, 23u);
    expect_board_blocks_recorded(vrxdata->channel[0].fraw->fileName(), sent);
}

TEST_F(BoardRun, RecordingThatCannotBeWrittenIsToldInTheMessageLineAndTheRunGoesOn)
{
    plug();
    QFile blocker(dir.filePath(QStringLiteral("plainfile")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // Creating the recording fails here, yet the run goes on for all 15 pumps with no dialog, only
    // E3 in the message line.
    vrxdata->data_folder = blocker.fileName(); // a file where the data folder should be
    window.settings.b_rawsave = true;
    QString line;
    window.on_pump = [&, count = 0]() mutable {
        line = window.message_line();
        if (++count == 15)
            window.release_start();
    };
    window.press_start();
    EXPECT_EQ(window.blocks_shown, 15u);
    EXPECT_TRUE(window.shown.empty());
    EXPECT_TRUE(line.startsWith(QLatin1String("E3: Cannot create recording ")))
        << line.toStdString();
    EXPECT_TRUE(line.contains(QLatin1String("plainfile"))) << line.toStdString();
}
