/*
 * Checks the o_math helpers, TStatAccumulator, o_mw, TLinearRegression and o_fft against
 * hand-worked tables, with NaN, infinite, empty, reversed and out-of-range inputs in each. Each
 * test builds its own objects, so no state passes between tests; only the NaN and infinity
 * constants are shared. The FFT is checked against a direct double-precision DFT computed in this
 * file.
 */
#include "qu_mathe.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>
#include <numbers>
#include <random>
#include <stdexcept>

namespace {

// Shared special inputs: the search, axis and statistics tests need to see how NaN and infinities
// are skipped, clamped or returned.
const float nanf_ = std::numeric_limits<float>::quiet_NaN();
const float inff = std::numeric_limits<float>::infinity();

} // namespace

// The next2pot table expects inputs at or below 1 to come back unchanged (0, -7, 1) and inputs
// above 16384 to give 16384, even (1 << 24) + 1.
TEST(PowerOfTwo, NextAndNear)
{
    const o_math m;
    const struct
    {
        int in, out;
    } next[] = {
        {0, 0},         {-7, -7},       {1, 1},         {3, 4},         {1000, 1024},
        {16384, 16384}, {16385, 16384}, {20000, 16384}, {32768, 32768}, {(1 << 24) + 1, 16384},
    };
    for (const auto &c : next)
        EXPECT_EQ(m.next2pot(c.in), c.out) << c.in;

    // posi expects the power at or above the value, and nega a power strictly below it (64 gives
    // 32, 2 gives 0). In the zero cases 100 lies 36 from 64 and 28 from 128, so it gives 128.
    const struct
    {
        int value;
        Tstate wohin;
        int out;
    } near[] = {
        {100, Tstate::posi, 128}, {100, Tstate::nega, 64},
        {100, Tstate::zero, 128}, {64, Tstate::zero, 64},
        {64, Tstate::nega, 32},   {12, Tstate::zero, 8}, // a tie takes the lower
        {9, Tstate::zero, 4},     {9, Tstate::posi, 16},
        {2, Tstate::nega, 0},
    };
    for (const auto &c : near)
        EXPECT_EQ(m.near2pot(c.value, c.wohin), c.out) << c.value << " " << int(c.wohin);
}

// In these calls the window runs from 2 to 8. A point well inside weighs 1, a point well outside
// weighs 0 and a point on the edge weighs 0.5; a last argument of -1 turns the weight over, so 5
// gives 0.
TEST(TanhWindow, WeightsAndRefusedEdgeWidth)
{
    const o_math m;
    EXPECT_NEAR(m.tanh_filter(5, 2, 8, 0.1f, 1), 1.0f, 1e-6);
    EXPECT_NEAR(m.tanh_filter(0, 2, 8, 0.1f, 1), 0.0f, 1e-6);
    EXPECT_NEAR(m.tanh_filter(2, 2, 8, 0.1f, 1), 0.5f, 1e-6); // on the edge
    EXPECT_NEAR(m.tanh_filter(5, 2, 8, 0.1f, -1), 0.0f, 1e-6);
    // With a last argument of 0 the weight is exactly 0.5 for every x, even -100 and 1e6.
    for (float x : {-100.0f, 2.0f, 3.0f, 1e6f})
        EXPECT_EQ(m.tanh_filter(x, 2, 8, 0.5f, 0), 0.5f);
    // An edge width of 0 is refused with std::domain_error.
    EXPECT_THROW(m.tanh_filter(5, 2, 8, 0, 1), std::domain_error);
}

