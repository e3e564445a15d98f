// The result display of the main window: each shown block feeds the four diagrams and, every
// few blocks, the result boxes under them.
#include "uf_main.h"

#include "dock_layout.h"
#include "k_vrxflowdata.h"
#include "numformat.h"
#include "tf_def.h"
#include "u_pulse.h"
#include "uf_def.h"
#include "uf_tc.h"
#include "ufr_spektrum_eval.h"

#include <QLabel>
#include <algorithm>
#include <cmath>

namespace {

constexpr TColor intensity_low_color = 0x0000FF; // (255, 0, 0)

// A box whose text is already shown is left alone: a repaint costs more than the comparison.
void show_text(Tsv *box, const QString &text)
{
    if (box->l1_text() != text)
        box->setl1_text(text);
}

void show_text2(Tsv *box, const QString &text)
{
    if (box->l2_text() != text)
        box->setl2_text(text);
}

std::span<const float> first(const Arrsingle &a, std::size_t n)
{
    // The span holds at most n values, or the whole array when it is shorter, so a count above the
    // array's size reads only what the array has.
    return std::span<const float>(a).first(std::min(n, a.size()));
}

} // namespace

void Tf_main::show_values()
{
    // vrxdata and spektrum are dereferenced unchecked, and at() throws for a channel_index outside
    // the channel list.
    const o_channel &ch = vrxdata->channel.at(channel_index);
    const SpectrumValues &v = spektrum->values;

    // A negative datanz shows no points.
    const auto n = std::size_t(std::max(0, vrxdata->datanz));
    TSLScopeModel &d1 = ui.fr_dia1->Scope()->model();
    d1.channel(0).set_y_data(first(ch.sigI, n));
    d1.channel(1).set_y_data(first(ch.sigQ, n));
    d1.channel(2).set_y_data(first(ch.sigR, n));
    d1.channel(3).set_y_data(first(mag_before, n));
    d1.channel(4).set_y_data(first(mag_after, n));
    d1.channel(5).set_y_data(first(gate_curve, n));

    // The spectrum's vectors hold one entry more than it has lines.
    TSLScopeModel &d2 = ui.fr_dia2->Scope()->model();
    const auto anz = std::size_t(std::max(0, spektrum->anz()));
    const std::span<const float> x = first(spektrum->fft_x(), anz);
    // x and each y are cut to anz lines and then to the shorter of the two, so every pair matches.
    // Example: anz 512 with 513-entry vectors plots 512 points.
    const auto feed = [&](int channel, const Arrsingle &y) {
        const std::span<const float> ys = first(y, anz);
        const std::size_t m = std::min(x.size(), ys.size());
        d2.channel(channel).set_xy_data(x.first(m), ys.first(m));
    };
    feed(1, spektrum->fft_magf());
    feed(2, spektrum->spek_mean());
    feed(3, spektrum->spek_sg());

    // Cursor 0 marks the mean frequency. A visible cursor 2 means both maxima are marked, positive
    // and negative, at the threshold height; otherwise cursor 1 alone marks fmax there.
    d2.cursor(0).set_visible(true);
    d2.cursor(0).set_position({v.fmean, 0});
    const double threshold = ui.ev_treshfmax->value();
    if (d2.cursor(2).visible()) {
        d2.cursor(1).set_position({v.fmaxn, threshold});
        d2.cursor(2).set_position({v.fmaxp, threshold});
    } else {
        d2.cursor(1).set_position({v.fmax, threshold});
    }

    TSLScopeModel &d3 = ui.fr_dia3->Scope()->model();
    // The course gains one point per block.
    d3.channel(0).add_y_point(v.fmean);
    d3.channel(1).add_y_point(v.fmax);

    show_text(ui.sv_meanIQ, format_fixed(ch.meanI, 1, 4));
    show_text2(ui.sv_meanIQ, format_fixed(ch.meanQ, 1, 4));
    show_text(ui.sv_frun, format_fixed(double(ch.lostblocks), 0, 4));
    show_text(ui.sv_rtime, format_fixed(vrxdata->dmt / 1000, 2, 4) + QStringLiteral("ms"));
    // dmt appears to be in µs here: 20000 reads as 20.00 ms and 50.0 Hz. The rate is skipped for
    // 0, and its box then keeps its old text.
    if (vrxdata->dmt != 0)
        show_text2(ui.sv_rtime, format_fixed(1000000 / vrxdata->dmt, 1, 4) + QStringLiteral("Hz"));

    // The frequencies go into the moving windows ×1000, the scale of the averages shown in the
    // boxes.
    mw_fmean.add(v.fmean * 1000.0);
    mw_fmax.add(v.fmax * 1000.0);
    mw_intens.add(intensity);
    const int average = ui.ev_average->rvalue();
    const auto avg_intens = float(mw_intens.get(average));
    const auto avg_fmax = float(mw_fmax.get(average));
    const auto avg_fmean = float(mw_fmean.get(average)); // last: its mean and deviation stay

    const double speed =
        doppler_speed(avg_fmean, ui.ev_angledoppler->value(), ui.ev_sosliquid->value(),
                      ch.header[header_byte::transmit_frequency]);
    const double flow = flow_volume(speed, ui.ev_diameter->value());
    // The boxes are refreshed on every (R + 2)-th block; the pulse is wanted only then.
    const bool refreshing = refresh_count > ui.ev_refresh_result->rvalue();
    std::optional<std::span<const float>> course;
    if (refreshing) {
        // Only on a refresh is the mean-frequency course copied into the member buffer, whose
        // storage persists between refreshes, and passed on. Otherwise fshown_block gets nullopt.
        const std::vector<QPointF> &points = d3.channel(0).points();
        fmean_course.resize(points.size());
        std::transform(points.begin(), points.end(), fmean_course.begin(),
                       [](const QPointF &p) { return float(p.y()); });
        course = fmean_course;
    }
    const ShownValues shown = fshown_block(fmax_history, v.fmax, course, d3.size_limit());

    const bool marks = ui.cb_show_systol_diastole->isChecked();
    const HistoryValues &h = fmax_history.values;
    // Cursors 0..2 are horizontal lines at the diastolic, systolic and mean levels of the
    // max-frequency history, hidden when the check box is off.
    const double levels[] = {h.f_dia, h.f_sys, h.hist_mean};
    for (int i = 0; i < 3; ++i) {
        d3.cursor(i).set_visible(marks);
        if (marks)
            d3.cursor(i).set_position({0, levels[i]});
    }

    if (refreshing) {
        // Example with R 3: after a refresh the count runs 0→4 over four blocks, and at 4 > 3 the
        // fifth block refreshes again.
        refresh_count = 0;
        refresh_result_boxes(shown, avg_fmean, avg_fmax, avg_intens, speed, flow);
    } else {
        ++refresh_count;
    }

    ui.fr_spektrum->add_line(spektrum->waterfall_line());
    if (f_tc)
        f_tc->add_value(v.fmean, v.fmaxp, v.fmaxn, intensity);

    // A full course scrolls: its time axes follow the points from now on.
    TSLAxis &time = d3.x_axis();
    // Once the history holds more points than the course keeps, both time axes switch to an
    // automatic maximum. The max_auto test makes this happen once, and fr_dia3's label handler
    // then starts counting seconds.
    if (fmax_history.tc_count > std::uint32_t(std::max(0, d3.size_limit())) && !time.max_auto()) {
        time.set_max_auto(true);
        time.set_tick_intervals(5);
        if (f_tc)
            f_tc->ui.fr_dia1->Scope()->model().x_axis().set_max_auto(true);
    }
}

