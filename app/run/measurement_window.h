#pragma once

#include "ufr_spektrum_eval.h"

#include <QString>

// The main window's controls that the run reads, with their layout defaults. Fields are named
// after the controls; toggle buttons are true when down.
struct RunControls
{
    int rg_source = 0; // "Data Source": 0 "USB", 1 "Simulation"
    QString sv_simul;  // text 1: the recording to replay
    double ev_datafak = 1;
    double ev_gatewidth = 75; // % of the window
    double ev_gateslope = 50; // samples
    bool cb_gate = false;
    double ev_imean = 2048;
    double ev_qmean = 2048;
    bool cb_fixmean = true;
    double ev_tcduration = 10; // s
    double ev_average = 25;
    bool b_rawsave = false;
    bool cb_break = false;
    bool cb_audio = true;
    SpectrumSettings spectrum; // ev_noiserange, ev_treshfmax, ev_intensity, ev_fftsmooth, ...
};

enum class Question
{
    confirmation, // buttons Yes and No
    error         // buttons Yes, Cancel and Retry
};

enum class Answer
{
    yes,
    no,
    cancel,
    retry
};

// What the measurement run needs of the main window: its controls, its buttons, the status and
// result displays, messages and questions, the event pump and the diagram resets. The main
// window implements it; HeadlessWindow stands in for it in tests and tools.
//
// Freeze is handled by the loop, which keeps reading and recording blocks while b_freeze is
// down but evaluates and shows none; the window's Freeze handler only toggles the button.
class MeasurementWindow
{
public:
    virtual ~MeasurementWindow() = default;

    // Controls, read afresh at every pass.
    virtual RunControls controls() const = 0;
    virtual void set_source(int item) = 0;                  // rg_source
    virtual void set_gateslope(double value) = 0;           // ev_gateslope
    virtual void set_means(double imean, double qmean) = 0; // ev_imean, ev_qmean

    // Buttons. The run ends when Start is up or the window is closing.
    virtual bool start_down() const = 0; // b_start
    virtual void set_start(bool down) = 0;
    virtual void set_start_caption(const QString &caption) = 0;
    virtual bool freeze_down() const = 0; // b_freeze
    virtual void set_freeze(bool down, bool enabled) = 0;
    virtual bool cont_down() const = 0; // b_cont, the single step
    virtual void set_cont(bool down, bool enabled) = 0;
    virtual bool closing() const = 0;

    // The board's settings of the current block into the status controls; rg_LED and
    // rg_transmode as they then show (item index, −1 for none).
    virtual void show_device_status() = 0;
    virtual int rg_LED() const = 0;
    virtual int rg_transmode() const = 0;

    // Displays: everything shown anew at the start of a loop, the spectrum's noise level,
    // one evaluated block, and the warning and error line (nr = entry + 1, 0 clears all).
    virtual void refresh() = 0;
    virtual void show_fftnoise(float noise) = 0;
    virtual void show_values() = 0;
    virtual void l_mess(int nr, bool an) = 0;

    // The time-course diagrams, the waterfall and the short time course of the time-course
    // window: cleared, size_limit points over duration seconds.
    virtual void reset_timecourse(int size_limit, double duration) = 0;

    // Messages and questions ("\r" is a line break).
    virtual void show_message(const QString &text) = 0;
    virtual Answer ask(const QString &text, Question kind) = 0;
    // The simulation-file dialog; afterwards controls().sv_simul holds the file to replay.
    virtual void select_simulation_file() = 0;

    // Runs the pending events once.
    virtual void process_events() = 0;
    // Sleeps on the event queue until an event has been handled or max_ms have passed.
    virtual void wait_events(int max_ms) = 0;
};
