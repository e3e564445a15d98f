/*
 * Checks the QMath element-wise routines, the maximum search and the direct convolution against
 * plain C++ reference loops. Results are compared exactly, or bit for bit where the order of float
 * operations decides the outcome. Bad sizes, null pointers and bad arguments must return error
 * codes without writing to the outputs. Convolution is normally sized first with
 * QMath_ConvolveGetBufferSize, whose byte count allocates the scratch buffer passed to
 * QMath_Convolve. One test also calls it with nullptr in place of the buffer.
 */
#include <quarnmath.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace {

// Seeding the generator makes every run see the same values, uniform in [-10, 10).
std::vector<float> random_values(std::size_t n, unsigned seed)
{
    std::mt19937 generator(seed);
    std::uniform_real_distribution<float> distribution(-10.0f, 10.0f);
    std::vector<float> values(n);
    for (float &v : values)
        v = distribution(generator);
    return values;
}

} // namespace

TEST(QuarnMath, ElementwiseOperations)
{
    // The 3-4-5, 5-12-13 and 6-8-10 triangles give exact magnitudes, so plain equality on floats
    // holds.
    const std::vector<float> re{3, -5, 0, 8}, im{4, 12, 0, -6};
    std::vector<float> out(4, -1);
    ASSERT_EQ(QMath_Magnitude(re.data(), im.data(), 4, out.data()), QMATH_OK);
    EXPECT_EQ(out, (std::vector<float>{5, 13, 0, 10}));

    std::vector<float> a{1, 2, 3, 4};
    // The output may be the same array as an input.
    ASSERT_EQ(QMath_Mul(a.data(), im.data(), 4, a.data()), QMATH_OK); // in place
    EXPECT_EQ(a, (std::vector<float>{4, 24, 0, -24}));

    ASSERT_EQ(QMath_MulConst(re.data(), 0.5f, 3, out.data()), QMATH_OK);
    // out[3] still holds 10 from the magnitude call above.
    EXPECT_EQ(out, (std::vector<float>{1.5f, -2.5f, 0, 10})); // only n values written
}

TEST(QuarnMath, MaxPassesOverNaNAndRefusesAnEmptyRange)
{
    // NaN entries are passed over wherever they lie, including first and last.
    const float nan = std::nanf("");
    const struct
    {
        std::vector<float> src;
        float max;
    } cases[] = {
        {{1, 7, -3}, 7},
        {{-4, -2, -9}, -2},
        {{nan, 2, nan, 5, 1}, 5},
        {{3, nan}, 3},
    };
    for (const auto &c : cases) {
        float result = 0;
        EXPECT_EQ(QMath_Max(c.src.data(), static_cast<int32_t>(c.src.size()), &result), QMATH_OK);
        EXPECT_EQ(result, c.max);
    }
    // When every entry is NaN, the result is NaN.
    float all_nan = 0;
    const float nans[] = {nan, nan};
    QMath_Max(nans, 2, &all_nan);
    EXPECT_TRUE(std::isnan(all_nan));

    // A count of zero or below is refused before the result is written, so the 42 survives.
    float untouched = 42;
    EXPECT_EQ(QMath_Max(nans, 0, &untouched), QMATH_ERR_SIZE);
    EXPECT_EQ(QMath_Max(nans, -3, &untouched), QMATH_ERR_SIZE);
    EXPECT_EQ(untouched, 42);
}

