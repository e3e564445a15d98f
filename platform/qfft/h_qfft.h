#pragma once

#include <vector>

// The program's FFT library: numbered channels, each turning a block of complex samples
// re + j im into a magnitude spectrum. Calling order: fft_create once, fft_setparam, then the
// vector addresses (kept for the whole run), fft_calc per block, fft_free at the end.
//
// Each call multiplies the inputs by a Hann window (a copy: the inputs stay as they are) and
// scales the magnitude of a line to |X_k| / sqrt(sum of w²), so that a broadband signal keeps
// the level an unwindowed |X_k| / sqrt(n) gives it, while a strong line leaks far less into
// distant lines. A signal re = cos, im = sin lands at a positive frequency.
//
// After fft_calc(channel, ..., n, dt) a channel holds n lines ordered from the most negative
// to the most positive frequency: line i is at (i - n/2) / (n dt) (n/2 rounded down), in the
// reciprocal unit of dt (dt in ms gives kHz, in s gives 1/s).
// Channel 2, the pulse channel, pads the n values with zeros to 4n and holds 4n lines from
// 0 Hz upward: line i is at i / (4n dt), so lines 0 .. n span 0 to a quarter of the sampling
// rate at a quarter of the plain line spacing (lines from 2n on, above half the rate, are the
// negative frequencies one period up). The frequency and magnitude vectors hold one entry more than
// the lines: the first line again, one period higher, so that a scan over indexes 0 .. lines stays
// inside them.
//
// The addresses stay valid and their arrays are updated in place until fft_free. Everything
// runs on the caller's thread; calls must not overlap.

using fft_vector = std::vector<float>;

inline constexpr int fft_error = -1;

// Creates channels 1 .. channels. Result: channels, or fft_error when channels is not in
// 1 .. 64 or channels exist already (fft_free first).
int fft_create(int channels);

// The display settings of the channel's own spectrum window, which this library does not
// have: accepted for a valid channel and otherwise without effect. Result 0 or fft_error.
int fft_setparam(int channel, int, int, float, float, int, int, float, float, int, int);

// Spectrum of re + j im, n samples each, sampling interval dt. re and im are only read; the
// two output arrays of the call are left untouched (the spectrum goes to the channel's
// vectors). mode must be 0. Result: the line spacing (1 / (n dt), a quarter of it on the
// pulse channel), or fft_error for an unknown
// channel, null input, n outside 1 .. 2^20, dt not positive and finite, or another mode; then
// nothing changes.
float fft_calc(int channel, const float *re, const float *im, const float *re_out,
               const float *im_out, int mode, int n, float dt);

// The channel's frequency, magnitude and filtered magnitude vectors and its line count.
// Result 0, or fft_error for an unknown channel (the out-parameters are then left alone).
int fft_getfreqvec(int channel, const fft_vector *&x, const fft_vector *&mag,
                   const fft_vector *&magf, const int *&anz);

// Single addresses of the same; null for an unknown channel. Before the first fft_calc of a
// channel the vectors are empty and the line count is 0.
const fft_vector *fft_vecx(int channel);
const fft_vector *fft_vecmag(int channel);
// No filter beyond the magnitude: fft_vecmagf gives the same vector as fft_vecmag.
const fft_vector *fft_vecmagf(int channel);
const int *fft_vecanz(int channel);

// Shows or hides the channel's own spectrum window; there is none, so only the channel is
// checked. Result 0 or fft_error.
int fft_show(int channel, int flag);

// Frees every channel; the addresses handed out become invalid.
void fft_free();
