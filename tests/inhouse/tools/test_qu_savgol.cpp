/*
 * Checks savgol_taps against exact least-squares weights, and checks how c_savgol clamps its
 * setup, copies, smooths in place, handles the ends and checks sizes. It also checks c_conv's
 * centred convolution and buffer bookkeeping. least_squares_weights is the reference for the taps,
 * and quadratic is a signal that a quadratic smoother must reproduce away from the ends.
 */
#include "qu_savgol.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <stdexcept>

namespace {

// The centre weights of the least-squares quadratic through 2m+1 equally spaced points,
// from the normal equations: w(i) = (S4 - S2·i²) / (S0·S4 - S2²).
std::vector<double> least_squares_weights(int m)
{
    // Example for m = 2: s0 = 5, s2 = 10, s4 = 34 and the divisor is 5·34 − 10² = 70. The weights
    // are 34/70 = 0.48571, 24/70 = 0.34286 and −6/70 = −0.085714, as in KnownTables.
    double s0 = 0, s2 = 0, s4 = 0;
    for (int i = -m; i <= m; ++i) {
        s0 += 1;
        s2 += double(i) * i;
        s4 += double(i) * i * i * i;
    }
    std::vector<double> w;
    for (int i = -m; i <= m; ++i)
        w.push_back((s4 - s2 * i * i) / (s0 * s4 - s2 * s2));
    return w;
}

Arrsingle quadratic(int n)
{
    Arrsingle v(n);
    for (int k = 0; k < n; ++k)
        v[k] = 0.002f * k * k - 0.7f * k + 40;
    return v;
}

} // namespace

TEST(SavitzkyGolay, TapsAreTheLeastSquaresWeightsToFiveDigits)
{
    // For m = 1, s0 = 3 and s2 = s4 = 2, so the weights are 0, 1, 0, which is why the taps shrink
    // to the single value 1.
    for (int m = 1; m <= 50; ++m) {
        const Arrsingle taps = savgol_taps(m);
        const std::vector<double> exact = least_squares_weights(m);
        if (m == 1) {
            ASSERT_EQ(taps, Arrsingle{1.0f}); // the same filter as 0, 1, 0
            EXPECT_NEAR(exact[1], 1.0, 1e-15);
            continue;
        }
        ASSERT_EQ(taps.size(), std::size_t(2 * m + 1));
        double sum = 0;
        for (int k = 0; k <= 2 * m; ++k) {
            sum += taps[k];
            // Some weights are exactly zero, where s4 = s2·i² (for m = 6, i = ±5 with 4550 =
            // 182·25). Here the taps must be tiny, as the 1e-17 values in KnownTables are.
            if (std::fabs(exact[k]) < 1e-12) {
                EXPECT_LT(std::fabs(taps[k]), 1e-16) << "m=" << m << " k=" << k;
                continue;
            }
            // Five significant digits: within half a unit of the fifth digit, plus the Single.
            const double unit = std::pow(10.0, std::floor(std::log10(std::fabs(exact[k]))) - 4);
            EXPECT_NEAR(taps[k], exact[k], 0.5 * unit + 1e-7 * std::fabs(exact[k]))
                << "m=" << m << " k=" << k;
        }
        // Because the weights sum to 1, a constant passes through unchanged.
        EXPECT_NEAR(sum, 1.0, 2e-5) << "m=" << m;
    }
}

TEST(SavitzkyGolay, KnownTables)
{
    EXPECT_EQ(savgol_taps(2), (Arrsingle{-0.085714f, 0.34286f, 0.48571f, 0.34286f, -0.085714f}));
    const Arrsingle six = savgol_taps(6);
    EXPECT_EQ(six[1], 9.7145e-17f);
    EXPECT_EQ(six[11], 5.5511e-17f);
    EXPECT_EQ(six[6], 0.17483f); // 25 / 143, the centre
}

TEST(SavitzkyGolay, InitClampsTheHalfWidth)
{
    c_savgol sg;
    EXPECT_FALSE(sg.is_init());
    // A half-width of 0, −5 or 1 all give the single tap 1. A half-width of 80 is cut to 50, which
    // gives 2·50 + 1 = 101 taps.
    for (int anz : {0, -5, 1}) {
        EXPECT_TRUE(sg.Init(anz));
        EXPECT_EQ(sg.taps(), Arrsingle{1.0f});
        EXPECT_EQ(sg.fm, 1);
        EXPECT_EQ(sg.fl, 3);
    }
    sg.Init(80);
    EXPECT_EQ(sg.taps().size(), 101u);
    EXPECT_EQ(sg.fm, 50);
}

TEST(SavitzkyGolay, QuadraticPassesThroughAwayFromTheEnds)
{
    const int n = 1024;
    const Arrsingle in = quadratic(n);
    c_savgol sg;
    for (int m : {2, 5, 6, 17, 50}) {
        sg.Init(m);
        Arrsingle out(n, -1);
        sg.calc(in, n, out);
        // Only indices from m to n − m − 1 are checked, because nearer the ends the window reaches
        // past the input.
        for (int k = m; k < n - m; ++k)
            ASSERT_NEAR(out[k], in[k], 2e-4 * (std::fabs(in[k]) + 10)) << "m=" << m << " k=" << k;
    }
}

