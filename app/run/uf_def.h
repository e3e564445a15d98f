#pragma once

#include "qu_mathe.h"
#include "quvar_types.h"

#include <QString>
#include <array>
#include <cstdint>

class Tvrxdata;
class SpectrumEvaluation;
class FmaxHistory;
class MeasurementWindow;

// The application's global state that the measurement run shares with the windows. The
// objects behind the pointers are made by the start-up code (or a test) and live as long as
// the program; the run only uses them.

inline constexpr int tsample = 50; // sampling interval of the board in µs (20 kHz)

// One entry of the warning and error table.
struct messag
{
    bool an = false;
    QString txt;
};

extern Tvrxdata *vrxdata;
extern std::uint8_t channel_index;
extern SpectrumEvaluation *spektrum;  // spectrum evaluation on FFT channel 1
extern FmaxHistory fmax_history;      // systole, diastole and RI
extern MeasurementWindow *run_window; // the main window as the run sees it

// Gate, magnitudes and the values of the current pass.
extern Arrsingle gate_win, gate_curve, mag_before, mag_after;
extern float intensity; // V²/s
extern bool intensity_low;
extern float freq_last; // kHz, the last frequency of the spectrum

extern bool sim_switched; // the simulation offer was taken in this run
extern bool measuring;    // the acquisition loop runs
extern int refresh_count; // passes since the last refresh of the result boxes

// Moving windows of fmean × 1000, fmax × 1000 (Hz) and intensity.
extern o_mw mw_fmean, mw_fmax, mw_intens;

extern std::array<messag, 20> messages;

extern QString product_name; // the program's name in titles, set by the start window
extern bool is_config;       // the first command-line argument asks for "config"
