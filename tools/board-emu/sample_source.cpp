/*
 * Holds the board's sample generators and picks one by name. The test pattern puts a tone on q
 * (sine) and i (cosine) and a ramp on r. Silence holds every sample at midpoint. Neither of these
 * touches the settings.
 */
#include "sample_source.h"

#include "flow_sample_source.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr int adc_range = 4096; // 12-bit converter

// Rounds to the nearest integer, then clamps to 0..4095, so an amplitude that reaches past the
// converter's range clips instead of wrapping.
std::uint16_t to_sample(double value)
{
    return static_cast<std::uint16_t>(std::clamp(std::lrint(value), 0L, long{adc_range - 1}));
}

} // namespace

TestPatternSource::TestPatternSource(double tone_hz, double amplitude)
    : tone_hz_(tone_hz), amplitude_(amplitude)
{
}

void TestPatternSource::fill(std::uint64_t n, BlockSignals &signals, BlockSettings &)
{
    // The absolute sample index since power-on, so consecutive blocks join without a phase jump;
    // block 2 starts at sample 2048.
    const std::uint64_t first = n * board_protocol::samples_per_signal;
    for (std::size_t k = 0; k < board_protocol::samples_per_signal; ++k) {
        // Whole cycles dropped first, so the phase stays exact however long the board runs.
        const double cycles =
            std::fmod(static_cast<double>(first + k) * tone_hz_ / sample_rate_hz, 1.0);
        const double phase = 2.0 * std::numbers::pi * cycles;
        signals.q[k] = to_sample(midpoint + amplitude_ * std::sin(phase));
        signals.i[k] = to_sample(midpoint + amplitude_ * std::cos(phase));
        // The ramp counts the absolute sample index modulo 4096, so it restarts at 0 every four
        // blocks (4 × 1024 = 4096).
        signals.r[k] = static_cast<std::uint16_t>((first + k) % adc_range);
    }
}

namespace {

class SilenceSource : public SampleSource
{
public:
    void fill(std::uint64_t, BlockSignals &signals, BlockSettings &) override
    {
        signals.q.fill(TestPatternSource::midpoint);
        signals.i.fill(TestPatternSource::midpoint);
        signals.r.fill(TestPatternSource::midpoint);
    }
};

} // namespace

std::vector<std::string> sample_source_names()
{
    // These are exactly the names make_sample_source accepts.
    return {"pattern", "silence", "flow"};
}

std::unique_ptr<SampleSource> make_sample_source(std::string_view name)
{
    if (name == "pattern")
        return std::make_unique<TestPatternSource>();
    if (name == "silence")
        return std::make_unique<SilenceSource>();
    if (name == "flow")
        return std::make_unique<FlowSampleSource>();
    // Any other name yields null, which the caller has to check.
    return nullptr;
}
