#pragma once

#include "h_qfft.h"
#include "qu_mathe.h"
#include "qu_savgol.h"
#include "quvar_types.h"

#include <span>

// The evaluation half of the spectrum frame: one block's I and Q become the Doppler spectrum
// (FFT channel 1), smoothed by a moving mean and a Savitzky-Golay filter; from it come the
// noise level, the mean frequency and the highest negative and positive frequencies above
// the threshold, and the display copy that the waterfall shows. No widgets: the frame and
// the main window hand in their control values as SpectrumSettings.

// The controls that calc_fft reads, with their layout defaults. Fields are named after them.
struct SpectrumSettings
{
    double ev_noiserange = 7;        // kHz, used rounded; the noise band lies outside ±this
    double ev_treshfmax = 20;        // threshold of the maximum-frequency search
    double ev_intensity = 100;       // V²/s, minimum signal intensity
    int ev_fftsmooth = 5;            // rvalue: taps of the mean, half-width of the Savitzky-Golay
    bool cb_clear = false;           // "Clear zero": blank the spectrum outside ilo .. ihi
    bool cb_linesadd = true;         // "add lines": draw the fmax line into the waterfall
    double evp_levels_valmax = 1000; // "Min / Max" level of that line
};

// What one pass leaves; kHz. fmaxp, fmaxn and fmax keep their last values where a pass
// does not set them, as the indexes do.
struct SpectrumValues
{
    float noise = 0;
    float fmean = 0;
    float fmaxn = 0;
    float fmaxp = 0;
    float fmax = 0;      // fmaxp or fmaxn by the sign of fmean
    bool w2 = false;     // warning W2: intensity too low or no maximum frequency found
    int noise_index = 0; // i0: the noise band is 0 .. i0 and anz - 1 - i0 .. anz - 1
    int ilo = -1;        // index of fmaxn, -1 when not found
    int ihi = -1;        // index of fmaxp, -1 when not found
};

class SpectrumEvaluation
{
public:
    // Lines left out at each end of the waterfall line.
    static constexpr int waterfall_margin = 112;
    // Sampling interval of the board in ms (50 µs).
    static constexpr float sample_interval_ms = 0.05f;

    // Works on the given FFT channel, which must exist (fft_create; std::invalid_argument
    // otherwise) and keep existing while this object lives: its vectors are held by address.
    explicit SpectrumEvaluation(int fft_channel = 1);

    // At Start: sizes the working spectra to datanz values and forgets the fmax indexes.
    void reset(int datanz);

    // One block: sigI and sigQ (gated, same length) give the spectrum and the values.
    // intensity and intensity_low are this pass's. False, and nothing changed, when the
    // FFT refuses the block (empty or unequal inputs).
    bool calc_fft(std::span<const float> sigI, std::span<const float> sigQ, float intensity,
                  bool intensity_low, const SpectrumSettings &settings);

    // The steps of calc_fft on a spectrum p of at least anz() values over the current
    // frequency vector (std::invalid_argument when p is shorter or there is no spectrum yet).
    // They set noise_index and noise, fmean, and ilo, ihi, fmaxn and fmaxp; median_frequency
    // and find_fmax search the band noise_index .. anz - 1 - noise_index.
    void noise_level(std::span<const float> p, const SpectrumSettings &settings);
    void median_frequency(std::span<const float> p);
    bool find_fmax(std::span<const float> p, const SpectrumSettings &settings);

    SpectrumValues values;

    int anz() const { return *fft_anz_; }
    const Arrsingle &fft_x() const { return *fft_x_; }       // kHz, ascending
    const Arrsingle &fft_magf() const { return *fft_magf_; } // the unsmoothed spectrum F
    const Arrsingle &spek_mean() const { return spek_mean_; }
    const Arrsingle &spek_sg() const { return spek_sg_; }
    const Arrsingle &spek_show() const { return spek_show_; }
    // spek_show without waterfall_margin lines at each end; empty for anz <= 2 × margin.
    std::span<const float> waterfall_line() const;

private:
    void check_spectrum(std::span<const float> p) const;
    int band_start() const;
    void set_smoothing(int fftsmooth);
    void fit_working_spectra(int count);
    void clear_outside_fmax();
    void draw_fmax_line(float level);

    int channel_;
    const fft_vector *fft_x_;
    const fft_vector *fft_magf_;
    const int *fft_anz_;
    c_savgol savgol_mean_;
    c_savgol savgol_sg_;
    int smoothing_ = -1; // ev_fftsmooth the filters were built for; -1: not yet
    Arrsingle spek_mean_;
    Arrsingle spek_sg_;
    Arrsingle spek_show_;
    Arrsingle running_sum_; // of median_frequency
    o_math math_;
};
