/*
 * Runs a measurement from Start to Stop over the globals of uf_def. start_vevided sizes the
 * buffers and opens the data source, then runs vevided_loop inside the same call. The loop reads
 * eleven priming blocks, then one block per pass, evaluating it unless Freeze is down and updating
 * the warning and error line after each pass. It pumps the window's events itself and ends once
 * Start is up or the window closes.
 */
#include "u_vevided.h"

#include "k_vrxflowdata.h"
#include "measurement_window.h"
#include "qu_mathe.h"
#include "rounding.h"
#include "u_messages.h"
#include "u_pulse.h"
#include "u_qmath.h"
#include "uf_def.h"
#include "ufr_spektrum_eval.h"
#include "vrx_recording.h"

#include <QScopeGuard>
#include <algorithm>
#include <chrono>
#include <cmath>

namespace {

constexpr int priming_blocks = 11;
constexpr double block_ms = 1024 * tsample / 1000.0; // 51.2 ms of signal per block
constexpr int source_usb = 0;
constexpr int source_simulation = 1;
constexpr int led_green = 0;
constexpr int led_timing_e1 = 1;
constexpr int led_timing_e2 = 2;
constexpr int mode_pw = 0;
constexpr int mode_cw = 1;

constexpr std::int64_t silence_ms = 1000; // a board that sends nothing this long is told

bool starting = false; // a Start is being handled; a second one is ignored
std::function<std::int64_t()> run_clock;

std::int64_t now_ms()
{
    if (run_clock)
        return run_clock();
    const auto since = std::chrono::steady_clock::now().time_since_epoch();
    return std::chrono::duration_cast<std::chrono::milliseconds>(since).count();
}

// Rounds a control's value, or gives fallback when round_to_int yields nothing, so a bad entry
// never becomes a size or count.
int rounded(double value, int fallback)
{
    return round_to_int(value).value_or(fallback);
}

void magnitude(const Arrsingle &re, const Arrsingle &im, Arrsingle &out)
{
    const auto n = std::min({re.size(), im.size(), out.size()});
    QMath_Magnitude(re.data(), im.data(), std::int32_t(n), out.data());
}

bool open_and_start()
{
    return vrxdata->open(0) && vrxdata->start_data(0);
}

void reinitialise_library()
{
    vrxdata->reinitialise_library();
    vrxdata->sim = false;
}

bool run_goes_on()
{
    return run_window->start_down() && !run_window->closing();
}

// Handles the window's events until the replay's next block is due, so that the window answers
// between paced blocks. False when the run ended meanwhile: Stop has closed the replay.
bool wait_for_block()
{
    for (double wait_us = vrxdata->replay_wait_us(); wait_us > 0;
         wait_us = vrxdata->replay_wait_us()) {
        if (!run_goes_on())
            return false;
        // The remaining microseconds rounded up to whole milliseconds: 300 µs waits 1 ms rather
        // than 0, which would spin until the block is due.
        run_window->wait_events(int(std::ceil(wait_us / 1000)));
    }
    // Also checked when no wait was needed, so a Stop handled during the last pass ends the run
    // here.
    return run_goes_on();
}

void single_step()
{
    // Cont is made up and enabled; each check waits at most one block, and afterwards the button
    // keeps its state but is disabled until the next break.
    run_window->set_cont(false, true);
    while (!run_window->cont_down() && run_goes_on())
        run_window->wait_events(int(block_ms));
    run_window->set_cont(run_window->cont_down(), false);
}

// A PW timing error, which hides the block and which E1 or E2 tells.
bool pw_timing_error()
{
    const int led = run_window->rg_LED();
    return run_window->rg_transmode() == mode_pw && (led == led_timing_e1 || led == led_timing_e2);
}

// In the message line: the recording takes no further blocks, and why. A box would hold the
// loop while the board goes on sending.
void show_recording_error()
{
    messages[recording_error_message - 1].txt = QStringLiteral("E3: ") + vrxdata->raw_error;
    run_window->l_mess(recording_error_message, true);
}

} // namespace

void set_run_clock(std::function<std::int64_t()> clock)
{
    run_clock = std::move(clock);
}

