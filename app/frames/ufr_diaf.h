#pragma once

#include "tcolor.h"
#include "ui_ufr_diaf.h"

#include <QString>
#include <QWidget>
#include <array>

// Channels and cursors a diagram frame keeps.
inline constexpr int dia_count = 10;
// Colour of channel i.
inline constexpr std::array<TColor, dia_count> dia_colors{0x1132E6, 0xE6B911, 0x2DB464, 0x9100BD,
                                                          0xFF0000, 0x00FFFF, 0x008080, 0xF0CAA6,
                                                          0x808000, 0xC0C0C0};
// Colour of cursor i when reset_it adds it.
inline constexpr std::array<TColor, dia_count> cursor_colors{0x2DB464, 0x00B899, 0x2DB464, 0x9100BD,
                                                             0xFF0000, 0x00FFFF, 0x1132E6, 0x1132E6,
                                                             0x1132E6, 0x1132E6};
// Colour of the trails and their text.
inline constexpr TColor trail_color = 0x008000;

// The frame every line diagram is built from: a scope under a collapsible header that carries
// the Y range (evp_minmax) and the autoscale switch (cb_auto). The owner names, shows and feeds
// the ten channels and cursors through ui.Scope->model(); the frame keeps no data of its own.
// Its controls are stored in the frame's own settings section (its objectName).
//
//   ui.fr_dia1->ui.evp_minmax->setvalmin(-2000);  // owner's overrides, before settings load
//   ...
//   fr_dia1->init("Amplitude signal");             // after the owner's settings were loaded
class Tfr_diaf : public QWidget
{
    Q_OBJECT

public:
    explicit Tfr_diaf(QWidget *parent = nullptr);

    // Line width reset_it gives the channels; the main window sets it from its setting.
    static inline int linewidth = 1;

    // Prepares the frame once its owner's settings are loaded: header caption and scope title
    // (hidden) title, plain header fonts, all channels hidden, the fixed channel and cursor set,
    // the Y range of the header applied.
    void init(const QString &title);
    // Ten channels (the last one of the layout kept as channel 0), hidden, coloured and of
    // width linewidth; ten cursors, the first two placed as cross hairs.
    void reset_it();
    // Every channel, also those the owner has named and shown; linewidth stays.
    void set_linewidth(int lw);
    // Background col1; title, hit-point label, rubber band and both axes col2; trails green.
    void set_colors(TColor col1, TColor col2);
    // Autoscale checked: the Y axis's zoom-off (scaled to the data); else Y zoomed to the pair.
    void evp_diachange(QObject *sender);

    TSLScope *Scope() const { return ui.Scope; }

    Ui::Tfr_diaf ui;
};
