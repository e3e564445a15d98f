#include "h_qfft.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>
#include <random>
#include <vector>

namespace {

struct Signal
{
    std::vector<float> re, im;
};

// re = a cos, im = a sin of a tone at `bin` cycles per block (negative: turning backwards).
Signal tone(int n, int bin, float a)
{
    Signal s{std::vector<float>(n), std::vector<float>(n)};
    for (int t = 0; t < n; ++t) {
        const double phase = 2 * std::numbers::pi * bin * t / n;
        s.re[t] = static_cast<float>(a * std::cos(phase));
        s.im[t] = static_cast<float>(a * std::sin(phase));
    }
    return s;
}

Signal noise(int n, unsigned seed)
{
    std::mt19937 rng(seed);
    std::normal_distribution<float> dist(0.f, 100.f);
    Signal s{std::vector<float>(n), std::vector<float>(n)};
    for (int t = 0; t < n; ++t) {
        s.re[t] = dist(rng);
        s.im[t] = dist(rng);
    }
    return s;
}

float calc(int channel, const Signal &s, float dt)
{
    return fft_calc(channel, s.re.data(), s.im.data(), s.re.data(), s.im.data(), 0,
                    static_cast<int>(s.re.size()), dt);
}

class QfftTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_EQ(fft_create(2), 2); }
    void TearDown() override { fft_free(); }
};

struct ToneCase
{
    int n;
    int bin;
};

class QfftToneTest : public QfftTest, public ::testing::WithParamInterface<ToneCase>
{
};

