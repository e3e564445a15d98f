// The evaluation on the synthetic pulsatile flow: about 10 s of blocks evaluated at the
// layout defaults, as the run does it (mean 2048 off, no gate).
#include "flowsignal.h"
#include "h_qfft.h"
#include "u_pulse.h"
#include "ufr_spektrum_eval.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr double block_seconds = flow_block_samples / flow_sample_rate; // 51.2 ms
// 195 blocks × 51.2 ms = 9.98 s.
constexpr int course_points = 195;                                      // 10 s of blocks

float sample(const FlowBlock &b, int offset, int k)
{
    // Reads a little-endian 16-bit sample: the low byte at offset + 2k, the high byte after it;
    // bytes 0x00 and 0x08 give 2048, which becomes zero after the subtraction below.
    return static_cast<float>(b[offset + 2 * k] | b[offset + 2 * k + 1] << 8);
}

struct Course
{
    // One entry per evaluated block, in block order.
    std::vector<float> fmean, fmax, intensity;
    std::vector<bool> w2;
    float ri = 0;
};

// Evaluates blocks 0 .. blocks - 1 of a flow as the run does, one RI per block.
Course evaluate(const FlowSignal &signal, int blocks)
{
    SpectrumEvaluation spectrum;
    spectrum.reset(flow_block_samples);
    FmaxHistory history;
    // Sized to one 10 s course, so the RI is taken over that many blocks.
    history.reset(course_points);
    const SpectrumSettings defaults;
    std::vector<float> i(flow_block_samples), q(flow_block_samples), mag(flow_block_samples);
    Course c;
    for (int n = 0; n < blocks; ++n) {
        const FlowBlock b = signal.block(static_cast<std::uint32_t>(n));
        for (int k = 0; k < flow_block_samples; ++k) {
            i[k] = sample(b, flow_i_offset, k) - 2048;
            q[k] = sample(b, flow_q_offset, k) - 2048;
            mag[k] = std::hypot(i[k], q[k]);
        }
        const float intensity = signal_intensity(mag);
        // The block counts as low when its intensity is below the rounded intensity threshold of
        // the defaults.
        const bool low = std::nearbyint(defaults.ev_intensity) > intensity;
        EXPECT_TRUE(spectrum.calc_fft(i, q, intensity, low, defaults));
        c.fmean.push_back(spectrum.values.fmean);
        c.fmax.push_back(spectrum.values.fmax);
        c.intensity.push_back(intensity);
        c.w2.push_back(spectrum.values.w2);
        // resistance_index is called before tc_count advances, as the run does; each block
        // overwrites ri, so the Course keeps only the last block's value.
        c.ri = history.resistance_index(spectrum.values.fmax);
        ++history.tc_count;
    }
    return c;
}

float pulse_per_minute(const Course &c)
{
    PulseRate pulse;
    // Needs at least course_points blocks in the Course; fewer would start the copy before fmean's
    // beginning.
    const std::vector<float> last10s(c.fmean.end() - course_points, c.fmean.end());
    return pulse.pulse_rate(last10s, course_points) * 60;
}

class FlowEvaluation : public ::testing::Test
{
protected:
    // The FFT must exist before any calc_fft in evaluate.
    void SetUp() override { ASSERT_EQ(fft_create(2), 2); }
    void TearDown() override { fft_free(); }

    Course evaluate(int blocks) { return ::evaluate(signal, blocks); }

    const FlowSignal signal;
};

