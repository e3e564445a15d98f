#include "ufr_spektrum_eval.h"

#include "rounding.h"

#include <algorithm>
#include <experimental/simd>
#include <limits>
#include <stdexcept>
#include <string>

namespace {

constexpr int max_smoothing = 50;

// The threshold searches test lines by blocks, at once, before they look at single lines.
using SearchBlock = std::experimental::fixed_size_simd<float, 16>;
constexpr int search_block = SearchBlock::size();

bool any_above(const float *p, float t)
{
    return std::experimental::any_of(SearchBlock(p, std::experimental::element_aligned) > t);
}

// The first i of from .. to (upward) with p[i] > t; -1 when there is none.
int first_above(std::span<const float> p, int from, int to, float t)
{
    int i = from;
    while (i + search_block - 1 <= to && !any_above(&p[i], t))
        i += search_block;
    for (; i <= to; ++i)
        if (p[i] > t)
            return i;
    return -1;
}

// The first i of from .. to (downward, from >= to) with p[i] > t; -1 when there is none.
int last_above(std::span<const float> p, int from, int to, float t)
{
    int i = from;
    while (i - search_block + 1 >= to && !any_above(&p[i - search_block + 1], t))
        i -= search_block;
    for (; i >= to; --i)
        if (p[i] > t)
            return i;
    return -1;
}

} // namespace

SpectrumEvaluation::SpectrumEvaluation(int fft_channel)
    : channel_(fft_channel), fft_x_(fft_vecx(fft_channel)), fft_magf_(fft_vecmagf(fft_channel)),
      fft_anz_(fft_vecanz(fft_channel))
{
    if (!fft_x_ || !fft_magf_ || !fft_anz_)
        throw std::invalid_argument("SpectrumEvaluation: FFT channel " +
                                    std::to_string(fft_channel) + " does not exist");
}

void SpectrumEvaluation::reset(int datanz)
{
    fit_working_spectra(std::max(datanz, 0));
    values.ilo = -1;
    values.ihi = -1;
}

void SpectrumEvaluation::fit_working_spectra(int count)
{
    const auto size = static_cast<std::size_t>(count);
    if (spek_mean_.size() != size) {
        spek_mean_.resize(size);
        spek_sg_.resize(size);
        spek_show_.resize(size);
        running_sum_.resize(size);
    }
}

void SpectrumEvaluation::set_smoothing(int fftsmooth)
{
    const int n = std::clamp(fftsmooth, 1, max_smoothing);
    if (n == smoothing_)
        return;
    savgol_mean_.Init_mean(n);
    savgol_sg_.Init(n);
    smoothing_ = n;
}

