/*
 * Implements the numerics declared in qu_mathe.h: o_math's searches and histogram statistics, the
 * o_mw moving window, the TLinearRegression sums and a radix-2 FFT. Ranges go through check_range,
 * so a bad a..b throws std::out_of_range before any element is read. The histogram routines take
 * py as counts: rounded_count turns each into an integer, and mean_rekursiv feeds a
 * TStatAccumulator once per counted unit to get its means and extremes. The FFT copies its input
 * into a 1-based double work array owned by the object, reorders it by bit reversal, combines
 * butterflies stage by stage and writes floats back, which is why pcin and pcout may be the same
 * array.
 */
#include "qu_mathe.h"

#include "rounding.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <numbers>
#include <optional>
#include <stdexcept>
#include <string>

namespace {

void check_range(const Arrsingle *buffer, int a, int b, const char *operation)
{
    // A null buffer, a negative start, a reversed range or an end past size() all throw, with a
    // message such as "xtoi: range 2..9 outside the buffer".
    if (!buffer || a < 0 || b < a || static_cast<std::size_t>(b) >= buffer->size())
        throw std::out_of_range(std::string(operation) + ": range " + std::to_string(a) + ".." +
                                std::to_string(b) + " outside the buffer");
}

// A histogram count rounded to the nearest integer, halves to even; NaN counts nothing.
int rounded_count(float count)
{
    if (std::isnan(count))
        return 0;
    const std::optional<int> rounded = round_to_int(count);
    // A count that round_to_int cannot give as an int comes back empty and throws instead of
    // wrapping.
    if (!rounded)
        throw std::domain_error("histogram count out of range");
    return *rounded;
}

// How often bin value i takes part in the trimmed mean: once more than its count, and only
// when the count is positive.
int trimmed_mean_weight(float count)
{
    // Example: count 2.4 gives weight 3, count 0.3 gives 1, and count 0 or -1 gives 0.
    return count > 0 ? rounded_count(count) + 1 : 0;
}

void add_times(TStatAccumulator &acc, double value, int times)
{
    // The cost grows with the count; zero or negative times adds nothing.
    for (int k = 0; k < times; ++k)
        acc.add(value);
}

} // namespace

// ---- TStatAccumulator ----

void TStatAccumulator::reset()
{
    count = 0;
    sum = 0;
    sumsq = 0;
    // The extremes start at the infinities so that the first add sets both.
    max = -std::numeric_limits<double>::infinity();
    min = std::numeric_limits<double>::infinity();
}

// ---- o_math ----

int o_math::next2pot(int anz) const
{
    // Only numbers that are not powers of two are capped: 100 gives 128 and 20000 gives 16384,
    // while 32768 is returned as it is.
    if (anz <= 0 || std::has_single_bit(static_cast<unsigned>(anz)))
        return anz;
    return anz > 16384 ? 16384 : static_cast<int>(std::bit_ceil(static_cast<unsigned>(anz)));
}

int o_math::near2pot(int value, Tstate wohin) const
{
    const int upper = next2pot(value);
    // Example: value 100 gives upper 128 and lower next2pot(49) = 64; the distances 28 and 36 make
    // Tstate::zero choose 128. For 96 the distances are 32 and 32, and the tie goes to 64.
    const int lower = next2pot(static_cast<int>(std::trunc((static_cast<double>(value) - 2) / 2)));
    switch (wohin) {
    case Tstate::posi:
        return upper;
    case Tstate::nega:
        return lower;
    case Tstate::zero:
        break;
    }
    // The differences are taken in 64 bits so that values near the int limits cannot overflow.
    const std::int64_t to_upper = std::abs(static_cast<std::int64_t>(upper) - value);
    const std::int64_t to_lower = std::abs(static_cast<std::int64_t>(lower) - value);
    return to_upper < to_lower ? upper : lower;
}

