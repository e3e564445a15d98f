#pragma once

#include <array>
#include <optional>
#include <span>

// The arithmetic behind the main window's setting handlers and diagram coupling, free of
// widgets.

// Doppler angle in degrees, from the incident angle at the delay line (degrees) and the speeds
// of sound in the liquid and in the delay line (m/s): 90° less the refracted angle. Total
// reflection, where the refraction has no angle (also for a delay-line speed of 0), gives 0.
double doppler_angle(double incident, double sos_liquid, double sos_delayline);

// The incident-angle preselection for an angle: 15° → 0, 30° → 1, 60° → 2, others −1.
int angle_preselection(double incident);

// Inner tube diameters of the preselection in mm: 1/4", 7 mm, 3/8", 10 mm, 1/2", 16 mm.
inline constexpr std::array<double, 6> diameter_presets{6.35, 7, 9.525, 10, 12.7, 16};
// The preselection within 1e-10 of d, −1 for none.
int diameter_preselection(double d);
// Cross-section in mm² of a tube of inner diameter d in mm.
double cross_section(double d);

// A pane's share of the area it splits with its neighbour, when that is a share: both sizes
// above 0 and the quotient finite and strictly between 0 and 1. Otherwise the old share stays
// (a minimised window, panes not laid out yet).
float split_ratio(float old_ratio, double pane, double whole);

// The waterfall shows the spectrum without its first and last 112 lines: waterfall line i is
// spectrum line 112 + i. Frequencies in kHz follow the spectrum's line spacing beyond the
// first and last waterfall line too, so both directions work for any value. No conversion
// (nullopt) while the spectrum has no more than 224 lines, or fewer frequencies than lines.
inline constexpr int waterfall_margin_lines = 112;
std::optional<double> waterfall_frequency(double line, std::span<const float> fft_x, int anz);
std::optional<double> waterfall_line(double frequency, std::span<const float> fft_x, int anz);
// Lines the waterfall shows for a spectrum of anz lines; 0 up to 224.
int waterfall_line_count(int anz);