TEST_P(QfftToneTest, PureToneLandsOnItsLineWithItsSign)
{
    const auto [n, bin] = GetParam();
    const float a = 300.f, dt = 0.05f;
    ASSERT_GT(calc(1, tone(n, bin, a), dt), 0.f);

    const fft_vector &x = *fft_vecx(1), &mag = *fft_vecmagf(1);
    const int line = n / 2 + bin;
    EXPECT_EQ(*fft_vecanz(1), n);
    EXPECT_NEAR(x[line], bin / (n * dt), 1e-4);
    EXPECT_EQ(std::signbit(x[line]), bin < 0);
    EXPECT_NEAR(mag[line], a * std::sqrt(float(n)), 1e-3 * a * std::sqrt(float(n)));
    for (int i = 0; i < n; ++i) {
        if (i == line)
            continue;
        ASSERT_LT(mag[i], 1e-3 * a) << "line " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Tones, QfftToneTest,
                         ::testing::Values(ToneCase{1024, 51}, ToneCase{1024, -51},
                                           ToneCase{1024, 0}, ToneCase{1024, 511},
                                           ToneCase{1024, -512}, ToneCase{256, 100}, ToneCase{7, 3},
                                           ToneCase{7, -3}, ToneCase{1, 0}));

TEST_F(QfftTest, FrequencyAxisRunsFromMostNegativeToMostPositive)
{
    // A block of 1024 samples at 0.05 ms: kHz lines 1/51.2 apart, -10 .. just below +10.
    calc(1, tone(1024, 1, 1.f), 0.05f);
    const fft_vector &x = *fft_vecx(1);
    ASSERT_EQ(x.size(), 1025u);
    EXPECT_FLOAT_EQ(x[0], -10.f);
    EXPECT_FLOAT_EQ(x[512], 0.f);
    EXPECT_FLOAT_EQ(x[513], 1 / 51.2f);
    EXPECT_FLOAT_EQ(x[1023], 10.f - 1 / 51.2f);
    for (int i = 1; i < 1025; ++i)
        ASSERT_LT(x[i - 1], x[i]);

    // The extra entry is line 0 one period higher.
    EXPECT_FLOAT_EQ(x[1024], 10.f);
    EXPECT_EQ((*fft_vecmag(1))[1024], (*fft_vecmag(1))[0]);

    // A time course of 1562 points 0.0512 s apart: lines in 1/s, odd and even lengths alike.
    for (int n : {1562, 195}) {
        calc(2, tone(n, 3, 1.f), 0.0512f);
        const fft_vector &x2 = *fft_vecx(2);
        ASSERT_EQ(x2.size(), size_t(n) + 1);
        EXPECT_FLOAT_EQ(x2[n / 2], 0.f);
        EXPECT_FLOAT_EQ(x2[0], -(n / 2) / (n * 0.0512f));
        EXPECT_FLOAT_EQ(x2[n / 2 + 3], 3 / (n * 0.0512f));
    }
}

TEST_F(QfftTest, SpectrumKeepsTheSignalsEnergy)
{
    const Signal s = noise(1024, 7);
    calc(1, s, 0.05f);
    double time_energy = 0, line_energy = 0;
    for (int t = 0; t < 1024; ++t)
        time_energy += double(s.re[t]) * s.re[t] + double(s.im[t]) * s.im[t];
    const fft_vector &mag = *fft_vecmag(1);
    for (int i = 0; i < 1024; ++i)
        line_energy += double(mag[i]) * mag[i];
    EXPECT_NEAR(line_energy, time_energy, 1e-4 * time_energy);
}

TEST_F(QfftTest, InputsAreLeftUnchanged)
{
    Signal s = noise(1024, 3);
    const Signal before = s;
    fft_calc(1, s.re.data(), s.im.data(), s.re.data(), s.im.data(), 0, 1024, 0.05f);
    EXPECT_EQ(std::memcmp(s.re.data(), before.re.data(), 1024 * sizeof(float)), 0);
    EXPECT_EQ(std::memcmp(s.im.data(), before.im.data(), 1024 * sizeof(float)), 0);
}

TEST_F(QfftTest, AddressesStayAndSpectraAreUpdatedInPlace)
{
    const fft_vector *x = fft_vecx(1), *mag = fft_vecmag(1), *magf = fft_vecmagf(1);
    const int *anz = fft_vecanz(1);
    ASSERT_TRUE(x && mag && magf && anz);
    EXPECT_EQ(*anz, 0);
    EXPECT_TRUE(x->empty());
    EXPECT_EQ(magf, mag);

    const fft_vector *gx, *gmag, *gmagf;
    const int *ganz;
    ASSERT_EQ(fft_getfreqvec(1, gx, gmag, gmagf, ganz), 0);
    EXPECT_EQ(gx, x);
    EXPECT_EQ(gmag, mag);
    EXPECT_EQ(gmagf, magf);
    EXPECT_EQ(ganz, anz);

    // Switching lengths back and forth gives the same lines as the first call, bit for bit.
    const Signal s = noise(1024, 11);
    calc(1, s, 0.05f);
    const fft_vector first = *mag;
    calc(1, tone(256, -20, 50.f), 0.05f);
    EXPECT_EQ(*anz, 256);
    EXPECT_GT((*mag)[128 - 20], 100.f);
    calc(1, s, 0.05f);
    EXPECT_EQ(*anz, 1024);
    EXPECT_EQ(*mag, first);
    EXPECT_EQ(fft_vecx(1), x);
    EXPECT_EQ(fft_vecmag(1), mag);

    // Channels are independent.
    calc(2, tone(64, 5, 1.f), 1.f);
    EXPECT_EQ(*mag, first);
    EXPECT_EQ(*fft_vecanz(2), 64);
}

TEST_F(QfftTest, BadCallsAreRefusedAndChangeNothing)
{
    const Signal s = tone(1024, 40, 10.f);
    calc(1, s, 0.05f);
    const fft_vector x = *fft_vecx(1), mag = *fft_vecmag(1);

    const float *re = s.re.data(), *im = s.im.data();
    struct Case
    {
        const char *what;
        int channel;
        const float *re, *im;
        int mode, n;
        float dt;
    };
    const Case cases[] = {
        {"channel 0", 0, re, im, 0, 1024, 0.05f},
        {"channel beyond those created", 3, re, im, 0, 1024, 0.05f},
        {"negative channel", -1, re, im, 0, 1024, 0.05f},
        {"no re", 1, nullptr, im, 0, 1024, 0.05f},
        {"no im", 1, re, nullptr, 0, 1024, 0.05f},
        {"another mode", 1, re, im, 1, 1024, 0.05f},
        {"no samples", 1, re, im, 0, 0, 0.05f},
        {"negative length", 1, re, im, 0, -1024, 0.05f},
        {"too long", 1, re, im, 0, (1 << 20) + 1, 0.05f},
        {"zero step", 1, re, im, 0, 1024, 0.f},
        {"negative step", 1, re, im, 0, 1024, -0.05f},
        {"NaN step", 1, re, im, 0, 1024, std::nanf("")},
        {"infinite step", 1, re, im, 0, 1024, INFINITY},
        {"step too small for the axis", 1, re, im, 0, 1024, 1e-40f},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(fft_calc(c.channel, c.re, c.im, c.re, c.im, c.mode, c.n, c.dt), fft_error)
            << c.what;
        EXPECT_EQ(*fft_vecx(1), x) << c.what;
        EXPECT_EQ(*fft_vecmag(1), mag) << c.what;
        EXPECT_EQ(*fft_vecanz(1), 1024) << c.what;
    }

    for (int channel : {0, 3}) {
        EXPECT_EQ(fft_vecx(channel), nullptr);
        EXPECT_EQ(fft_vecmag(channel), nullptr);
        EXPECT_EQ(fft_vecmagf(channel), nullptr);
        EXPECT_EQ(fft_vecanz(channel), nullptr);
        EXPECT_EQ(fft_setparam(channel, 0, 0, 12.f, 6.f, 0, 0, 12.f, -6.f, 0, 0), fft_error);
        EXPECT_EQ(fft_show(channel, 1), fft_error);
        const fft_vector *a = nullptr, *b = nullptr, *c = nullptr;
        const int *d = nullptr;
        EXPECT_EQ(fft_getfreqvec(channel, a, b, c, d), fft_error);
        EXPECT_EQ(a, nullptr);
    }
    EXPECT_EQ(fft_setparam(1, 0, 0, 12.f, 6.f, 0, 0, 12.f, -6.f, 0, 0), 0);
    EXPECT_EQ(fft_show(2, 0), 0);
}

TEST(QfftLifetime, CreateOnceFreeThenCreateAgain)
{
    EXPECT_EQ(fft_create(0), fft_error);
    EXPECT_EQ(fft_create(65), fft_error);
    EXPECT_EQ(fft_vecx(1), nullptr);

    ASSERT_EQ(fft_create(2), 2);
    EXPECT_EQ(fft_create(3), fft_error); // the kept addresses of the first set must stay valid
    EXPECT_EQ(fft_vecx(3), nullptr);
    fft_free();
    EXPECT_EQ(fft_vecx(1), nullptr);
    EXPECT_EQ(fft_calc(1, nullptr, nullptr, nullptr, nullptr, 0, 4, 1.f), fft_error);

    ASSERT_EQ(fft_create(1), 1);
    const Signal s = tone(16, 2, 1.f);
    EXPECT_FLOAT_EQ(calc(1, s, 0.5f), 0.125f);
    EXPECT_EQ(*fft_vecanz(1), 16);
    fft_free();
    fft_free(); // harmless
}

} // namespace