float o_math::tanh_filter(float x, float a, float b, float c, int d) const
{
    if (c == 0)
        throw std::domain_error("tanh_filter: edge width c is 0");
    // For a < b, c > 0 and d = 1, edges is about 2 between a and b, giving ((2-1)·1+1)·0.5 = 1,
    // and about 0 outside, giving 0; d = -1 swaps the two.
    const double edges = std::tanh((double(x) - a) / c) - std::tanh((double(x) - b) / c);
    return static_cast<float>(((edges - 1) * d + 1) * 0.5);
}

void o_math::pget_minmax(const Arrsingle *pindat, int a, int b, float *pmini, float *pmaxi) const
{
    float mini = std::numeric_limits<float>::infinity();
    float maxi = -std::numeric_limits<float>::infinity();
    // Only a non-empty range is checked, so b < a returns the infinities even for a null buffer.
    if (b >= a) {
        check_range(pindat, a, b, "pget_minmax");
        for (int i = a; i <= b; ++i) {
            const float v = (*pindat)[i];
            if (v < mini) // comparisons with NaN are false: NaN values are passed over
                mini = v;
            if (v > maxi)
                maxi = v;
        }
    }
    *pmini = mini;
    *pmaxi = maxi;
}

int o_math::pget_imax(std::uint16_t a, std::uint16_t b, const Arrsingle *pindat) const
{
    if (b < a)
        return a;
    check_range(pindat, a, b, "pget_imax");
    int result = a;
    float largest = -std::numeric_limits<float>::infinity();
    for (int i = a; i <= b; ++i) {
        if ((*pindat)[i] > largest) {
            largest = (*pindat)[i];
            result = i;
        }
    }
    return result;
}

int o_math::xtoi(float xin, int a, int b, const Arrsingle *px) const
{
    if (b <= a)
        return 0;
    check_range(px, a, b, "xtoi");
    const float first = (*px)[a];
    // Only the end values set the spacing: px[0] = 0, px[5] = 10 gives step 2, so xin 3.1 maps to
    // nearbyint(1.55) = 2.
    const float step = static_cast<float>((double((*px)[b]) - first) / (b - a));
    if (step == 0)
        return std::max(std::min(0, b), a);
    const double index = a + std::nearbyint((double(xin) - first) / step);
    if (!(index >= a)) // also NaN
        return a;
    return index > b ? b : static_cast<int>(index);
}

int o_math::xtoi2(float xin, int a, int b, const Arrsingle *px) const
{
    if (a < 0 || b < 0)
        return 1;
    // min and max let a range given as b < a still be checked before v[a] and v[b] are read.
    check_range(px, std::min(a, b), std::max(a, b), "xtoi2");
    const Arrsingle &v = *px;
    // This test comes first, so with b <= a an xin at or above v[b] still returns b; NaN fails
    // both comparisons and is caught by isnan.
    if (v[b] <= xin)
        return b;
    if (v[a] >= xin || b <= a || std::isnan(xin))
        return a;

    // Probing search: steps that halve while the probe comes nearer, then a walk by single
    // steps to the interval. The bound only matters for an axis that is not ascending.
    auto within = [a, b](int i) { return std::clamp(i, a, b); };
    // Each round probes one step from m in the direction of the last difference; a probe at least
    // as near to xin becomes m and the step halves, and an accepted probe at step 1 starts the
    // walk to the interval.
    int m = (b - a) / 2;
    int step = m / 2;
    int direction = 1;
    double previous = double(xin) - v[m];
    // One counter serves both loops, so the whole search ends after 4(b-a)+64 rounds, 104 for a =
    // 0 and b = 10, and then returns a.
    const int max_steps = 4 * (b - a) + 64;
    for (int steps = 0; steps < max_steps; ++steps) {
        int g = within(m + direction * step);
        const double dd = double(xin) - v[g];
        if (std::fabs(dd) <= std::fabs(previous)) {
            if (step == 1) {
                for (; steps < max_steps; ++steps) {
                    const int lo = std::max(g, a);
                    // hi is g+1 kept within b, so at g = b the interval shrinks to the single
                    // point v[b].
                    const int hi = std::min(std::max(g + 1, a), b);
                    if (v[lo] <= xin && xin <= v[hi])
                        return lo;
                    g = within(g + (double(xin) - v[g] >= 0 ? 1 : -1));
                }
                break;
            }
            m = g;
            step = std::max(1, step / 2);
        }
        // Direction and previous follow every probe, accepted or not.
        direction = dd >= 0 ? 1 : -1;
        previous = dd;
    }
    return a;
}

