#include "h_qfft.h"

#include <gtest/gtest.h>

#include <algorithm>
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

// The periodic Hann window w_t = 0.5 - 0.5 cos(2 pi t / n) (a single sample unwindowed): a
// tone of amplitude a on a line gives that line a sum(w) / sqrt(sum(w²)) and, through the
// window's two cosine halves, half of that to each neighbour.
double hann_gain(int n)
{
    if (n == 1)
        return 1;
    double sum = 0, sum2 = 0;
    for (int t = 0; t < n; ++t) {
        const double w = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * t / n);
        sum += w;
        sum2 += w * w;
    }
    return sum / std::sqrt(sum2);
}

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
    const double peak = a * hann_gain(n);
    EXPECT_NEAR(mag[line], peak, 1e-3 * peak);
    for (int i = 0; i < n; ++i) {
        const int distance = std::min((i - line + n) % n, (line - i + n) % n);
        if (distance == 0)
            continue;
        if (distance == 1) {
            ASSERT_NEAR(mag[i], peak / 2, 1e-3 * peak) << "line " << i;
        } else {
            ASSERT_LT(mag[i], 1e-3 * a) << "line " << i;
        }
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
}

// Real time courses of n points 0.0512 s apart, odd and even lengths alike: the pulse channel
// gives 4n lines from 0 Hz upward, a quarter of the plain spacing apart, so a course of
// 3.5 periods, midway between two plain lines, peaks on a line of its own.
TEST_F(QfftTest, PulseChannelPadsFourTimesFromZeroHz)
{
    const float dt = 0.0512f;
    for (int n : {1562, 195}) {
        Signal course{std::vector<float>(n), std::vector<float>(n + 1)};
        for (int t = 0; t < n; ++t)
            course.re[t] = static_cast<float>(std::cos(2 * std::numbers::pi * 3.5 * t / n));
        const float spacing = calc(2, course, dt);
        EXPECT_FLOAT_EQ(spacing, 1 / (4 * n * dt)) << n;

        const fft_vector &x = *fft_vecx(2), &mag = *fft_vecmag(2);
        ASSERT_EQ(*fft_vecanz(2), 4 * n);
        ASSERT_EQ(x.size(), 4 * size_t(n) + 1);
        EXPECT_EQ(x[0], 0.f);
        EXPECT_FLOAT_EQ(x[n], 1 / (4 * dt)) << n; // line n: a quarter of the sampling rate
        EXPECT_FLOAT_EQ(x[4 * n], 1 / dt) << n;   // the extra entry: line 0 one period up
        EXPECT_EQ(mag[4 * n], mag[0]);
        for (int i = 1; i <= 4 * n; ++i)
            ASSERT_LT(x[i - 1], x[i]);

        const auto peak = std::max_element(mag.begin(), mag.begin() + n + 1) - mag.begin();
        EXPECT_EQ(peak, 14) << n;
        EXPECT_NEAR(x[peak], 3.5 / (n * dt), 1e-5) << n;
    }
}

// White noise keeps its level: the mean line of a complex Gaussian of 100 counts per part is
// 100 sqrt(pi / 2), as without a window.
TEST_F(QfftTest, WhiteNoiseKeepsItsLevel)
{
    double sum = 0;
    int lines = 0;
    for (unsigned seed = 1; seed <= 16; ++seed) {
        calc(1, noise(1024, seed), 0.05f);
        const fft_vector &mag = *fft_vecmag(1);
        for (int i = 0; i < 1024; ++i)
            sum += mag[i];
        lines += 1024;
    }
    const double expected = 100 * std::sqrt(std::numbers::pi / 2);
    EXPECT_NEAR(sum / lines, expected, 0.05 * expected);
}

// A strong tone between two lines leaks little: from eight lines away it is below a
// thousandth of its peak. (Without a window it would still be about a fortieth there.)
TEST_F(QfftTest, ToneBetweenLinesLeaksLittle)
{
    const int n = 1024;
    Signal s{std::vector<float>(n), std::vector<float>(n)};
    const double bin = 102.4; // 2 kHz at 0.05 ms
    for (int t = 0; t < n; ++t) {
        const double phase = 2 * std::numbers::pi * bin * t / n;
        s.re[t] = static_cast<float>(1600 * std::cos(phase));
        s.im[t] = static_cast<float>(1600 * std::sin(phase));
    }
    calc(1, s, 0.05f);
    const fft_vector &mag = *fft_vecmag(1);
    const float peak = *std::max_element(mag.begin(), mag.end());
    for (int i = 0; i < n; ++i) {
        if (std::abs(i - n / 2 - bin) < 8)
            continue;
        ASSERT_LT(mag[i], 1e-3 * peak) << "line " << i;
    }
}

TEST_F(QfftTest, InputsAreLeftUnchanged)
{
    for (int channel : {1, 2}) {
        Signal s = noise(1024, 3);
        const Signal before = s;
        fft_calc(channel, s.re.data(), s.im.data(), s.re.data(), s.im.data(), 0, 1024, 0.05f);
        EXPECT_EQ(std::memcmp(s.re.data(), before.re.data(), 1024 * sizeof(float)), 0);
        EXPECT_EQ(std::memcmp(s.im.data(), before.im.data(), 1024 * sizeof(float)), 0);
    }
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
    EXPECT_GT((*mag)[128 - 20], 50.f);
    calc(1, s, 0.05f);
    EXPECT_EQ(*anz, 1024);
    EXPECT_EQ(*mag, first);
    EXPECT_EQ(fft_vecx(1), x);
    EXPECT_EQ(fft_vecmag(1), mag);

    // Channels are independent.
    calc(2, tone(64, 5, 1.f), 1.f);
    EXPECT_EQ(*mag, first);
    EXPECT_EQ(*fft_vecanz(2), 4 * 64);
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