bool evaluate_block(const RunControls &c)
{
    o_channel &ch = vrxdata->channel[channel_index];
    float mi = 0, mq = 0, mr = 0;
    // The block's own means, read before sub_mean removes the configured ones; they go into the
    // controls when the mean is not fixed and the signal is low.
    vrxdata->get_means(channel_index, &mi, &mq, &mr);
    vrxdata->sub_mean(channel_index, float(c.ev_imean), float(c.ev_qmean));
    magnitude(ch.sigI, ch.sigQ, mag_before);
    if (c.cb_gate)
        apply_gate();
    intensity = signal_intensity(mag_after); // the previous pass's gated magnitude
    // Low when the rounded threshold exceeds the intensity: a threshold of 10.4 rounds to 10, so
    // an intensity of 9.8 is low and 10 is not.
    intensity_low = rounded(c.spectrum.ev_intensity, 0) > intensity;

    const auto n = std::size_t(vrxdata->datanz);
    // Only the first datanz samples are transformed; when calc_fft returns false, W2, the noise
    // display and freq_last keep their values.
    if (spektrum->calc_fft(std::span(ch.sigI).first(n), std::span(ch.sigQ).first(n), intensity,
                           intensity_low, c.spectrum)) {
        run_window->l_mess(2, spektrum->values.w2);
        run_window->show_fftnoise(spektrum->values.noise);
        const Arrsingle &x = spektrum->fft_x();
        // The axis value of the last of the n bins, skipped when n is zero or exceeds the axis.
        if (n >= 1 && n <= x.size())
            freq_last = x[n - 1];
    }
    // Taken after the gate, so the next pass's intensity comes from this block's gated signal.
    magnitude(ch.sigI, ch.sigQ, mag_after);

    run_window->show_device_status();
    // A green LED in any mode, or CW with any LED; the -1 of an unknown state or mode never
    // qualifies.
    const bool shown = run_window->rg_LED() == led_green || run_window->rg_transmode() == mode_cw;
    if (shown)
        run_window->show_values();
    if (!c.cb_fixmean && intensity_low)
        run_window->set_means(mi, mq);
    return shown;
}

int timecourse_size_limit(double duration)
{
    // E.g. 10 s: 10000 / 51.2 = 195.3, rounded to 195 points; a failed rounding or a result below
    // 1 gives 1.
    return std::max(1, rounded(duration * 1000 / block_ms, 1));
}

void size_run(int data_factor)
{
    vrxdata->reset(data_factor);
    // mag_after keeps what it holds: the first pass takes its intensity from the last run.
    for (Arrsingle *a : {&gate_win, &gate_curve, &mag_after, &mag_before})
        a->resize(std::size_t(vrxdata->datanz), 0.0f);
    spektrum->reset(vrxdata->datanz);
    make_gate();
}

void reset_timecourse()
{
    if (!run_window) // a handler firing while the main window restores its settings
        return;
    const RunControls c = run_window->controls();
    const int size_limit = timecourse_size_limit(c.ev_tcduration);
    run_window->reset_timecourse(size_limit, c.ev_tcduration);
    fmax_history.reset(size_limit);
}

void make_gate()
{
    if (!run_window) // a handler firing while the main window restores its settings
        return;
    const RunControls c = run_window->controls();
    // NaN or a slope below 1 becomes at least 1, and the corrected value is written back to the
    // control.
    const double slope = std::isnan(c.ev_gateslope) ? 1 : std::max(1.0, c.ev_gateslope);
    if (slope != c.ev_gateslope)
        run_window->set_gateslope(slope);
    const int n = int(gate_win.size());
    const int centre = n / 2;
    // E.g. 1024 samples at 75 %: half = 1024 · 75 / 100 / 2 = 384, so the gate rises around 128
    // and falls around 896 about centre 512.
    const int half = rounded(n * c.ev_gatewidth / 100 / 2, 0);
    const o_math math;
    const int edge = std::max(1, rounded(slope, 1));
    for (int i = 0; i < n; ++i)
        gate_win[i] =
            math.tanh_filter(float(i), float(centre - half), float(centre + half), float(edge), 1);
}

void apply_gate()
{
    o_channel &ch = vrxdata->channel[channel_index];
    // Limited to the shortest of the four arrays, so a gate of another length cannot overrun a
    // signal.
    const auto n =
        std::int32_t(std::min({gate_win.size(), ch.sigI.size(), ch.sigQ.size(), ch.sigR.size()}));
    for (Arrsingle *signal : {&ch.sigI, &ch.sigQ, &ch.sigR})
        QMath_Mul(signal->data(), gate_win.data(), n, signal->data());
    float m = 0;
    QMath_Max(ch.sigQ.data(), n, &m);
    gate_curve.resize(gate_win.size());
    QMath_MulConst(gate_win.data(), m, std::int32_t(gate_win.size()), gate_curve.data());
}

