#pragma once

#include "measurement_window.h"
#include "u_shown_block.h"

#include <QString>
#include <deque>
#include <functional>
#include <vector>

// The main window without widgets, for tests and tools: the controls keep their layout
// defaults until changed, questions take scripted answers, and an evaluated block updates
// only what the logic can check: the fmean time course, the fmax history with its RI, and
// the pulse rate (FFT channel 2) at each refresh of the result boxes.
class HeadlessWindow : public MeasurementWindow
{
public:
    RunControls settings;
    bool start = false;
    QString start_caption;
    bool freeze = false, freeze_enabled = false;
    bool cont = false, cont_enabled = false;
    bool is_closing = false;
    int led = -1, transmode = -1;

    // Answers to the questions in the order asked; without one, Cancel (No for a confirmation).
    std::deque<Answer> answers;
    std::vector<QString> questions; // every question asked
    std::vector<QString> shown;     // every message shown
    QString simulation_file_choice; // what the simulation-file dialog returns; empty: cancelled

    // Runs at every pump and wait: where a test or tool steers the run.
    std::function<void()> on_pump;
    // Runs after each shown block.
    std::function<void()> on_values;

    // What the shown blocks left.
    std::vector<float> fmean_course; // the last size_limit values of fmean
    int size_limit = 0;
    double duration = 0;
    float ri = 0;
    float pulse = 0; // 1/s
    float fftnoise = 0;
    std::uint64_t blocks_evaluated = 0; // of these, the run shows those without a PW timing error
    std::uint64_t blocks_shown = 0;
    std::uint64_t refreshes = 0;
    int refresh_result = 20; // ev_refresh_result: blocks between refreshes, less two

    // Presses Start as the window's button does: the run goes on until release_start.
    void press_start();
    // Releases Start as the window's button does, stopping the run.
    void release_start();
    // The text of the warning and error line: the texts of the entries switched on.
    QString message_line() const;

    RunControls controls() const override { return settings; }
    void set_source(int item) override { settings.rg_source = item; }
    void set_gateslope(double value) override { settings.ev_gateslope = value; }
    void set_means(double imean, double qmean) override;

    bool start_down() const override { return start; }
    void set_start(bool down) override { start = down; }
    void set_start_caption(const QString &caption) override { start_caption = caption; }
    bool freeze_down() const override { return freeze; }
    void set_freeze(bool down, bool enabled) override;
    bool cont_down() const override { return cont; }
    void set_cont(bool down, bool enabled) override;
    bool closing() const override { return is_closing; }

    void show_device_status() override;
    int rg_LED() const override { return led; }
    int rg_transmode() const override { return transmode; }

    void refresh() override { ++refreshes; }
    void show_fftnoise(float noise) override { fftnoise = noise; }
    void show_values() override;
    void l_mess(int nr, bool an) override;
    void reset_timecourse(int size_limit, double duration) override;

    void show_message(const QString &text) override { shown.push_back(text); }
    Answer ask(const QString &text, Question kind) override;
    void select_simulation_file() override;

    void process_events() override;
    void wait_events(int max_ms) override;

private:
    ShownBlockStep shown_block_;
};
