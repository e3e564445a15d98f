#include "ufr_spektrum_eval.h"

#include "h_qfft.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

namespace {

constexpr int n = 1024;
constexpr int zero_line = n / 2;         // the line of 0 Hz
constexpr float line_khz = 1.0f / 51.2f; // spacing of the lines: 1 / (1024 × 0.05 ms)
constexpr float high_intensity = 1000;   // above the default minimum of 100

struct Signal
{
    std::vector<float> i = std::vector<float>(n), q = std::vector<float>(n);
};

// Through the FFT's Hann window w a tone of amplitude a on a line reads
// a sum(w) / sqrt(sum(w²)) = a sqrt(2n / 3) there and half of that on each neighbour.
const double tone_gain = std::sqrt(2.0 * n / 3);

// A tone exp(2πj·line·t/n) whose line reads `level` and each of its neighbours level / 2.
Signal tone(int line, double level)
{
    Signal s;
    const double amplitude = level / tone_gain;
    for (int t = 0; t < n; ++t) {
        const double phase = 2 * std::numbers::pi * (line - zero_line) * t / n;
        s.i[t] = static_cast<float>(amplitude * std::cos(phase));
        s.q[t] = static_cast<float>(amplitude * std::sin(phase));
    }
    return s;
}

// A single sample in the middle of the block, where the window is 1: every line reads
// level, the sample over sqrt(sum(w²)) = sqrt(3n / 8).
Signal impulse(float level)
{
    Signal s;
    s.i[n / 2] = static_cast<float>(level * std::sqrt(3.0 * n / 8));
    return s;
}

class SpectrumEvaluationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(fft_create(2), 2);
        eval = std::make_unique<SpectrumEvaluation>();
        eval->reset(n);
        settings.ev_fftsmooth = 1; // both filters pass the spectrum unchanged
    }
    void TearDown() override
    {
        eval.reset();
        fft_free();
    }

    bool calc(const Signal &s, float intensity = high_intensity, bool low = false)
    {
        return eval->calc_fft(s.i, s.q, intensity, low, settings);
    }
    float x(int line) const { return eval->fft_x()[line]; }

    std::unique_ptr<SpectrumEvaluation> eval;
    SpectrumSettings settings;
};

TEST(SpectrumEvaluationSetup, NeedsAnExistingFftChannel)
{
    EXPECT_THROW(SpectrumEvaluation{1}, std::invalid_argument);
}

TEST_F(SpectrumEvaluationTest, OnePeakAboveTheThreshold)
{
    const int j = zero_line + 150;  // +2.93 kHz
    ASSERT_TRUE(calc(tone(j, 30))); // 30 > 20, its neighbours 15
    const SpectrumValues &v = eval->values;
    EXPECT_EQ(v.noise_index, 154); // -7 kHz
    EXPECT_EQ(v.ilo, j);
    EXPECT_EQ(v.ihi, j);
    EXPECT_FLOAT_EQ(v.fmean, x(j));
    EXPECT_FLOAT_EQ(v.fmaxn, x(j));
    EXPECT_FLOAT_EQ(v.fmaxp, x(j));
    EXPECT_FLOAT_EQ(v.fmax, x(j));
    EXPECT_NEAR(v.fmax, 150 * line_khz, 1e-5);
    EXPECT_FALSE(v.w2);
    EXPECT_NEAR(v.noise, 0, 1e-3);
}

TEST_F(SpectrumEvaluationTest, NegativePeakGivesNegativeFmax)
{
    const int j = zero_line - 100;
    ASSERT_TRUE(calc(tone(j, 30)));
    EXPECT_FLOAT_EQ(eval->values.fmean, x(j));
    EXPECT_FLOAT_EQ(eval->values.fmax, x(j));
    EXPECT_LT(eval->values.fmax, 0);
}

// Nothing above the threshold: the maximum frequencies fall back to the mean on its side.
TEST_F(SpectrumEvaluationTest, NoPeakAboveTheThreshold)
{
    struct Case
    {
        int line;
        bool positive;
    };
    for (const Case c : {Case{zero_line + 102, true}, Case{zero_line - 102, false}}) {
        ASSERT_TRUE(calc(tone(c.line, 16))); // 16 < 20
        const SpectrumValues &v = eval->values;
        EXPECT_EQ(v.ilo, -1);
        EXPECT_EQ(v.ihi, -1);
        EXPECT_TRUE(v.w2);
        EXPECT_FLOAT_EQ(v.fmean, x(c.line));
        EXPECT_FLOAT_EQ(v.fmaxp, c.positive ? v.fmean : 0);
        EXPECT_FLOAT_EQ(v.fmaxn, c.positive ? 0 : v.fmean);
        EXPECT_FLOAT_EQ(v.fmax, v.fmean);
    }
}

