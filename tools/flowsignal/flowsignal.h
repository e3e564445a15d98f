#pragma once

#include "cardiac_cycle.h"

#include <array>
#include <cstdint>
#include <span>
#include <vector>

// A synthetic pulsatile flow as the Doppler board delivers it: an endless stream of 6208-byte
// blocks (64-byte header, then Q, I and the third signal, 1024 little-endian 12-bit samples
// each, 20 kHz). I + jQ is the sum of many moving scatterers around 2048: each scatterer's
// Doppler frequency is a fixed fraction of a maximum that follows the heart cycle, so the
// spectrum fills 0 .. fmax(t) at positive frequencies (forward flow). Scatterers pass through
// the sample volume and are replaced by new ones, which gives the spectrum its speckle. The echo
// of stationary tissue adds a fixed offset to I and Q (a line at 0 Hz), white noise the floor.
//
// Every sample is a function of its position in the stream and the seed alone: block n is the
// same whatever was generated before, and phases run on across block boundaries.

inline constexpr int flow_block_bytes = 6208;
inline constexpr int flow_header_bytes = 64;
inline constexpr int flow_block_samples = 1024;
inline constexpr double flow_sample_rate = 20000.0; // Hz

// Byte offsets of the three signals in a block.
inline constexpr int flow_q_offset = 64;
inline constexpr int flow_i_offset = 2112;
inline constexpr int flow_r_offset = 4160;

using FlowBlock = std::array<std::uint8_t, flow_block_bytes>;

// The demo flow's truth, which an evaluation has to read back: the maximum Doppler frequency
// at the systolic peak and at the end of diastole, the resistance index of that envelope,
// and the pulse.
inline constexpr double flow_demo_systolic_hz = 3500;
inline constexpr double flow_demo_end_diastolic_hz = 1000;
inline constexpr double flow_demo_ri =
    (flow_demo_systolic_hz - flow_demo_end_diastolic_hz) / flow_demo_systolic_hz; // 0.714
inline constexpr double flow_demo_beats_per_minute = 72;

struct FlowSignalSettings
{
    std::uint64_t seed = 72'3500'1000;
    double beats_per_minute = flow_demo_beats_per_minute;
    double systolic_hz = flow_demo_systolic_hz;           // maximum Doppler frequency at the
    double end_diastolic_hz = flow_demo_end_diastolic_hz; // systolic peak and end of diastole
    int scatterers = 64;
    double signal_rms = 50; // counts, |I + jQ| of the flow signal
    double noise_rms = 4;   // counts, white noise on each of I, Q and the third signal
    double offset_i = 100;  // counts, the echo of stationary tissue on I
    double offset_q = -80;  // and on Q
};

class FlowSignal
{
public:
    explicit FlowSignal(const FlowSignalSettings &settings = {});

    // Block n of the stream (n = 0 starts at t = 0): header with block counter n, then the
    // samples n × 1024 .. n × 1024 + 1023.
    void fill_block(std::uint32_t n, std::span<std::uint8_t, flow_block_bytes> block) const;
    FlowBlock block(std::uint32_t n) const;

    const CardiacCycle &cycle() const { return cycle_; }

private:
    struct Scatterer
    {
        std::int64_t life_samples; // time one scatterer takes through the sample volume
        std::int64_t offset;       // so that the scatterers are not replaced all at once
    };

    FlowSignalSettings settings_;
    CardiacCycle cycle_;
    std::vector<Scatterer> scatterers_;
};

// Writes a block counter as the board does: base 255, most significant byte first.
void write_block_counter(std::uint32_t counter, std::span<std::uint8_t, 4> bytes);
