#include "u_pulse.h"

#include "h_qfft.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <vector>

namespace {

TEST(DopplerSpeed, AngleSoundSpeedAndTransmitFrequency)
{
    struct Case
    {
        double fD, angle;
        std::uint8_t code;
        double speed; // cm/s
    };
    const Case cases[] = {
        {1000, 0, 2, 45}, {1000, 60, 2, 90},   {-1000, 0, 2, -45},  {1000, 180, 2, -45},
        {1000, 0, 1, 90}, {1000, 0, 4, 22.5},  {1000, 0, 8, 11.25}, {1000, 0, 0, 45},
        {1000, 0, 3, 45}, {1000, 0, 0x82, 45}, // not a code: 2 MHz
        {1000, 90, 2, 0}, {1000, 270, 2, 0},   {0, 0, 2, 0},
    };
    for (const Case &c : cases)
        EXPECT_NEAR(doppler_speed(c.fD, c.angle, 1800, c.code), c.speed, 1e-9)
            << c.fD << " Hz at " << c.angle << "°, code " << int(c.code);
    EXPECT_NEAR(doppler_speed(1000, 0, 1500, 2), 37.5, 1e-9);
}

TEST(FlowVolume, FromSpeedAndDiameter)
{
    EXPECT_NEAR(flow_volume(10, 10), 0.4712388980384690, 1e-15);
    EXPECT_NEAR(flow_volume(20, 10), 2 * flow_volume(10, 10), 1e-15);
    EXPECT_NEAR(flow_volume(10, 20), 4 * flow_volume(10, 10), 1e-15);
    EXPECT_EQ(flow_volume(0, 10), 0);
}

TEST(SignalIntensity, VoltsSquaredPerSecond)
{
    EXPECT_FLOAT_EQ(signal_intensity(std::vector<float>(1024, 2048)), 45000);
    EXPECT_FLOAT_EQ(signal_intensity(std::vector<float>(512, 2048)), 22500);
    EXPECT_FLOAT_EQ(signal_intensity(std::vector<float>(1024, -2048)), 45000);
    EXPECT_EQ(signal_intensity(std::vector<float>(1024, 0)), 0);
    EXPECT_EQ(signal_intensity({}), 0);
}

class FmaxHistoryTest : public ::testing::Test
{
protected:
    // Hands in values as the result display does: one per block, counted afterwards.
    float add(float fmax)
    {
        const float ri = history.resistance_index(fmax);
        ++history.tc_count;
        return ri;
    }

    // Runs of five values at 3 kHz and five at 1 kHz.
    static float alternating(int i, float sign = 1) { return sign * ((i / 5) % 2 ? 1.0f : 3.0f); }

