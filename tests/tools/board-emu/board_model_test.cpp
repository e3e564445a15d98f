/*
 * Tests BoardModel directly, without libusb: the fixture writes frames with bulk_out and reads
 * through bulk_in transfers, and a ManualClock decides exactly when blocks are made. The tests
 * cover the base-255 block counter, the USB descriptors, the answers to commands and their
 * replacement, streaming with its header, signals, queue limit and drops, the rules that end a
 * transfer, the fault settings (refusal, silence, partial block, stall, unplug, pause) and the
 * test-pattern source.
 */
#include "board_model.h"
#include "flowsignal.h"
#include "manual_clock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace board_protocol;
using Bytes = std::vector<std::uint8_t>;

namespace {

// A board on a manual clock, with helpers that speak to it as a host would.
class BoardModelTest : public ::testing::Test
{
protected:
    // clock is declared before board, so it already exists when the body installs its time on the
    // board; from then on time passes only when a test advances the clock.
    explicit BoardModelTest(BoardConfig config = {}) : board(std::move(config))
    {
        board.set_clock(clock.clock());
    }

    void send(std::uint8_t code)
    {
        const auto frame = make_frame(code);
        // An ASSERT in a helper ends only this helper, not the test that called it.
        ASSERT_EQ(board.bulk_out(frame), OutStatus::ok);
    }

    // One bulk IN transfer of `capacity` bytes; the status says how it ended.
    std::pair<InStatus, Bytes> read(std::size_t capacity)
    {
        // The transfer starts with its capacity and no data; bulk_in fills data and the status
        // says whether it completed, is still pending, overflowed, stalled or found the board
        // gone.
        InTransfer transfer{capacity, {}};
        const InStatus status = board.bulk_in(transfer);
        return {status, transfer.data};
    }

    Bytes read_complete(std::size_t capacity)
    {
        auto [status, data] = read(capacity);
        EXPECT_EQ(status, InStatus::complete);
        return data;
    }

    ManualClock clock;
    BoardModel board;
};

// Turns a frame into a byte vector so it can be compared with what a read returns.
Bytes frame_of(std::uint8_t code)
{
    const auto frame = make_frame(code);
    return {frame.begin(), frame.end()};
}

} // namespace

// Each counter byte runs from 0 to 254 and the most significant byte comes first: 255 = 1·255
// gives {0,0,1,0}, 65025 = 255² gives {0,1,0,0}, and all bytes at 254 is the largest value, so
// counter_modulus is 255⁴ and wraps back to zero.
TEST(BoardProtocol, BlockCounterCountsInBase255)
{
    const struct
    {
        std::uint32_t counter;
        std::array<std::uint8_t, 4> bytes;
    } cases[] = {{0, {0, 0, 0, 0}},
                 {254, {0, 0, 0, 254}},
                 {255, {0, 0, 1, 0}},
                 {65025, {0, 1, 0, 0}},
                 {16581375, {1, 0, 0, 0}},
                 {counter_modulus - 1, {254, 254, 254, 254}},
                 {counter_modulus, {0, 0, 0, 0}}};
    for (const auto &c : cases) {
        std::array<std::uint8_t, 4> bytes{};
        write_block_counter(c.counter, bytes);
        EXPECT_EQ(bytes, c.bytes) << c.counter;
        EXPECT_EQ(decode_block_counter(c.bytes.data()), c.counter % counter_modulus);
    }
}

