#include "flowsignal.h"
#include "h_qfft.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

constexpr double block_seconds = flow_block_samples / flow_sample_rate; // 51.2 ms

std::uint16_t sample(const FlowBlock &b, int offset, int k)
{
    return static_cast<std::uint16_t>(b[offset + 2 * k] | b[offset + 2 * k + 1] << 8);
}

std::uint32_t decode_counter(const FlowBlock &b)
{
    return b[0] * 16581375u + b[1] * 65025u + b[2] * 255u + b[3];
}

// I and Q of a block less mid-scale, as the evaluation hands them to the FFT.
struct Iq
{
    std::vector<float> i, q;
};
Iq iq(const FlowBlock &b)
{
    Iq s{std::vector<float>(flow_block_samples), std::vector<float>(flow_block_samples)};
    for (int k = 0; k < flow_block_samples; ++k) {
        s.i[k] = sample(b, flow_i_offset, k) - 2048.f;
        s.q[k] = sample(b, flow_q_offset, k) - 2048.f;
    }
    return s;
}

class FftChannels : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_EQ(fft_create(2), 2); }
    void TearDown() override { fft_free(); }

    // Magnitude spectrum of a block (kHz lines from -10 to +10).
    const fft_vector &spectrum(const FlowBlock &b)
    {
        const Iq s = iq(b);
        fft_calc(1, s.i.data(), s.q.data(), s.i.data(), s.q.data(), 0, flow_block_samples, 0.05f);
        return *fft_vecmagf(1);
    }
    const fft_vector &x() { return *fft_vecx(1); }
};

TEST(FlowSignalBlock, HeaderCarriesCounterProbeAndSettings)
{
    const FlowSignal signal;
    struct Case
    {
        std::uint32_t n;
        std::uint8_t b0, b1, b2, b3;
    };
    const Case cases[] = {
        {0, 0, 0, 0, 0},           {1, 0, 0, 0, 1},
        {254, 0, 0, 0, 254},       {255, 0, 0, 1, 0},
        {65025, 0, 1, 0, 0},       {390, 0, 0, 1, 135},
        {16581375, 1, 0, 0, 0},    {4228250624u, 254, 254, 254, 254},
        {4228250625u, 0, 0, 0, 0}, // 255^4 wraps
    };
    for (const Case &c : cases) {
        const FlowBlock b = signal.block(c.n);
        EXPECT_EQ(b[0], c.b0) << c.n;
        EXPECT_EQ(b[1], c.b1) << c.n;
        EXPECT_EQ(b[2], c.b2) << c.n;
        EXPECT_EQ(b[3], c.b3) << c.n;
    }

    const FlowBlock b = signal.block(17);
    EXPECT_EQ(decode_counter(b), 17u);
    EXPECT_EQ(b[4], 0x82); // 2 MHz Doppler probe on socket 1
    EXPECT_EQ(b[5], 0);    // nothing on socket 2
    EXPECT_EQ(b[28], 2);   // transmit 2 MHz
    EXPECT_EQ(b[32], 0);   // PW
    EXPECT_EQ(b[34], 0);   // timing LED green
    EXPECT_TRUE(b[27] == 1 || b[27] == 2 || b[27] == 4 || b[27] == 8);
    EXPECT_TRUE(b[30] == 1 || b[30] == 5 || b[30] == 10 || b[30] == 30);
    EXPECT_TRUE(b[31] >= 15 && b[31] <= 85 && b[31] % 10 == 5);
    EXPECT_TRUE(b[33] == 149 || b[33] == 74 || b[33] == 49 || b[33] == 36);
    EXPECT_GT(b[29], 0);
    for (int i = 6; i < 64; ++i) {
        if (i >= 27 && i <= 34)
            continue;
        EXPECT_EQ(b[i], 0) << "header byte " << i;
    }
}

TEST(FlowSignalBlock, SameBlockNumberGivesSameBytes)
{
    const FlowSignal a, b;
    const FlowBlock seventh = a.block(7);
    EXPECT_EQ(b.block(7), seventh); // another instance, nothing generated before
    a.block(8);
    EXPECT_EQ(a.block(7), seventh); // in any order

    FlowSignalSettings other;
    other.seed += 1;
    const FlowBlock reseeded = FlowSignal(other).block(7);
    EXPECT_TRUE(std::equal(seventh.begin(), seventh.begin() + flow_header_bytes, reseeded.begin()));
    EXPECT_NE(seventh, reseeded);
}

