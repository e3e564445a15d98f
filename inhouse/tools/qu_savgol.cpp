/*
 * Builds and caches quadratic Savitzky-Golay tap tables and smooths float arrays by convolution
 * through the QMath_ functions. c_savgol holds the chosen taps and hands them, with the input, to
 * its c_conv member. c_conv keeps the library's work buffer and the full convolution sized for the
 * last pair of lengths. The tables are created once, on first use, for half-widths 1 to 50, and
 * index 0 stays empty.
 */
#include "qu_savgol.h"

#include "u_qmath.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <climits>
#include <cstdint>
#include <stdexcept>
#include <string>

namespace {

constexpr int max_half_width = 50;

// The weight c(i) = 3(3m(m+1) - 1 - 5i²) / ((2m+1)(4m² + 4m - 3)), rounded exactly to five
// significant digits (halves away from zero) and then to the nearest Single.
float rounded_weight(int m, int i)
{
    // Example m = 2: the denominator is 5 × 21 = 105 and, for i = 0, the numerator is 51. Five
    // scalings give 5100000, digits = 48571 and the text "48571e-5", which is 17/35 rounded.
    const std::int64_t numerator = 3 * (3 * m * (m + 1) - 1 - 5 * i * i);
    const std::int64_t denominator = static_cast<std::int64_t>(2 * m + 1) * (4 * m * m + 4 * m - 3);
    if (numerator == 0)
        return 0.0f;
    const std::int64_t magnitude = numerator < 0 ? -numerator : numerator;
    // Scale by 10^k until the quotient has five digits before the point.
    int k = 0;
    std::int64_t scaled = magnitude;
    while (scaled < denominator * 10000) {
        scaled *= 10;
        ++k;
    }
    // Integer division with halves rounded up; the magnitude is positive, so this is rounding away
    // from zero.
    std::int64_t digits = (2 * scaled + denominator) / (2 * denominator);
    if (digits == 100000) { // rounding carried into a sixth digit
        digits = 10000;
        --k;
    }
    const std::string text =
        (numerator < 0 ? "-" : "") + std::to_string(digits) + "e-" + std::to_string(k);
    float value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

Arrsingle build_taps(int m)
{
    if (m == 1)
        return {1.0f}; // three-point quadratic smoothing is the identity
    Arrsingle taps;
    for (int i = -m; i <= m; ++i)
        taps.push_back(rounded_weight(m, i));
    // The two weights of half-width 6 whose exact value is 0 are kept as the filter has
    // always had them: rounding residues of a floating-point derivation.
    if (m == 6) {
        taps[1] = 9.7145e-17f;
        taps[11] = 5.5511e-17f;
    }
    return taps;
}

const std::array<Arrsingle, max_half_width + 1> &tap_tables()
{
    // The lambda runs once, on the first call, under the language's rules for static locals.
    static const std::array<Arrsingle, max_half_width + 1> tables = [] {
        std::array<Arrsingle, max_half_width + 1> t;
        for (int m = 1; m <= max_half_width; ++m)
            t[m] = build_taps(m);
        return t;
    }();
    return tables;
}

bool holds(const Arrsingle &buffer, int count)
{
    return buffer.size() >= static_cast<std::size_t>(count);
}

} // namespace

Arrsingle savgol_taps(int m)
{
    // Out-of-range half-widths are clamped: savgol_taps(0) gives the one-tap table of 1.0 and
    // savgol_taps(80) the table of 50.
    return tap_tables().at(static_cast<std::size_t>(std::clamp(m, 1, max_half_width)));
}

// ---- c_conv ----

int c_conv::resize(int an1, int an2)
{
    fanz1 = an1;
    fanz2 = an2;
    const int status =
        QMath_ConvolveGetBufferSize(an1, an2, QMATH_TYPE_F32, QMATH_CONV_DIRECT, &fbuffersize);
    buffer.resize(static_cast<std::size_t>(fbuffersize));
    // The whole convolution has an1 + an2 - 1 values; the work buffer takes the size the library
    // reports.
    internarray.resize(static_cast<std::size_t>(an1) + an2 - 1);
    return status;
}

int c_conv::calc(const Arrsingle &inp1, const Arrsingle &inp2, Arrsingle &pout, int an1, int an2)
{
    // The INT_MAX test keeps an1 + an2 - 1 from overflowing in resize.
    if (an1 < 1 || an2 < 1 || an1 > INT_MAX - an2 || !holds(inp1, an1) || !holds(inp2, an2) ||
        !holds(pout, an1))
        throw std::invalid_argument("c_conv: lengths " + std::to_string(an1) + " and " +
                                    std::to_string(an2) + " do not fit the buffers");
    // Lengths are compared with the last call, so repeated calls with the same lengths reuse both
    // buffers.
    if (an1 != fanz1 || an2 != fanz2)
        resize(an1, an2);
    const int status = QMath_Convolve(inp1.data(), fanz1, inp2.data(), fanz2, internarray.data(),
                                      QMATH_CONV_DIRECT, buffer.data());
    // Example: 100 inputs and 5 taps give 104 values, and indexes 2..101 are copied, which centres
    // each window on its input. The copy runs after the convolution, which is why pout may be
    // inp1.
    const auto first = internarray.begin() + fanz2 / 2;
    std::copy(first, first + fanz1, pout.begin());
    return status;
}

void c_conv::free()
{
    buffer = {};
    internarray = {};
    fbuffersize = 0;
    // -1 matches no valid length, so the next calc always resizes.
    fanz1 = -1;
    fanz2 = -1;
}

// ---- c_savgol ----

bool c_savgol::Init(int anz)
{
    // Always succeeds; half-width m gives fl = 2m + 1 taps, for example 5 for m = 2.
    const int m = std::clamp(anz, 1, max_half_width);
    filter = tap_tables()[static_cast<std::size_t>(m)];
    fis_init = true;
    fm = m;
    fl = 2 * m + 1;
    return fis_init;
}

bool c_savgol::Init_mean(int anz)
{
    if (anz < 0 || anz > (INT_MAX - 1) / 2) {
        filter.clear();
        fis_init = false;
        fm = 0;
        fl = 0;
        return false;
    }
    // anz 0 assigns no element and leaves an empty filter, which calc treats as copying.
    filter.assign(static_cast<std::size_t>(anz), 1.0f / static_cast<float>(anz));
    fis_init = true;
    fm = anz;
    fl = 2 * anz + 1;
    return fis_init;
}

int c_savgol::calc(const Arrsingle &inp, int anz, Arrsingle &outp)
{
    if (anz < 0 || !holds(inp, anz) || !holds(outp, anz))
        throw std::invalid_argument("c_savgol: " + std::to_string(anz) +
                                    " values do not fit the buffers");
    if (anz == 0)
        return 0;
    if (filter.empty()) {
        // Copying an array onto itself is skipped.
        if (&inp != &outp)
            std::copy_n(inp.begin(), anz, outp.begin());
        return 0;
    }
    return conv.calc(inp, filter, outp, anz, static_cast<int>(filter.size()));
}