TEST_F(BoardModelTest, DescriptorsNameTheBoardAndItsEndpoints)
{
    const Bytes device = board.device_descriptor();
    // Device descriptor layout: the vendor id in bytes 8 and 9, the product id in bytes 10 and 11,
    // low byte first.
    ASSERT_EQ(device.size(), 18u);
    EXPECT_EQ(device[8] | device[9] << 8, vendor_id);
    EXPECT_EQ(device[10] | device[11] << 8, product_id);

    const Bytes configuration = board.configuration_descriptor();
    // Byte 2 of the configuration descriptor is the low byte of its total length; the interface
    // descriptor starts at 9 and the endpoints at 18 and 25, each with its address at +2 and the
    // endpoint at 25 with the low byte of its packet size at +4.
    ASSERT_EQ(configuration.size(), static_cast<std::size_t>(configuration[2]));
    EXPECT_EQ(configuration[9 + 2], interface_number);
    EXPECT_EQ(configuration[18 + 2], endpoint_out);
    EXPECT_EQ(configuration[25 + 2], endpoint_in);
    EXPECT_EQ(configuration[25 + 4], packet_size);

    // String 0 lists the one language, 0x0409; the product string is two header bytes then two
    // bytes per character, and an unknown index answers nothing.
    EXPECT_EQ(board.string_descriptor(0), (Bytes{4, 3, 0x09, 0x04}));
    const Bytes product = *board.string_descriptor(device[15]);
    EXPECT_EQ(product.size(), 2 + 2 * board.config().product.size());
    EXPECT_EQ(product[2], board.config().product[0]);
    EXPECT_FALSE(board.string_descriptor(9));

    // A host that asks for fewer bytes gets the start of the descriptor.
    EXPECT_EQ(board.control_in(0x80, 6, 0x0100, 0, 8)->size(), 8u);
    EXPECT_FALSE(board.control_in(0x80, 0x42, 0, 0, 8)); // unknown request: stall
}

TEST(BoardModelIdentity, IdsAndSerialStringFollowTheConfig)
{
    const struct
    {
        SerialString serial_string;
        std::uint8_t serial_index;
        bool serial_answered;
    } cases[] = {{SerialString::readable, 3, true},
                 {SerialString::absent, 0, false},
                 {SerialString::failing, 3, false}};
    for (const auto &c : cases) {
        BoardConfig config;
        config.vendor_id = 0x1234;
        config.product_id = 0x5678;
        config.serial_string = c.serial_string;
        BoardModel board(config);
        const Bytes device = board.device_descriptor();
        EXPECT_EQ(device[8] | device[9] << 8, 0x1234);
        EXPECT_EQ(device[10] | device[11] << 8, 0x5678);
        // Byte 16 is the serial's string index: 3 for a readable or failing serial, 0 for an
        // absent one.
        EXPECT_EQ(device[16], c.serial_index);
        // Value 0x0303 asks for string 3 and 0x0302 for string 2; on a fresh board each pass makes
        // two requests, and a request that gets no answer is counted too.
        EXPECT_EQ(board.control_in(0x80, 6, 0x0303, 0x0409, 255).has_value(), c.serial_answered);
        EXPECT_TRUE(board.control_in(0x80, 6, 0x0302, 0x0409, 255)); // the product still answers
        EXPECT_EQ(board.counters().control_requests, 2u);
    }
}

TEST_F(BoardModelTest, AnswersTheHandshakeAndInformationCommands)
{
    send(code_connect);
    // A connect is answered by echoing its frame.
    EXPECT_EQ(read_complete(frame_size), frame_of(code_connect));

    send(code_read_dac);
    EXPECT_EQ(read_complete(frame_size), frame_of(code_read_dac));
    // The second answer to read_dac carries the board serial from byte 4 on, then a space, and
    // ends with the end marker in byte 63.
    const Bytes dac = read_complete(frame_size);
    const std::string serial = board.config().board_serial;
    EXPECT_EQ(std::string(dac.begin() + 4, dac.begin() + 4 + serial.size()), serial);
    EXPECT_EQ(dac[4 + serial.size()], ' ');
    EXPECT_EQ(dac[63], frame_end);

    send(code_firmware_version);
    const Bytes firmware = read_complete(frame_size);
    EXPECT_EQ(firmware[10], 12);
    EXPECT_EQ(firmware[11], 34);
    EXPECT_EQ(firmware[12], 5);

    // Commands without an answer leave nothing behind.
    send(code_start_read);
    send(code_stop_read);
    send(0x77);
    EXPECT_EQ(read(frame_size).first, InStatus::pending);
    // All six frames are counted, including the unknown code 0x77.
    EXPECT_EQ(board.counters().frames, 6u);
}

