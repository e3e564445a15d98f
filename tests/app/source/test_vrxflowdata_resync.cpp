// The data source after a block whose packets stop for longer than its read timeout and then
// go on: the read that gave up holds part of the block, the rest arrives later. Every block
// delivered or recorded after it must still be one whole block of the board.
#include "board_bus.h"
#include "k_vrxflowdata.h"
#include "source_test_support.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <chrono>

using namespace std::chrono_literals;

namespace {

constexpr std::uint32_t first_counter = 1000;

BoardBus &bus()
{
    static BoardBus instance;
    return instance;
}

struct PauseCase
{
    const char *name;
    std::size_t packets; // of the block before the pause (a block has 97)
    std::chrono::milliseconds pause;
};

class Resynchronisation : public ::testing::TestWithParam<PauseCase>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(BoardBus::preload_active()) << BoardBus::missing_preload_message();
        BoardConfig config;
        config.first_block_counter = first_counter;
        index = bus().add_board(config);
        vrx = std::make_unique<Tvrxdata>();
        vrx->data_folder = dir.filePath(QStringLiteral("data"));
        vrx->reset(1);
    }

    void TearDown() override
    {
        vrx.reset();
        if (!board().gone())
            bus().unplug(index);
    }

    BoardModel &board() { return bus().board(index); }

    // Whether bytes are the board's block of the counter in their header.
    ::testing::AssertionResult is_board_block(const std::uint8_t *bytes)
    {
        BlockHeader header;
        std::copy_n(bytes, blockheader_size, header.begin());
        const std::uint32_t counter = block_counter(header);
        if (counter < first_counter || counter > first_counter + 1000)
            return ::testing::AssertionFailure()
                   << "no block starts here (counter " << counter << ")";
        const auto expected = board().compose_block(counter - first_counter);
        if (!std::equal(expected.begin(), expected.end(), bytes))
            return ::testing::AssertionFailure() << "block " << counter << " differs";
        return ::testing::AssertionSuccess();
    }

    QTemporaryDir dir;
    std::size_t index = 0;
    std::unique_ptr<Tvrxdata> vrx;
};

} // namespace

TEST_P(Resynchronisation, EveryBlockAfterThePauseIsAWholeBoardBlock)
{
    ASSERT_GT(GetParam().pause.count(), vrx->timeout);
    BoardFaults faults;
    faults.paused_block = 3;
    faults.paused_block_packets = GetParam().packets;
    faults.pause_duration = GetParam().pause;
    board().set_faults(faults);
    ASSERT_TRUE(vrx->open(0));
    ASSERT_TRUE(vrx->start_data(0));
    o_channel &channel = vrx->channel[0];
    channel.rawsave = true;

    int delivered = 0, failed = 0;
    while (delivered < 12) {
        if (!vrx->getdata(0)) {
            ASSERT_LT(++failed, 3) << vrx->last_error.toStdString();
            continue;
        }
        ++delivered;
        ASSERT_TRUE(is_board_block(channel.rawdat.data())) << "block " << delivered;
    }
    EXPECT_GE(failed, 1);
    vrx->stop_data(0);

    const QByteArray recording = file_bytes(channel.fraw->fileName());
    ASSERT_EQ(recording.size(), qsizetype(4 + delivered * datablock_size));
    for (int k = 0; k < delivered; ++k)
        EXPECT_TRUE(is_board_block(reinterpret_cast<const std::uint8_t *>(recording.constData()) +
                                   4 + k * datablock_size))
            << "recorded block " << k;
}

INSTANTIATE_TEST_SUITE_P(Pauses, Resynchronisation,
                         ::testing::Values(PauseCase{"after_the_first_packet", 1, 700ms},
                                           PauseCase{"midway", 48, 700ms},
                                           PauseCase{"before_the_last_packet", 96, 700ms},
                                           PauseCase{"twice_the_timeout", 10, 1000ms}),
                         [](const auto &info) { return std::string(info.param.name); });
