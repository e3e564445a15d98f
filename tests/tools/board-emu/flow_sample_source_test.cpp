/*
 * Checks that a board model fed by the flow sample source composes the flow signal's own blocks in
 * the counter, probe, settings and signal bytes. It also checks that the launcher's name lookup
 * yields a source that fills the same signals and settings as one built directly.
 */
#include "board_model.h"
#include "flow_sample_source.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

TEST(FlowSampleSource, BoardStreamsTheFlowSignalsBlocks)
{
    BoardConfig config;
    // With the counter starting at 0, composed block n carries the same counter bytes as the
    // signal's block n.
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
        // Of bytes 6 to 63 only the settings bytes 27 to 34 are compared; the rest of the header
        // is left unchecked.
        EXPECT_TRUE(std::equal(block.begin() + 27, block.begin() + 35, expected.begin() + 27)) << n;
        EXPECT_TRUE(std::equal(block.begin() + 64, block.end(), expected.begin() + 64)) << n;
    }
}

TEST(FlowSampleSource, LauncherKnowsItByName)
{
    for (const auto &name : sample_source_names())
        EXPECT_NE(make_sample_source(name), nullptr) << name;
    const auto by_name = make_sample_source("flow");
    ASSERT_NE(by_name, nullptr);
    FlowSampleSource direct;
    BlockSignals from_name, expected;
    BlockSettings settings_from_name, expected_settings;
    // The same block number 123 goes through both sources, and their outputs must agree field by
    // field.
    by_name->fill(123, from_name, settings_from_name);
    direct.fill(123, expected, expected_settings);
    EXPECT_EQ(from_name.q, expected.q);
    EXPECT_EQ(from_name.i, expected.i);
    EXPECT_EQ(from_name.r, expected.r);
    EXPECT_EQ(settings_from_name.probe1, expected_settings.probe1);
    EXPECT_EQ(settings_from_name.transmit_frequency, 2); // the 2 MHz probe of the recording
}
