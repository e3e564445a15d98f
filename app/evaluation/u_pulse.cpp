#include "u_pulse.h"

#include "h_qfft.h"
#include "qu_mathe.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <stdexcept>
#include <string>
#include <utility>

namespace {

constexpr double fallback_transmit_hz = 2000000;
constexpr double epsilon = 1e-10;
// Intensity of one magnitude count squared: (1.5 V / 2048)² per block of 51.2 ms.
constexpr double intensity_per_count2 = 1.5 * 1.5 * 1000 / 51.2 / 2048 / 2048;

} // namespace

double transmit_frequency(std::uint8_t code)
{
    switch (code) {
    case 1:
    case 2:
    case 4:
    case 8:
        return code * 1e6;
    default:
        return fallback_transmit_hz;
    }
}

double doppler_speed(double fD, double angle, double ev_sosliquid, std::uint8_t transmit_code)
{
    const double c = std::cos(angle * std::numbers::pi / 180);
    if (!(std::fabs(c) > epsilon))
        return 0;
    return fD * ev_sosliquid / (2 * transmit_frequency(transmit_code) * c) * 1000 / 10;
}

double flow_volume(double v, double d)
{
    return d * d * std::numbers::pi / 4 * (v * 10) * 60 / 1000 / 1000;
}

float signal_intensity(std::span<const float> mag)
{
    // Four running sums of the squares in double precision, scaled and rounded to single once.
    // One running sum rounded to single after every term differs only in the last digits of
    // single precision, but its chain of dependent additions made it the slowest step of a
    // block's evaluation.
    double part[4] = {};
    std::size_t i = 0;
    for (; i + 4 <= mag.size(); i += 4)
        for (std::size_t k = 0; k < 4; ++k)
            part[k] += double(mag[i + k]) * mag[i + k];
    for (; i < mag.size(); ++i)
        part[0] += double(mag[i]) * mag[i];
    return static_cast<float>((part[0] + part[1] + part[2] + part[3]) * intensity_per_count2);
}

// ---- FmaxHistory ----

void FmaxHistory::reset(int size_limit)
{
    const auto size = static_cast<std::size_t>(std::max(size_limit, 0));
    fmax_hist_.resize(size);
    if (size > 1)
        std::fill(fmax_hist_.begin() + 1, fmax_hist_.end(), 0.0f);
    deviation_.assign(size + 2, 0.0);
    hist_index_ = 1;
    tc_count = 0;
}

void FmaxHistory::history_stats(int a, int b, double &mean, double &sd) const
{
    const int lo = std::min(a, b), hi = std::max(a, b);
    if (lo < 0 || hi >= size())
        throw std::out_of_range("history_stats: range " + std::to_string(lo) + ".." +
                                std::to_string(hi) + " outside the ring");
    TStatAccumulator stats;
    for (int i = lo; i <= hi; ++i)
        stats.add(fmax_hist_[i]);
    mean = stats.mean();
    sd = stats.stdev();
}

double FmaxHistory::history_mean(int lo, int hi) const
{
    // The sum history_stats forms, in its order, without the squares it needs for sd.
    double sum = 0;
    for (int i = lo; i <= hi; ++i)
        sum += fmax_hist_[i];
    return sum / (hi - lo + 1);
}

void FmaxHistory::history_minmax(int a, int b, double &mn, double &mx) const
{
    mn = std::numeric_limits<double>::infinity();
    mx = -std::numeric_limits<double>::infinity();
    if (b < a)
        return;
    if (a < 0 || b >= size())
        throw std::out_of_range("history_minmax: range " + std::to_string(a) + ".." +
                                std::to_string(b) + " outside the ring");
    for (int i = a; i <= b; ++i) {
        mn = std::min<double>(mn, fmax_hist_[i]);
        mx = std::max<double>(mx, fmax_hist_[i]);
    }
}

void FmaxHistory::deviations(int len)
{
    for (int i = 0; i < len; ++i)
        deviation_[i] = fmax_hist_[i] - values.hist_mean;
    std::fill(deviation_.begin() + len, deviation_.end(), 0.0);
}

