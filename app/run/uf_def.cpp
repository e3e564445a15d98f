/*
 * Defines the run's shared state with its start values: no source, evaluation or window until a
 * set-up and attach_run_window provide them, and intensity_low true before any block.
 */
#include "uf_def.h"

#include "u_pulse.h"

Tvrxdata *vrxdata = nullptr;
std::uint8_t channel_index = 0;
SpectrumEvaluation *spektrum = nullptr;
FmaxHistory fmax_history;
MeasurementWindow *run_window = nullptr;

Arrsingle gate_win, gate_curve, mag_before, mag_after;
float intensity = 0;
bool intensity_low = true;
float freq_last = 0;

bool sim_switched = false;
bool measuring = false;
int refresh_count = 0;

o_mw mw_fmean, mw_fmax, mw_intens;

std::array<messag, 20> messages;

QString product_name;
bool is_config = false;
