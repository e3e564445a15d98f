// The main window's handlers of the diagram area and of the settings: which diagrams are shown
// and how the area is split, the window size, angles and tube, the settings that reset parts
// of the evaluation, axis labels, the zoom coupling of spectrum and waterfall, line width.
#include "uf_main.h"

#include "dock_layout.h"
#include "numformat.h"
#include "rounding.h"
#include "u_vevided.h"
#include "uf_def.h"
#include "uf_main_calc.h"
#include "ufr_spektrum_eval.h"

#include <QScopeGuard>
#include <algorithm>

namespace {

// Indexed by the angle preselection's item, the inverse of angle_preselection: item 1 sets 30°.
constexpr double incident_presets[] = {15, 30, 60};

// Outer window sizes of the window-size choice.
std::optional<QSize> window_size(int item)
{
    static constexpr QSize sizes[] = {{1920, 1080}, {1366, 768}, {1280, 720}, {1024, 768}};
    // Item −1 (no selection) or any index past the four sizes gives nullopt, which rg_sizeClick
    // takes as nothing to do.
    if (item < 0 || item >= int(std::size(sizes)))
        return std::nullopt;
    return sizes[item];
}

// Docks pane against side with the given extent while its splitter bar is shown; without the
// bar the pane fills the space.
void split(QWidget *bar, QWidget *pane, TAlign side, double extent)
{
    // Without its bar the pane is docked to the client area and the bar is undocked, so extent is
    // ignored.
    if (bar->isHidden()) {
        dock(pane, alClient);
        dock(bar, alNone);
        return;
    }
    dock(pane, side);
    dock(bar, side);
    // Left or right docking sets the pane's width, top or bottom its height.
    const bool across = side == alLeft || side == alRight;
    const int current = across ? pane->width() : pane->height();
    // When the extent cannot be rounded to an int, the pane keeps its current size.
    const int size = round_to_int(extent).value_or(current);
    if (across)
        pane->resize(size, pane->height());
    else
        pane->resize(pane->width(), size);
}

} // namespace

void Tf_main::wire_diagram_events()
{
    ui.fr_dia1->Scope()->model().x_axis().OnCustomLabel = [this](double v) {
        return fr_dia1ScopeXAxisCustomLabel(v);
    };
    ui.fr_dia3->Scope()->model().x_axis().OnCustomLabel = [this](double v) {
        return fr_dia3ScopeXAxisCustomLabel(v);
    };
    TSLWaterfallModel &w = ui.fr_spektrum->wscope()->model();
    w.y_axis().OnCustomLabel = [this](double v) { return fr_spektrumwscopeYAxisCustomLabel(v); };
    w.OnZoomChanged = [this](TSLZoomKind kind, double x0, double x1, double y0, double y1) {
        fr_spektrumwscopeZoomChanged(kind, x0, x1, y0, y1);
    };
    w.y_axis().OnZoomOffClick = [this] { fr_spektrumwscopeYAxisToolBarButtonsZoomOffClick(); };
}

// --- diagram area ---

void Tf_main::dia_selection()
{
    // The ratios are read from the current layout before p_mitteResize rebuilds it, so a split the
    // user dragged survives a change of the diagram selection.
    store_split_ratios();
    p_mitteResize();
}

void Tf_main::store_split_ratios()
{
    // A ratio is read only while its bar is shown, because a pane without a bar fills its column
    // and says nothing about a split. Example: p_links 400 px wide in a 1000 px p_mitte gives
    // ratio_x 0.4.
    if (!ui.sp_x->isHidden())
        ratio_x = split_ratio(ratio_x, ui.p_links->width(), ui.p_mitte->width());
    if (!ui.sp_y1->isHidden())
        ratio_y = split_ratio(ratio_y, ui.fr_dia1->height(), ui.p_links->height());
    // Both columns share ratio_y, so the rows of the two columns stay at one height.
    if (!ui.sp_y2->isHidden()) // wins when both columns are split
        ratio_y = split_ratio(ratio_y, ui.fr_dia3->height(), ui.p_rechts->height());
}

void Tf_main::p_mitteResize()
{
    // Before fis_init the panes are not set up, so nothing is laid out.
    if (!fis_init)
        return;
    const bool d1 = ui.cb_dia1->checked();
    const bool d2 = ui.cb_dia2->checked();
    const bool d3 = ui.cb_dia3->checked();
    const bool d4 = ui.cb_dia4->checked();
    ui.fr_dia1->setVisible(d1);
    ui.fr_dia2->setVisible(d2);
    ui.fr_dia3->setVisible(d3);
    ui.fr_spektrum->setVisible(d4);
    ui.p_links->setVisible(d1 || d2);
    ui.p_rechts->setVisible(d3 || d4);
    // The vertical bar appears only when each column has a diagram; a column's horizontal bar
    // appears only when both of its diagrams are shown.
    ui.sp_x->setVisible((d1 || d2) && (d3 || d4));
    ui.sp_y1->setVisible(d1 && d2);
    ui.sp_y2->setVisible(d3 && d4);

    // The stored ratios become pixel extents: ratio_x 0.4 of a 1000 px p_mitte docks p_links at
    // 400 px. Both rows use ratio_y, so the two columns split at the same height.
    split(ui.sp_x, ui.p_links, alLeft, ui.p_mitte->width() * double(ratio_x));
    split(ui.sp_y1, ui.fr_dia1, alTop, ui.p_links->height() * double(ratio_y));
    split(ui.sp_y2, ui.fr_dia3, alTop, ui.p_rechts->height() * double(ratio_y));
}