// Beyond the ends the input counts as 0. For m = 2: out[0] = 10·(0.48571 + 0.34286 − 0.085714) =
// 7.4286, and out[1] loses only the −0.085714 tap, giving 10.857.
TEST(SavitzkyGolay, EndsSeeZerosBeyondTheInput)
{
    const Arrsingle in(20, 10.0f);
    Arrsingle out(20);
    c_savgol sg;
    sg.Init(2);
    sg.calc(in, 20, out);
    EXPECT_NEAR(out[0], 7.4286, 1e-3);
    EXPECT_NEAR(out[1], 10.857, 1e-3);
    EXPECT_NEAR(out[10], 10.0, 1e-4);
    EXPECT_NEAR(out[18], 10.857, 1e-3);
    EXPECT_NEAR(out[19], 7.4286, 1e-3);
}

TEST(SavitzkyGolay, MovingAverage)
{
    c_savgol sg;
    // Init_mean(n) sets n equal taps of 1/n.
    EXPECT_TRUE(sg.Init_mean(3));
    EXPECT_EQ(sg.taps(), Arrsingle(3, 1.0f / 3));
    EXPECT_EQ(sg.fl, 7);

    // Four taps are not centred: out[k] averages in[k-1] .. in[k+2].
    const Arrsingle in{1, 2, 3, 4, 5, 6, 7, 8};
    Arrsingle out(8);
    sg.Init_mean(4);
    sg.calc(in, 8, out);
    EXPECT_FLOAT_EQ(out[3], (3 + 4 + 5 + 6) / 4.0f);
    EXPECT_FLOAT_EQ(out[0], (1 + 2 + 3) / 4.0f);
    EXPECT_FLOAT_EQ(out[7], (7 + 8) / 4.0f);

    // Init_mean(0) leaves no filter, and calc then copies its input.
    EXPECT_TRUE(sg.Init_mean(0)); // no filter: copies
    sg.calc(in, 8, out);
    EXPECT_EQ(out, in);

    sg.Init(3);
    // A negative count returns false and also removes the filter set up earlier, so calc falls
    // back to copying.
    EXPECT_FALSE(sg.Init_mean(-2)); // refused, and the old filter is gone
    EXPECT_FALSE(sg.is_init());
    EXPECT_EQ(sg.fm, 0);
    Arrsingle copy(8);
    sg.calc(in, 8, copy);
    EXPECT_EQ(copy, in);
}

TEST(SavitzkyGolay, CopiesWithoutFilterAndSmoothsInPlace)
{
    const Arrsingle in = quadratic(64);
    // An object that was never set up copies the input to the output.
    c_savgol never_set_up;
    Arrsingle out(64, 0);
    never_set_up.calc(in, 64, out);
    EXPECT_EQ(out, in);

    c_savgol sg;
    sg.Init(5);
    Arrsingle separate(64);
    sg.calc(in, 64, separate);
    Arrsingle in_place = in;
    sg.calc(in_place, 64, in_place);
    // Smoothing in place must give the same result as writing to a separate array, so outputs
    // already written must not feed into later ones.
    EXPECT_EQ(in_place, separate);
}

TEST(SavitzkyGolay, SizesAreChecked)
{
    c_savgol sg;
    sg.Init(5);
    Arrsingle in(100), short_out(50);
    // An output or input shorter than the count, and a negative count, throw
    // std::invalid_argument. A count of 0 returns 0.
    EXPECT_THROW(sg.calc(in, 100, short_out), std::invalid_argument);
    EXPECT_THROW(sg.calc(short_out, 100, in), std::invalid_argument);
    EXPECT_THROW(sg.calc(in, -1, in), std::invalid_argument);
    EXPECT_EQ(sg.calc(in, 0, short_out), 0);

    c_conv conv;
    const Arrsingle filter{0.5f, 0.5f};
    // For c_conv, a short output, a filter length above the filter's size and an input length of 0
    // are all refused.
    EXPECT_THROW(conv.calc(in, filter, short_out, 100, 2), std::invalid_argument);
    EXPECT_THROW(conv.calc(in, filter, in, 100, 3), std::invalid_argument);
    EXPECT_THROW(conv.calc(in, filter, in, 0, 2), std::invalid_argument);
}

TEST(Convolution, SizesItsBuffersOnlyWhenALengthChanges)
{
    c_conv conv;
    // Both lengths read 0 before the first call, become the lengths of the last calc, and read −1
    // after free.
    EXPECT_EQ(conv.anz1(), 0);
    const Arrsingle in{1, 2, 3, 4};
    const Arrsingle filter{1, 10, 100};
    Arrsingle out(4);
    EXPECT_EQ(conv.calc(in, filter, out, 4, 3), 0);
    // Full convolution 1, 12, 123, 234, 340, 400; the centred part starts at index 1.
    EXPECT_EQ(out, (Arrsingle{12, 123, 234, 340}));
    EXPECT_EQ(conv.anz1(), 4);
    EXPECT_EQ(conv.anz2(), 3);

    conv.calc(in, filter, out, 3, 3);
    EXPECT_EQ(conv.anz1(), 3);
    // With only 1, 2, 3 the full convolution is 1, 12, 123, 230, 300, and out[2] takes index 3 of
    // it.
    EXPECT_EQ(out[2], 230); // 1, 2, 3 only: 3·10 + 2·100
    conv.free();
    EXPECT_EQ(conv.anz1(), -1);
    EXPECT_EQ(conv.anz2(), -1);
    conv.calc(in, filter, out, 4, 2);
    EXPECT_EQ(conv.anz2(), 2);
    EXPECT_EQ(out[0], 1 * 10 + 2 * 1); // from index 1 of the full convolution
}
