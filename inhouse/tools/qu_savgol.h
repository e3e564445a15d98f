#pragma once

#include "quvar_types.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Convolution through the vector-math library. The work buffer and the full convolution are
// kept between calls and sized again only when a length changes.
class c_conv
{
public:
    // Writes into pout the an1 values of the convolution of inp1 (an1 values) with inp2
    // (an2 values) centred on inp1, that is from index an2 / 2 of the full convolution.
    // Returns the library's status. Throws std::invalid_argument when a length is below 1
    // or a buffer is shorter than its length.
    int calc(const Arrsingle &inp1, const Arrsingle &inp2, Arrsingle &pout, int an1, int an2);
    // Releases the buffers; the next calc sizes them again.
    void free();

    int buffersize() const { return fbuffersize; }
    int anz1() const { return fanz1; }
    int anz2() const { return fanz2; }

private:
    int resize(int an1, int an2);

    int fbuffersize = 0;
    int fanz1 = 0;
    int fanz2 = 0;
    std::vector<std::byte> buffer;
    Arrsingle internarray;
};

// Smoothing by a short symmetric filter: the quadratic Savitzky-Golay filter of half-width
// 1 to 50 (Init) or a moving average (Init_mean). Without a filter calc copies.
class c_savgol
{
public:
    // Sets up the Savitzky-Golay filter of half-width anz, taken within 1..50 (1: one tap 1.0).
    bool Init(int anz);
    // Sets up a moving average of anz taps of 1/anz (0: no filter). A negative anz is refused:
    // the filter is removed and the result is false.
    bool Init_mean(int anz);
    // Writes anz smoothed values of inp into outp; beyond both ends the input counts as 0.
    // inp and outp may be the same array. Returns the convolution's status (0 when copying).
    // Throws std::invalid_argument when anz < 0 or a buffer holds fewer than anz values.
    int calc(const Arrsingle &inp, int anz, Arrsingle &outp);

    bool is_init() const { return fis_init; }
    const Arrsingle &taps() const { return filter; }

    int fl = 0; // 2·fm + 1
    int fm = 0; // half-width, or the tap count of the moving average

private:
    bool fis_init = false;
    c_conv conv;
    Arrsingle filter;
};

// The taps of the Savitzky-Golay filter of half-width m (1..50) as the filter uses them.
Arrsingle savgol_taps(int m);