void Tf_main::sp_y1Moved()
{
    // Dragging the left bar gives fr_dia3 the new height of fr_dia1, and sp_y2Moved does the
    // reverse, so the rows stay aligned.
    ui.fr_dia3->resize(ui.fr_dia3->width(), ui.fr_dia1->height());
}

void Tf_main::sp_y2Moved()
{
    ui.fr_dia1->resize(ui.fr_dia1->width(), ui.fr_dia3->height());
}

void Tf_main::rg_sizeClick()
{
    const int item = ui.rg_size->ItemIndex();
    const auto outer = window_size(item);
    if (!outer) // no item, as every resize leaves it
        return;
    // The presets are outer sizes. Subtracting what the frame adds gives the client size. Example:
    // 1366×768 with a frame adding 16×39 asks for 1350×729.
    const QSize asked = *outer - (frameGeometry().size() - size());
    // Already that size in the normal state: nothing changes.
    if (size() == asked && windowState() == Qt::WindowNoState)
        return;
    // The item and the asked size are stored before the resize, so they are at hand when it
    // arrives.
    fsize_item = item;
    fasked_size = asked;
    // A maximised or minimised window is returned to the normal state first, so the asked size
    // applies to a normal window.
    setWindowState(Qt::WindowNoState);
    resize(asked);
    ui.rg_size->setItemIndex(item); // in case the resize came at once
}

// --- angles and tube ---

void Tf_main::winkelchange()
{
    const double incident = ui.ev_angleincident->value();
    // The Doppler angle follows the incident angle and both speeds. The preselection shows the
    // matching item, or none for an angle such as 45°.
    ui.ev_angledoppler->setvalue(
        doppler_angle(incident, ui.ev_sosliquid->value(), ui.ev_sosacryl->value()));
    ui.rg_anglepreselection->setItemIndex(angle_preselection(incident));
    show_results();
}

void Tf_main::rg_anglepreselectionClick()
{
    const int item = ui.rg_anglepreselection->ItemIndex();
    // No selection (−1) leaves the angle as it is.
    if (item >= 0 && item < int(std::size(incident_presets)))
        ui.ev_angleincident->setvalue(incident_presets[item]);
}

void Tf_main::rg_diameterpreselectionClick()
{
    // While a preset value is being set, the guard keeps ev_diametervaluechanged from resetting
    // the preselection if setvalue fires it. The scope guard restores the flag on any exit.
    preselect_guard = false;
    const auto guard_again = qScopeGuard([] { preselect_guard = true; });
    const int item = ui.rg_diameterpreselection->ItemIndex();
    if (item >= 0 && item < int(diameter_presets.size()))
        ui.ev_diameter->setvalue(diameter_presets[item]);
    // The cross-section is also recomputed when no item is selected.
    ui.ev_crosssection->setvalue(cross_section(ui.ev_diameter->value()));
}

void Tf_main::ev_diametervaluechanged()
{
    const double d = ui.ev_diameter->value();
    // Example: 10 mm gives π·10²/4 ≈ 78.54 mm² and preselection 3. 10.5 mm gives the same
    // formula's value and preselection −1.
    ui.ev_crosssection->setvalue(cross_section(d));
    if (preselect_guard)
        ui.rg_diameterpreselection->setItemIndex(diameter_preselection(d));
    show_results();
}

// --- settings that reset parts of the evaluation ---
// Restoring the settings fires them before the run has a window; Start sizes everything.

void Tf_main::ev_gatechanged()
{
    if (run_window == this)
        make_gate();
}

void Tf_main::ev_tcdurationvaluechanged()
{
    if (run_window == this)
        ::reset_timecourse();
}

void Tf_main::ev_averagevaluechanged()
{
    if (run_window != this)
        return;
    // The three moving windows for mean frequency, max frequency and intensity are cleared with
    // the entry's new value, so values gathered under the old setting are not mixed in.
    for (o_mw *window : {&mw_fmean, &mw_fmax, &mw_intens})
        window->clear(ui.ev_average->rvalue());
}