TEST_F(BoardModelTest, SoundFramesSwitchTheSound)
{
    auto frame = make_frame(code_sound);
    // The switch is read from bytes 10 to 13: all 1 turns the sound on, all 0 off; neither frame
    // queues an answer.
    std::fill(frame.begin() + 10, frame.begin() + 14, 1);
    board.bulk_out(frame);
    EXPECT_TRUE(board.sound_on());
    std::fill(frame.begin() + 10, frame.begin() + 14, 0);
    board.bulk_out(frame);
    EXPECT_FALSE(board.sound_on());
    EXPECT_EQ(board.queued_bytes(), 0u);
}

TEST_F(BoardModelTest, ProbeBlockIsHeaderThenPayload)
{
    send(code_probe_param_direct);
    EXPECT_EQ(read_complete(frame_size), frame_of(code_probe_param_direct));
    const Bytes header = read_complete(frame_size);
    const std::size_t payload = board.config().probe_payload.size();
    // Bytes 54 and 55 hold, high byte first, the payload size plus 10.
    EXPECT_EQ(header[54] * 256 + header[55], static_cast<int>(payload + 10));
    // The payload is shorter than the 400-byte buffer and is delivered whole in one complete
    // transfer.
    EXPECT_EQ(read_complete(400), board.config().probe_payload);

    // This command answers with the echo and then the payload alone, without the header frame.
    send(code_get_probe_param);
    EXPECT_EQ(read_complete(frame_size)[3], code_get_probe_param);
    EXPECT_EQ(read_complete(400).size(), payload);
}

TEST_F(BoardModelTest, MalformedPacketsAreCountedAndIgnored)
{
    Bytes frame = frame_of(code_connect);
    // A frame without its end marker and a packet of 20 bytes are both counted as ignored, and
    // neither is taken as a frame or answered.
    frame[63] = 0;
    board.bulk_out(frame);
    board.bulk_out(Bytes(20, code_connect));
    EXPECT_EQ(board.counters().ignored_packets, 2u);
    EXPECT_EQ(board.counters().frames, 0u);
    EXPECT_EQ(board.queued_bytes(), 0u);
}

TEST_F(BoardModelTest, RepliesCanBeReplaced)
{
    Bytes odd = frame_of(code_connect);
    odd[9] = 0;
    // The list replaces the default answer; each entry is queued as its own packet, so the 20-byte
    // one ends its own transfer.
    board.set_replies(code_connect, {odd, Bytes(20, 7)});
    send(code_connect);
    EXPECT_EQ(read_complete(frame_size), odd);
    EXPECT_EQ(read_complete(frame_size), Bytes(20, 7)); // a short answer ends the transfer
    // An empty list means no answer at all; clear_replies brings the default answer back.
    board.set_replies(code_connect, {});
    send(code_connect);
    EXPECT_EQ(board.queued_bytes(), 0u);
    board.clear_replies(code_connect);
    send(code_connect);
    EXPECT_EQ(read_complete(frame_size), frame_of(code_connect));
}

TEST_F(BoardModelTest, StreamsOneBlockPerPeriodWithCounterAndHeader)
{
    send(code_start_read);
    // 51.1 ms falls short of the first block period, so nothing is queued yet.
    clock.advance(std::chrono::microseconds(51100));
    EXPECT_EQ(board.queued_bytes(), 0u);
    clock.advance_blocks(2);
    EXPECT_EQ(board.queued_bytes(), 2 * block_size);

    for (std::uint32_t n = 0; n < 2; ++n) {
        const Bytes block = read_complete(block_size);
        ASSERT_EQ(block.size(), block_size);
        // Counters start at 0 and each block equals compose_block of its number.
        EXPECT_EQ(decode_block_counter(block.data()), n);
        EXPECT_EQ(block, board.compose_block(n));
    }
    send(code_stop_read);
    // After the stop, further periods make no blocks, and only the two read are counted as sent.
    clock.advance_blocks(5);
    EXPECT_EQ(board.queued_bytes(), 0u);
    EXPECT_EQ(board.counters().blocks_sent, 2u);
}

