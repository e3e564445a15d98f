/*
 * Turns the flow signal into what the emulated board measures. For block n it asks the flow signal
 * for its own block n, unpacks the three 16-bit signals from that block's bytes, and copies the
 * header setting bytes into the block settings.
 */
#include "flow_sample_source.h"

namespace {

// Reads signal.size() samples starting at offset, each little-endian: the byte at offset + 2k is
// the low byte and the next byte is the high byte.
void take_samples(const FlowBlock &block, int offset, BlockSignals::Signal &signal)
{
    for (std::size_t k = 0; k < signal.size(); ++k)
        signal[k] =
            static_cast<std::uint16_t>(block[offset + 2 * k] | block[offset + 2 * k + 1] << 8);
}

} // namespace

FlowSampleSource::FlowSampleSource(const FlowSignalSettings &settings) : signal_(settings) {}

void FlowSampleSource::fill(std::uint64_t n, BlockSignals &signals, BlockSettings &settings)
{
    // The flow signal repeats after 2^32 blocks, some seven years of streaming.
    const FlowBlock block = signal_.block(static_cast<std::uint32_t>(n));
    take_samples(block, flow_q_offset, signals.q);
    take_samples(block, flow_i_offset, signals.i);
    take_samples(block, flow_r_offset, signals.r);
    using namespace board_protocol;
    // The settings are read from the same header positions the board writes, so a composed block
    // carries the flow block's own settings.
    settings.probe1 = block[header_probe1];
    settings.probe2 = block[header_probe2];
    settings.burst = block[header_burst];
    settings.transmit_frequency = block[header_transmit_frequency];
    settings.depth = block[header_depth];
    settings.sample_width = block[header_sample_width];
    settings.gain = block[header_gain];
    settings.mode = block[header_mode];
    settings.low_pass = block[header_low_pass];
    settings.timing_state = block[header_timing_state];
}