TEST_F(SpectrumEvaluationTest, SilenceKeepsFmaxAtAZeroMean)
{
    ASSERT_TRUE(calc(tone(zero_line + 40, 30)));
    const float before = eval->values.fmax;
    ASSERT_GT(before, 0);
    settings.ev_noiserange = 0; // the band is the 0 Hz line alone
    ASSERT_TRUE(calc(Signal{}));
    EXPECT_EQ(eval->values.fmean, 0);
    EXPECT_EQ(eval->values.fmax, before); // neither side: left as it was
    EXPECT_TRUE(eval->values.w2);
}

TEST_F(SpectrumEvaluationTest, ConstantSpectrum)
{
    ASSERT_TRUE(calc(impulse(5)));
    EXPECT_FLOAT_EQ(eval->values.noise, 5);
    EXPECT_TRUE(eval->values.w2);

    ASSERT_TRUE(calc(impulse(30))); // above the threshold everywhere
    EXPECT_FLOAT_EQ(eval->values.noise, 30);
    EXPECT_EQ(eval->values.ilo, 154); // the band's first line
    EXPECT_EQ(eval->values.ihi, n - 1 - 154);
    EXPECT_FALSE(eval->values.w2);
}

TEST_F(SpectrumEvaluationTest, LowIntensity)
{
    const int j = zero_line + 150;
    ASSERT_TRUE(calc(tone(j, 30)));

    // Below the minimum: no mean, no fmax, W2; the side values and indexes stay.
    ASSERT_TRUE(calc(tone(zero_line + 60, 30), 99.9f));
    const SpectrumValues &v = eval->values;
    EXPECT_EQ(v.fmean, 0);
    EXPECT_EQ(v.fmax, 0);
    EXPECT_TRUE(v.w2);
    EXPECT_FLOAT_EQ(v.fmaxp, x(j));
    EXPECT_EQ(v.ihi, j);

    // Flagged low by the run: everything shown as 0.
    ASSERT_TRUE(calc(tone(j, 30), high_intensity, true));
    EXPECT_EQ(v.fmean, 0);
    EXPECT_EQ(v.fmaxp, 0);
    EXPECT_EQ(v.fmaxn, 0);
    EXPECT_EQ(v.fmax, 0);
    EXPECT_FALSE(v.w2);
}

TEST_F(SpectrumEvaluationTest, ShownSpectrumAndFmaxLine)
{
    const int j = zero_line + 150;
    settings.cb_linesadd = false;
    ASSERT_TRUE(calc(impulse(30)));
    EXPECT_TRUE(
        std::equal(eval->spek_show().begin(), eval->spek_show().end(), eval->spek_sg().begin()));

    settings.cb_linesadd = true;
    ASSERT_TRUE(calc(tone(j, 30)));
    const Arrsingle &show = eval->spek_show();
    EXPECT_EQ(show[j - 1], 1000);
    EXPECT_EQ(show[j], 1000);
    EXPECT_EQ(show[j + 1], 1000);
    EXPECT_LT(show[j + 2], 1e-3);

    // Clear zero: everything at and below ilo and at and above ihi is 0; the line stays.
    settings.cb_clear = true;
    settings.cb_linesadd = false;
    ASSERT_TRUE(calc(impulse(30)));
    const int ilo = eval->values.ilo, ihi = eval->values.ihi;
    for (int i = 0; i < n; ++i)
        EXPECT_EQ(show[i], i <= ilo || i >= ihi ? 0 : 30) << i;
}

TEST_F(SpectrumEvaluationTest, StaleIndexesStayInsideAShorterSpectrum)
{
    ASSERT_TRUE(calc(tone(zero_line + 288, 30))); // ihi 800
    settings.cb_clear = true;
    settings.evp_levels_valmax = 7;
    // A shorter block whose intensity is too low keeps the old indexes.
    const std::vector<float> shortI(256, 0.0f), shortQ(256, 0.0f);
    ASSERT_TRUE(eval->calc_fft(shortI, shortQ, 1, false, settings));
    EXPECT_EQ(eval->values.ihi, zero_line + 288);
    EXPECT_EQ(eval->spek_show().size(), 256u);

    eval->reset(n); // Start forgets them
    EXPECT_EQ(eval->values.ilo, -1);
    EXPECT_EQ(eval->values.ihi, -1);
}