float o_math::mean_rekursiv(int anz, int proz_width, int proz_cancel, int wie, const Arrsingle *px,
                            const Arrsingle *py) const
{
    if (anz <= 0)
        throw std::domain_error("mean_rekursiv: no bins");
    check_range(px, 0, anz - 1, "mean_rekursiv");
    check_range(py, 0, anz - 1, "mean_rekursiv");
    // The weights are worked out once and reused in every pass.
    std::vector<int> weight(static_cast<std::size_t>(anz));
    TStatAccumulator all;
    for (int i = 0; i < anz; ++i) {
        weight[i] = trimmed_mean_weight((*py)[i]);
        add_times(all, (*px)[i], weight[i]);
    }
    if (all.count == 0)
        throw std::domain_error("mean_rekursiv: no bin has a positive count");

    float lo = static_cast<float>(all.min);
    float hi = static_cast<float>(all.max);
    // The first window: wie -1 takes [min, mean], 1 takes [mean, max], any other value [min, max].
    if (wie == -1)
        hi = static_cast<float>(all.mean());
    else if (wie == 1)
        lo = static_cast<float>(all.mean());

    // Example: proz_width 10 gives 0.1, so a mean of 50 sets the next window to [45, 55].
    const double width = proz_width / 100.0;
    float mean = 0;
    float previous = 0;
    double change = std::numeric_limits<double>::infinity();
    // A window that never settles (proz_width 0, or two windows taking turns) ends here.
    constexpr int max_passes = 1000;
    for (int pass = 0; pass < max_passes; ++pass) {
        TStatAccumulator window;
        for (int i = 0; i < anz; ++i) {
            const float value = (*px)[i];
            if (lo <= value && value <= hi)
                add_times(window, value, weight[i]);
        }
        if (window.count > 0) {
            mean = static_cast<float>(window.mean());
            lo = static_cast<float>(mean - mean * width);
            hi = static_cast<float>(mean + mean * width);
            // The change is in percent of the new mean: 50 then 51 gives about 1.96. The first
            // pass compares with 0, so a positive mean gives 100; a mean of 0 gives 0 and stops.
            change = mean == 0 ? 0.0 : std::fabs(double(mean) - previous) / mean * 100;
            previous = mean;
        } else if (std::isfinite(lo) && std::isfinite(hi)) {
            lo = static_cast<float>(lo - lo * width);
            hi = static_cast<float>(hi + hi * width);
        }
        // change stays infinite until some window takes values, so empty passes never stop the
        // loop; if none ever does, 0 is returned after the last pass.
        if (proz_cancel >= change)
            break;
    }
    return mean;
}

float o_math::hist_varianz(float my, int /*anz*/, int a, int b, const Arrsingle *px,
                           const Arrsingle *py) const
{
    if (b < a)
        return -1;
    check_range(px, a, b, "hist_varianz");
    check_range(py, a, b, "hist_varianz");
    float sum = 0;
    std::int64_t count = 0;
    for (int i = a; i <= b; ++i) {
        const int k = rounded_count((*py)[i]);
        if (k <= 0)
            continue;
        const float deviation = (*px)[i] - my;
        const float square = deviation * deviation;
        // Each counted unit adds its square once, in float; the sum is divided by the count, not
        // count - 1. Example: x = 1 and 3, one count each, my = 2: (1 + 1) / 2 = 1.
        for (int j = 0; j < k; ++j)
            sum += square;
        count += k;
    }
    return count == 0 ? -1.0f : static_cast<float>(sum / static_cast<double>(count));
}

