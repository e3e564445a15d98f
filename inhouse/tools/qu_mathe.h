#pragma once

#include "quvar_types.h"
#include "rounding.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

// Numerics of the in-house library: power-of-two search, tanh window, extreme and index
// searches, histogram statistics, angles, running statistics, a moving window, the
// least-squares line and a radix-2 complex FFT. Buffers are indexed from 0; a range a..b
// that does not lie inside its buffer throws std::out_of_range.

// Running statistics: count, last value, extremes, sum and sum of squares.
struct TStatAccumulator
{
    std::int32_t count = 0;
    double last = 0;
    double max = -std::numeric_limits<double>::infinity();
    double min = std::numeric_limits<double>::infinity();
    double sum = 0;
    double sumsq = 0;

    void reset(); // empties it; last keeps its value
    // Inline, with the results: the spectrum's noise adds hundreds of values per block, and
    // the compiler then keeps only the fields a caller reads.
    void add(double x)
    {
        last = x;
        ++count;
        sum += x;
        sumsq += x * x;
        if (x > max)
            max = x;
        if (x < min)
            min = x;
    }
    double mean() const { return count == 0 ? no_value : sum / count; } // NaN when empty
    // Sample standard deviation; NaN for fewer than two values.
    double stdev() const
    {
        return count < 2 ? no_value : std::sqrt(std::fabs(sumsq - sum * sum / count) / (count - 1));
    }
};

class o_math
{
public:
    // A power of two near value: the upper candidate next2pot(value), the lower
    // next2pot(trunc((value - 2) / 2)); Tstate::zero takes the upper only when it is
    // strictly nearer.
    int near2pot(int value, Tstate wohin) const;
    // anz itself when it is a power of two or <= 0; otherwise the next power of two, at
    // most 16384.
    int next2pot(int anz) const;
    // Window weight ((tanh((x-a)/c) - tanh((x-b)/c) - 1)·d + 1)·0.5: about 1 between a and b
    // for d = 1. Throws std::domain_error for c = 0.
    float tanh_filter(float x, float a, float b, float c, int d) const;
    // Minimum and maximum of pindat[a..b], NaN values passed over; the two infinities
    // (+inf, -inf) when b < a or every value is NaN.
    void pget_minmax(const Arrsingle *pindat, int a, int b, float *pmini, float *pmaxi) const;
    // Index of the first largest value of pindat[a..b], NaN values passed over; a when
    // b < a or every value is NaN.
    int pget_imax(std::uint16_t a, std::uint16_t b, const Arrsingle *pindat) const;
    // Index of xin on the axis px[a..b] taken as equally spaced (only its ends are read),
    // within a..b; 0 when b <= a. NaN gives a.
    int xtoi(float xin, int a, int b, const Arrsingle *px) const;
    // Index i of the interval px[i] <= xin <= px[i+1] of the ascending axis px[a..b]; b when
    // xin >= px[b], a when xin <= px[a] (or NaN), 1 when a or b is negative.
    int xtoi2(float xin, int a, int b, const Arrsingle *px) const;
    // Trimmed mean of the histogram px (bin values) / py (counts) over bins 0..anz-1: the
    // mean is taken again within ±proz_width % of itself until it changes by no more than
    // proz_cancel %, at most 1000 passes. wie = -1 starts the window below the mean, 1 above
    // it. Throws std::domain_error when no bin has a positive count.
    float mean_rekursiv(int anz, int proz_width, int proz_cancel, int wie, const Arrsingle *px,
                        const Arrsingle *py) const;
    // Variance around my of the histogram bins a..b; -1 when b < a or no bin counts.
    float hist_varianz(float my, int anz, int a, int b, const Arrsingle *px,
                       const Arrsingle *py) const;
    std::int8_t Sign(double AValue) const; // 0 for ±0, -1 when the sign bit is set, else 1
    // richt != 0: radians to degrees; 0: degrees to radians.
    double rad_grad(std::uint8_t richt, double value) const;
    double grad(double value) const;      // radians to degrees
    double bogenmass(double value) const; // degrees to radians
};

// Moving window of up to 16384 values, newest first (mwa[1] is the newest).
class o_mw
{
public:
    static constexpr int capacity_limit = 16384;

    void clear(int max); // empties it and sets the capacity (taken within 0..16384)
    void add(double mw); // drops the oldest value of a full window
    // Mean of the newest anz values held (anz taken within 0..16384; NaN when none), also
    // stored in mean, with their standard deviation in stdev.
    double get(int anz);

    int maxanz = 0;
    int aktanz = 0;
    std::array<double, capacity_limit + 1> mwa{};
    double mean = 0;
    double stdev = 0;
};

// Least-squares line y = A·x + B over the pairs given so far.
class TLinearRegression
{
public:
    void ResetValues();
    void NextValue(double x, double y);
    // A, B of the line and C, the slope of the line through the origin; NaN for no pairs.
    // Throws std::domain_error when a divisor is 0 (such as for a single pair).
    void GetLineCoefficients(double &A, double &B, double &C) const;
    // The same without failing: A, B and C stay 0 where a divisor is 0, and the result is
    // false when A and B could not be computed.
    bool GetCoef(double &A, double &B, double &C) const;
    // NaN for fewer than two pairs; 1 when x or y does not vary (0/0); within -1..1.
    double CorrelationCoefficient() const;

    std::int32_t FCount = 0;
    double FSumX = 0, FSumXSquared = 0, FSumY = 0, FSumYSquared = 0, FSumXY = 0;
};

struct complex_single
{
    float re;
    float im;
};

// In-place capable radix-2 complex FFT.
class o_fft
{
public:
    static constexpr int max_length = 16384;

    o_fft();
    // Transforms anz values of pcin into pcout (they may be the same array): isign = 1 gives
    // X_k = sum x_j·e^(-2πi·jk/anz), isign = -1 the positive exponent; unscaled. anz <= 0
    // leaves pcout untouched; isign = 0 or an anz that is not a power of two up to 16384
    // throws std::invalid_argument.
    void execute(int isign, int anz, const complex_single *pcin, complex_single *pcout);

private:
    std::vector<double> data; // work array, indexed from 1
};
