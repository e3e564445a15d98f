#include "o_channel.h"
#include "source_test_support.h"
#include "vrx_block.h"

#include <gtest/gtest.h>

#include <vector>

TEST(BlockCounter, DecodesBase255MostSignificantFirst)
{
    struct Case
    {
        BlockHeader header;
        std::uint32_t counter;
    };
    // 0xFE in all four bytes is the largest digit in each place, so it gives 255^4 − 1.
    const Case cases[] = {
        {{0x00, 0x00, 0x01, 0x00}, 255},         {{0x00, 0x00, 0x00, 0xFF}, 255},
        {{0x00, 0x01, 0x00, 0x00}, 65025},       {{0x01, 0x00, 0x00, 0x00}, 16581375},
        {{0xFE, 0xFE, 0xFE, 0xFE}, 4228250624u}, // 255^4 − 1, the largest counter
    };
    for (const Case &c : cases)
        EXPECT_EQ(block_counter(c.header), c.counter) << c.counter;
}

namespace {

// Lost blocks after feeding the counters through a fresh start.
std::uint64_t lost_after(const std::vector<std::uint32_t> &counters,
                         std::uint32_t start_counter = 0, int restart_before = -1)
{
    o_channel channel;
    channel.counter = start_counter;
    // The reset takes start_counter as its base. The counters fed afterwards start the new
    // sequence.
    reset_block_counters(channel);
    for (std::size_t i = 0; i < counters.size(); ++i) {
        // Marks the replay as starting over just before that block, as reopening a recording does.
        if (int(i) == restart_before)
            channel.counter_restart = true;
        const auto block = test_block(counters[i]);
        // Only the header bytes are copied; parse_block_header reads nothing else.
        std::copy_n(block.begin(), blockheader_size, channel.header.begin());
        parse_block_header(channel);
    }
    return channel.lostblocks;
}

std::vector<std::uint32_t> run(std::uint32_t first, std::uint32_t count)
{
    std::vector<std::uint32_t> counters;
    for (std::uint32_t i = 0; i < count; ++i)
        counters.push_back(first + i);
    return counters;
}

// Appends the given counters after the sequence, so gaps and jumps back can follow a steady run.
template <typename... More>
std::vector<std::uint32_t> then(std::vector<std::uint32_t> counters, More... more)
{
    (counters.push_back(more), ...);
    return counters;
}

} // namespace

TEST(LostBlocks, CountGapsFromTheTenthBlockOn)
{
    struct Case
    {
        const char *what;
        std::vector<std::uint32_t> counters;
        std::uint64_t lost;
        int restart_before = -1;
    };
    // Worked cases: 91 to 100, then 101 and 103, miss only 102. After 0 to 8 the tenth block is
    // 20, which misses 9 to 19, eleven in all. 0 to 11, then 14 and 20, miss 12, 13 and 15 to 19,
    // seven in all.
    const Case cases[] = {
        {"steady stream", run(100, 30), 0},
        {"gap after the tenth block", then(run(91, 10), 101, 103), 1},
        {"gap before the tenth block is forgotten", then(run(0, 5), 50, 51, 52, 53, 54), 0},
        {"gap at the tenth block counts", then(run(0, 9), 20), 11},
        {"counter going back", then(run(100, 12), 90, 91), 0},
        {"counter repeating", then(run(100, 12), 111, 111), 0},
        {"two gaps add up", then(run(0, 12), 14, 20), 7},
        {"reopened replay starts afresh", then(run(500, 12), 0, 1, 2), 0, 12},
    };
    for (const Case &c : cases)
        EXPECT_EQ(lost_after(c.counters, 0, c.restart_before), c.lost) << c.what;
}

// A start counter of 4000000000 gives an offset of 4000000001. The gap of one block after 0 to 11
// must still count as one, not as a huge or negative number.
TEST(LostBlocks, CounterArithmeticWrapsWithoutSign)
{
    // After many Starts the offset exceeds the board's counters.
    EXPECT_EQ(lost_after(then(run(0, 12), 13), 4000000000u), 1u);
}

