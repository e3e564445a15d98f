#pragma once

#include "u_pulse.h"

#include <optional>
#include <span>

// What one shown block adds to the result display.
struct ShownValues
{
    float ri = 0;               // of the fmax history with this block's fmax
    std::optional<float> pulse; // 1/s; only at a refresh of the result boxes
};

// The evaluation of a block that the run shows, the same for the main window, the tools and
// the tests: its fmax goes into the history (RI) and is counted in tc_count; at a refresh of
// the result boxes the pulse rate is taken from the fmean course. When to refresh is the
// caller's: it counts the blocks between refreshes.
class ShownBlockStep
{
public:
    explicit ShownBlockStep(int pulse_fft_channel = 2) : pulse_rate_(pulse_fft_channel) {}

    // fmax in kHz. At a refresh, course is the fmean time course with this block's point last
    // and size_limit its length when full; without a refresh, nothing.
    ShownValues operator()(FmaxHistory &history, float fmax,
                           std::optional<std::span<const float>> course, int size_limit);

private:
    PulseRate pulse_rate_;
};