    FmaxHistory history;
};

TEST_F(FmaxHistoryTest, AlternatingHistoryAndItsNegation)
{
    for (const float sign : {1.0f, -1.0f}) {
        history.reset(195); // 10 s
        for (int i = 0; i < 5 * 195; ++i) {
            const float ri = add(alternating(i, sign));
            if (i < 40) // a few complete segments first
                continue;
            EXPECT_NEAR(ri, 2.0 / 3, 1e-6) << "value " << i << ", sign " << sign;
            EXPECT_NEAR(history.values.sys_mean, 3 * sign, 1e-6) << i;
            EXPECT_NEAR(history.values.dia_mean, 1 * sign, 1e-6) << i;
            EXPECT_NEAR(history.values.hist_mean, 2 * sign, 0.3) << i;
        }
    }
}

TEST_F(FmaxHistoryTest, RingWrapsInsideItself)
{
    history.reset(20);
    std::vector<int> written;
    for (int i = 0; i < 100; ++i) {
        add(static_cast<float>(i + 1));
        written.push_back(history.hist_index());
    }
    // 1 while the first two values come in, then up to 19, then round again from 1.
    EXPECT_EQ(written[0], 1);
    EXPECT_EQ(written[1], 1);
    EXPECT_EQ(written[2], 2);
    EXPECT_EQ(written[19], 19);
    EXPECT_EQ(written[20], 1);
    EXPECT_EQ(written[38], 19);
    EXPECT_EQ(written[39], 1);
    EXPECT_EQ(history.fmax_hist().size(), 20u);
    EXPECT_EQ(history.fmax_hist()[0], 0); // never written
    EXPECT_EQ(history.fmax_hist()[history.hist_index()], 100);

    history.reset(20);
    EXPECT_EQ(history.hist_index(), 1);
    EXPECT_EQ(history.tc_count, 0u);
    for (std::size_t i = 1; i < 20; ++i)
        EXPECT_EQ(history.fmax_hist()[i], 0) << i;
}

TEST_F(FmaxHistoryTest, NoSegmentsGiveZero)
{
    history.reset(195);
    for (int i = 0; i < 400; ++i)
        EXPECT_EQ(add(2.5f), 0) << i; // the ring's zero at index 0 is the only other value
    EXPECT_EQ(history.values.sys_mean, 0);
    EXPECT_EQ(history.values.dia_mean, 0);

    FmaxHistory tiny; // a ring too small to hold anything
    tiny.reset(1);
    EXPECT_EQ(tiny.resistance_index(3), 0);
    tiny.reset(0);
    EXPECT_EQ(tiny.resistance_index(3), 0);
}

// Values that hit the mean exactly can push the segment start just past a full ring.
TEST_F(FmaxHistoryTest, ExactMeanAtTheRingsEnd)
{
    history.reset(4);
    for (const float v : {9.0f, 9.0f, 3.0f, 3.0f, 2.0f}) // leaves the ring at 0, 2, 3, 3
        EXPECT_EQ(add(v), 0);
    EXPECT_EQ(history.fmax_hist(), (Arrsingle{0, 2, 3, 3}));
}

TEST_F(FmaxHistoryTest, RandomHistoriesStayInsideTheRing)
{
    std::mt19937 random(4711);
    std::uniform_int_distribution<int> sizes(2, 30), levels(0, 3);
    for (int round = 0; round < 200; ++round) {
        history.reset(sizes(random));
        for (int i = 0; i < 100; ++i) {
            const float ri = add(static_cast<float>(levels(random))); // many exact ties
            ASSERT_TRUE(std::isfinite(ri)) << "round " << round << ", value " << i;
        }
    }
}

TEST_F(FmaxHistoryTest, StatsAndExtremesOfARange)
{
    history.reset(10);
    for (int i = 0; i < 6; ++i)
        add(static_cast<float>(i)); // the 1 overwrites the 0 at index 1: ring 0 .. 5, zeros
    double mean = 0, sd = 0, mn = 0, mx = 0;
    history.history_stats(5, 2, mean, sd);
    EXPECT_DOUBLE_EQ(mean, 3.5);
    EXPECT_NEAR(sd, std::sqrt(5.0 / 3), 1e-12);
    history.history_stats(3, 3, mean, sd);
    EXPECT_EQ(mean, 3);
    EXPECT_TRUE(std::isnan(sd));
    history.history_minmax(2, 4, mn, mx);
    EXPECT_EQ(mn, 2);
    EXPECT_EQ(mx, 4);
    history.history_minmax(4, 2, mn, mx);
    EXPECT_EQ(mn, INFINITY);
    EXPECT_EQ(mx, -INFINITY);
    EXPECT_THROW(history.history_stats(0, 10, mean, sd), std::out_of_range);
    EXPECT_THROW(history.history_minmax(-1, 3, mn, mx), std::out_of_range);
}

class PulseRateTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_EQ(fft_create(2), 2); }
    void TearDown() override { fft_free(); }

    // A mean-frequency course around 2 kHz beating at hz, one point per block.
    static std::vector<float> course(int points, double hz)
    {
        std::vector<float> c(points);
        for (int i = 0; i < points; ++i)
            c[i] = static_cast<float>(2 + std::sin(2 * std::numbers::pi * hz * i * 0.0512));
        return c;
    }

    PulseRate pulse;
};

TEST_F(PulseRateTest, RateOfAPeriodicCourse)
{
    // Lines are 1 / (points × 51.2 ms) apart: 0.1 Hz for 10 s, 0.04 Hz for 25 s.
    for (const int points : {195, 488}) {
        for (const double hz : {0.8, 1.2, 2.0}) {
            const float rate = pulse.pulse_rate(course(points, hz), points);
            EXPECT_NEAR(rate, hz, 0.5 / (points * 0.0512)) << points << " points, " << hz;
        }
    }
}

TEST_F(PulseRateTest, ZeroUntilTheCourseIsFull)
{
    EXPECT_EQ(pulse.pulse_rate(course(194, 1.2), 195), 0);
    EXPECT_EQ(pulse.pulse_rate(course(196, 1.2), 195), 0);
    EXPECT_EQ(pulse.pulse_rate(course(1, 1.2), 1), 0);
    EXPECT_EQ(pulse.pulse_rate({}, 0), 0);
    EXPECT_GT(pulse.pulse_rate(course(195, 1.2), 195), 0);

    PulseRate missing(9); // no such FFT channel
    EXPECT_EQ(missing.pulse_rate(course(195, 1.2), 195), 0);
}

} // namespace