TEST_F(BoardModelTest, BlockHeaderCarriesTheSettings)
{
    BlockSettings settings;
    settings.probe1 = 0xFF;
    settings.probe2 = 0x82;
    settings.burst = 8;
    settings.transmit_frequency = 2;
    settings.depth = 33;
    settings.sample_width = 30;
    settings.gain = 85;
    settings.mode = 1;
    settings.low_pass = 36;
    settings.timing_state = 2;
    // Each setting lands in its own header byte of the block.
    board.set_settings(settings);
    const Bytes block = board.compose_block(0);
    const std::pair<std::size_t, std::uint8_t> expected[] = {
        {header_probe1, 0xFF}, {header_probe2, 0x82},
        {header_burst, 8},     {header_transmit_frequency, 2},
        {header_depth, 33},    {header_sample_width, 30},
        {header_gain, 85},     {header_mode, 1},
        {header_low_pass, 36}, {header_timing_state, 2}};
    for (const auto &[offset, value] : expected)
        EXPECT_EQ(block[offset], value) << "header byte " << offset;
}

TEST_F(BoardModelTest, SignalsComeFromTheSourceLittleEndian)
{
    class Ramp : public SampleSource
    {
    public:
        // The source gets the block number, so the r signal here shows which block it filled; the
        // settings it changes go into that block's header.
        void fill(std::uint64_t n, BlockSignals &signals, BlockSettings &settings) override
        {
            for (std::size_t k = 0; k < samples_per_signal; ++k) {
                signals.q[k] = static_cast<std::uint16_t>(k);
                signals.i[k] = static_cast<std::uint16_t>(0x1000 + k);
                signals.r[k] = static_cast<std::uint16_t>(n);
            }
            settings.timing_state = 1;
        }
    };
    board.set_sample_source(std::make_shared<Ramp>());
    const Bytes block = board.compose_block(7);
    const auto sample = [&](std::size_t offset, std::size_t k) {
        // Samples are stored two bytes each, low byte first.
        return block[offset + 2 * k] | block[offset + 2 * k + 1] << 8;
    };
    EXPECT_EQ(sample(signal_q_offset, 1023), 1023);
    EXPECT_EQ(sample(signal_i_offset, 5), 0x1005);
    EXPECT_EQ(sample(signal_r_offset, 0), 7);
    EXPECT_EQ(block[header_timing_state], 1);
    EXPECT_EQ(decode_block_counter(block.data()), 7u);
}

TEST(BoardModelCounter, StartsWhereConfiguredAndCarriesInBase255)
{
    BoardConfig config;
    config.first_block_counter = 254;
    BoardModel board(config);
    const Bytes second = board.compose_block(1);
    // The counter starts at 254, so block 1 carries 255, which in base 255 is {0,0,1,0}.
    EXPECT_EQ(Bytes(second.begin(), second.begin() + 4), (Bytes{0, 0, 1, 0}));
}

TEST_F(BoardModelTest, FullQueueDropsBlocksAndTheCounterShowsTheGap)
{
    send(code_start_read);
    clock.advance_blocks(10);
    // Ten periods pass but the queue holds only queue_blocks; the rest are counted as dropped.
    EXPECT_EQ(board.queued_bytes(), board.config().queue_blocks * block_size);
    EXPECT_EQ(board.counters().blocks_dropped, 10 - board.config().queue_blocks);
    for (std::size_t k = 0; k < board.config().queue_blocks; ++k)
        read_complete(block_size);
    clock.advance_blocks(1);
    // The counter kept running for the dropped blocks, so the next block made carries 10 and the
    // host sees the gap.
    EXPECT_EQ(decode_block_counter(read_complete(block_size).data()), 10u);
}

TEST_F(BoardModelTest, TimeScaleShortensThePeriod)
{
    board.set_time_scale(0.5);
    send(code_start_read);
    // At scale 0.5 each period is half as long, so advancing by four scaled periods queues four
    // blocks.
    clock.advance_blocks(4, 0.5);
    EXPECT_EQ(board.queued_bytes(), 4 * block_size);
}

