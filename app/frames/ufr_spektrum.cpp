/*
 * Builds the spectrum frame around the waterfall `wscope`. The constructor docks the header, the
 * waterfall and the switches, then wires the level, grey-scale and level-bar controls to handlers
 * that push their state into the waterfall's model. It calls each handler once, so the model
 * starts out matching the controls. init sets the caption and the title later, and set_colors and
 * add_line pass their arguments straight to the model.
 */
#include "ufr_spektrum.h"

#include "dock_layout.h"
#include "owner_list.h"
#include "pixel_fonts.h"
#include "plain_font.h"

Tfr_spektrum::Tfr_spektrum(QWidget *parent) : QWidget(parent)
{
    ui.setupUi(this);
    fonts_in_pixels(this);
    dock(ui.cp_spek, alTop);
    dock(ui.wscope, alClient);
    for (QWidget *w : std::initializer_list<QWidget *>{ui.evp_levels, ui.cb_auto, ui.cb_levels,
                                                       ui.cb_gray, ui.cb_clear, ui.cb_linesadd})
        dock(w, alLeft);
    fit_switches();

    ui.cb_auto->OnClick = [this](QObject *sender) { cb_autoClick(sender); };
    // Changing either bound of evp_levels reapplies the whole level axis, exactly as a click on
    // cb_auto does, so the minimum, the maximum and the autoscale are set together.
    ui.evp_levels->value1changed = [this](QObject *sender) { cb_autoClick(sender); };
    ui.evp_levels->value2changed = [this](QObject *sender) { cb_autoClick(sender); };
    ui.cb_gray->OnClick = [this](QObject *sender) { cb_grayClick(sender); };
    ui.cb_levels->OnClick = [this](QObject *sender) { cb_levelsClick(sender); };
    // The handlers ignore their sender, so these three calls only copy the controls' initial state
    // into the model.
    cb_autoClick(this);
    cb_grayClick(this);
    cb_levelsClick(this);
    record_owned_components(this);
}

void Tfr_spektrum::init(const QString &title)
{
    ui.cp_spek->set_headercaption(title);
    ui.wscope->model().change_look([&title](TSLPlotLook &look) {
        look.title.text = title;
        look.title.visible = false;
    });
    dock(ui.wscope, alClient);
    // cb_gray keeps its font; only these four switches get the plain font.
    for (Tcb *box : {ui.cb_linesadd, ui.cb_auto, ui.cb_levels, ui.cb_clear})
        box->setFont(plain_font(box->font()));
}

void Tfr_spektrum::fit_switches()
{
    for (Tcb *box : {ui.cb_auto, ui.cb_levels, ui.cb_gray, ui.cb_clear, ui.cb_linesadd})
        box->resize(box->sizeHint().width(), box->height());
}

void Tfr_spektrum::set_colors(TColor col1, TColor col2)
{
    ui.wscope->model().set_colors(col1, col2);
}

void Tfr_spektrum::cb_autoClick(QObject *)
{
    // The bounds are set before the autoscale flags. A single switch, cb_auto, drives both the
    // minimum's and the maximum's flag.
    TSLAxis &levels = ui.wscope->model().levels();
    levels.set_min(ui.evp_levels->val1());
    levels.set_max(ui.evp_levels->val2());
    levels.set_min_auto(ui.cb_auto->isChecked());
    levels.set_max_auto(ui.cb_auto->isChecked());
}

void Tfr_spektrum::cb_grayClick(QObject *)
{
    ui.wscope->model().set_gray_scale(ui.cb_gray->isChecked());
}

void Tfr_spektrum::cb_levelsClick(QObject *)
{
    ui.wscope->model().set_levels_visible(ui.cb_levels->isChecked());
}

void Tfr_spektrum::add_line(std::span<const float> line)
{
    ui.wscope->model().add_data(line);
}