TEST_F(FlowEvaluation, FmaxFollowsTheHeartCycle)
{
    const Course c = evaluate(course_points);
    const CardiacCycle &cycle = signal.cycle();
    int outliers = 0;
    for (int n = 0; n < course_points; ++n) {
        EXPECT_GT(c.intensity[n], 100) << "block " << n;
        EXPECT_FALSE(c.w2[n]) << "block " << n;
        // The true maximum moves within a block: compare with its range over the block.
        double lowest = 1e9, highest = 0;
        for (int k = 0; k <= 16; ++k) {
            // Samples the envelope in kHz at 17 points, from the block's start (k = 0) to its end
            // (k = 16).
            const double f = cycle.fmax((n + k / 16.0) * block_seconds) / 1000;
            lowest = std::min(lowest, f);
            highest = std::max(highest, f);
        }
        // A block counts as an outlier when it lies more than 0.4 kHz outside that range; at most
        // 195 / 20 = 9 outliers are allowed.
        if (c.fmax[n] < lowest - 0.4 || c.fmax[n] > highest + 0.4)
            ++outliers;
        EXPECT_GT(c.fmean[n], 0) << "block " << n;
        EXPECT_LT(c.fmean[n], c.fmax[n]) << "block " << n;
    }
    EXPECT_LE(outliers, course_points / 20);

    // Systole and end-diastole of the envelope.
    EXPECT_NEAR(*std::max_element(c.fmax.begin(), c.fmax.end()), flow_demo_systolic_hz / 1000, 0.2);
    EXPECT_NEAR(*std::min_element(c.fmax.begin(), c.fmax.end()), flow_demo_end_diastolic_hz / 1000,
                0.1);
}

TEST_F(FlowEvaluation, PulseAndResistanceIndexOfTheDemo)
{
    // Evaluates 40 blocks beyond one course; the pulse still reads only the last 195 fmean values.
    const Course c = evaluate(course_points + 40);
    EXPECT_NEAR(pulse_per_minute(c), flow_demo_beats_per_minute, 1.5);
    EXPECT_NEAR(c.ri, flow_demo_ri, 0.03);
}

// Flows whose envelopes set the resistance index, at a quiet and a loud level.
TEST_F(FlowEvaluation, ResistanceIndexOfSetEnvelopes)
{
    for (const double ri : {0.70, 0.80}) {
        for (const double rms : {50.0, 200.0}) {
            FlowSignalSettings set;
            // With RI = (systole - diastole) / systole, end diastole is systole × (1 - RI); RI
            // 0.70 puts it at 30% of the systolic frequency.
            set.end_diastolic_hz = set.systolic_hz * (1 - ri);
            set.signal_rms = rms;
            const Course c = ::evaluate(FlowSignal(set), course_points + 40);
            EXPECT_NEAR(c.ri, ri, 0.03) << "RI " << ri << ", " << rms << " counts";
        }
    }
}

// Pulses on and between the lines of a 10 s course (6/min apart without padding).
TEST_F(FlowEvaluation, PulseRateOfSetPulses)
{
    for (const double bpm : {60.0, 66.0, 67.5, 70.5, 75.0, 78.5}) {
        FlowSignalSettings set;
        set.beats_per_minute = bpm;
        const Course c = ::evaluate(FlowSignal(set), course_points);
        EXPECT_NEAR(pulse_per_minute(c), bpm, 1.5) << bpm << "/min";
    }
}

TEST(FlowEnvelope, ResistanceIndexOfTheHeartCycle)
{
    const CardiacCycle cycle(flow_demo_beats_per_minute, flow_demo_systolic_hz,
                             flow_demo_end_diastolic_hz);
    FmaxHistory history;
    history.reset(course_points);
    for (int n = 0; n < 3 * course_points; ++n) {
        const float ri = history.resistance_index(
            static_cast<float>(cycle.fmax((n + 0.5) * block_seconds) / 1000));
        ++history.tc_count;
        // The first 40 blocks only fill the history and are not checked.
        if (n < 40)
            continue;
        EXPECT_NEAR(ri, flow_demo_ri, 0.03) << "block " << n;
        // Blocks miss the peak.
        EXPECT_NEAR(history.values.sys_mean, flow_demo_systolic_hz / 1000, 0.2) << "block " << n;
        EXPECT_NEAR(history.values.dia_mean, flow_demo_end_diastolic_hz / 1000, 0.02)
            << "block " << n;
    }
}

} // namespace
