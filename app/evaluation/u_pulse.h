#pragma once

#include "quvar_types.h"

#include <cstdint>
#include <span>
#include <vector>

// Haemodynamic values from the Doppler frequencies of the running measurement: flow speed,
// volume flow, signal intensity, the fmax history with systole, diastole and the resistance
// index (Pourcelot), and the pulse rate. Frequencies of the evaluation are in kHz; speed
// and volume take Hz.

// Transmit frequency in Hz for the code of the block header (byte 28): 1, 2, 4 or 8 MHz;
// any other code gives 2 MHz.
double transmit_frequency(std::uint8_t code);

// Flow speed in cm/s from the Doppler frequency fD in Hz, the Doppler angle in degrees, the
// speed of sound of the liquid in m/s (ev_sosliquid) and the transmit frequency code of the
// current block. 0 where the angle's cosine is within 1e-10 of 0.
double doppler_speed(double fD, double angle, double ev_sosliquid, std::uint8_t transmit_code);

// Volume flow in l/min from the speed v in cm/s and the inner diameter d in mm.
double flow_volume(double v, double d);

// Intensity in V²/s of one block's magnitudes (2048 counts are 1.5 V; a block lasts 51.2 ms).
float signal_intensity(std::span<const float> mag);

// Systole, diastole and their mean over the fmax history.
struct HistoryValues
{
    double hist_mean = 0; // kHz
    double sys_mean = 0;
    double dia_mean = 0;
    float f_sys = 0;
    float f_dia = 0;
};

// The ring of recent fmax values, one per shown block, and its evaluation.
class FmaxHistory
{
public:
    // Sizes the ring to size_limit values (the length of the frequency time course): write
    // index 1, entries from index 1 on 0, nothing handed in. Index 0 is never written and
    // keeps its value (0 for a new ring).
    void reset(int size_limit);

    // Adds fmax (kHz) and renews values; returns RI = (f_sys - f_dia) / f_sys, 0 when f_sys is
    // 0. The caller counts the point in tc_count afterwards. A ring of fewer than two values
    // holds nothing and gives 0.
    float resistance_index(float fmax);

    // Mean and sample deviation of fmax_hist[min(a, b) .. max(a, b)]; sd is NaN for one value.
    // Throws std::out_of_range outside the ring.
    void history_stats(int a, int b, double &mean, double &sd) const;
    // Smallest and largest of fmax_hist[a .. b]; +inf and -inf when b < a. Throws
    // std::out_of_range outside the ring.
    void history_minmax(int a, int b, double &mn, double &mx) const;

    const Arrsingle &fmax_hist() const { return fmax_hist_; }
    int hist_index() const { return hist_index_; }

    HistoryValues values;
    std::uint32_t tc_count = 0; // points handed in since the reset; the result display counts

private:
    int size() const { return static_cast<int>(fmax_hist_.size()); }
    // Mean of fmax_hist[lo .. hi] (lo <= hi, inside the ring), as history_stats gives it.
    double history_mean(int lo, int hi) const;
    // Mean of the ring and the deviations from it over its first len values.
    void deviations(int len);

    Arrsingle fmax_hist_;
    std::vector<double> deviation_; // ring size + 2: zeros from len on end every scan
    int hist_index_ = 1;
};

// The pulse rate from the mean-frequency time course, through FFT channel 2.
class PulseRate
{
public:
    // Spacing of the time course: one point per block of 1024 samples at 50 µs.
    static constexpr float point_interval_s = 0.0512f;

    explicit PulseRate(int fft_channel = 2) : channel_(fft_channel) {}

    // Pulse frequency in 1/s: the strongest line of the course's spectrum between 0 and a
    // quarter of the course's rate. 0 while the course holds fewer than size_limit points (or
    // fewer than two), or when the FFT channel refuses it.
    float pulse_rate(std::span<const float> course, int size_limit);

private:
    int channel_;
    Arrsingle re_;
    Arrsingle im_;
};
