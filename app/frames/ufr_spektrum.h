#pragma once

#include "tcolor.h"
#include "ui_ufr_spektrum.h"

#include <QString>
#include <QWidget>
#include <span>

// The spectrum frame: the waterfall `wscope` of the Doppler spectra under a collapsible header
// with the level range (evp_levels), level autoscale (cb_auto), level bar (cb_levels), grey
// scale (cb_gray) and the two switches of the evaluation, "Clear zero" (cb_clear) and "add
// lines" (cb_linesadd). Its controls are stored in the frame's own settings section.
//
// The evaluation itself (the spectrum, noise, fmean, fmax) is computed outside the frame; a
// pass reads the frame's switches into the evaluation's settings and hands the line back:
//
//   fr_spektrum->fill_spectrum_settings(settings);   // cb_clear, cb_linesadd, evp_levels
//   evaluation.calc_fft(sigI, sigQ, intensity, intensity_low, settings);
//   fr_spektrum->add_line(evaluation.waterfall_line());
class Tfr_spektrum : public QWidget
{
    Q_OBJECT

public:
    explicit Tfr_spektrum(QWidget *parent = nullptr);
    // The header's switches as wide as their captions, so that all of them fit a narrow
    // diagram.
    void fit_switches();

    // Header caption and waterfall title (hidden) take title; the waterfall fills the frame
    // below the header; the switches' fonts become plain.
    void init(const QString &title);
    // Background col1; title, hit-point label, rubber band and both axes col2; trails green.
    void set_colors(TColor col1, TColor col2);

    // The level axis: minimum and maximum from evp_levels, autoscale as cb_auto.
    void cb_autoClick(QObject *sender);
    // Grey scale as cb_gray.
    void cb_grayClick(QObject *sender);
    // The level bar shown as cb_levels.
    void cb_levelsClick(QObject *sender);

    // The evaluation's settings that this frame's controls hold: the fields cb_clear,
    // cb_linesadd and evp_levels_valmax of any settings type that has them.
    template <typename Settings> void fill_spectrum_settings(Settings &settings) const
    {
        settings.cb_clear = ui.cb_clear->isChecked();
        settings.cb_linesadd = ui.cb_linesadd->isChecked();
        settings.evp_levels_valmax = ui.evp_levels->valmax();
    }
    // One time column of the waterfall; an empty line is skipped.
    void add_line(std::span<const float> line);

    TSLWaterfall *wscope() const { return ui.wscope; }

    Ui::Tfr_spektrum ui;
};
