#pragma once

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

// The program's rounding rules, in one place: "round" is nearest with halves to even,
// truncation goes toward zero, MulDiv keeps a 64-bit intermediate and rounds halves away
// from zero. Conversions that cannot be represented give no value instead of undefined
// behaviour.

// The "no value" NaN: a quiet NaN with its sign bit set.
inline const double no_value = std::bit_cast<double>(std::uint64_t{0xFFF8000000000000ull});

inline double round_half_even(double x)
{
    return std::nearbyint(x); // the default rounding mode is to nearest, ties to even
}

namespace rounding_detail {
// x must already be integral. The comparisons are written so that NaN fails them.
template <typename Int> std::optional<Int> to_int(double x)
{
    constexpr double lo = static_cast<double>(std::numeric_limits<Int>::min()); // -2^(n-1), exact
    if (!(x >= lo && x < -lo))
        return std::nullopt;
    return static_cast<Int>(x);
}
} // namespace rounding_detail

// Nearest integer with halves to even; nullopt for NaN, infinities and out-of-range values.
inline std::optional<int> round_to_int(double x)
{
    return rounding_detail::to_int<int>(round_half_even(x));
}
inline std::optional<std::int64_t> round_to_int64(double x)
{
    return rounding_detail::to_int<std::int64_t>(round_half_even(x));
}

// Integer part toward zero; nullopt for NaN, infinities and out-of-range values.
inline std::optional<int> trunc_to_int(double x)
{
    return rounding_detail::to_int<int>(std::trunc(x));
}
inline std::optional<std::int64_t> trunc_to_int64(double x)
{
    return rounding_detail::to_int<std::int64_t>(std::trunc(x));
}

// a * b / c with a 64-bit intermediate, halves away from zero. Like the platform call it
// stands for, it gives -1 when c is 0 or the result does not fit in an int.
inline int mul_div(int a, int b, int c)
{
    if (c == 0)
        return -1;
    const std::int64_t product = static_cast<std::int64_t>(a) * b;
    std::int64_t quotient = product / c;
    const std::int64_t remainder = product % c;
    // |remainder| * 2 >= |c| means the exact result is at least half-way to the next integer.
    if (2 * (remainder < 0 ? -remainder : remainder) >= (c < 0 ? -static_cast<std::int64_t>(c) : c))
        quotient += ((product < 0) != (c < 0)) ? -1 : 1;
    if (quotient < std::numeric_limits<int>::min() || quotient > std::numeric_limits<int>::max())
        return -1;
    return static_cast<int>(quotient);
}
