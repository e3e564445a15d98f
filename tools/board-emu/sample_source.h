#pragma once

#include "board_protocol.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The settings the board writes into each block header.
struct BlockSettings
{
    std::uint8_t probe1 = 0x84;          // a 4 MHz Doppler probe on socket 1
    std::uint8_t probe2 = 0;             // socket 2 empty
    std::uint8_t burst = 2;              // us
    std::uint8_t transmit_frequency = 4; // MHz
    std::uint8_t depth = 20;             // us
    std::uint8_t sample_width = 10;      // us
    std::uint8_t gain = 45;
    std::uint8_t mode = 0;         // 0 pulsed, 1 continuous
    std::uint8_t low_pass = 74;    // 5 kHz
    std::uint8_t timing_state = 0; // 0 OK, 1 and 2 timing errors
};

// The three signals of one block, 1024 samples each.
struct BlockSignals
{
    using Signal = std::array<std::uint16_t, board_protocol::samples_per_signal>;
    Signal q{};
    Signal i{};
    Signal r{};
};

// What the board measures: fills block n's signals and may change its header settings.
// n counts every block the board has produced since power-on, dropped ones included, so that
// a source can keep its signal continuous in time. Called on whatever thread serves the host.
class SampleSource
{
public:
    virtual ~SampleSource() = default;
    virtual void fill(std::uint64_t n, BlockSignals &signals, BlockSettings &settings) = 0;
};

// A steady complex tone around the ADC midpoint: Q and I a quarter period apart at
// tone_hz, R a slow ramp. Deterministic, so a test can recompute any sample.
class TestPatternSource : public SampleSource
{
public:
    static constexpr double sample_rate_hz = 20000.0;
    static constexpr std::uint16_t midpoint = 2048;

    explicit TestPatternSource(double tone_hz = 1000.0, double amplitude = 1000.0);
    void fill(std::uint64_t n, BlockSignals &signals, BlockSettings &settings) override;

private:
    double tone_hz_;
    double amplitude_;
};

// Sources by name, for the launcher's --source option: "pattern", "silence", "flow" (the
// synthetic pulsatile flow of the demo recording).
std::vector<std::string> sample_source_names();
std::unique_ptr<SampleSource> make_sample_source(std::string_view name); // null if unknown