void Tf_main::ev_linewidthvaluechanged()
{
    const int lw = ui.ev_linewidth->rvalue();
    // The class-wide width is set along with the three scope frames; the waterfall frame is not
    // among them.
    Tfr_diaf::linewidth = lw;
    for (Tfr_diaf *frame : {ui.fr_dia1, ui.fr_dia2, ui.fr_dia3})
        frame->set_linewidth(lw);
}

// --- axis labels ---

std::optional<QString> Tf_main::fr_dia1ScopeXAxisCustomLabel(double value) const
{
    // Example: with tsample 20, sample 500 reads 10.
    return format_fixed(value * tsample / 1000, 1, 3); // samples to ms
}

std::optional<QString> Tf_main::fr_dia3ScopeXAxisCustomLabel(double value) const
{
    // While the course scrolls its axis counts seconds since the reset; it reads 0 .. duration.
    const TSLAxis &x = ui.fr_dia3->Scope()->model().x_axis();
    const TSLRange shown = x.range();
    // No custom label while the axis maximum is fixed, that is before the course scrolls, or while
    // the shown span is zero or not a number. Example: range 120..180 with a 60 s duration labels
    // 150 as 30.
    if (!x.max_auto() || !(shown.span() > 0))
        return std::nullopt;
    return format_fixed((value - shown.min) / shown.span() * ui.ev_tcduration->value(), 1, 3);
}

std::optional<QString> Tf_main::fr_spektrumwscopeYAxisCustomLabel(double value) const
{
    // No label before a spectrum exists, or while waterfall_frequency cannot convert (224 lines or
    // fewer).
    if (!spektrum)
        return std::nullopt;
    const auto f = waterfall_frequency(value, spektrum->fft_x(), spektrum->anz());
    if (!f)
        return std::nullopt;
    return format_fixed(*f, 2, 3);
}

// --- zoom coupling ---
// A zoom-off is passed on by the zoom-off handlers, not as a zoom.

void Tf_main::fr_dia2ScopeZoomChanged(TSLZoomKind kind, double x_min, double x_max, double, double)
{
    // isonzoom stops the loop: zooming the waterfall here fires its own ZoomChanged, which would
    // otherwise zoom this diagram back.
    if (isonzoom || kind == TSLZoomKind::ZoomOff || !spektrum)
        return;
    const int anz = spektrum->anz();
    const auto lo = waterfall_line(x_min, spektrum->fft_x(), anz);
    const auto hi = waterfall_line(x_max, spektrum->fft_x(), anz);
    if (!lo || !hi)
        return;
    // min and max accept bounds in either order. Clamping keeps the zoom inside the waterfall's
    // lines. Example: 1024 spectrum lines give 800 waterfall lines, and a span of lines −50..300
    // becomes 0..300. A span wholly below 0 clamps to 0..0 and is dropped.
    const double lines = waterfall_line_count(anz);
    const auto from = float(std::clamp(std::min(*lo, *hi), 0.0, lines));
    const auto to = float(std::clamp(std::max(*lo, *hi), 0.0, lines));
    if (!(from < to)) // nothing of the waterfall inside
        return;
    isonzoom = true;
    const auto done = qScopeGuard([this] { isonzoom = false; });
    ui.fr_spektrum->wscope()->model().y_axis().zoom_to(from, to);
}

void Tf_main::fr_spektrumwscopeZoomChanged(TSLZoomKind kind, double, double, double y_min,
                                           double y_max)
{
    if (isonzoom || kind == TSLZoomKind::ZoomOff || !spektrum)
        return;
    const int anz = spektrum->anz();
    // No clamping this way: frequencies extend past the waterfall's first and last line at the
    // spectrum's line spacing.
    const auto lo = waterfall_frequency(y_min, spektrum->fft_x(), anz);
    const auto hi = waterfall_frequency(y_max, spektrum->fft_x(), anz);
    if (!lo || !hi)
        return;
    isonzoom = true;
    const auto done = qScopeGuard([this] { isonzoom = false; });
    ui.fr_dia2->Scope()->model().x_axis().zoom_to(float(*lo), float(*hi));
}

void Tf_main::fr_dia2ScopeXAxisToolBarButtonsZoomOffClick()
{
    // The zoom-off passed to the other diagram fires that diagram's zoom-off handler; the flag
    // stops it from coming back here.
    if (isonzoom)
        return;
    isonzoom = true;
    const auto done = qScopeGuard([this] { isonzoom = false; });
    ui.fr_spektrum->wscope()->model().y_axis().zoom_off_click();
}

void Tf_main::fr_spektrumwscopeYAxisToolBarButtonsZoomOffClick()
{
    if (isonzoom)
        return;
    isonzoom = true;
    const auto done = qScopeGuard([this] { isonzoom = false; });
    ui.fr_dia2->Scope()->model().x_axis().zoom_off_click();
}
