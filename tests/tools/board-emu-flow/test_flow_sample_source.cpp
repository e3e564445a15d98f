/*
 * Checks that a board fed by FlowSampleSource streams, for block numbers 0, 1, 77 and 390, the
 * same bytes as FlowSignal's block of that number, in every range the test compares.
 */
#include "board_model.h"
#include "flow_sample_source.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

TEST(FlowSampleSource, BoardStreamsTheFlowSignalsBlocks)
{
    BoardConfig config;
    // The board's counter starts at zero, so block n carries the same counter as the recording's
    // block n and the first six bytes can be compared directly.
    config.first_block_counter = 0;
    BoardModel board(config);
    board.set_sample_source(std::make_shared<FlowSampleSource>());
    const FlowSignal signal;
    for (const std::uint64_t n : {0ull, 1ull, 77ull, 390ull}) {
        const FlowBlock expected = signal.block(static_cast<std::uint32_t>(n));
        const std::vector<std::uint8_t> block = board.compose_block(n);
        ASSERT_EQ(block.size(), expected.size());
        // Counter, probes and settings as the recording has them, then the three signals.
        EXPECT_TRUE(std::equal(block.begin(), block.begin() + 6, expected.begin())) << n;
        // Bytes 6 to 26 and 35 to 63 are left out of the comparison; only the ranges named here
        // must match.
        EXPECT_TRUE(std::equal(block.begin() + 27, block.begin() + 35, expected.begin() + 27)) << n;
        EXPECT_TRUE(std::equal(block.begin() + 64, block.end(), expected.begin() + 64)) << n;
    }
}