std::int8_t o_math::Sign(double AValue) const
{
    if (AValue == 0)
        return 0;
    // ±0 was handled above; a NaN gives 1 or -1 by its sign bit.
    return std::signbit(AValue) ? -1 : 1;
}

double o_math::rad_grad(std::uint8_t richt, double value) const
{
    return richt != 0 ? grad(value) : bogenmass(value);
}

double o_math::grad(double value) const
{
    return value * 180 / std::numbers::pi;
}

double o_math::bogenmass(double value) const
{
    return value * std::numbers::pi / 180;
}

// ---- o_mw ----

void o_mw::clear(int max)
{
    maxanz = std::clamp(max, 0, capacity_limit);
    aktanz = 0;
    // All 16385 slots are zeroed, including slot 0, which add and get never use.
    mwa.fill(0.0);
}

void o_mw::add(double mw)
{
    // Example with maxanz 3: after adding 1, 2, 3, 4, mwa[1..3] is 4, 3, 2. With maxanz 0 aktanz
    // stays 0, so get finds nothing even though mwa[1] is written.
    aktanz = std::min(aktanz + 1, maxanz);
    if (aktanz > 1)
        std::copy_backward(mwa.begin() + 1, mwa.begin() + aktanz, mwa.begin() + aktanz + 1);
    mwa[1] = mw;
}

double o_mw::get(int anz)
{
    // Example: get(10) with 3 values held averages those 3.
    const int held = std::min(std::clamp(anz, 0, capacity_limit), aktanz);
    TStatAccumulator acc;
    for (int i = 1; i <= held; ++i)
        acc.add(mwa[i]);
    mean = acc.mean();
    stdev = acc.stdev();
    return mean;
}

// ---- TLinearRegression ----

void TLinearRegression::ResetValues()
{
    FCount = 0;
    FSumX = FSumXSquared = FSumY = FSumYSquared = FSumXY = 0;
}

void TLinearRegression::NextValue(double x, double y)
{
    ++FCount;
    FSumX += x;
    FSumXSquared += x * x;
    FSumY += y;
    FSumYSquared += y * y;
    FSumXY += x * y;
}

void TLinearRegression::GetLineCoefficients(double &A, double &B, double &C) const
{
    if (FCount < 1) {
        A = B = C = no_value;
        return;
    }
    // The divisor is the sum of squared x deviations. Example: (1,2), (2,4), (3,6) give 14 - 36/3
    // = 2, A = (28 - 24)/2 = 2, B = (12 - 12)/3 = 0 and C = 28/14 = 2.
    const double divisor = FSumXSquared - FSumX * FSumX / FCount;
    if (divisor == 0) // also when FSumXSquared is 0
        throw std::domain_error("GetLineCoefficients: the x values do not vary");
    A = (FSumXY - FSumX * FSumY / FCount) / divisor;
    B = (FSumY - A * FSumX) / FCount;
    // A nonzero divisor needs a nonzero FSumXSquared, so C needs no test of its own.
    C = FSumXY / FSumXSquared;
}

bool TLinearRegression::GetCoef(double &A, double &B, double &C) const
{
    A = B = C = 0;
    // C is worked out before the early returns, so it is kept even when the result is false.
    if (FSumXSquared != 0)
        C = FSumXY / FSumXSquared;
    if (FCount == 0)
        return false;
    const double divisor = FSumXSquared - FSumX * FSumX / FCount;
    if (divisor == 0)
        return false;
    A = (FSumXY - FSumX * FSumY / FCount) / divisor;
    B = (FSumY - A * FSumX) / FCount;
    return true;
}