TEST(QuarnMath, BadArgumentsLeaveOutputsAlone)
{
    // The output is prefilled with 9 so that any write by a refused call shows.
    std::vector<float> out(3, 9);
    const float in[] = {1, 2, 3};
    EXPECT_EQ(QMath_Mul(in, in, 0, out.data()), QMATH_ERR_SIZE);
    EXPECT_EQ(QMath_Magnitude(in, nullptr, 3, out.data()), QMATH_ERR_NULL_PTR);
    // Mode 1 with no buffer is refused with QMATH_ERR_ARG.
    EXPECT_EQ(QMath_Convolve(in, 3, in, 3, out.data(), 1, nullptr), QMATH_ERR_ARG);
    EXPECT_EQ(out, (std::vector<float>{9, 9, 9}));

    // The -7 sentinel shows that refused calls leave the size unwritten. Type argument 12 is
    // refused where 13 passes. Lengths INT32_MAX and 2 give an output length of INT32_MAX + 1,
    // past int32_t, and are refused with QMATH_ERR_SIZE.
    int32_t size = -7;
    EXPECT_EQ(QMath_ConvolveGetBufferSize(10, 3, 12, 0, &size), QMATH_ERR_ARG);
    EXPECT_EQ(QMath_ConvolveGetBufferSize(0, 3, 13, 0, &size), QMATH_ERR_SIZE);
    EXPECT_EQ(QMath_ConvolveGetBufferSize(INT32_MAX, 2, 13, 0, &size), QMATH_ERR_SIZE);
    EXPECT_EQ(size, -7);
    EXPECT_EQ(QMath_ConvolveGetBufferSize(1024, 11, 13, 0, &size), QMATH_OK);
    EXPECT_GE(size, 0);
}

// The full linear convolution against its definition, with either input the longer one.
TEST(QuarnMath, ConvolveMatchesTheDefinition)
{
    const struct
    {
        int len1, len2;
    } cases[] = {{1, 1}, {7, 3}, {3, 7}, {1024, 11}, {5, 101}, {64, 64}};
    for (const auto &c : cases) {
        const auto a = random_values(c.len1, 1);
        const auto b = random_values(c.len2, 2);
        int32_t size = -1;
        ASSERT_EQ(
            QMath_ConvolveGetBufferSize(c.len1, c.len2, QMATH_TYPE_F32, QMATH_CONV_DIRECT, &size),
            QMATH_OK);
        // The buffer takes the byte count just returned. Filling out with NaN makes any value the
        // call leaves unwritten fail the check.
        std::vector<unsigned char> buffer(static_cast<std::size_t>(size));
        std::vector<float> out(c.len1 + c.len2 - 1, std::nanf(""));
        ASSERT_EQ(QMath_Convolve(a.data(), c.len1, b.data(), c.len2, out.data(), QMATH_CONV_DIRECT,
                                 buffer.data()),
                  QMATH_OK);
        // out[t] is the sum over j of a[t - j] * b[j] for the j that keep t - j inside a. For t =
        // 0 only j = 0 counts, and for the last t only j = len2 - 1.
        for (int t = 0; t < c.len1 + c.len2 - 1; ++t) {
            // The sum of the absolute terms scales the tolerance, so values that cancel to near
            // zero are not held to an impossible relative bound.
            double expected = 0, magnitude = 0;
            for (int j = 0; j < c.len2; ++j)
                if (t - j >= 0 && t - j < c.len1) {
                    expected += double(a[t - j]) * b[j];
                    magnitude += std::fabs(double(a[t - j]) * b[j]);
                }
            // Single-precision sums: the error grows with the terms, not with the result.
            EXPECT_NEAR(out[t], expected, 1e-5 * magnitude)
                << c.len1 << "x" << c.len2 << " t=" << t;
        }
    }
}