TEST_F(SpectrumEvaluationTest, RefusedBlockChangesNothing)
{
    ASSERT_TRUE(calc(tone(zero_line + 150, 30)));
    const SpectrumValues before = eval->values;
    const std::vector<float> shorter(n - 1);
    EXPECT_FALSE(eval->calc_fft(tone(0, 30).i, shorter, high_intensity, false, settings));
    EXPECT_FALSE(eval->calc_fft({}, {}, high_intensity, false, settings));
    EXPECT_EQ(eval->values.fmax, before.fmax);
    EXPECT_EQ(eval->anz(), n);
}

TEST_F(SpectrumEvaluationTest, NoiseBandFollowsTheRoundedRange)
{
    ASSERT_TRUE(calc(Signal{}));
    struct Case
    {
        double range;
        int i0;
    };
    const Case cases[] = {{7, 154}, {6.5, 205}, {7.5, 102}, {0, zero_line},
                          {9.9, 0}, {10, 0},    {50, 0},    {-3, 666}};
    std::vector<float> p(n, 1000.0f);
    for (const Case c : cases) {
        settings.ev_noiserange = c.range;
        // 2 in the band's outer lines, 1000 inside: the noise sees only the 2s.
        std::fill(p.begin(), p.end(), 1000.0f);
        const int i0 = std::min(c.i0, n - 1);
        for (int i = 0; i <= i0; ++i)
            p[i] = p[n - 1 - i] = 2;
        eval->noise_level(p, settings);
        EXPECT_EQ(eval->values.noise_index, c.i0) << c.range;
        EXPECT_FLOAT_EQ(eval->values.noise, 2) << c.range;
    }
}

TEST_F(SpectrumEvaluationTest, MedianStaysInsideTheBand)
{
    ASSERT_TRUE(calc(Signal{})); // i0 154, band 154 .. 869
    std::vector<float> p(n, 0.0f);
    p[10] = 1e6f; // outside the band: ignored
    p[300] = 1;
    p[700] = 1;
    eval->median_frequency(p);
    EXPECT_FLOAT_EQ(eval->values.fmean, x(300)); // the first line that reaches half

    // A NaN makes the total NaN, so the running sum never reaches half of it: the search
    // ends at the band's end and gives the band's first line.
    p[400] = std::numeric_limits<float>::quiet_NaN();
    eval->median_frequency(p);
    EXPECT_FLOAT_EQ(eval->values.fmean, x(154));

    settings.ev_noiserange = 0; // empty band: only the 0 Hz line is looked at
    eval->noise_level(p, settings);
    std::fill(p.begin(), p.end(), 0.0f);
    eval->median_frequency(p);
    EXPECT_EQ(eval->values.fmean, 0);

    EXPECT_THROW(eval->median_frequency(std::vector<float>(n - 1)), std::invalid_argument);
    eval->reset(256); // working spectra of another length than the spectrum
    settings.ev_noiserange = 7;
    eval->noise_level(p, settings);
    p[600] = 1;
    eval->median_frequency(p);
    EXPECT_FLOAT_EQ(eval->values.fmean, x(600));
}

TEST_F(SpectrumEvaluationTest, FmaxSearchCoversTheBandEnds)
{
    ASSERT_TRUE(calc(Signal{}));
    const int first = 154, last = n - 1 - 154;
    std::vector<float> p(n, 0.0f);
    p[first - 1] = p[last + 1] = 100; // outside: not seen
    EXPECT_FALSE(eval->find_fmax(p, settings));
    EXPECT_EQ(eval->values.ilo, -1);
    EXPECT_EQ(eval->values.ihi, -1);

    p[first] = p[last] = 20.5f; // threshold 20
    EXPECT_TRUE(eval->find_fmax(p, settings));
    EXPECT_EQ(eval->values.ilo, first);
    EXPECT_EQ(eval->values.ihi, last);
    EXPECT_FLOAT_EQ(eval->values.fmaxn, x(first));
    EXPECT_FLOAT_EQ(eval->values.fmaxp, x(last));

    settings.ev_treshfmax = 20.5; // not above the threshold
    EXPECT_FALSE(eval->find_fmax(p, settings));
}

