// The data source against an emulated board, through the real device library and libusb.
#include "board_bus.h"
#include "k_vrxflowdata.h"
#include "source_test_support.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A function-local static, so every test in this file shares one bus; each test adds its own board
// and unplugs it again in TearDown.
BoardBus &bus()
{
    static BoardBus instance;
    return instance;
}

class BoardSourceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Without the preload the test stops here with the bus's explanation, before any board is
        // added.
        ASSERT_TRUE(BoardBus::preload_active()) << BoardBus::missing_preload_message();
        BoardConfig config;
        config.time_scale = 0.2; // a block every 10 ms
        config.queue_blocks = 64;
        // expect_recording_of_board_blocks subtracts this counter from each recorded header to
        // find the board's block number, e.g. counter 1003 gives compose_block(3).
        config.first_block_counter = 1000;
        // The index names this test's board for board() and for the unplug in TearDown.
        index = bus().add_board(config);
        vrx = std::make_unique<Tvrxdata>();
        // The data folder lies inside the temporary directory, so recordings go away with it.
        vrx->data_folder = dir.filePath(QStringLiteral("data"));
        vrx->reset(1);
    }

    void TearDown() override
    {
        // The data source is destroyed before its board leaves the bus.
        vrx.reset();
        // Tests that unplug the board themselves leave it gone, and it is not unplugged a second
        // time.
        if (!board().gone())
            bus().unplug(index);
    }

    BoardModel &board() { return bus().board(index); }

    // Every block of the recording equals the board's block of the same counter, and there
    // are as many as expected.
    void expect_recording_of_board_blocks(std::uint64_t blocks)
    {
        const QByteArray bytes = file_bytes(vrx->channel[0].fraw->fileName());
        // The recording is a four-byte prefix and then whole blocks only, e.g. 15 reads give 4 +
        // 15 × datablock_size bytes.
        ASSERT_EQ(bytes.size(), qsizetype(4 + blocks * datablock_size));
        EXPECT_EQ(bytes.left(4), QByteArray("\x40\x18\x00\x00", 4));
        for (std::uint64_t k = 0; k < blocks; ++k) {
            const auto *block =
                reinterpret_cast<const std::uint8_t *>(bytes.constData()) + 4 + k * datablock_size;
            BlockHeader header;
            std::copy_n(block, blockheader_size, header.begin());
            // The block number comes from each recorded header, so the comparison does not assume
            // the recording begins at the board's first block.
            const std::uint64_t n = block_counter(header) - 1000;
            const auto expected = board().compose_block(n);
            // The assertion stops at the first block that differs and names its position k in the
            // recording.
            ASSERT_TRUE(std::equal(expected.begin(), expected.end(), block)) << "block " << k;
        }
    }

    QTemporaryDir dir;
    std::size_t index = 0;
    std::unique_ptr<Tvrxdata> vrx;
};

} // namespace

TEST_F(BoardSourceTest, OpensConnectsAndReadsTheBoardsTexts)
{
    // reset(1) already gives the channel a handle before open is called.
    ASSERT_NE(vrx->channel[0].handle, 0u);
    ASSERT_TRUE(vrx->open(0));
    // sim false means open found the emulated board and did not switch to simulation.
    EXPECT_FALSE(vrx->sim);
    EXPECT_EQ(vrx->channel[0].serial, QStringLiteral("SN000001"));
    EXPECT_TRUE(vrx->channel[0].firmware.contains(QLatin1String("1.2")));
    EXPECT_FALSE(vrx->channel[0].libversion.isEmpty());
    vrx->audio(0, true);
    EXPECT_TRUE(board().sound_on());
    vrx->audio(0, false);
    EXPECT_FALSE(board().sound_on());
}

TEST_F(BoardSourceTest, RecordsExactlyTheCompleteBlocksItReads)
{
    ASSERT_TRUE(vrx->open(0));
    ASSERT_TRUE(vrx->start_data(0));
    // Recording is switched on only after streaming has started.
    vrx->channel[0].rawsave = true;
    for (int i = 0; i < 15; ++i)
        ASSERT_TRUE(vrx->getdata(0)) << vrx->last_error.toStdString();
    EXPECT_EQ(vrx->channel[0].lostblocks, 0u);
    vrx->stop_data(0);
    EXPECT_FALSE(board().streaming());
    expect_recording_of_board_blocks(15);
}

TEST_F(BoardSourceTest, AfterAnIncompleteBlockTheNextBlockStartsAtABoundary)
{
    BoardFaults faults;
    // The fault makes one block arrive incomplete; the loop then allows at most two failed reads.
    faults.partial_block = 4;
    board().set_faults(faults);
    ASSERT_TRUE(vrx->open(0));
    ASSERT_TRUE(vrx->start_data(0));
    vrx->channel[0].rawsave = true;
    int complete = 0, failed = 0;
    while (complete < 10) {
        if (vrx->getdata(0)) {
            ++complete;
        } else {
            ASSERT_LT(++failed, 3) << vrx->last_error.toStdString();
            // Clearing the faults keeps the board from delivering another incomplete block after
            // the source restarts.
            board().set_faults({}); // the board counts blocks afresh at each START READ
        }
    }
    // Exactly one read fails, and the recording still holds only the 10 complete blocks.
    EXPECT_EQ(failed, 1);
    vrx->stop_data(0);
    expect_recording_of_board_blocks(10);
}

TEST_F(BoardSourceTest, UnpluggedBoardFailsReadsAndKeepsTheRecording)
{
    ASSERT_TRUE(vrx->open(0));
    ASSERT_TRUE(vrx->start_data(0));
    vrx->channel[0].rawsave = true;
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(vrx->getdata(0));
    // The board leaves the bus while it is streaming, after five blocks have been recorded.
    bus().unplug(index);
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(vrx->getdata(0));
    vrx->stop_data(0);
    // The failed reads added nothing, and the five blocks read before the unplug stay in the file.
    expect_recording_of_board_blocks(5);
}

TEST_F(BoardSourceTest, StopWithoutBlocksLeavesNoFile)
{
    ASSERT_TRUE(vrx->open(0));
    ASSERT_TRUE(vrx->start_data(0));
    vrx->channel[0].rawsave = true;
    vrx->stop_data(0);
    // With rawsave on but no block read, stop_data leaves no recording file.
    EXPECT_FALSE(QFileInfo::exists(vrx->channel[0].fraw->fileName()));
    EXPECT_FALSE(board().streaming());
}

// A board that went away after a run still has its entry and handle until the library scans
// again: opening it must fail and switch to simulation, not report the stale entry as a board.
TEST_F(BoardSourceTest, BoardUnpluggedAfterARunDoesNotOpen)
{
    ASSERT_TRUE(vrx->open(0));
    ASSERT_TRUE(vrx->start_data(0));
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(vrx->getdata(0)) << vrx->last_error.toStdString();
    vrx->stop_data(0);
    bus().unplug(index);
    // The reset after unplugging is what makes open look at the board again.
    vrx->reset(1);
    EXPECT_FALSE(vrx->open(0));
    EXPECT_TRUE(vrx->sim);
    EXPECT_TRUE(vrx->channel[0].serial.isEmpty());
}