TEST(FlowSignalBlock, SamplesStayInTwelveBitsAroundMidScale)
{
    const FlowSignal signal;
    for (std::uint32_t n = 0; n < 24; ++n) {
        const FlowBlock b = signal.block(n);
        for (int offset : {flow_q_offset, flow_i_offset, flow_r_offset}) {
            double sum = 0;
            for (int k = 0; k < flow_block_samples; ++k) {
                const std::uint16_t v = sample(b, offset, k);
                ASSERT_LE(v, 4095) << "block " << n << " offset " << offset;
                sum += v;
            }
            EXPECT_NEAR(sum / flow_block_samples, 2048, 200) << "block " << n;
        }
    }

    // A signal that would swing far beyond full scale is clipped to 0 .. 4095, not wrapped.
    FlowSignalSettings loud;
    loud.signal_rms = 5000;
    const FlowBlock b = FlowSignal(loud).block(3);
    std::vector<std::uint16_t> values;
    for (int k = 0; k < flow_block_samples; ++k)
        values.push_back(sample(b, flow_q_offset, k));
    const auto [lo, hi] = std::minmax_element(values.begin(), values.end());
    EXPECT_EQ(*lo, 0);
    EXPECT_EQ(*hi, 4095);
}

TEST(FlowSignalBlock, PhaseRunsOnAcrossBlockBoundaries)
{
    // A noiseless signal of a few scatterers at a steady 1 kHz: the step from the last sample
    // of one block to the first of the next is of the size of the steps inside the blocks
    // (a phase that starts afresh in each block jumps by about the amplitude).
    FlowSignalSettings steady;
    steady.systolic_hz = steady.end_diastolic_hz = 1000;
    steady.scatterers = 4;
    steady.noise_rms = 0;
    steady.offset_i = steady.offset_q = 0;
    steady.signal_rms = 1000;
    const FlowSignal signal(steady);
    auto z = [](const FlowBlock &b, int k) {
        return std::complex<double>(sample(b, flow_i_offset, k), sample(b, flow_q_offset, k));
    };
    for (std::uint32_t n = 0; n < 20; ++n) {
        const FlowBlock a = signal.block(n), b = signal.block(n + 1);
        double largest_inside = 0;
        for (int k = 1; k < flow_block_samples; ++k)
            largest_inside = std::max(
                {largest_inside, std::abs(z(a, k) - z(a, k - 1)), std::abs(z(b, k) - z(b, k - 1))});
        EXPECT_LE(std::abs(z(b, 0) - z(a, flow_block_samples - 1)), 1.2 * largest_inside)
            << "between blocks " << n << " and " << n + 1;
    }
}

TEST_F(FftChannels, ForwardFlowShowsAtPositiveFrequencies)
{
    const FlowSignal signal;
    for (std::uint32_t n : {0u, 3u, 10u}) {
        const fft_vector &mag = spectrum(signal.block(n));
        double positive = 0, negative = 0;
        for (int i = 0; i < flow_block_samples; ++i) {
            const double e = double(mag[i]) * mag[i];
            if (x()[i] > 0.1f)
                positive += e;
            else if (x()[i] < -0.1f)
                negative += e;
        }
        EXPECT_GT(positive, 20 * negative) << "block " << n;
    }
}