bool SpectrumEvaluation::calc_fft(std::span<const float> sigI, std::span<const float> sigQ,
                                  float intensity, bool intensity_low,
                                  const SpectrumSettings &settings)
{
    if (sigI.size() != sigQ.size() ||
        sigI.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        return false;
    const int n = static_cast<int>(sigI.size());
    if (fft_calc(channel_, sigI.data(), sigQ.data(), sigI.data(), sigQ.data(), 0, n,
                 sample_interval_ms) == fft_error)
        return false;
    const int count = anz();
    fit_working_spectra(count);
    set_smoothing(settings.ev_fftsmooth);

    savgol_mean_.calc(*fft_magf_, count, spek_mean_);
    savgol_sg_.calc(spek_mean_, count, spek_sg_);
    noise_level(spek_sg_, settings);

    if (intensity >= settings.ev_intensity) {
        median_frequency(*fft_magf_);
        values.w2 = !find_fmax(spek_sg_, settings);
        if (values.fmean > 0)
            values.fmax = values.fmaxp;
        else if (values.fmean < 0)
            values.fmax = values.fmaxn;
    } else {
        values.fmean = 0;
        values.fmax = 0;
        values.w2 = true;
    }

    std::copy_n(spek_sg_.begin(), count, spek_show_.begin());
    if (settings.cb_clear)
        clear_outside_fmax();
    if (intensity_low) {
        values.fmean = 0;
        values.fmaxp = 0;
        values.fmaxn = 0;
        values.fmax = 0;
    }
    if (settings.cb_linesadd)
        draw_fmax_line(static_cast<float>(settings.evp_levels_valmax));
    return true;
}

void SpectrumEvaluation::check_spectrum(std::span<const float> p) const
{
    if (anz() < 1 || p.size() < static_cast<std::size_t>(anz()))
        throw std::invalid_argument("SpectrumEvaluation: the spectrum holds " +
                                    std::to_string(p.size()) + " values, " + std::to_string(anz()) +
                                    " lines are needed");
}

int SpectrumEvaluation::band_start() const
{
    // noise_index may stem from a longer spectrum when the steps are called on their own.
    return std::clamp(values.noise_index, 0, anz() - 1);
}

void SpectrumEvaluation::noise_level(std::span<const float> p, const SpectrumSettings &settings)
{
    check_spectrum(p);
    const int count = anz();
    // The band ends at the line of -noiserange kHz; xtoi keeps it inside 0 .. anz - 1.
    const auto edge = static_cast<float>(-round_half_even(settings.ev_noiserange));
    const int i0 = math_.xtoi(edge, 0, count - 1, fft_x_);
    values.noise_index = i0;

    TStatAccumulator stats;
    for (int i = 0; i <= i0; ++i) {
        stats.add(p[i]);
        stats.add(p[count - 1 - i]);
    }
    values.noise = static_cast<float>(stats.mean() + 3 * stats.stdev());
}

void SpectrumEvaluation::median_frequency(std::span<const float> p)
{
    check_spectrum(p);
    fit_working_spectra(anz()); // called on its own after a reset to another length
    const int i0 = band_start();
    const int last = anz() - 1 - i0;
    const int end = std::max(last, i0); // i0 itself is always looked at

    // One pass of running sums (single precision, from i0 upward) gives the total and every
    // partial sum the search compares with half of it.
    float sum = 0;
    for (int i = i0; i <= end; ++i) {
        sum += p[i];
        running_sum_[i] = sum;
    }
    const float half = (last >= i0 ? running_sum_[last] : 0.0f) / 2;

    // The first line at which the running sum reaches half the total; index 0 does not
    // count. The search stays inside the band, so a NaN, which keeps the sums from ever
    // reaching half, cannot carry it past the end: it then gives the band's first line.
    int k = i0;
    for (int i = i0; i <= end; ++i) {
        if (i != 0 && running_sum_[i] >= half) {
            k = i;
            break;
        }
    }
    values.fmean = (*fft_x_)[k];
}

bool SpectrumEvaluation::find_fmax(std::span<const float> p, const SpectrumSettings &settings)
{
    check_spectrum(p);
    const int i0 = band_start();
    const int last = anz() - 1 - i0;
    const auto t = static_cast<float>(settings.ev_treshfmax);
    const Arrsingle &x = *fft_x_;

    // The first line above the threshold from i0 upward (i0 always looked at); one at index 0
    // does not count, and the search goes on past it.
    int ilo = first_above(p, i0, std::max(last, i0), t);
    if (ilo == 0)
        ilo = std::max(first_above(p, 1, last, t), 0);
    values.ilo = ilo;
    if (ilo > 0)
        values.fmaxn = x[ilo];
    else
        values.fmaxn = values.fmean > 0 ? 0 : values.fmean;

    // The first from the band's upper end (always looked at) downward to i0.
    const int ihi = last_above(p, last, std::min(i0, last), t);
    values.ihi = ihi;
    if (ihi > 0)
        values.fmaxp = x[ihi];
    else
        values.fmaxp = values.fmean >= 0 ? values.fmean : 0;

    return ilo > 0 && ihi > 0;
}

void SpectrumEvaluation::clear_outside_fmax()
{
    const int count = anz();
    // ilo and ihi may stem from an earlier, longer spectrum: stay inside this one.
    if (values.ilo >= 0)
        std::fill_n(spek_show_.begin(), std::min(values.ilo + 1, count), 0.0f);
    if (values.ihi >= 0 && values.ihi < count)
        std::fill(spek_show_.begin() + values.ihi, spek_show_.begin() + count, 0.0f);
}

void SpectrumEvaluation::draw_fmax_line(float level)
{
    const float fmax = values.fmax;
    int centre = -1;
    if (fmax >= 0 && values.ihi >= 1)
        centre = values.ihi;
    else if (fmax < 0 && values.ilo >= 1)
        centre = values.ilo;
    if (centre < 0)
        return;
    const int count = anz();
    for (int i = centre - 1; i <= centre + 1; ++i)
        if (i >= 0 && i < count)
            spek_show_[i] = level;
}

std::span<const float> SpectrumEvaluation::waterfall_line() const
{
    const int count = anz();
    if (count <= 2 * waterfall_margin || spek_show_.size() < static_cast<std::size_t>(count))
        return {};
    return {spek_show_.data() + waterfall_margin,
            static_cast<std::size_t>(count - 2 * waterfall_margin)};
}