void Tf_main::refresh_result_boxes(const ShownValues &shown, float avg_fmean, float avg_fmax,
                                   float avg_intens, double speed, double flow)
{
    show_results();
    show_text(ui.sv_fmean, format_fixed(avg_fmean, 0, 4));
    show_text(ui.sv_fmax, format_fixed(avg_fmax, 0, 4));
    // Below 10 one decimal is shown, from 10 on none.
    show_text(ui.sv_intensity, format_fixed(avg_intens, avg_intens < 10 ? 1 : 0, 6));
    // Intensity below the entry's threshold shades the box in intensity_low_color, otherwise
    // button face. The colour is set only on a change.
    const TColor shade = avg_intens < ui.ev_intensity->value() ? intensity_low_color : clBtnFace;
    if (ui.sv_intensity->l1_color() != shade)
        ui.sv_intensity->setl1_color(shade);

    const HistoryValues &h = fmax_history.values;
    // A zero mean skips the percent deviation, the ratio and the pulse index. Example: deviation
    // 50 over mean 1000 reads 5.00.
    if (mw_fmean.mean != 0) {
        show_text(ui.sv_stdev, format_fixed(std::abs(100 * mw_fmean.stdev / mw_fmean.mean), 2, 4));
        show_text(ui.sv_fratio, format_fixed(avg_fmax / avg_fmean, 2, 4));
        if (h.hist_mean != 0)
            show_text(ui.sv_pulseindex,
                      format_fixed((h.sys_mean - h.dia_mean) / h.hist_mean, 2, 4));
    }
    show_text(ui.sv_speed, format_fixed(speed, 1, 4));
    show_text(ui.sv_flow, format_fixed(flow, 2, 4));

    // A missing or zero pulse shows "-". A negative one shows its absolute value.
    const float pulse = shown.pulse.value_or(0);
    show_text(ui.sv_pulse, pulse == 0 ? QStringLiteral("-") : format_fixed(std::abs(pulse), 1, 4));
    show_text(ui.sv_resistance, shown.ri == 0 ? QStringLiteral("-") : format_fixed(shown.ri, 2, 4));
    // History values are scaled ×1000 like the moving windows.
    show_text(ui.sv_fmaxmean, format_fixed(h.hist_mean * 1000, 0, 4));
    show_text(ui.sv_fdiastole, format_fixed(h.dia_mean * 1000, 0, 4));
    show_text(ui.sv_fsystole, format_fixed(h.sys_mean * 1000, 0, 4));
}

