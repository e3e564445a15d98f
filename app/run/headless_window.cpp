/*
 * Stands in for the main window by keeping what the run sets in public fields, answering questions
 * from a script and calling back into a test through on_pump and on_values. press_start calls
 * start_vevided directly, so it returns only after the run has ended; steering happens from
 * on_pump.
 */
#include "headless_window.h"

#include "k_vrxflowdata.h"
#include "u_vevided.h"
#include "uf_def.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTimer>
#include <chrono>
#include <thread>

void HeadlessWindow::press_start()
{
    start = true;
    start_vevided();
}

void HeadlessWindow::release_start()
{
    start = false;
    stop_vevided();
}

void HeadlessWindow::set_means(double imean, double qmean)
{
    settings.ev_imean = imean;
    settings.ev_qmean = qmean;
}

void HeadlessWindow::set_freeze(bool down, bool enabled)
{
    freeze = down;
    freeze_enabled = enabled;
}

void HeadlessWindow::set_cont(bool down, bool enabled)
{
    cont = down;
    cont_enabled = enabled;
}

void HeadlessWindow::show_device_status()
{
    const BlockHeader &header = vrxdata->channel[channel_index].header;
    const int state = header[header_byte::timing_state];
    // State values above 2 and mode values above 1 read as -1, which the run neither shows nor
    // counts as a PW timing error.
    led = state <= 2 ? state : -1;
    const int mode = header[header_byte::transceiver_mode];
    transmode = mode <= 1 ? mode : -1;
    ++blocks_evaluated; // the run asks for the status once per evaluated block
}

void HeadlessWindow::show_values()
{
    const SpectrumValues &v = spektrum->values;
    fmean_course.push_back(v.fmean);
    // Drops the oldest values so that the newest size_limit remain; a size_limit of 0 empties the
    // course.
    if (int(fmean_course.size()) > size_limit)
        fmean_course.erase(fmean_course.begin(), fmean_course.end() - size_limit);
    // The pulse rate only at a refresh of the result boxes, as the main window does it.
    const bool refreshing = refresh_count > refresh_result;
    // With refresh_result 20 the 22nd shown block refreshes and restarts the count at 0.
    refresh_count = refreshing ? 0 : refresh_count + 1;
    // Between refreshes the step gets no course; pulse changes only when the step returns one.
    const ShownValues shown = shown_block_(
        fmax_history, v.fmax,
        refreshing ? std::optional(std::span<const float>(fmean_course)) : std::nullopt,
        size_limit);
    ri = shown.ri;
    if (shown.pulse)
        pulse = *shown.pulse;
    ++blocks_shown;
    if (on_values)
        on_values();
}

void HeadlessWindow::l_mess(int nr, bool an)
{
    if (nr == 0) {
        for (messag &m : messages)
            m.an = false;
    } else if (nr >= 1 && nr <= int(messages.size())) {
        messages[std::size_t(nr - 1)].an = an;
    }
}

QString HeadlessWindow::message_line() const
{
    QStringList on;
    for (const messag &m : messages)
        if (m.an)
            on << m.txt;
    return on.join(u'\r');
}

void HeadlessWindow::reset_timecourse(int limit, double seconds)
{
    size_limit = limit;
    duration = seconds;
    fmean_course.clear();
}

Answer HeadlessWindow::ask(const QString &text, Question kind)
{
    questions.push_back(text);
    // Every question is recorded; once the script is used up, a confirmation gets No and an error
    // question Cancel.
    if (answers.empty())
        return kind == Question::confirmation ? Answer::no : Answer::cancel;
    const Answer answer = answers.front();
    answers.pop_front();
    return answer;
}

void HeadlessWindow::select_simulation_file()
{
    if (!simulation_file_choice.isEmpty() && QFileInfo(simulation_file_choice).isFile())
        settings.sv_simul = simulation_file_choice;
}

void HeadlessWindow::process_events()
{
    if (on_pump)
        on_pump();
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
}

void HeadlessWindow::wait_events(int max_ms)
{
    if (on_pump)
        on_pump();
    if (!QCoreApplication::instance()) {
        // Without an application there is no queue, so the whole max_ms is slept.
        std::this_thread::sleep_for(std::chrono::milliseconds(max_ms));
        return;
    }
    QTimer wake; // ends the wait at the latest after max_ms
    wake.setSingleShot(true);
    wake.start(max_ms);
    // Blocks until some event is handled; the timer's own timeout is such an event, so the wait
    // lasts at most max_ms.
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}