// The searches take the first line above the threshold from each end of the band, wherever
// it lies; a line at index 0 does not end the upward search.
TEST_F(SpectrumEvaluationTest, FmaxSearchFindsTheOutermostLinesAbove)
{
    ASSERT_TRUE(calc(Signal{}));
    const int first = 154, last = n - 1 - 154;
    const struct
    {
        double noiserange;
        std::vector<int> above;
        int ilo, ihi;
    } cases[] = {
        {7, {first + 1}, first + 1, first + 1},
        {7, {first + 15}, first + 15, first + 15},
        {7, {first + 16}, first + 16, first + 16},
        {7, {first + 17, last - 16}, first + 17, last - 16},
        {7, {first + 31, first + 32, 500}, first + 31, 500},
        {7, {last - 15, last - 1}, last - 15, last - 1},
        {7, {first - 1, last - 31, last + 1}, last - 31, last - 31},
        {50, {0}, 0, 0},
        {50, {0, 20}, 20, 20},
        {50, {0, 17, n - 1}, 17, n - 1},
        {50, {}, -1, -1},
    };
    for (const auto &c : cases) {
        settings.ev_noiserange = c.noiserange;
        std::vector<float> p(n, 20.0f); // at the threshold: not above
        for (const int line : c.above)
            p[line] = 21;
        eval->noise_level(p, settings);
        eval->find_fmax(p, settings);
        EXPECT_EQ(eval->values.ilo, c.ilo)
            << c.noiserange << " " << ::testing::PrintToString(c.above);
        EXPECT_EQ(eval->values.ihi, c.ihi)
            << c.noiserange << " " << ::testing::PrintToString(c.above);
    }
}

// Not-a-number in the block or in the settings ends every search at the band's end.
TEST_F(SpectrumEvaluationTest, NotANumberStaysBounded)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    Signal s = tone(zero_line + 150, 30);
    s.i[17] = nan;
    ASSERT_TRUE(calc(s));
    EXPECT_TRUE(eval->values.w2);
    EXPECT_FLOAT_EQ(eval->values.fmean, x(154));

    settings.ev_noiserange = nan; // the band then starts at line 0
    settings.ev_treshfmax = nan;
    ASSERT_TRUE(calc(tone(zero_line + 150, 30)));
    EXPECT_EQ(eval->values.noise_index, 0);
    EXPECT_TRUE(eval->values.w2);

    settings = SpectrumSettings{};
    settings.ev_intensity = nan;
    ASSERT_TRUE(calc(tone(zero_line + 150, 30)));
    EXPECT_EQ(eval->values.fmax, 0);
    EXPECT_TRUE(eval->values.w2);
}

TEST_F(SpectrumEvaluationTest, WaterfallLineLeavesOutTheEnds)
{
    ASSERT_TRUE(calc(tone(zero_line + 150, 30)));
    const auto line = eval->waterfall_line();
    ASSERT_EQ(line.size(), static_cast<std::size_t>(n - 224));
    EXPECT_EQ(line.data(), eval->spek_show().data() + 112);

    for (const int lines : {224, 200, 226}) {
        const std::vector<float> zeros(lines, 0.0f);
        ASSERT_TRUE(eval->calc_fft(zeros, zeros, high_intensity, false, settings));
        EXPECT_EQ(eval->waterfall_line().size(), lines > 224 ? lines - 224u : 0u) << lines;
    }
}

TEST_F(SpectrumEvaluationTest, SmoothingFollowsTheSetting)
{
    const int j = zero_line + 150;
    settings.ev_fftsmooth = 5;
    ASSERT_TRUE(calc(tone(j, 30)));
    // The moving mean of five taps spreads the line's 30 and its neighbours' 15 over three
    // lines on each side.
    const float spread[] = {60.f / 5, 60.f / 5, 45.f / 5, 15.f / 5, 0};
    for (int d = 0; d <= 4; ++d) {
        EXPECT_NEAR(eval->spek_mean()[j + d], spread[d], 1e-3) << d;
        EXPECT_NEAR(eval->spek_mean()[j - d], spread[d], 1e-3) << -d;
    }
    // fmean comes from the unsmoothed spectrum.
    EXPECT_FLOAT_EQ(eval->values.fmean, x(j));

    settings.ev_fftsmooth = 1;
    ASSERT_TRUE(calc(tone(j, 30)));
    EXPECT_NEAR(eval->spek_sg()[j], 30, 1e-3);
}

} // namespace