// The smoothed spectra depend on the order in which each value's terms are added: from 0, in
// ascending index of the shorter input (b's when both are as long). Every value must come out
// to the bit as that order gives it, also across the blocks the library works in, at both
// ends, and with signed zeros, which only the order keeps apart.
TEST(QuarnMath, ConvolveAddsTheTermsInTheShorterInputsOrder)
{
    // A quarter of the values are zeros of either sign. The rest are integers from -1000 to 1000
    // times powers of two from 2^-20 to 2^20. Their products need at most 20 significant bits, so
    // each product is exact and only the additions round.
    std::mt19937 generator(3);
    const auto value = [&generator] {
        switch (generator() % 8) {
        case 0:
            return 0.0f;
        case 1:
            return -0.0f;
        default:
            return std::ldexp(float(int(generator() % 2001) - 1000), int(generator() % 41) - 20);
        }
    };
    const struct
    {
        int len1, len2;
    } cases[] = {{1024, 5}, {1024, 11}, {1024, 101}, {1030, 3}, {64, 64},
                 {65, 2},   {33, 1},    {11, 1024},  {70, 33},  {2, 100}};
    for (const auto &c : cases) {
        std::vector<float> a(c.len1), b(c.len2);
        std::generate(a.begin(), a.end(), value);
        std::generate(b.begin(), b.end(), value);
        const int total = c.len1 + c.len2 - 1;
        const bool b_shorter = c.len2 <= c.len1;
        const std::vector<float> &longer = b_shorter ? a : b, &shorter = b_shorter ? b : a;
        std::vector<float> expected(total, 0.0f);
        // The outer loop runs over the shorter input, so each expected[t + j] receives its terms
        // in ascending j, starting from +0.0f. Adding a -0 product to that start leaves +0, which
        // the library must match bit for bit.
        for (std::size_t j = 0; j < shorter.size(); ++j)
            for (std::size_t t = 0; t < longer.size(); ++t)
                expected[t + j] += longer[t] * shorter[j];

        // No scratch buffer is passed here; the direct mode accepts that.
        std::vector<float> out(total, std::nanf(""));
        ASSERT_EQ(QMath_Convolve(a.data(), c.len1, b.data(), c.len2, out.data(), QMATH_CONV_DIRECT,
                                 nullptr),
                  QMATH_OK);
        // Comparing bit patterns tells -0 from +0 and catches any difference in rounding.
        for (int t = 0; t < total; ++t)
            ASSERT_EQ(std::bit_cast<std::uint32_t>(out[t]),
                      std::bit_cast<std::uint32_t>(expected[t]))
                << c.len1 << "x" << c.len2 << " t=" << t << ": " << out[t] << " instead of "
                << expected[t];
    }
}

// Of equal largest values the first wins, which only shows for zeros of either sign; the largest
// value is found wherever it lies in a long array.
TEST(QuarnMath, MaxKeepsTheFirstOfEqualValues)
{
    const struct
    {
        std::vector<float> src;
        float max;
    } cases[] = {
        {{-0.0f, 0.0f}, -0.0f},
        {{0.0f, -0.0f}, 0.0f},
        {{-3, -1, -0.0f, -5, 0.0f, -2}, -0.0f},
    };
    for (const auto &c : cases) {
        float result = 1;
        QMath_Max(c.src.data(), static_cast<int32_t>(c.src.size()), &result);
        EXPECT_EQ(std::bit_cast<std::uint32_t>(result), std::bit_cast<std::uint32_t>(c.max));
    }

    // The lengths lie below, at and above 32, and beyond, and the largest value is moved through
    // each one in steps of 7.
    for (const int n : {31, 32, 33, 100, 1024}) {
        for (int where = 0; where < n; where += 7) {
            std::vector<float> src =
                random_values(static_cast<std::size_t>(n), static_cast<unsigned>(where));
            for (float &v : src)
                v = -std::fabs(v) - 1;
            src[where] = 0.0f; // +0 here, -0 at every later place: the +0 wins
            for (int k = where + 1; k < n; k += 5)
                src[k] = -0.0f;
            float result = 1;
            QMath_Max(src.data(), n, &result);
            EXPECT_EQ(std::bit_cast<std::uint32_t>(result), 0u) << n << " " << where;
            // With 42 in the same place, the search must find it at any position.
            src[where] = 42;
            QMath_Max(src.data(), n, &result);
            EXPECT_EQ(result, 42) << n << " " << where;
        }
    }
}
