#pragma once

#include <cstdint>
#include <functional>

// The measurement run: start, the acquisition loop, stop, and the gate. Driven by the main
// window's Start button through the application globals of uf_def: vrxdata and spektrum come
// from the MeasurementSetup, run_window from attach_run_window, both before the first Start.

inline constexpr char no_connection_question[] = "No connection to device.\rSwitch to simulation?";
inline constexpr char missing_recording_question[] =
    "Simulation file does not exist\rSelect an other one?";
inline constexpr char cannot_start_message[] = "Can not start measure";

// Starts a run and, when it started, runs vevided_loop until Start is released. Ignored while
// a run is already going on.
void start_vevided();
// Ends a run: called when Start is released, on a failed start and when the window closes.
void stop_vevided();
// One pass per block until Start is up or the window closes.
void vevided_loop();

// The clock the run tells a silent board by: milliseconds on a monotonic clock. An empty
// function (the default) is the steady clock; tests set their own.
void set_run_clock(std::function<std::int64_t()> clock);

struct RunControls;

// One pass's evaluation of the block vevided_loop has just read: means, gate, intensity,
// spectrum, status and, when the status is timing green or CW, the display of its values.
// Whether they were shown.
bool evaluate_block(const RunControls &c);

// Sizes the data source's signal window, the gate and magnitudes, the spectrum and the gate window
// for data_factor blocks per window, as Start does before the first block.
void size_run(int data_factor);
// The gate window over gate_win's length from the gate width and slope.
void make_gate();
// Multiplies the signals by the gate and scales the gate curve to the gated Q signal.
void apply_gate();
// Sizes the time courses and the fmax history to the time-course duration.
void reset_timecourse();

// Points of a time course of duration seconds: one per block of 51.2 ms.
int timecourse_size_limit(double duration);