TEST_F(FftChannels, MaximumFrequencyFollowsTheHeartCycle)
{
    // About 10 s of blocks. fmax of a block: the highest positive line whose 9-line average
    // stands clearly above the noise floor (the lines beyond +-7 kHz).
    const FlowSignal signal;
    constexpr int blocks = 195;
    std::vector<float> fmax(blocks);
    for (int n = 0; n < blocks; ++n) {
        const fft_vector &mag = spectrum(signal.block(n));
        double floor = 0;
        int floor_lines = 0;
        for (int i = 0; i < flow_block_samples; ++i) {
            if (std::abs(x()[i]) > 7) {
                floor += mag[i];
                ++floor_lines;
            }
        }
        const double threshold = 5 * floor / floor_lines;
        fmax[n] = 0;
        for (int i = flow_block_samples - 5; i >= 4; --i) {
            double avg = 0;
            for (int j = -4; j <= 4; ++j)
                avg += mag[i + j] / 9.0;
            if (avg > threshold) {
                fmax[n] = x()[i];
                break;
            }
        }
    }

    // Within the range the set envelope sweeps during each block (with a margin for the
    // roll-off and speckle), and the systole clearly above the diastole.
    const CardiacCycle &cycle = signal.cycle();
    double systole = 0, diastole = 0;
    int systoles = 0, diastoles = 0;
    for (int n = 0; n < blocks; ++n) {
        double lowest = 1e9, highest = 0;
        for (int k = 0; k <= 16; ++k) {
            const double f = cycle.fmax((n + k / 16.0) * block_seconds) / 1000;
            lowest = std::min(lowest, f);
            highest = std::max(highest, f);
        }
        const double t = (n + 0.5) * block_seconds;
        EXPECT_GT(fmax[n], lowest - 0.4) << "block " << n << " at " << t << " s";
        EXPECT_LT(fmax[n], highest + 0.4) << "block " << n << " at " << t << " s";
        const double phase = std::fmod(t / cycle.period(), 1.0);
        if (phase > 0.09 && phase < 0.15) {
            systole += fmax[n];
            ++systoles;
        } else if (phase > 0.85) {
            diastole += fmax[n];
            ++diastoles;
        }
    }
    ASSERT_GT(systoles, 5);
    ASSERT_GT(diastoles, 5);
    EXPECT_NEAR(systole / systoles, flow_demo_systolic_hz / 1000, 0.4);
    EXPECT_NEAR(diastole / diastoles, flow_demo_end_diastolic_hz / 1000, 0.1);
    EXPECT_NEAR((systole / systoles - diastole / diastoles) / (systole / systoles), flow_demo_ri,
                0.05);

    // Its period, from the strongest line of the course's spectrum: 72 beats per minute.
    double mean = 0;
    for (float f : fmax)
        mean += f / blocks;
    std::vector<float> course(blocks + 1), zeros(blocks + 1);
    for (int n = 0; n < blocks; ++n)
        course[n] = static_cast<float>(fmax[n] - mean);
    fft_calc(2, course.data(), zeros.data(), zeros.data(), zeros.data(), 0, blocks,
             static_cast<float>(block_seconds));
    // The pulse channel's lines 1 .. blocks: above 0 Hz up to a quarter of the course's rate.
    const fft_vector &rate = *fft_vecx(2), &power = *fft_vecmag(2);
    const auto peak = std::max_element(power.begin() + 1, power.begin() + blocks + 1);
    const double period = 1 / rate[peak - power.begin()];
    EXPECT_NEAR(period, 60.0 / flow_demo_beats_per_minute, 0.05);
}

TEST(FlowSignalCycle, DiastoleStaysClearlyBelowTheBeatsMean)
{
    // A diastole near the mean would let a measured envelope cross it back and forth, which
    // the resistance index counts as extra beats.
    const FlowSignal signal;
    const CardiacCycle &cycle = signal.cycle();
    const double period = cycle.period();
    const double mean = cycle.fmax_integral(period) / period;
    const double swing = flow_demo_systolic_hz - flow_demo_end_diastolic_hz;
    EXPECT_NEAR(cycle.fmax(0), flow_demo_end_diastolic_hz, 1);
    EXPECT_NEAR(cycle.fmax(0.12 * period), flow_demo_systolic_hz, 1);
    for (double phase = 0.35; phase < 1; phase += 0.01)
        EXPECT_LT(cycle.fmax(phase * period), mean - 0.05 * swing) << "at phase " << phase;
}

TEST(FlowDemoRecording, HoldsTwentySecondsOfTheFlowSignal)
{
    const char *name = std::getenv("FLOWDEMO_FILE");
    ASSERT_NE(name, nullptr);
    std::ifstream in(name, std::ios::binary);
    ASSERT_TRUE(in) << name;
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};

    ASSERT_EQ(bytes.size(), 4 + 391u * flow_block_bytes);
    EXPECT_EQ(bytes[0], 0x40);
    EXPECT_EQ(bytes[1], 0x18);
    EXPECT_EQ(bytes[2], 0x00);
    EXPECT_EQ(bytes[3], 0x00);

    const FlowSignal signal;
    for (std::uint32_t n : {0u, 1u, 200u, 390u}) {
        const FlowBlock expected = signal.block(n);
        EXPECT_TRUE(std::equal(expected.begin(), expected.end(),
                               bytes.begin() + 4 + std::ptrdiff_t{n} * flow_block_bytes))
            << "block " << n;
    }
}

} // namespace