double TLinearRegression::CorrelationCoefficient() const
{
    if (FCount < 2)
        return no_value;
    const double numerator = FSumXY - FSumX * FSumY / FCount;
    // Each factor is a sum of squared deviations; below 0 only through rounding.
    const double x_spread = std::max(0.0, FSumXSquared - FSumX * FSumX / FCount);
    const double y_spread = std::max(0.0, FSumYSquared - FSumY * FSumY / FCount);
    const double denominator = std::sqrt(x_spread * y_spread);
    if (std::isnan(numerator) || std::isnan(denominator))
        return no_value;
    // |numerator| <= denominator holds exactly (Cauchy-Schwarz): with no spread the
    // numerator is 0 but for rounding, and a quotient beyond ±1 is rounding too.
    if (denominator == 0)
        return 1;
    return std::clamp(numerator / denominator, -1.0, 1.0);
}

// ---- o_fft ----

o_fft::o_fft() : data(2 * max_length + 1) {}

void o_fft::execute(int isign, int anz, const complex_single *pcin, complex_single *pcout)
{
    // This comes before the isign test, so anz 0 with isign 0 does not throw.
    if (anz <= 0)
        return;
    if (isign == 0)
        throw std::invalid_argument("o_fft: isign is 0");
    if (anz > max_length || !std::has_single_bit(static_cast<unsigned>(anz)))
        throw std::invalid_argument("o_fft: length " + std::to_string(anz) +
                                    " is not a power of two up to 16384");

    // Real and imaginary parts sit at odd and even indices from 1, which is why data holds
    // 2·max_length + 1 values.
    for (int k = 0; k < anz; ++k) {
        data[2 * k + 1] = pcin[k].re;
        data[2 * k + 2] = pcin[k].im;
    }
    const int n = 2 * anz;

    // Bit-reversal reordering: j runs through the bit-reversed counterparts of i, and swapping
    // only when j > i moves each pair once. For anz 4, element 1 at i = 3 swaps with element 2 at
    // j = 5.
    int j = 1;
    for (int i = 1; i < n; i += 2) {
        if (j > i) {
            std::swap(data[j], data[i]);
            std::swap(data[j + 1], data[i + 1]);
        }
        int m = n / 2;
        while (m >= 2 && j > m) {
            j -= m;
            m /= 2;
        }
        j += m;
    }

    // Each stage joins neighbouring transforms of mmax/2 points into one of mmax points; mmax
    // doubles until it reaches n.
    for (int mmax = 2; n > mmax;) {
        const int istep = 2 * mmax;
        // Dividing by isign makes isign 1 give the negative exponent and -1 the positive one.
        const double theta = -2 * std::numbers::pi / (isign * mmax);
        const double half_sine = std::sin(0.5 * theta);
        // wpr is cos θ - 1 written as -2·sin²(θ/2), which keeps its precision for small θ; the
        // twiddle factor is then advanced by recurrence instead of calling sin and cos for each m.
        const double wpr = -2 * half_sine * half_sine;
        const double wpi = std::sin(theta);
        double wr = 1;
        double wi = 0;
        for (int m = 1; m < mmax; m += 2) {
            for (int i = m; i <= n; i += istep) {
                const int k = i + mmax;
                const double tr = wr * data[k] - wi * data[k + 1];
                const double ti = wr * data[k + 1] + wi * data[k];
                data[k] = data[i] - tr;
                data[k + 1] = data[i + 1] - ti;
                data[i] += tr;
                data[i + 1] += ti;
            }
            const double old_wr = wr;
            // Multiplies w by e^(iθ) = (1 + wpr) + i·wpi; old_wr keeps the wr that the new wi
            // still needs.
            wr = wr * wpr - wi * wpi + wr;
            wi = wi * wpr + old_wr * wpi + wi;
        }
        mmax = istep;
    }

    // pcout is written only after the transform has finished with the copy of pcin, so the two may
    // share storage.
    for (int k = 0; k < anz; ++k)
        pcout[k] = {static_cast<float>(data[2 * k + 1]), static_cast<float>(data[2 * k + 2])};
}