TEST_F(BoardModelTest, TransfersEndOnShortPacketsFullBuffersOrZeroLengthPackets)
{
    // A 64-byte answer fills no larger buffer: without a zero-length packet the next block
    // follows in the same transfer.
    send(code_start_read);
    send(code_connect);
    clock.advance_blocks(1);
    // The connect answer and the next block arrive in one transfer sized for both.
    EXPECT_EQ(read_complete(frame_size + block_size).size(), frame_size + block_size);

    board.set_zero_length_packet_after_block(true);
    clock.advance_blocks(2);
    // With zero-length packets on, each two-block read ends after one block, and each packet is
    // counted.
    EXPECT_EQ(read_complete(2 * block_size).size(), block_size);
    EXPECT_EQ(read_complete(2 * block_size).size(), block_size);
    EXPECT_EQ(board.counters().zero_length_packets, 2u);

    // An empty queue leaves the transfer pending with no data.
    auto [status, data] = read(block_size);
    EXPECT_EQ(status, InStatus::pending);
    EXPECT_TRUE(data.empty());
}

TEST_F(BoardModelTest, PacketLargerThanTheRoomLeftOverflows)
{
    send(code_connect);
    // A 20-byte transfer cannot hold the connect frame: it overflows with the first 20 bytes and
    // the rest of the frame is discarded.
    auto [status, data] = read(20);
    EXPECT_EQ(status, InStatus::overflow);
    const Bytes connect = frame_of(code_connect);
    EXPECT_EQ(data, Bytes(connect.begin(), connect.begin() + 20));
    EXPECT_EQ(board.queued_bytes(), 0u);
}

TEST_F(BoardModelTest, FaultsRefuseSilenceCutStallAndUnplug)
{
    BoardFaults faults;
    faults.refuse_connect = true;
    board.set_faults(faults);
    send(code_connect);
    // A refused connect still gets a frame, but byte 9 does not hold the connect code.
    const Bytes refused = read_complete(frame_size);
    EXPECT_EQ(refused[0], frame_start);
    EXPECT_NE(refused[9], code_connect);

    faults = {};
    // With no_answer the board stays silent: no echo and no blocks, even while streaming.
    faults.no_answer = true;
    board.set_faults(faults);
    send(code_connect);
    send(code_start_read);
    clock.advance_blocks(2);
    EXPECT_EQ(board.queued_bytes(), 0u);
    send(code_stop_read);

    faults = {};
    // Block 0 arrives cut to partial_block_bytes, reads stall at block 1 until clear_halt on the
    // IN endpoint, a whole block then follows, and at block 3 the board is gone for reads and
    // writes.
    faults.partial_block = 0;
    faults.stall_at_block = 1;
    faults.unplug_at_block = 3;
    board.set_faults(faults);
    send(code_start_read);
    clock.advance_blocks(1);
    EXPECT_EQ(read_complete(block_size).size(), faults.partial_block_bytes);
    clock.advance_blocks(1);
    EXPECT_EQ(read(block_size).first, InStatus::stalled);
    board.clear_halt(endpoint_in);
    clock.advance_blocks(1);
    EXPECT_EQ(read_complete(block_size).size(), block_size);
    clock.advance_blocks(1);
    EXPECT_EQ(read(block_size).first, InStatus::gone);
    EXPECT_TRUE(board.gone());
    EXPECT_EQ(board.bulk_out(make_frame(code_connect)), OutStatus::gone);
}

TEST_F(BoardModelTest, PausedBlockSendsItsRestAfterThePauseEvenAfterAStop)
{
    using std::chrono::milliseconds;
    BoardFaults faults;
    faults.paused_block = 1;
    faults.paused_block_packets = 10;
    faults.pause_duration = milliseconds(700);
    board.set_faults(faults);
    send(code_start_read);
    clock.advance_blocks(2);
    EXPECT_EQ(read_complete(block_size), board.compose_block(0));

    const Bytes paused = board.compose_block(1);
    // The paused block sends its first ten packets, then stops for pause_duration.
    const std::size_t head_size = 10 * packet_size;
    auto [status, head] = read(block_size);
    EXPECT_EQ(status, InStatus::pending);
    EXPECT_EQ(head, Bytes(paused.begin(), paused.begin() + head_size));
    // The host gave up on that transfer; the board still owes the rest.
    clock.advance(milliseconds(699));
    // At 699 ms the pause is not over, so the read gets nothing.
    auto [still, nothing] = read(block_size);
    EXPECT_EQ(still, InStatus::pending);
    EXPECT_TRUE(nothing.empty());
    send(code_stop_read);

    clock.advance(milliseconds(1));
    // At 700 ms the rest of the paused block arrives despite the stop, followed by the block made
    // during the pause.
    EXPECT_EQ(read_complete(block_size - head_size),
              Bytes(paused.begin() + head_size, paused.end()));
    EXPECT_EQ(read_complete(block_size), board.compose_block(2));
}