// Among equal maxima the tests expect the one found first from the first index: 0..3 gives 1 and
// 2..1 gives 2. NaN entries are passed over, and a range of only NaN gives its first index.
TEST(ExtremeSearch, MinMaxAndIndexPassOverNaN)
{
    const o_math m;
    const Arrsingle v{1, 3, 3, 2};
    EXPECT_EQ(m.pget_imax(0, 3, &v), 1); // first of equal maxima
    EXPECT_EQ(m.pget_imax(2, 1, &v), 2);
    const Arrsingle with_nan{nanf_, 4, nanf_, 9, -1};
    EXPECT_EQ(m.pget_imax(0, 4, &with_nan), 3);
    const Arrsingle all_nan{nanf_, nanf_};
    EXPECT_EQ(m.pget_imax(0, 1, &all_nan), 0);

    float mini = 0, maxi = 0;
    m.pget_minmax(&with_nan, 0, 4, &mini, &maxi);
    EXPECT_EQ(mini, -1);
    EXPECT_EQ(maxi, 9);
    // The range 3..2 covers nothing for pget_minmax, so the results stay at their starting values
    // of +inf for the minimum and -inf for the maximum.
    m.pget_minmax(&v, 3, 2, &mini, &maxi);
    EXPECT_EQ(mini, inff);
    EXPECT_EQ(maxi, -inff);

    // v holds four values, so index 4 and index 9 lie outside it and throw std::out_of_range.
    EXPECT_THROW(m.pget_imax(0, 4, &v), std::out_of_range);
    EXPECT_THROW(m.pget_minmax(&v, 1, 9, &mini, &maxi), std::out_of_range);
}