void start_vevided()
{
    // No Start without a set-up and an attached window; starting stays set for the whole call,
    // loop included, so a Start arriving through pumped events is dropped.
    if (starting || measuring || !vrxdata || !spektrum || !run_window)
        return;
    starting = true;
    const auto not_starting = qScopeGuard([] { starting = false; }); // also when a pass throws
    // Handed to the source per Start for choosing another recording: it asks first, opens the
    // dialog only on Yes and returns the control's file, nullopt when declined.
    vrxdata->choose_recording = []() -> std::optional<QString> {
        const QString folder = recording_folder_text(vrxdata->simdat);
        const QString question = folder.isEmpty()
                                     ? QString::fromLatin1(missing_recording_question)
                                     : folder + QStringLiteral("\rSelect an other one?");
        if (run_window->ask(question, Question::confirmation) != Answer::yes)
            return std::nullopt;
        run_window->select_simulation_file();
        return run_window->controls().sv_simul;
    };

    bool ok = false;
    for (bool again = true; again;) { // Retry starts over
        again = false;
        reset_timecourse();
        sim_switched = false;
        const RunControls c = run_window->controls();
        vrxdata->sim = c.rg_source == source_simulation;
        run_window->set_start_caption(QStringLiteral("Stop"));
        vrxdata->simdat = c.sv_simul;
        vrxdata->last_error.clear();

        size_run(rounded(c.ev_datafak, 1));

        ok = open_and_start();
        if (!ok) { // a replay that cannot start falls back to the board
            reinitialise_library();
            ok = open_and_start();
        }
        // USB was chosen but the source is set to replay after opening: Yes switches the control
        // to simulation, Retry runs the whole pass again, anything else fails the start.
        if (c.rg_source == source_usb && vrxdata->sim) {
            switch (run_window->ask(QString::fromLatin1(no_connection_question), Question::error)) {
            case Answer::yes:
                run_window->set_source(source_simulation);
                sim_switched = true;
                ok = vrxdata->start_data(0);
                break;
            case Answer::retry:
                reinitialise_library();
                sim_switched = false;
                again = true;
                break;
            default:
                ok = false;
                sim_switched = false;
                break;
            }
        }
    }

    run_window->set_start(ok);
    if (ok) {
        const RunControls c = run_window->controls();
        if (c.rg_source == source_usb)
            vrxdata->audio(0, c.cb_audio);
        vevided_loop();
    } else {
        // Also on a failed start, so the caption returns to Start and the source is stopped; the
        // source's own error comes before the general message.
        stop_vevided();
        if (!vrxdata->last_error.isEmpty())
            run_window->show_message(vrxdata->last_error);
        run_window->show_message(QString::fromLatin1(cannot_start_message));
    }
}

void vevided_loop()
{
    run_window->set_freeze(false, true);
    run_window->l_mess(1, vrxdata->sim);
    run_window->refresh();
    const int average = rounded(run_window->controls().ev_average, 1);
    for (o_mw *window : {&mw_fmean, &mw_fmax, &mw_intens})
        window->clear(average);
    refresh_count = 0;

    // The loop's end, also when a pass throws or Stop comes while priming.
    const auto loop_ended = qScopeGuard([] {
        run_window->l_mess(0, false);
        run_window->set_freeze(false, false);
        measuring = false;
    });

    // Every complete block is recorded while raw save is on, the priming blocks too.
    vrxdata->channel[channel_index].rawsave = run_window->controls().b_rawsave;
    // Priming stops early when the run ends; the guard above then still closes the loop.
    for (int i = 0; i < priming_blocks && wait_for_block(); ++i)
        vrxdata->getdata(channel_index);

    bool raw_error_shown = false;
    SpectrumValues &v = spektrum->values;
    v.fmean = v.fmaxp = v.fmaxn = v.fmax = 0;
    measuring = true;

    std::int64_t last_block_ms = now_ms();
    while (wait_for_block()) {
        const RunControls c = run_window->controls();
        vrxdata->channel[channel_index].rawsave = c.b_rawsave;
        if (vrxdata->getdata(channel_index)) {
            last_block_ms = now_ms();
            if (!run_window->freeze_down()) {
                const bool shown = evaluate_block(c);
                // W3 only for blocks hidden for another reason than a PW timing error, which E1
                // and E2 report.
                run_window->l_mess(not_shown_message, !shown && !pw_timing_error());
            }
            if (!vrxdata->raw_error.isEmpty() && !raw_error_shown) {
                raw_error_shown = true; // once: the recording takes no further blocks
                show_recording_error();
            }
            run_window->process_events();
        } else {
            run_window->wait_events(int(block_ms)); // nothing came: do not spin
        }
        // E4 never for a replay; with the last block at 5000 ms it goes on at 6000 ms.
        run_window->l_mess(no_data_message,
                           !vrxdata->sim && now_ms() - last_block_ms >= silence_ms);
        if (run_window->controls().cb_break && run_goes_on())
            single_step();
        const bool pw = run_window->rg_transmode() == mode_pw;
        // While Freeze is down no block sets the status, so E1 and E2 keep their last state.
        run_window->l_mess(10, run_window->rg_LED() == led_timing_e1 && pw);
        run_window->l_mess(11, run_window->rg_LED() == led_timing_e2 && pw);
    }
}

void stop_vevided()
{
    if (!vrxdata || !run_window)
        return;
    run_window->set_start_caption(QStringLiteral("Start"));
    if (run_window->controls().rg_source == source_usb && sim_switched)
        vrxdata->audio(0, false);
    vrxdata->stop_data(0);
    run_window->set_freeze(false, false);
}
