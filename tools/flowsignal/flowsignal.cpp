#include "flowsignal.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>

namespace {

constexpr double two_pi = 2 * std::numbers::pi;

// Header of every block: a 2 MHz Doppler probe on socket 1, nothing on socket 2, and the
// board's settings for a pulsed measurement with the timing LED green.
constexpr int probe1_byte = 4, probe2_byte = 5;
constexpr std::uint8_t doppler_2mhz_probe = 0x82, no_probe = 0;
struct SettingByte
{
    int index;
    std::uint8_t value;
};
constexpr SettingByte settings_bytes[] = {
    {27, 2},  // burst length 2 µs
    {28, 2},  // transmit frequency 2 MHz
    {29, 26}, // penetration depth 26 µs, about 2 cm in tissue
    {30, 5},  // sample width 5 µs
    {31, 45}, // gain
    {32, 0},  // pulsed (PW)
    {33, 36}, // low-pass filter 10 kHz
    {34, 0},  // PW timing state green
};

constexpr double mid_scale = 2048, full_scale = 4095;

// Scatterers stay 30 to 70 ms in the sample volume.
constexpr double min_life_s = 0.030, max_life_s = 0.070;
// Fractions of fmax up to here are equally likely; above, fewer scatterers move that fast.
constexpr double flat_fraction = 0.7;

// Counter-based random numbers: the value for a key never depends on any other draw.
std::uint64_t mix(std::uint64_t x)
{
    x += 0x9E3779B97F4A7C15u; // splitmix64
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9u;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBu;
    return x ^ (x >> 31);
}

struct Draws
{
    std::uint64_t state;

    explicit Draws(std::initializer_list<std::uint64_t> key) : state(0)
    {
        for (std::uint64_t k : key)
            state = mix(state ^ k);
    }
    double uniform() // in (0, 1)
    {
        state = mix(state);
        return (static_cast<double>(state >> 11) + 0.5) * 0x1p-53;
    }
    double gaussian() { return std::sqrt(-2 * std::log(uniform())) * std::cos(two_pi * uniform()); }
};

enum Stream : std::uint64_t
{
    scatterer_stream = 1,
    life_stream,
    noise_stream
};

// Fraction of fmax at which a new scatterer moves: flat, then a raised-cosine roll-off to 1.
double draw_fraction(Draws &d)
{
    for (;;) {
        const double a = d.uniform();
        if (a <= flat_fraction)
            return a;
        const double accept =
            0.5 * (1 + std::cos(std::numbers::pi * (a - flat_fraction) / (1 - flat_fraction)));
        if (d.uniform() < accept)
            return a;
    }
}

std::uint16_t to_sample(double v)
{
    return static_cast<std::uint16_t>(std::lrint(std::clamp(v, 0.0, full_scale)));
}

void put_u16(std::span<std::uint8_t, flow_block_bytes> block, int offset, int k, std::uint16_t v)
{
    block[offset + 2 * k] = static_cast<std::uint8_t>(v & 0xFF);
    block[offset + 2 * k + 1] = static_cast<std::uint8_t>(v >> 8);
}

} // namespace

void write_block_counter(std::uint32_t counter, std::span<std::uint8_t, 4> bytes)
{
    for (int i = 3; i >= 0; --i) {
        bytes[i] = static_cast<std::uint8_t>(counter % 255);
        counter /= 255;
    }
}

FlowSignal::FlowSignal(const FlowSignalSettings &settings)
    : settings_(settings),
      cycle_(settings.beats_per_minute, settings.systolic_hz, settings.end_diastolic_hz)
{
    for (int i = 0; i < settings_.scatterers; ++i) {
        Draws d{settings_.seed, scatterer_stream, static_cast<std::uint64_t>(i)};
        const double life_s = min_life_s + (max_life_s - min_life_s) * d.uniform();
        const auto life = static_cast<std::int64_t>(life_s * flow_sample_rate);
        scatterers_.push_back({life, static_cast<std::int64_t>(d.uniform() * life)});
    }
}

FlowBlock FlowSignal::block(std::uint32_t n) const
{
    FlowBlock b{};
    fill_block(n, b);
    return b;
}

void FlowSignal::fill_block(std::uint32_t n, std::span<std::uint8_t, flow_block_bytes> block) const
{
    std::fill(block.begin(), block.begin() + flow_header_bytes, std::uint8_t{0});
    write_block_counter(n, block.first<4>());
    block[probe1_byte] = doppler_2mhz_probe;
    block[probe2_byte] = no_probe;
    for (const SettingByte &s : settings_bytes)
        block[s.index] = s.value;

    const std::int64_t first = std::int64_t{n} * flow_block_samples;

    // Turns of fmax since t = 0 at every sample; a scatterer at fraction a has turned a times
    // as far, so its phase runs on across blocks and lives.
    std::array<double, flow_block_samples> turns;
    for (int k = 0; k < flow_block_samples; ++k)
        turns[k] = cycle_.fmax_integral(static_cast<double>(first + k) / flow_sample_rate);

    // Each scatterer slot holds two interleaved lives, half a life apart, each weighted by a
    // sine arch over its life: the weights squared add up to 1, so the slot's power stays
    // constant while its scatterers come and go, and none appears or leaves abruptly.
    std::array<std::complex<double>, flow_block_samples> flow{};
    const double amplitude = settings_.signal_rms / std::sqrt(std::max(1, settings_.scatterers));
    for (std::size_t i = 0; i < scatterers_.size(); ++i) {
        const Scatterer &sc = scatterers_[i];
        for (std::int64_t half = 0; half < 2; ++half) {
            const std::int64_t start = first + sc.offset + half * sc.life_samples / 2;
            std::int64_t life = -1;
            double fraction = 0, phase0 = 0, size = 0;
            for (int k = 0; k < flow_block_samples; ++k) {
                const std::int64_t pos = start + k;
                if (pos / sc.life_samples != life) {
                    life = pos / sc.life_samples;
                    Draws d{settings_.seed, life_stream, i, static_cast<std::uint64_t>(half),
                            static_cast<std::uint64_t>(life)};
                    fraction = draw_fraction(d);
                    phase0 = d.uniform();
                    size = amplitude * std::sqrt(-std::log(d.uniform())); // Rayleigh
                }
                const double within = static_cast<double>(pos % sc.life_samples) / sc.life_samples;
                const double weight = std::sin(std::numbers::pi * within);
                flow[k] += std::polar(size * weight, two_pi * (fraction * turns[k] + phase0));
            }
        }
    }

    // I = cos, Q = sin of the scatterers' phases: forward flow at positive frequencies.
    for (int k = 0; k < flow_block_samples; ++k) {
        Draws d{settings_.seed, noise_stream, static_cast<std::uint64_t>(first + k)};
        const double noise = settings_.noise_rms;
        const double i = mid_scale + settings_.offset_i + flow[k].real() + noise * d.gaussian();
        const double q = mid_scale + settings_.offset_q + flow[k].imag() + noise * d.gaussian();
        put_u16(block, flow_i_offset, k, to_sample(i));
        put_u16(block, flow_q_offset, k, to_sample(q));
        put_u16(block, flow_r_offset, k, to_sample(mid_scale + noise * d.gaussian()));
    }
}
