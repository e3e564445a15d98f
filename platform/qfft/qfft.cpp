#include "fft_plan.h"
#include "h_qfft.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>
#include <map>
#include <memory>
#include <numbers>
#include <vector>

namespace {

constexpr int max_channels = 64;
constexpr int max_length = 1 << 20;
constexpr int pulse_channel = 2;
constexpr int pulse_padding = 4;

// The transform of one input length: the Hann window over the inputs, the magnitude scale
// that goes with it, and the plan over the (padded) transform length.
struct Transform
{
    Transform(int n, int padding) : plan(n * padding), window(static_cast<std::size_t>(n))
    {
        // Periodic Hann: its leakage falls as 1/k³, so a strong line no longer lifts lines
        // far from it above an absolute threshold. A single sample is taken as it is.
        double sum_w2 = 0;
        for (int t = 0; t < n; ++t) {
            window[t] =
                n == 1 ? 1.0f
                       : static_cast<float>(0.5 - 0.5 * std::cos(2 * std::numbers::pi * t / n));
            sum_w2 += double(window[t]) * window[t];
        }
        // 1/sqrt(sum w²) keeps the level of a broadband signal (the noise floor) where an
        // unwindowed 1/sqrt(n) puts it.
        scale = static_cast<float>(1 / std::sqrt(sum_w2));
    }

    FftPlan plan;
    std::vector<float> window;
    float scale;
};

struct FftChannel
{
    // The pulse channel pads its course with zeros to four times its length, so its lines lie
    // four times closer, and lists them from 0 Hz upward, so that lines 0 .. n (n inputs)
    // span 0 to a quarter of the sampling rate. Every other channel lists its n lines from the
    // most negative frequency.
    int padding = 1;
    bool from_zero = false;

    std::map<int, std::unique_ptr<Transform>> transforms; // by input length, each made once
    fft_vector x;
    fft_vector mag;
    int anz = 0;
    double spacing = 0; // of the lines in x

    Transform &transform(int n)
    {
        auto &p = transforms[n];
        if (!p)
            p = std::make_unique<Transform>(n, padding);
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

float line_magnitude(std::complex<float> z, float scale)
{
    return std::sqrt(z.real() * z.real() + z.imag() * z.imag()) * scale;
}

void compute_spectrum(FftChannel &ch, const float *re, const float *im, int n, double spacing)
{
    Transform &tr = ch.transform(n);
    auto in = tr.plan.input();
    const float *w = tr.window.data();
    for (int t = 0; t < n; ++t)
        in[t] = {re[t] * w[t], im[t] * w[t]};
    const int lines = tr.plan.size();
    std::fill(in.begin() + n, in.end(), std::complex<float>{});
    tr.plan.execute();

    // FFTW stores bin k at index k mod lines. From the most negative frequency, line i holds
    // bin i - lines/2: the negative ones first, then 0 and the positive ones. From 0 Hz, line
    // i holds bin i. The extra last entry repeats line 0 one period higher.
    const auto out = tr.plan.output();
    const int negatives = ch.from_zero ? 0 : lines / 2;
    const int rest = lines - negatives;
    if (ch.anz != lines || ch.spacing != spacing || ch.x.size() != std::size_t(lines) + 1) {
        ch.x.resize(lines + 1);
        ch.mag.resize(lines + 1);
        for (int i = 0; i <= lines; ++i)
            ch.x[i] = static_cast<float>((i - negatives) * spacing);
        ch.spacing = spacing;
    }
    for (int i = 0; i < negatives; ++i)
        ch.mag[i] = line_magnitude(out[rest + i], tr.scale);
    for (int i = 0; i < rest; ++i)
        ch.mag[negatives + i] = line_magnitude(out[i], tr.scale);
    ch.mag[lines] = ch.mag[0];
    ch.anz = lines;
}

} // namespace

int fft_create(int count)
{
    if (count < 1 || count > max_channels || !channels.empty())
        return fft_error;
    for (int i = 1; i <= count; ++i) {
        auto ch = std::make_unique<FftChannel>();
        if (i == pulse_channel) {
            ch->padding = pulse_padding;
            ch->from_zero = true;
        }
        channels.push_back(std::move(ch));
    }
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
    const int lines = n * ch->padding;
    const double spacing = 1.0 / (lines * static_cast<double>(dt));
    const int highest_line = ch->from_zero ? lines : lines - lines / 2;
    if (highest_line * spacing > std::numeric_limits<float>::max()) // the axis would not fit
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
