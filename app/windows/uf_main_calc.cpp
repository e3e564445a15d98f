/*
 * Conversions behind the main window's settings and diagrams: the Doppler angle from the incident
 * angle and two sound speeds, matching of angles and diameters to preset buttons, the tube
 * cross-section, splitter shares, and the linear mapping between waterfall lines and spectrum
 * frequencies. Both waterfall mappings use line_scale, which takes its spacing from the whole
 * fft_x span.
 */
#include "uf_main_calc.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double preset_tolerance = 1e-10;

struct LineScale
{
    double first;   // kHz of waterfall line 0
    double spacing; // kHz per line
};

std::optional<LineScale> line_scale(std::span<const float> fft_x, int anz)
{
    if (waterfall_line_count(anz) == 0 || fft_x.size() < std::size_t(anz))
        return std::nullopt;
    const double first = fft_x[waterfall_margin_lines];
    const double spacing = (double(fft_x[anz - 1]) - double(fft_x[0])) / (anz - 1);
    if (!std::isfinite(first) || !(spacing > 0) || !std::isfinite(spacing))
        return std::nullopt;
    return LineScale{first, spacing};
}

} // namespace

double doppler_angle(double incident, double sos_liquid, double sos_delayline)
{
    // Refraction by the ratio of sound speeds; when |x| exceeds 1 the refracted angle is taken as
    // 90°, giving 0. Equal speeds and incident 30 give refracted 30 and a result of 60.
    const double x = sos_liquid / sos_delayline * std::sin(incident * std::numbers::pi / 180);
    const double refracted = std::abs(x) <= 1 ? std::asin(x) : std::numbers::pi / 2;
    return 90 - refracted * 180 / std::numbers::pi;
}

int angle_preselection(double incident)
{
    // Exact comparison; any other angle yields -1.
    if (incident == 15)
        return 0;
    if (incident == 30)
        return 1;
    if (incident == 60)
        return 2;
    return -1;
}

int diameter_preselection(double d)
{
    const auto hit = std::find_if(diameter_presets.begin(), diameter_presets.end(),
                                  [d](double p) { return std::abs(p - d) < preset_tolerance; });
    return hit == diameter_presets.end() ? -1 : int(hit - diameter_presets.begin());
}

double cross_section(double d)
{
    return d * d * std::numbers::pi / 4;
}

float split_ratio(float old_ratio, double pane, double whole)
{
    // Non-positive or NaN sizes keep the old share; e.g. pane 300 of 1200 gives 0.25.
    if (!(pane > 0) || !(whole > 0))
        return old_ratio;
    const double ratio = pane / whole;
    return std::isfinite(ratio) && ratio > 0 && ratio < 1 ? float(ratio) : old_ratio;
}

int waterfall_line_count(int anz)
{
    return std::max(0, anz - 2 * waterfall_margin_lines);
}

std::optional<double> waterfall_frequency(double line, std::span<const float> fft_x, int anz)
{
    const auto scale = line_scale(fft_x, anz);
    if (!scale)
        return std::nullopt;
    return scale->first + line * scale->spacing;
}

std::optional<double> waterfall_line(double frequency, std::span<const float> fft_x, int anz)
{
    const auto scale = line_scale(fft_x, anz);
    if (!scale)
        return std::nullopt;
    // The result is fractional and may lie outside the line range.
    return (frequency - scale->first) / scale->spacing;
}