// xtoi rounds to the nearest axis point, with halves going to the even index. The result is
// clamped to a..b, so huge and infinite values hit the bounds and NaN gives a. When a is not below
// b the result is 0.
TEST(AxisIndex, EquallySpacedAxisSaturates)
{
    const o_math m;
    // With step 1 from 0, the expected index is the value itself, rounded and clamped.
    const Arrsingle axis{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}; // step 1
    const struct
    {
        float xin;
        int a, b, out;
    } cases[] = {
        {4.4f, 0, 10, 4},  {4.5f, 0, 10, 4},   {5.5f, 0, 10, 6}, // halves to even
        {7.2f, 2, 10, 7},  {1e30f, 0, 10, 10}, {-1e30f, 0, 10, 0}, {inff, 0, 10, 10},
        {nanf_, 2, 10, 2}, {-3, 2, 10, 2},     {5, 10, 10, 0},     {5, 10, 2, 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(m.xtoi(c.xin, c.a, c.b, &axis), c.out) << c.xin << " " << c.a << ".." << c.b;
    // A flat axis has no spacing to divide by; the expected result is the lower bound 1.
    const Arrsingle flat{3, 3, 3};
    EXPECT_EQ(m.xtoi(100, 1, 2, &flat), 1);
}

// For an ascending, unevenly spaced axis, xtoi2 must return an i in [a, b) with axis[i] <= x <=
// axis[i + 1].
TEST(AxisIndex, ProbingSearchFindsTheInterval)
{
    const o_math m;
    Arrsingle axis;
    for (int i = 0; i < 200; ++i)
        axis.push_back(float(i * i) * 0.01f); // ascending, unevenly spaced
    for (int a : {0, 3, 17}) {
        for (int b : {a + 1, a + 2, a + 5, 120, 199}) {
            // Starting 0.003 above axis[a] and stepping by 0.37 puts many probes in every
            // interval, from the narrowest (b = a + 1) to the widest.
            for (float x = axis[a] + 0.003f; x < axis[b]; x += 0.37f) {
                const int i = m.xtoi2(x, a, b, &axis);
                ASSERT_GE(i, a);
                ASSERT_LT(i, b);
                EXPECT_LE(axis[i], x);
                EXPECT_LE(x, axis[i + 1]) << "a=" << a << " b=" << b << " x=" << x;
            }
        }
    }
    EXPECT_EQ(m.xtoi2(5, -1, 10, &axis), 1);
    // A value equal to axis[b] returns b itself, the one case outside the [a, b) that the loop
    // checks.
    EXPECT_EQ(m.xtoi2(axis[50], 0, 50, &axis), 50);
    EXPECT_EQ(m.xtoi2(-1, 5, 50, &axis), 5);
    EXPECT_EQ(m.xtoi2(nanf_, 5, 50, &axis), 5);
    // On an axis that is not ascending, the only demand is that the search ends with an index in
    // range.
    const Arrsingle not_ascending{0, 5, 1, 4, 2, 3, 10};
    const int i = m.xtoi2(2.5f, 0, 6, &not_ascending); // must end, in range
    EXPECT_GE(i, 0);
    EXPECT_LT(i, 6);
}

TEST(HistogramStatistics, TrimmedMeanAndVariance)
{
    const o_math m;
    const Arrsingle px{1, 2, 3, 4, 5, 100};
    const Arrsingle py{1, 1, 1, 1, 1, 0.4f}; // the outlier's count rounds to 0 but is positive
    // proz_cancel 100 stops after the first pass: the mean of every counted value.
    const float first_pass = (2 * (1 + 2 + 3 + 4 + 5) + 100) / 11.0f;
    EXPECT_NEAR(m.mean_rekursiv(6, 50, 100, 0, &px, &py), first_pass, 1e-5);
    // Narrow windows settle on the bulk of the histogram.
    EXPECT_NEAR(m.mean_rekursiv(6, 40, 1, -1, &px, &py), 3.0f, 0.6f);
    // A window that never settles ends too.
    const Arrsingle spread{1, 1000};
    const Arrsingle counts{1, 1};
    EXPECT_TRUE(std::isfinite(m.mean_rekursiv(2, 0, 0, 0, &spread, &counts)));
    const Arrsingle none{0, -1};
    // Counts that are all zero or negative, and a histogram of length 0, are refused with
    // std::domain_error.
    EXPECT_THROW(m.mean_rekursiv(2, 10, 1, 0, &px, &none), std::domain_error);
    EXPECT_THROW(m.mean_rekursiv(0, 10, 1, 0, &px, &py), std::domain_error);

    const Arrsingle vx{1, 2, 3};
    const Arrsingle small{0.4f, 0.2f, 0.49f}, ones{1, 1, 1}, halves{2.5f, 7, 3.5f};
    // Counts 0.4, 0.2 and 0.49 all round to 0, so nothing is counted and -1 is returned. The
    // bounds 2 then 0 also give -1.
    EXPECT_EQ(m.hist_varianz(2, 3, 0, 2, &vx, &small), -1);
    EXPECT_EQ(m.hist_varianz(2, 3, 2, 0, &vx, &ones), -1);
    // Counts 2.5 -> 2 and 3.5 -> 4 (halves to even): (2·1 + 7·0 + 4·1) / 13.
    EXPECT_FLOAT_EQ(m.hist_varianz(2, 3, 0, 2, &vx, &halves), 6.0f / 13.0f);
}

// rad_grad with a first argument of 1 turns radians into degrees, and with 0 degrees into radians.
// Sign gives 0 for both zeros, -1 even for -1e-300, and -1 for a NaN with its sign bit set.
TEST(AnglesAndSign, Conversions)
{
    const o_math m;
    EXPECT_DOUBLE_EQ(m.rad_grad(1, std::numbers::pi), 180.0);
    EXPECT_DOUBLE_EQ(m.rad_grad(0, 90), std::numbers::pi / 2);
    EXPECT_DOUBLE_EQ(m.grad(std::numbers::pi / 4), 45.0);
    EXPECT_EQ(m.Sign(-0.0), 0);
    EXPECT_EQ(m.Sign(0.0), 0);
    EXPECT_EQ(m.Sign(-1e-300), -1);
    EXPECT_EQ(m.Sign(7), 1);
    EXPECT_EQ(m.Sign(-std::nan("")), -1);
}

// mean and stdev are NaN with no values, and stdev stays NaN with one value. For 1, 2, 3 the
// deviation is sqrt((1 + 0 + 1) / 2) = 1, which divides by count − 1.
TEST(StatAccumulator, MeanAndDeviation)
{
    TStatAccumulator acc;
    acc.reset();
    EXPECT_TRUE(std::isnan(acc.mean()));
    EXPECT_TRUE(std::isnan(acc.stdev()));
    acc.add(4);
    EXPECT_EQ(acc.mean(), 4);
    EXPECT_TRUE(std::isnan(acc.stdev()));
    acc.reset();
    for (double x : {1.0, 2.0, 3.0})
        acc.add(x);
    EXPECT_EQ(acc.mean(), 2);
    EXPECT_EQ(acc.stdev(), 1);
    EXPECT_EQ(acc.min, 1);
    EXPECT_EQ(acc.max, 3);
    acc.reset();
    // reset clears count but keeps last, so the most recent reading stays available.
    EXPECT_EQ(acc.last, 3); // reset keeps the last value
    EXPECT_EQ(acc.count, 0);
}

// With room for 3, adding 1..4 pushes out the 1. mwa[1] is the newest value and mwa[3] the oldest.
TEST(MovingWindow, AveragesOnlyTheValuesHeld)
{
    o_mw mw;
    mw.clear(3);
    for (double x : {1.0, 2.0, 3.0, 4.0})
        mw.add(x);
    EXPECT_EQ(mw.mwa[1], 4);
    EXPECT_EQ(mw.mwa[2], 3);
    EXPECT_EQ(mw.mwa[3], 2);
    // get(k) averages the newest k values and sets stdev as a side effect: 4, 3, 2 give mean 3 and
    // deviation sqrt((1 + 0 + 1) / 2) = 1.
    EXPECT_EQ(mw.get(3), 3);
    EXPECT_EQ(mw.stdev, 1);
    // Asking for more values than are held averages only the held ones. get(1) leaves stdev NaN,
    // because one value has no deviation.
    EXPECT_EQ(mw.get(5), 3); // only three values are held
    EXPECT_EQ(mw.get(1), 4);
    EXPECT_TRUE(std::isnan(mw.stdev));

    mw.clear(10);
    mw.add(6);
    // One value after clear gives 6, not 6 / 10, so empty slots are not averaged as zeros. get(0)
    // has nothing to average and gives NaN.
    EXPECT_EQ(mw.get(10), 6); // just after a start: no zeros counted in
    EXPECT_TRUE(std::isnan(mw.get(0)));
    // A negative size becomes 0, and get on the empty window is NaN.
    mw.clear(-4);
    EXPECT_EQ(mw.maxanz, 0);
    mw.add(1);
    EXPECT_TRUE(std::isnan(mw.get(1)));

    // Sizes above capacity_limit are capped. After capacity_limit + 5 adds of 0, 1, 2, … the
    // window holds 5 .. capacity_limit + 4, whose mean is the midpoint of those two ends.
    mw.clear(1'000'000);
    EXPECT_EQ(mw.maxanz, o_mw::capacity_limit);
    for (int i = 0; i < o_mw::capacity_limit + 5; ++i)
        mw.add(i);
    EXPECT_EQ(mw.aktanz, o_mw::capacity_limit);
    EXPECT_EQ(mw.get(1 << 30), (o_mw::capacity_limit + 4 + 5) / 2.0);
}

// With no values every coefficient and the correlation are NaN.
TEST(LinearRegression, CoefficientsAndCorrelation)
{
    TLinearRegression r;
    double A = 0, B = 0, C = 0;
    r.GetLineCoefficients(A, B, C);
    EXPECT_TRUE(std::isnan(A) && std::isnan(B) && std::isnan(C));
    EXPECT_TRUE(std::isnan(r.CorrelationCoefficient()));

    // Three equal points define no line: GetCoef returns false and GetLineCoefficients throws
    // std::domain_error, yet the correlation is reported as 1.
    for (int i = 0; i < 3; ++i)
        r.NextValue(2, 3);
    EXPECT_EQ(r.CorrelationCoefficient(), 1);
    EXPECT_FALSE(r.GetCoef(A, B, C));
    EXPECT_EQ(A, 0);
    EXPECT_EQ(C, 1.5);
    EXPECT_THROW(r.GetLineCoefficients(A, B, C), std::domain_error);

    r.ResetValues();
    // The points (0,1), (1,3), (2,5) lie on y = 2x + 1, so GetCoef gives slope A = 2 and intercept
    // B = 1.
    r.NextValue(0, 1);
    r.NextValue(1, 3);
    r.NextValue(2, 5);
    EXPECT_TRUE(r.GetCoef(A, B, C));
    EXPECT_DOUBLE_EQ(A, 2);
    EXPECT_DOUBLE_EQ(B, 1);
    r.GetLineCoefficients(A, B, C);
    EXPECT_DOUBLE_EQ(A, 2);
    EXPECT_DOUBLE_EQ(C, 13.0 / 5.0);
    EXPECT_DOUBLE_EQ(r.CorrelationCoefficient(), 1);

    // Constant values that are not exact in binary: the spreads round to tiny values of
    // either sign and the co-deviation to a tiny non-zero value.
    const struct
    {
        double x, y;
    } constant[] = {{0.1, 0.7}, {0.3, 0.7}, {0.1, 3.3}, {1.1, 5.0}};
    // Rounding in the sums must not push the correlation of a constant series outside [-1, 1].
    for (const auto &c : constant) {
        r.ResetValues();
        for (int i = 0; i < 3; ++i)
            r.NextValue(c.x, c.y);
        const double rc = r.CorrelationCoefficient();
        EXPECT_TRUE(rc >= -1 && rc <= 1) << c.x << " " << c.y << ": " << rc;
    }
    // A single NaN point makes the correlation NaN.
    r.NextValue(std::nan(""), 1);
    EXPECT_TRUE(std::isnan(r.CorrelationCoefficient()));
}

namespace {

// Direct O(n²) DFT in double precision, used as the reference; sign 1 gives the exponent
// −2πi·jk/n. Reducing j·k modulo n keeps the angle below 2π, so std::polar stays accurate even at
// n = 1024.
std::vector<std::complex<double>> dft(const std::vector<complex_single> &x, int sign)
{
    const std::size_t n = x.size();
    std::vector<std::complex<double>> result(n);
    for (std::size_t k = 0; k < n; ++k)
        for (std::size_t j = 0; j < n; ++j)
            result[k] +=
                std::complex<double>(x[j].re, x[j].im) *
                std::polar(1.0, -sign * 2 * std::numbers::pi * double(j * k % n) / double(n));
    return result;
}

} // namespace

TEST(Fft, MatchesTheDirectTransform)
{
    o_fft fft;
    // A fixed seed of 7 makes every run use the same random inputs.
    std::mt19937 generator(7);
    std::uniform_real_distribution<float> values(-1, 1);
    for (int n : {1, 2, 8, 64, 1024}) {
        for (int sign : {1, -1}) {
            std::vector<complex_single> in(n), out(n);
            for (auto &c : in)
                c = {values(generator), values(generator)};
            fft.execute(sign, n, in.data(), out.data());
            const auto expected = dft(in, sign);
            for (int k = 0; k < n; ++k) {
                // The tolerance 1e-5·n grows with length, as float rounding builds up over more
                // butterflies.
                EXPECT_NEAR(out[k].re, expected[k].real(), 1e-5 * n)
                    << n << " " << sign << " " << k;
                EXPECT_NEAR(out[k].im, expected[k].imag(), 1e-5 * n)
                    << n << " " << sign << " " << k;
            }
        }
    }
}

TEST(Fft, KnownValuesRoundTripAndRefusals)
{
    o_fft fft;
    std::vector<complex_single> v{{0, 0}, {1, 0}, {0, 0}, {0, 0}};
    // Passing the same pointer as input and output checks the in-place path. An impulse at index 1
    // of length 4 transforms to e^(−2πik/4): 1, −i, −1, i.
    fft.execute(1, 4, v.data(), v.data()); // in place
    const complex_single expected[] = {{1, 0}, {0, -1}, {-1, 0}, {0, 1}};
    for (int k = 0; k < 4; ++k) {
        EXPECT_NEAR(v[k].re, expected[k].re, 1e-6);
        EXPECT_NEAR(v[k].im, expected[k].im, 1e-6);
    }
    // The inverse does not scale, so the round trip returns the impulse multiplied by 4.
    fft.execute(-1, 4, v.data(), v.data());
    EXPECT_NEAR(v[1].re, 4, 1e-6); // forward and back: times anz

    std::vector<complex_single> out(16, {9, 9});
    fft.execute(1, 0, v.data(), out.data());
    EXPECT_EQ(out[0].re, 9); // anz <= 0 leaves the output alone
    // Sign 0, a length of 12 (not a power of two) and a length of 32768 are all refused with
    // std::invalid_argument.
    EXPECT_THROW(fft.execute(0, 4, v.data(), out.data()), std::invalid_argument);
    EXPECT_THROW(fft.execute(1, 12, out.data(), out.data()), std::invalid_argument);
    std::vector<complex_single> big(32768);
    EXPECT_THROW(fft.execute(1, 32768, big.data(), big.data()), std::invalid_argument);
}