void Tf_main::show_results()
{
    show_text(ui.sv_diameter, format_fixed(ui.ev_diameter->value(), 2, 8));
    show_text(ui.sv_angleincident, format_fixed(ui.ev_angleincident->value(), 1, 8));
}

void Tf_main::p_resultResize()
{
    for (TFPanel *panel : {ui.p_result1, ui.p_result2, ui.p_result3, ui.p_result4})
        arrange_result_panel(panel);
}

void Tf_main::arrange_result_panel(TFPanel *panel)
{
    if (align_of(panel) != alClient)
        dock(panel, alClient);
    const QFont font = ui.cp_results->font();
    if (panel->font() != font)
        panel->setFont(font);

    // Only shown boxes share the width; the last of them takes what is left.
    std::vector<QWidget *> boxes;
    for (QObject *child : panel->children()) {
        auto *w = qobject_cast<QWidget *>(child);
        if (w && (qobject_cast<Tsv *>(w) || qobject_cast<QLabel *>(w)) && !w->isHidden())
            boxes.push_back(w);
    }
    if (boxes.empty())
        return;
    // Example: four shown boxes in a 400 px panel get 96 px each. The last is docked to the client
    // area and fills the remainder. Font, dock and width are set only where they differ, to avoid
    // relayout.
    const int width = std::max(0, panel->contentsRect().width() / int(boxes.size()) - 4);
    for (QWidget *box : boxes) {
        if (box->font() != font)
            box->setFont(font);
        const bool last = box == boxes.back();
        if (align_of(box) != (last ? alClient : alLeft))
            dock(box, last ? alClient : alLeft);
        if (!last && box->width() != width)
            box->resize(width, box->height());
    }
}
