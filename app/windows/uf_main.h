#pragma once

#include "k_valuewins_tfautoform.h"
#include "measurement_window.h"
#include "tcolor.h"
#include "u_shown_block.h"
#include "ui_uf_main.h"

#include <QPointer>
#include <QSize>
#include <functional>
#include <optional>
#include <vector>

class QAction;
class QMenu;
class QMenuBar;
class QTimer;
class Tf_def;

// Width of the left diagram column and height of the upper diagrams, as shares of the area.
extern float ratio_x;
extern float ratio_y;
// Off only while a diameter preselection writes the diameter.
extern bool preselect_guard;

// The program's main window: settings on the left, the four diagrams with Start, Freeze and
// Exit in the middle, the board's status on the right. It makes the start window, which
// makes the measurement set-up, and is the window the measurement run talks to.
class Tf_main : public TFautoform, public MeasurementWindow
{
    Q_OBJECT

public:
    explicit Tf_main(QWidget *parent = nullptr);
    ~Tf_main() override;

    Ui::Tf_main ui;
    QMenuBar *MainMenu;
    QAction *m_exit, *m_about, *m_print, *m_usbdriver, *m_config, *m_presets, *m_koenner, *m_header;
    QMenu *m_Extra, *m_setup, *m_special;
    QTimer *idle_timer; // the about frame's clock, once a second
    Tf_def *f_def = nullptr;

    bool fis_init = false; // the window is built: refreshes and layout work
    bool isonzoom = false;

    void FormCreate();
    void init();
    bool set_std_values();
    void show_it();
    void isidle();
    void FormResize();
    // The window's normal placement in the middle of its screen's work area; the first start
    // places it so before it maximises it.
    void centre_on_screen();

    // Commands.
    void b_startClick();
    void b_freezeClick();
    void b_closeClick();
    void sv_simulDblClick();
    static bool usb_installer_present();
    void m_exitClick();
    void b_errorinfoClick();
    void m_headerClick();
    void b_preloadClick();
    void b_presaveClick();
    void cb_audioClick();
    void m_aboutClick();
    void m_printClick();
    void m_koennerClick();
    void m_usbdriverClick();
    // The driver installer's administrator test and its start (waits for its end); tests
    // replace them.
    std::function<int()> admin_level;
    std::function<void(const QString &command_line)> run_and_wait;
    // A Start handler is on the stack (also while it asks about simulation).
    bool start_handler_running() const { return fstart_depth > 0; }

    // Side columns and colours.
    void l_navilClick();
    void l_navirClick();
    void cp_navilcollapse();
    void cp_navircollapse();
    void cp_navilResize();
    void define_colors(int nr, TColor col);
    // The dark and the bright scheme are fixed: every start and every preset load set them,
    // whatever the settings file or the preset held.
    void define_fixed_colors();
    void set_colors();

    // Result display.
    void show_results();
    // OnResize of the result panels: spreads the boxes of every panel over its width.
    void p_resultResize();
    void arrange_result_panel(TFPanel *panel);

    // Diagram area.
    void dia_selection();
    void store_split_ratios();
    void p_mitteResize();
    void sp_y1Moved();
    void sp_y2Moved();
    void rg_sizeClick();

    // Angles, tube and evaluation settings.
    void winkelchange();
    void rg_anglepreselectionClick();
    void rg_diameterpreselectionClick();
    void ev_diametervaluechanged();
    // The evaluation rebuilds its smoothing filters itself when ev_fftsmooth changes, and reads
    // the other settings bound here on every block.
    void ev_smoothchanged() {}
    void ev_gatechanged();
    void ev_tcdurationvaluechanged();
    void ev_averagevaluechanged();
    void ev_linewidthvaluechanged();

    // Axis labels and the zoom coupling of the spectrum and the waterfall.
    std::optional<QString> fr_dia1ScopeXAxisCustomLabel(double value) const;
    std::optional<QString> fr_dia3ScopeXAxisCustomLabel(double value) const;
    std::optional<QString> fr_spektrumwscopeYAxisCustomLabel(double value) const;
    void fr_dia2ScopeZoomChanged(TSLZoomKind kind, double x_min, double x_max, double y_min,
                                 double y_max);
    void fr_spektrumwscopeZoomChanged(TSLZoomKind kind, double x_min, double x_max, double y_min,
                                      double y_max);
    void fr_dia2ScopeXAxisToolBarButtonsZoomOffClick();
    void fr_spektrumwscopeYAxisToolBarButtonsZoomOffClick();

    // MeasurementWindow.
    RunControls controls() const override;
    void set_source(int item) override;
    void set_gateslope(double value) override;
    void set_means(double imean, double qmean) override;
    bool start_down() const override;
    void set_start(bool down) override;
    void set_start_caption(const QString &caption) override;
    bool freeze_down() const override;
    void set_freeze(bool down, bool enabled) override;
    bool cont_down() const override;
    void set_cont(bool down, bool enabled) override;
    bool closing() const override { return fclosing; }
    void show_device_status() override;
    int rg_LED() const override;
    int rg_transmode() const override;
    void refresh() override { show_it(); }
    void show_fftnoise(float noise) override;
    void show_values() override;
    void l_mess(int nr, bool an) override;
    void reset_timecourse(int size_limit, double duration) override;
    void show_message(const QString &text) override;
    Answer ask(const QString &text, Question kind) override;
    void select_simulation_file() override;
    void process_events() override;
    void wait_events(int max_ms) override;

signals:
    // The window has closed for good; the program may end.
    void closed();

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void build_menu();
    void lay_out();
    void set_text_colors();
    // An entry moved into a diagram's header grows until its caption fits on one line.
    static void widen_to_caption(Tev *entry);
    void override_frames();
    void connect_handlers();
    void connect_commands();
    void init_diagrams();
    void restore_column(Tcp *column, void (Tf_main::*collapse)(), void (Tf_main::*open)());
    void wire_diagram_events();
    void refresh_result_boxes(const ShownValues &shown, float avg_fmean, float avg_fmax,
                              float avg_intens, double speed, double flow);

    int fstart_depth = 0;
    bool fclosing = false;
    ShownBlockStep fshown_block;
    std::vector<float> fmean_course;  // fr_dia3's fmean course at a refresh, for the pulse
    std::optional<QSize> fasked_size; // rg_sizeClick's size until its resize arrives
    int fsize_item = -1;
};

extern QPointer<Tf_main> f_main;