TEST(BlockCounters, ResetAtStart)
{
    o_channel channel;
    channel.counter = 41;
    channel.lostblocks = 7;
    channel.blockcount = 99;
    reset_block_counters(channel);
    // The reset moves counter on by one and keeps the old value as lastcounter and as the offset's
    // base, here 41 to 42. Lost and shown counts start at zero.
    EXPECT_EQ(channel.counter, 42u);
    EXPECT_EQ(channel.lastcounter, 41u);
    EXPECT_EQ(channel.counteroffset, 42u);
    EXPECT_EQ(channel.lostblocks, 0u);
    EXPECT_EQ(channel.blockcount, 0u);
}

// The callback must see the new header next to the previous one, before the previous one is
// replaced. After a reset the previous header reads 0.
TEST(BlockHeader, ShowsHeaderAndLastHeaderBeforeMovingOn)
{
    o_channel channel;
    reset_block_counters(channel);
    std::vector<std::pair<int, int>> seen;
    const auto show = [&](const o_channel &c) { seen.emplace_back(c.header[3], c.lastheader[3]); };
    for (std::uint32_t n : {5u, 6u}) {
        const auto block = test_block(n);
        std::copy_n(block.begin(), blockheader_size, channel.header.begin());
        EXPECT_TRUE(parse_block_header(channel, show));
    }
    EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{5, 0}, {6, 5}}));
}

TEST(CharsToString, StopsAtTheFirstZeroOrAfter101Bytes)
{
    char text[101] = "QVRX lib 1.0";
    EXPECT_EQ(chars_to_string(text), QStringLiteral("QVRX lib 1.0"));

    char full[101];
    std::fill(std::begin(full), std::end(full), 'a');
    EXPECT_EQ(chars_to_string(full).size(), 101);

    char empty[101] = {0, 'x', 'y'};
    EXPECT_TRUE(chars_to_string(empty).isEmpty());

    // Bytes above 127 come out as their Latin-1 characters, not as UTF-8. A null pointer gives an
    // empty string.
    const char high[] = {char(0xB5), char(0xFF), 'A', 0};
    EXPECT_EQ(chars_to_string(high), QString::fromLatin1("\xB5\xFF"
                                                         "A"));
    EXPECT_TRUE(chars_to_string(nullptr).isEmpty());
}

namespace {

o_channel channel_for(int datanz)
{
    o_channel channel;
    for (auto *window : {&channel.datI, &channel.datQ, &channel.datR})
        window->assign(std::size_t(datanz), 0xFFFF);
    return channel;
}

} // namespace

// A block holds Q, then I, then R, each block_samples long. With seed 7, datQ runs 7 to 1030, datI
// starts at 1031, and datR ends at (7 + 3071) mod 4096.
TEST(BlockSplit, TakesTheThreeSignalsInOrder)
{
    o_channel channel = channel_for(1024);
    channel.rawdat = test_block(0, 7);
    split_block(channel, 1);
    EXPECT_EQ(channel.datQ.front(), 7);
    EXPECT_EQ(channel.datQ.back(), 7 + 1023);
    EXPECT_EQ(channel.datI.front(), 7 + 1024);
    EXPECT_EQ(channel.datR.back(), (7 + 3071) % 4096);
}

TEST(BlockSplit, NegativeFactorTakesTheFirstSamples)
{
    o_channel channel = channel_for(256);
    channel.rawdat = test_block(0, 0);
    split_block(channel, -4);
    EXPECT_EQ(channel.datQ.size(), 256u);
    EXPECT_EQ(channel.datQ.back(), 255);
    EXPECT_EQ(channel.datI.front(), 1024);
}

// Factor 3 keeps three blocks, oldest first. After the seeds 100 to 400, the window holds the
// blocks of 200, 300 and 400.
TEST(BlockSplit, FactorAboveOneKeepsTheLastBlocksInOrder)
{
    o_channel channel = channel_for(3 * 1024);
    for (std::uint16_t seed : {100, 200, 300, 400}) {
        channel.rawdat = test_block(0, seed);
        split_block(channel, 3);
    }
    EXPECT_EQ(channel.datQ[0], 200);
    EXPECT_EQ(channel.datQ[1024], 300);
    EXPECT_EQ(channel.datQ[2048], 400);
    EXPECT_EQ(channel.datI[2048], 400 + 1024);
}