// A host that fell behind still meets the pause: the paused block was dropped from the full
// queue, so the next block queued pauses instead, and only that one.
TEST_F(BoardModelTest, PauseOfADroppedBlockFallsOnTheNextBlockQueued)
{
    const std::size_t queued = board.config().queue_blocks;
    BoardFaults faults;
    // The blocks numbered queued and queued + 1 are dropped because the queue is full, so block
    // queued + 2 is the one that pauses.
    faults.paused_block = queued;
    faults.pause_duration = std::chrono::milliseconds(700);
    board.set_faults(faults);
    send(code_start_read);
    clock.advance_blocks(queued + 2); // the queue is full before the paused block and the next
    for (std::size_t k = 0; k < queued; ++k)
        EXPECT_EQ(read_complete(block_size), board.compose_block(k));
    clock.advance_blocks(1);
    const Bytes paused = board.compose_block(queued + 2);
    const auto [status, head] = read(block_size);
    EXPECT_EQ(status, InStatus::pending);
    EXPECT_EQ(head, Bytes(paused.begin(), paused.begin() + 10 * packet_size));
    clock.advance(std::chrono::milliseconds(700));
    EXPECT_EQ(read_complete(block_size - head.size()),
              Bytes(paused.begin() + 10 * packet_size, paused.end()));
    clock.advance_blocks(1);
    // Only that one block pauses; the next arrives whole.
    EXPECT_EQ(read_complete(block_size), board.compose_block(queued + 3));
}

// A host restarts the stream after a silence; the restarted stream must not fall silent again
// at the same block, or the host would restart for ever.
TEST_F(BoardModelTest, AStreamStartedAfterThePauseRunsThroughThePausedBlock)
{
    BoardFaults faults;
    faults.paused_block = 0;
    faults.pause_duration = std::chrono::milliseconds(700);
    board.set_faults(faults);
    send(code_start_read);
    clock.advance_blocks(1);
    EXPECT_EQ(read(block_size).first, InStatus::pending);
    send(code_stop_read);
    clock.advance(std::chrono::milliseconds(700));
    // The rest of block 0 comes after the pause, and the stream is started again.
    read_complete(block_size - 10 * packet_size);

    send(code_start_read);
    clock.advance_blocks(1);
    // The restarted stream continues with block 1 and delivers it whole, without a new pause.
    EXPECT_EQ(read_complete(block_size), board.compose_block(1));
}

TEST(TestPatternSource, QuadratureToneAroundTheMidpoint)
{
    TestPatternSource source(1000.0, 1000.0);
    BlockSignals signals;
    BlockSettings settings;
    source.fill(3, signals, settings);
    for (std::size_t k = 0; k < samples_per_signal; k += 97) {
        const double q = signals.q[k] - 2048.0, i = signals.i[k] - 2048.0;
        // Every 97th sample pair lies about 1000 from the midpoint 2048.
        EXPECT_NEAR(std::hypot(q, i), 1000.0, 1.5) << k;
    }
    // 1 kHz at 20 kHz: 20 samples per cycle, and block 3 starts at sample 3072.
    const double phase = 2.0 * std::numbers::pi * std::fmod(3072.0 / 20.0, 1.0);
    EXPECT_EQ(signals.i[0], std::lrint(2048 + 1000 * std::cos(phase)));
    // A known source name gives a source; an unknown name gives null.
    EXPECT_NE(make_sample_source("pattern"), nullptr);
    EXPECT_EQ(make_sample_source("nonsense"), nullptr);
}