float FmaxHistory::resistance_index(float fmax)
{
    const int ring = size();
    if (ring < 2)
        return 0;
    const int len = static_cast<int>(std::min<std::uint32_t>(ring, tc_count));

    // The write index runs 1 .. len while the ring fills and wraps to 1 after ring - 1.
    if (hist_index_ < len && hist_index_ < ring - 1)
        ++hist_index_;
    else
        hist_index_ = 1;
    fmax_hist_[hist_index_] = fmax;

    // The mean of everything the ring holds: 0 .. hist_index while it fills (the newest value
    // sits at len), the whole ring once it is full.
    values.hist_mean = history_mean(0, std::max(hist_index_, len - 1));
    deviations(len);
    const std::vector<double> &D = deviation_;

    // A start: the first pair of neighbours off the mean.
    int j = 0;
    while (D[j] * D[j + 1] == 0 && j + 1 < len - 1)
        ++j;
    // Skip the first segment, which may have begun before the ring.
    int k = 1;
    while (D[j] * D[j + k] > 0)
        ++k;
    int s = j + k;

    double sys_sum = 0, dia_sum = 0;
    int sys_count = 0, dia_count = 0;
    const int first = s;
    int lastsys = s;
    do {
        k = 1;
        while (D[s] * D[s + k] > 0)
            ++k;
        const int e = s + k;
        if (e < len - 1 && k > 1) { // a complete segment of at least two values
            double mn = 0, mx = 0;
            history_minmax(s, e - 1, mn, mx);
            if (mn < values.hist_mean) {
                dia_sum += mn;
                ++dia_count;
            }
            if (mx > values.hist_mean) {
                sys_sum += mx;
                ++sys_count;
                lastsys = s;
            }
        }
        s = e;
    } while (s < len - 1);

    values.sys_mean = sys_count > 0 ? sys_sum / sys_count : 0;
    values.dia_mean = dia_count > 0 ? dia_sum / dia_count : 0;
    if (std::fabs(values.dia_mean) > std::fabs(values.sys_mean))
        std::swap(values.sys_mean, values.dia_mean);

    // The mean from the first complete segment to the start of the last systolic one. With
    // no segment at all the start can lie just past a full ring; the mean above then stays.
    if (first < ring)
        values.hist_mean = history_mean(first, lastsys);
    values.f_dia = static_cast<float>(values.dia_mean);
    values.f_sys = static_cast<float>(values.sys_mean);
    return values.f_sys != 0 ? (values.f_sys - values.f_dia) / values.f_sys : 0.0f;
}

// ---- PulseRate ----

float PulseRate::pulse_rate(std::span<const float> course, int size_limit)
{
    const std::size_t m = course.size();
    if (m < 2 || size_limit < 0 || m != static_cast<std::size_t>(size_limit))
        return 0;
    if (re_.size() != m + 1) {
        re_.assign(m + 1, 0.0f);
        im_.assign(m + 1, 0.0f);
    }
    float sum = 0;
    for (const float v : course)
        sum += v;
    const float mean = sum / static_cast<float>(m);
    for (std::size_t i = 0; i < m; ++i)
        re_[i] = course[i] - mean;

    const int n = size_limit;
    if (fft_calc(channel_, re_.data(), im_.data(), re_.data(), im_.data(), 0, n,
                 point_interval_s) == fft_error)
        return 0;
    const fft_vector *x = nullptr, *mag = nullptr, *magf = nullptr;
    const int *anz = nullptr;
    if (fft_getfreqvec(channel_, x, mag, magf, anz) == fft_error)
        return 0;
    // The pulse channel lists its lines from 0 Hz upward; lines 0 .. n span 0 to a quarter of
    // the course's rate (about 290/min for 51.2 ms). The first largest wins.
    const auto lines = mag->begin();
    const auto k = std::max_element(lines, lines + n + 1) - lines;
    return (*x)[k];
}
