#include "fft_plan.h"
#include "h_qfft.h"

#include <cmath>
#include <limits>
#include <map>
#include <memory>

namespace {

constexpr int max_channels = 64;
constexpr int max_length = 1 << 20;

struct FftChannel
{
    std::map<int, std::unique_ptr<FftPlan>> plans; // by length, each made once
    fft_vector x;
    fft_vector mag;
    int anz = 0;

    FftPlan &plan(int n)
    {
        auto &p = plans[n];
        if (!p)
            p = std::make_unique<FftPlan>(n);
        return *p;
    }
};

// Index 0 is channel 1. unique_ptr keeps each channel's vectors at a fixed address.
std::vector<std::unique_ptr<FftChannel>> channels;

FftChannel *find_channel(int channel)
{
    if (channel < 1 || channel > static_cast<int>(channels.size()))
        return nullptr;
    return channels[channel - 1].get();
}

// The magnitude scale that keeps the spectrum's energy equal to the signal's (Parseval).
float magnitude_scale(int n)
{
    return static_cast<float>(1.0 / std::sqrt(static_cast<double>(n)));
}

float line_magnitude(std::complex<float> z, float scale)
{
    return std::sqrt(z.real() * z.real() + z.imag() * z.imag()) * scale;
}

void compute_spectrum(FftChannel &ch, const float *re, const float *im, int n, double spacing)
{
    FftPlan &plan = ch.plan(n);
    auto in = plan.input();
    for (int t = 0; t < n; ++t)
        in[t] = {re[t], im[t]};
    plan.execute();

    // Line i holds bin k = i - n/2, which FFTW stores at index k mod n: the negative
    // frequencies first, then 0 and the positive ones. The extra last entry repeats line 0
    // one period higher.
    const auto out = plan.output();
    const int half = n / 2;
    const int negatives = half, rest = n - half;
    const float scale = magnitude_scale(n);
    ch.x.resize(n + 1);
    ch.mag.resize(n + 1);
    for (int i = 0; i <= n; ++i)
        ch.x[i] = static_cast<float>((i - half) * spacing);
    for (int i = 0; i < negatives; ++i)
        ch.mag[i] = line_magnitude(out[rest + i], scale);
    for (int i = 0; i < rest; ++i)
        ch.mag[negatives + i] = line_magnitude(out[i], scale);
    ch.mag[n] = ch.mag[0];
    ch.anz = n;
}

} // namespace

int fft_create(int count)
{
    if (count < 1 || count > max_channels || !channels.empty())
        return fft_error;
    for (int i = 0; i < count; ++i)
        channels.push_back(std::make_unique<FftChannel>());
    return count;
}

int fft_setparam(int channel, int, int, float, float, int, int, float, float, int, int)
{
    return find_channel(channel) ? 0 : fft_error;
}

float fft_calc(int channel, const float *re, const float *im, const float *, const float *,
               int mode, int n, float dt)
{
    FftChannel *ch = find_channel(channel);
    if (!ch || !re || !im || mode != 0 || n < 1 || n > max_length || !std::isfinite(dt) ||
        !(dt > 0))
        return fft_error;
    const double spacing = 1.0 / (n * static_cast<double>(dt));
    if ((n - n / 2) * spacing > std::numeric_limits<float>::max()) // the axis would not fit
        return fft_error;
    compute_spectrum(*ch, re, im, n, spacing);
    return static_cast<float>(spacing);
}

int fft_getfreqvec(int channel, const fft_vector *&x, const fft_vector *&mag,
                   const fft_vector *&magf, const int *&anz)
{
    FftChannel *ch = find_channel(channel);
    if (!ch)
        return fft_error;
    x = &ch->x;
    mag = &ch->mag;
    magf = &ch->mag;
    anz = &ch->anz;
    return 0;
}

const fft_vector *fft_vecx(int channel)
{
    FftChannel *ch = find_channel(channel);
    return ch ? &ch->x : nullptr;
}

const fft_vector *fft_vecmag(int channel)
{
    FftChannel *ch = find_channel(channel);
    return ch ? &ch->mag : nullptr;
}

const fft_vector *fft_vecmagf(int channel)
{
    return fft_vecmag(channel);
}

const int *fft_vecanz(int channel)
{
    FftChannel *ch = find_channel(channel);
    return ch ? &ch->anz : nullptr;
}

int fft_show(int channel, int)
{
    return find_channel(channel) ? 0 : fft_error;
}

void fft_free()
{
    channels.clear();
}
