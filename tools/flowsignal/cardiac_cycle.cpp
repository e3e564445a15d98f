#include "cardiac_cycle.h"

#include <cmath>
#include <iterator>
#include <numbers>

namespace {

// One beat as steps of the shape value g (0 = end diastole, 1 = systolic peak), each a
// raised-cosine transition from `from` to `to` over `length` (fractions of the period).
// The dicrotic wave stays well below the beat's mean (about 0.22): the resistance index
// starts a segment at every crossing of the mean, so a diastole near the mean, which a
// measured envelope crosses back and forth, would count as extra beats with their own peaks.
struct Step
{
    double length, from, to;
};
constexpr Step beat[] = {
    {0.12, 0.0, 1.0},   // systolic upstroke
    {0.20, 1.0, 0.08},  // fall to the dicrotic notch
    {0.06, 0.08, 0.15}, // dicrotic wave
    {0.62, 0.15, 0.0},  // diastolic decay
};
static_assert([] {
    double sum = 0;
    for (const Step &s : beat)
        sum += s.length;
    return sum > 1 - 1e-12 && sum < 1 + 1e-12;
}());

double step_value(const Step &s, double u)
{
    return s.from + (s.to - s.from) * 0.5 * (1 - std::cos(std::numbers::pi * u / s.length));
}

double step_integral(const Step &s, double u)
{
    const double w = s.length / std::numbers::pi;
    return s.from * u + (s.to - s.from) * 0.5 * (u - w * std::sin(u / w));
}

// Shape value at `phase` in [0, 1) of the beat.
double shape_at(double phase)
{
    for (const Step &s : beat) {
        if (phase < s.length)
            return step_value(s, phase);
        phase -= s.length;
    }
    return beat[std::size(beat) - 1].to; // phase rounded up to the end of the beat
}

// Integral of the shape from the start of the beat to `phase`, in periods.
double shape_integral_at(double phase)
{
    double sum = 0;
    for (const Step &s : beat) {
        if (phase < s.length)
            return sum + step_integral(s, phase);
        phase -= s.length;
        sum += step_integral(s, s.length);
    }
    return sum;
}

} // namespace

CardiacCycle::CardiacCycle(double beats_per_minute, double systolic_hz, double end_diastolic_hz)
    : period_(60.0 / beats_per_minute), systolic_hz_(systolic_hz), diastolic_hz_(end_diastolic_hz)
{
}

double CardiacCycle::fmax(double t) const
{
    const double phase = std::fmod(t / period_, 1.0);
    return diastolic_hz_ + (systolic_hz_ - diastolic_hz_) * shape_at(phase);
}

double CardiacCycle::fmax_integral(double t) const
{
    static const double per_beat = shape_integral_at(1.0);
    const double beats = std::floor(t / period_);
    const double phase = t / period_ - beats;
    const double shape = (beats * per_beat + shape_integral_at(phase)) * period_;
    return diastolic_hz_ * t + (systolic_hz_ - diastolic_hz_) * shape;
}
