// The spectrum evaluation at the layout defaults on signals whose frequencies are set here:
// the maximum frequencies it reads must lie where the signal's content ends.
#include "h_qfft.h"
#include "u_pulse.h"
#include "ufr_spektrum_eval.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <random>
#include <vector>

namespace {

constexpr int n = 1024;
constexpr double sample_khz = 20; // 0.05 ms

struct Block
{
    std::vector<float> i = std::vector<float>(n), q = std::vector<float>(n);

    void add(std::complex<double> z, int t)
    {
        i[t] += static_cast<float>(z.real());
        q[t] += static_cast<float>(z.imag());
    }
};

// I = a cos, Q = a sin: flow towards the probe at a positive frequency.
void add_tone(Block &b, double khz, double amplitude, double phase = 0)
{
    for (int t = 0; t < n; ++t)
        b.add(std::polar(amplitude, 2 * std::numbers::pi * khz * t / sample_khz + phase), t);
}

void add_noise(Block &b, double rms_per_part, unsigned seed)
{
    std::mt19937 rng(seed);
    std::normal_distribution<double> dist(0, rms_per_part);
    for (int t = 0; t < n; ++t)
        b.add({dist(rng), dist(rng)}, t);
}

class SpectrumTruth : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(fft_create(2), 2);
        eval = std::make_unique<SpectrumEvaluation>();
        eval->reset(n);
    }
    void TearDown() override
    {
        eval.reset();
        fft_free();
    }

    // One pass as the run makes it: the intensity of the block's own magnitudes.
    const SpectrumValues &evaluate(const Block &b)
    {
        std::vector<float> mag(n);
        for (int t = 0; t < n; ++t)
            mag[t] = std::hypot(b.i[t], b.q[t]);
        const float intensity = signal_intensity(mag);
        const bool low = std::nearbyint(settings.ev_intensity) > intensity;
        EXPECT_FALSE(low);
        EXPECT_TRUE(eval->calc_fft(b.i, b.q, intensity, low, settings));
        return eval->values;
    }

    std::unique_ptr<SpectrumEvaluation> eval;
    const SpectrumSettings settings; // the layout defaults
};

// 2.000 kHz lies 102.4 lines from 0 Hz: between two lines, where a tone leaks the most.
TEST_F(SpectrumTruth, ToneBetweenLinesReadsItsFrequency)
{
    for (const double khz : {2.0, -2.0}) {
        for (const double counts : {100, 200, 400, 800, 1600}) {
            Block b;
            add_tone(b, khz, counts);
            const SpectrumValues &v = evaluate(b);
            const float on_its_side = khz > 0 ? v.fmaxp : v.fmaxn;
            EXPECT_NEAR(on_its_side, khz, 0.2) << khz << " kHz, " << counts << " counts";
            // Nothing shows on the other side of 0 Hz.
            const float other_side = khz > 0 ? v.fmaxn : -v.fmaxp;
            EXPECT_GT(other_side, 0) << khz << " kHz, " << counts << " counts";
        }
    }
}

TEST_F(SpectrumTruth, ForwardBandWithTissueLineShowsNoBackwardFlow)
{
    for (const double tissue : {128.0, 400.0, 1000.0}) {
        for (const double band_rms : {20.0, 80.0, 300.0}) {
            Block b;
            // 40 tones of random phase spread over 0.5 .. 4 kHz, the stationary echo at 0 Hz.
            std::mt19937 rng(7);
            std::uniform_real_distribution<double> phase(0, 2 * std::numbers::pi);
            const int tones = 40;
            for (int k = 0; k < tones; ++k)
                add_tone(b, 0.5 + 3.5 * k / (tones - 1), band_rms / std::sqrt(tones), phase(rng));
            for (int t = 0; t < n; ++t)
                b.add(std::polar(tissue, 0.7), t);
            add_noise(b, 4, 3);
            const SpectrumValues &v = evaluate(b);
            EXPECT_GE(v.fmaxn, -0.15) << tissue << " counts of tissue, band " << band_rms;
            EXPECT_NEAR(v.fmaxp, 4.0, 0.2) << tissue << " counts of tissue, band " << band_rms;
        }
    }
}

} // namespace
