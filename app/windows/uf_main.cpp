/*
 * Builds and runs the main window. Construction makes the menu, docks the controls, overrides the
 * diagram frames' defaults and wires each control to its handler. FormCreate, through OnCreate,
 * then creates the start window and runs init: init sets up the diagrams and side columns, applies
 * standard values and attaches the window to the measurement run. show_it is the central refresh,
 * deriving visibility from the check boxes, expert mode and the Start button; most handlers end in
 * it. The rest is the run's view of the window: control getters and setters, the status display,
 * messages and event pumping.
 */
#include "uf_main.h"

#include "device_status.h"
#include "dock_layout.h"
#include "h_qfft.h"
#include "k_about.h"
#include "k_vrxflowdata.h"
#include "measurement_setup.h"
#include "numformat.h"
#include "owner_list.h"
#include "pixel_fonts.h"
#include "plain_font.h"
#include "qu_omess.h"
#include "qu_oreg.h"
#include "qutools.h"
#include "quvar.h"
#include "tf_def.h"
#include "u_presets.h"
#include "u_vevided.h"
#include "uf_def.h"
#include "uf_tc.h"
#include "ufr_spektrum_eval.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QScopeGuard>
#include <QTabBar>
#include <QTimer>
#include <algorithm>
#include <exception>

float ratio_x = 0.5f;
float ratio_y = 0.5f;
bool preselect_guard = true;
QPointer<Tf_main> f_main;

namespace {

constexpr TColor cursor_fmean = 0x1132E6; // (230, 50, 17)
constexpr TColor cursor_fmax = 0xE6B911;  // (17, 185, 230)
constexpr TColor cursor_mean = 0xFFFF00;  // (0, 255, 255)
constexpr TColor smoothed = 0xFF00FF;     // (255, 0, 255)
constexpr TColor area_red = 0x0000FF;     // (255, 0, 0)
// Taken from the messages array's type, so it follows the array's size.
constexpr int message_count = int(std::tuple_size_v<decltype(messages)>);

void name_channels(TSLScopeModel &m, std::initializer_list<const char *> names)
{
    // Names channels 0, 1, 2 and onward in the order the names are listed.
    int i = 0;
    for (const char *name : names)
        m.channel(i++).set_name(QString::fromUtf8(name));
}

void set_cursor(TSLScopeModel &m, int i, const char *name, bool visible, TSLCursorKind kind,
                TColor color)
{
    TSLCursor &c = m.cursor(i);
    c.set_name(QString::fromLatin1(name));
    c.set_visible(visible);
    c.set_kind(kind);
    c.set_color(color);
}

// Moves a control of the window into a panel of a frame, docked right, in a plain font.
void move_into_frame(QWidget *control, QWidget *panel, int width)
{
    // Reparenting hides a widget, hence the explicit show at the end.
    control->setParent(panel);
    control->resize(width, control->height());
    control->setFont(plain_font(control->font()));
    dock(control, alRight);
    control->show();
}

void set_item(Trg *group, int index)
{
    // Writes only when the index differs, so a repeated header leaves the group untouched.
    if (group->ItemIndex() != index)
        group->setItemIndex(index);
}

TModalResult box(const QString &text, TMsgDlgType type, unsigned buttons)
{
    return omessage_tool::MessageDlg(text, type, buttons);
}

} // namespace

Tf_main::Tf_main(QWidget *parent) : TFautoform(parent)
{
    f_main = this; // the start window and the preset code reach it while it is being made
    ui.setupUi(this);
    fonts_in_pixels(this);
    build_menu();
    lay_out();
    set_text_colors();
    override_frames();
    connect_handlers();
    OnCreate = [this](QObject *) { FormCreate(); };
    finish_create();
}

Tf_main::~Tf_main()
{
    // Cuts the run's link to this window before it goes; the link is made at the end of init.
    detach_run_window(*this);
    on_koenner_switched = nullptr;
}

void Tf_main::build_menu()
{
    MainMenu = new QMenuBar(this);
    MainMenu->setObjectName(QStringLiteral("MainMenu"));
    // Each action gets an object name so it can be found by name like the designer's widgets.
    const auto entry = [this](QWidget *menu, const char *name, const QString &caption) {
        auto *a = new QAction(caption, this);
        a->setObjectName(QString::fromLatin1(name));
        menu->addAction(a);
        return a;
    };
    const auto submenu = [this](const char *name, const QString &caption) {
        auto *m = new QMenu(caption, MainMenu);
        m->setObjectName(QString::fromLatin1(name));
        MainMenu->addMenu(m);
        return m;
    };
    m_exit = entry(MainMenu, "m_exit", QStringLiteral("E&xit"));
    m_about = entry(MainMenu, "m_about", QStringLiteral("Ab&out"));
    m_print = entry(MainMenu, "m_print", QStringLiteral("&Print"));
    m_Extra = submenu("m_Extra", QStringLiteral("Extra"));
    m_usbdriver = entry(m_Extra, "m_usbdriver", QStringLiteral("Install USB driver"));
    m_setup = submenu("m_setup", QStringLiteral("Setup"));
    m_config = entry(m_setup, "m_config", QStringLiteral("Config"));
    m_config->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    m_presets = entry(m_setup, "m_presets", QStringLiteral("Presets "));
    m_presets->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    m_setup->menuAction()->setVisible(false);
    m_special = submenu("m_special", QStringLiteral("special"));
    m_special->addSeparator();
    m_koenner = entry(m_special, "m_koenner", QStringLiteral("koenner"));
    m_koenner->setShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_T));
    m_special->addSeparator();
    m_header = entry(m_special, "m_header", QStringLiteral("header"));
    m_header->setShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_H));
    // Qt fires no shortcut of a hidden menu: the window carries these two as well.
    addAction(m_koenner);
    addAction(m_header);
    // Hidden until expert mode; show_it makes it visible again.
    m_special->menuAction()->setVisible(false);

    idle_timer = new QTimer(this);
    idle_timer->setObjectName(QStringLiteral("idle_timer"));
    // Started at the end of FormCreate; each second it calls isidle.
    idle_timer->setInterval(1000);
}

void Tf_main::lay_out()
{
    const std::initializer_list<std::pair<QWidget *, TAlign>> docked = {
#include "uf_main_docks.inc"
    };
    // Pairs from the included table, docked in table order.
    for (const auto &[widget, align] : docked)
        dock(widget, align);
    layout()->setMenuBar(MainMenu);
    for (QScrollArea *box : {ui.sb_setup, ui.sb_params, ui.sb_info})
        box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The tab bars' scroll buttons carry the same names in both page controls.
    for (QTabWidget *pages : {ui.PC_main, ui.pc_values})
        mark_inner_part(pages->tabBar());
}

void Tf_main::override_frames()
{
    Tevp *y1 = ui.fr_dia1->ui.evp_minmax;
    // Diagram 1's y limits and values are fixed at ±2000; diagram 2 starts at 0 on both its entry
    // pair and its scope axis, with the frequency axis up to 1024.
    y1->setvalmin(-2000);
    y1->setvalmax(2000);
    y1->setval1(-2000);
    y1->setval2(2000);

    Tevp *y2 = ui.fr_dia2->ui.evp_minmax;
    y2->setvalmin(0);
    y2->setval1(0);
    TSLScopeModel &spectrum = ui.fr_dia2->Scope()->model();
    spectrum.y_axis().set_min_auto(false);
    spectrum.y_axis().set_min(0);
    spectrum.x_axis().set_max(1024);
    // Zooming in the spectrum scope is routed to the window's own handlers.
    spectrum.OnZoomChanged = [this](TSLZoomKind kind, double x0, double x1, double y0, double y1) {
        fr_dia2ScopeZoomChanged(kind, x0, x1, y0, y1);
    };
    spectrum.x_axis().OnZoomOffClick = [this] { fr_dia2ScopeXAxisToolBarButtonsZoomOffClick(); };

    ui.fr_dia3->ui.cb_auto->setChecked(true);
    ui.fr_spektrum->ui.cb_linesadd->hide();
    ui.fr_spektrum->ui.cb_auto->setText(QStringLiteral("Auto levels"));
    ui.fr_spektrum->fit_switches();
}

void Tf_main::connect_handlers()
{
    // The flat panel and its button both open the left column; the same holds on the right.
    ui.fp_navil->OnClick = [this](QObject *) { l_navilClick(); };
    ui.fsb_navil->OnClick = [this](QObject *) { l_navilClick(); };
    ui.fp_navir->OnClick = [this](QObject *) { l_navirClick(); };
    ui.fsb_navir->OnClick = [this](QObject *) { l_navirClick(); };
    ui.cp_navil->Oncollapse = [this](QObject *) { cp_navilcollapse(); };
    ui.cp_navir->Oncollapse = [this](QObject *) { cp_navircollapse(); };
    ui.cp_navil->OnResize = [this](QObject *) { cp_navilResize(); };
    ui.p_mitte->OnResize = [this](QObject *) { p_mitteResize(); };
    for (TFPanel *panel : {ui.p_result1, ui.p_result2, ui.p_result3, ui.p_result4})
        panel->OnResize = [this](QObject *) { p_resultResize(); };
    ui.sp_y1->OnMoved = [this](QObject *) { sp_y1Moved(); };
    ui.sp_y2->OnMoved = [this](QObject *) { sp_y2Moved(); };

    for (Tmcb *dia : {ui.cb_dia1, ui.cb_dia2, ui.cb_dia3, ui.cb_dia4})
        dia->onclick = [this](QObject *) { dia_selection(); };
    for (Tcb *box : {ui.cb_show_systol_diastole, ui.cb_gate, ui.cb_fft, ui.cb_tc, ui.cb_datai,
                     ui.cb_dataq, ui.cb_datar, ui.cb_datam, ui.cb_datamf, ui.cb_fftmag,
                     ui.cb_fftmagf, ui.cb_fftmean, ui.cb_smooth})
        box->OnClick = [this](QObject *) { show_it(); };
    connect_commands();

    for (Tev *e : {ui.ev_sosliquid, ui.ev_sosacryl, ui.ev_angleincident})
        e->valuechanged = [this](QObject *) { winkelchange(); };
    ui.ev_diameter->valuechanged = [this](QObject *) { ev_diametervaluechanged(); };
    for (Tev *e : {ui.ev_intensity, ui.ev_fftsmooth, ui.ev_treshfmax, ui.ev_noiserange, ui.ev_imean,
                   ui.ev_qmean})
        e->valuechanged = [this](QObject *) { ev_smoothchanged(); };
    for (Tev *e : {ui.ev_average, ui.ev_refresh_result})
        e->valuechanged = [this](QObject *) { ev_averagevaluechanged(); };
    for (Tev *e : {ui.ev_gatewidth, ui.ev_gateslope})
        e->valuechanged = [this](QObject *) { ev_gatechanged(); };
    ui.ev_linewidth->valuechanged = [this](QObject *) { ev_linewidthvaluechanged(); };
    ui.ev_tcduration->valuechanged = [this](QObject *) { ev_tcdurationvaluechanged(); };
    ui.rg_anglepreselection->OnClick = [this](QObject *) { rg_anglepreselectionClick(); };
    ui.rg_diameterpreselection->OnClick = [this](QObject *) { rg_diameterpreselectionClick(); };
    ui.rg_size->OnClick = [this](QObject *) { rg_sizeClick(); };
    ui.rg_diacolors->OnClick = [this](QObject *) { set_colors(); };

    ui.b_start->OnClick = [this](QObject *) { b_startClick(); };
    ui.b_close->OnClick = [this](QObject *) { b_closeClick(); };
    ui.sv_simul->OnClick = [this](QObject *) { sv_simulDblClick(); };
    // A single click and a double click both open the file choice.
    ui.sv_simul->OnDblClick = [this](QObject *) { sv_simulDblClick(); };
    connect(idle_timer, &QTimer::timeout, this, &Tf_main::isidle);
}

void Tf_main::FormCreate()
{
    isonzoom = false;
    if (omessage)
        omessage->show(product_name + QStringLiteral(" Start"),
                       QStringLiteral("program is starting\rmoment please"));
    const QStringList args = QCoreApplication::arguments();
    // A first argument containing CONFIG in any case turns config mode on, e.g. "--config" or
    // "myconfig".
    if (args.size() > 1 && args[1].toUpper().contains(QStringLiteral("CONFIG")))
        is_config = true;
    f_def = new Tf_def(this);
    // f_tc is set by the start window's FormCreate; the null check covers a start window that did
    // not make it.
    if (f_tc)
        f_tc->on_close = [this] { ui.cb_tc->setChecked(false); };
    on_koenner_switched = [this] { show_it(); };
    ui.PC_main->setCurrentWidget(ui.ts_setup);
    init();
    dock(ui.l_message, alClient);
    idle_timer->start();
    if (omessage)
        omessage->close();
    QApplication::setApplicationDisplayName(product_name);
    setWindowTitle(product_name);
    if (!omessage_tool::dialogs_ended()) // a signal during start-up: the program ends unseen
        show();
}

void Tf_main::init_diagrams()
{
    TSLScopeModel &d1 = ui.fr_dia1->Scope()->model();
    ui.fr_dia1->init(QStringLiteral("Amplitude signal"));
    // Each control moves into the diagram's header panel, docked right, in the given width.
    move_into_frame(ui.cb_datamf, ui.fr_dia1->ui.cp_dia->HeaderPanel(), 45);
    move_into_frame(ui.cb_dataq, ui.fr_dia1->ui.cp_dia->HeaderPanel(), 40);
    move_into_frame(ui.cb_datai, ui.fr_dia1->ui.cp_dia->HeaderPanel(), 40);
    d1.x_axis().set_caption(QStringLiteral("Time [ms]"));
    d1.y_axis().set_caption(QStringLiteral("Signal-Amplitude [digits]"));
    name_channels(d1, {"Im", "Re", "dataR", "Mag", "dataMF", "gate"});

    TSLScopeModel &d2 = ui.fr_dia2->Scope()->model();
    ui.fr_dia2->init(QStringLiteral("Amplitude spectrum"));
    move_into_frame(ui.cb_fftmagf, ui.fr_dia2->ui.cp_dia->HeaderPanel(), 45);
    move_into_frame(ui.cb_smooth, ui.fr_dia2->ui.cp_dia->HeaderPanel(), 120);
    d2.x_axis().set_caption(QStringLiteral("Frequency [kHz]"));
    d2.y_axis().set_caption(QStringLiteral("FFT-Amplitude"));
    set_cursor(d2, 0, "fmean", true, TSLCursorKind::Vertical, cursor_fmean);
    // Cursor 0 marks fmean on the frequency axis only; cursors 1 and 2 have both lines, and fmax2
    // starts hidden.
    set_cursor(d2, 1, "fmax", true, TSLCursorKind::Both, cursor_fmax);
    set_cursor(d2, 2, "fmax2", false, TSLCursorKind::Both, cursor_fmax);
    name_channels(d2, {"fft mag", "fft magf", "fft meanf", "fft sagof"});
    d2.channel(3).set_color(smoothed);
    // The smoothed spectrum is drawn one pixel wider than the raw one so it stands out.
    d2.channel(3).set_line_width(d2.channel(0).line_width() + 1);

    TSLScopeModel &d3 = ui.fr_dia3->Scope()->model();
    ui.fr_dia3->init(QStringLiteral("Frequency signal"));
    // Beside the diagram's scale, under the header: a number entry is higher than the header.
    move_into_frame(ui.ev_tcduration, ui.fr_dia3->ui.cp_dia, 120);
    widen_to_caption(ui.ev_tcduration);
    d3.x_axis().set_caption(QStringLiteral("Time [s]"));
    d3.y_axis().set_caption(QStringLiteral("Frequency [kHz]"));
    name_channels(d3, {"fmean", "fmaxp", "fmaxn"});
    const TColor course_colors[] = {cursor_fmean, cursor_fmax, cursor_fmax};
    for (int i = 0; i < 3; ++i) {
        d3.channel(i).set_color(course_colors[i]);
        d3.channel(i).set_visible(true);
    }
    set_cursor(d3, 0, "f_diastole", true, TSLCursorKind::Horizontal, cursor_fmax);
    set_cursor(d3, 1, "f_systole", true, TSLCursorKind::Horizontal, cursor_fmax);
    set_cursor(d3, 2, "mean-fmax", true, TSLCursorKind::Horizontal, cursor_mean);

    ui.fr_spektrum->init(QStringLiteral("Frequency spectrum"));
    TSLWaterfallModel &w = ui.fr_spektrum->wscope()->model();
    w.x_axis().set_caption(QStringLiteral("Time [s]"));
    w.y_axis().set_caption(QStringLiteral("Frequency [kHz]"));

    if (f_tc) {
        // The four channels in each time-course window: fmean, the two fmax lines and the
        // intensity.
        const TColor course_colors4[] = {cursor_fmean, cursor_fmax, cursor_fmax, cursor_fmean};
        const std::pair<Tfr_diaf *, const char *> courses[] = {{f_tc->ui.fr_dia1, "short tc"},
                                                               {f_tc->ui.fr_dia2, "long tc"}};
        for (const auto &[frame, title] : courses) {
            frame->init(QString::fromLatin1(title));
            TSLScopeModel &m = frame->Scope()->model();
            m.x_axis().set_caption(QStringLiteral("Time [s]"));
            m.y_axis().set_caption(QString());
            name_channels(m, {"fmean", "fmaxp", "fmaxn", "fintens"});
            for (int i = 0; i < 4; ++i) {
                m.channel(i).set_color(course_colors4[i]);
                m.channel(i).set_visible(true);
            }
        }
    }

    dock(ui.fr_dia1, alTop);
    dock(ui.fr_dia2, alClient);
    dock(ui.fr_dia3, alTop);
    dock(ui.fr_spektrum, alClient);
    dock(ui.cp_lines2, alClient);
    ui.fr_dia2->ui.evp_minmax->setvalmin(0);
    ui.fr_spektrum->ui.evp_levels->setvalmin(0);
}

void Tf_main::init()
{
    dock(ui.sb_setup, alClient);
    winkelchange();
    // A class-wide width shared by every diagram frame, set before the frames are initialised.
    Tfr_diaf::linewidth = ui.ev_linewidth->rvalue();
    dock(ui.sb_params, alClient);
    ui.cp_paramain->set_headercaption(QString());

    init_diagrams();

    for (TFPanel *p : {ui.p_mitte, ui.p_links, ui.p_rechts}) {
        p->setCaption(QString());
        p->setColor(clWhite);
    }
    dock(ui.p_mitte, alClient);
    dock(ui.p_links, alLeft);
    dock(ui.p_rechts, alClient);
    // The left panel starts at half of the middle panel's content width.
    ui.p_links->resize(ui.p_mitte->contentsRect().width() / 2, ui.p_links->height());
    for (TFPanel *p : {ui.p_navir, ui.p_navil}) {
        p->setColorHighLight(p->Color());
        p->setColorShadow(p->Color());
        p->setautosize(true);
        p->setCaption(QString());
    }
    dock(ui.PC_main, alClient);

    // Runs both handlers once so their derived settings match the controls before the first show.
    ev_smoothchanged();
    rg_diameterpreselectionClick();
    wire_diagram_events();
    ratio_x = 0.5f;
    ratio_y = 0.5f;
    preselect_guard = true;
    // Set before show_it, because show_it and FormResize do nothing until it is true.
    fis_init = true;
    if (vrxdata)
        vrxdata->reset(ui.ev_datafak->rvalue());

    show_it();
    // Before the first-start preset is written, so that it holds defined colours.
    define_fixed_colors();
    set_std_values();
    // Each column's collapse and open handlers run once, then its saved state is put back.
    restore_column(ui.cp_navil, &Tf_main::cp_navilcollapse, &Tf_main::l_navilClick);
    restore_column(ui.cp_navir, &Tf_main::cp_navircollapse, &Tf_main::l_navirClick);

    // Construction processes no events: the layouts are activated instead.
    dock(ui.p_mitte, alClient);
    layout()->activate();

    // The value displays take the colours of the cursors they report.
    ui.sv_fmean->setl1_color(ui.fr_dia2->Scope()->model().cursor(0).color());
    ui.sv_fmax->setl1_color(ui.fr_dia2->Scope()->model().cursor(1).color());
    ui.sv_fdiastole->setl1_color(ui.fr_dia3->Scope()->model().cursor(0).color());
    ui.sv_fsystole->setl1_color(ui.fr_dia3->Scope()->model().cursor(1).color());
    ui.sv_fmaxmean->setl1_color(ui.fr_dia3->Scope()->model().cursor(2).color());

    ui.b_freeze->setEnabled(false);
    ui.pc_values->setCurrentWidget(ui.ts_vevided);
    ui.fr_spektrum->cb_levelsClick(this);

    // The driver entry shows only when both installer files are in the program folder, and the
    // Extra menu only with it.
    m_usbdriver->setVisible(usb_installer_present());
    m_Extra->menuAction()->setVisible(m_usbdriver->isVisible());
    attach_run_window(*this);
    // The idle course's time axis as a run starts it: 0 .. the duration.
    ::reset_timecourse();
}

void Tf_main::restore_column(Tcp *column, void (Tf_main::*collapse)(), void (Tf_main::*open)())
{
    // Collapse then open runs both handlers on every start; a column that was collapsed is
    // collapsed again, an open one stays open.
    const bool was_collapsed = column->Collapsed();
    (this->*collapse)();
    (this->*open)();
    if (was_collapsed)
        (this->*collapse)();
}

bool Tf_main::set_std_values()
{
    if (!(ui.cb_fftmagf->isChecked() && ui.cb_smooth->isChecked())) {
        ui.cb_fftmagf->setChecked(true);
        ui.cb_smooth->setChecked(true);
    }
    // If any of the three signal lines is off, only the Q line is switched on; the others keep
    // their state.
    if (!(ui.cb_datai->isChecked() && ui.cb_dataq->isChecked() && ui.cb_datamf->isChecked()))
        ui.cb_dataq->setChecked(true);

    oreg.auto_open();
    const TQmeminifile &reg = oreg.reg();
    bool first_start = true;
    // The start counts as first only when none of the five geometry keys is in the window's
    // section; -1 marks absence, so a stored -1 also counts as missing.
    for (const char *key : {"top", "left", "height", "width", "windowstate"})
        if (reg.ReadInteger(objectName(), QString::fromLatin1(key), -1) != -1)
            first_start = false;
    // Freed before the defaults are applied, since apply_preset points the store at a scratch file
    // of its own.
    oreg.free();
    if (!first_start)
        return false;

    for (Tfr_diaf *frame : {ui.fr_dia1, ui.fr_dia2, ui.fr_dia3})
        frame->ui.cp_dia->set_Collapsed(true);
    const auto scale = [](Tfr_diaf *frame, bool autoscale, double lo_limit, double hi_limit,
                          double v1, double v2) {
        frame->ui.cb_auto->setChecked(autoscale);
        frame->ui.cb_auto->setFont(plain_font(frame->ui.cb_auto->font()));
        Tevp *pair = frame->ui.evp_minmax;
        pair->setvalmax(hi_limit);
        pair->setvalmin(lo_limit);
        pair->setval1(v1);
        pair->setval2(v2);
    };
    scale(ui.fr_dia1, false, -2000, 2000, -2000, 2000);
    scale(ui.fr_dia2, true, -2000, 2000, 0, 500);
    // The diagram's own order: its limits are given as 10 and -10.
    scale(ui.fr_dia3, true, -10, 10, -10, 10);
    ui.fr_spektrum->ui.cp_spek->set_Collapsed(true);
    ui.fr_spektrum->ui.cb_clear->setChecked(false);
    ui.fr_spektrum->ui.cb_linesadd->setChecked(false);
    ui.cb_dataq->setChecked(true);
    ui.cb_datai->setChecked(false);
    ui.cb_datamf->setChecked(false);
    centre_on_screen(); // where the window is when it is no longer maximised
    setWindowState(windowState() | Qt::WindowMaximized);
    ui.cp_navil->set_Collapsed(false);
    ui.cp_navir->set_Collapsed(true);
    const QString demo = QDir(oreg.programpath).filePath(QStringLiteral("data/flowdemo.vrxraw"));
    ui.sv_simul->setl1_text(demo);
    ui.sv_simul->setl2_text(QFileInfo(demo).fileName());
    // Saves the fresh defaults as a preset in the conf folder; its result is not checked.
    apply_preset(true, QDir(f_def->conf_path).filePath(QStringLiteral("default..ini")));
    // True only on the first start, when the defaults were applied.
    return true;
}

void Tf_main::show_it()
{
    // Does nothing before init has finished; several handlers call it during construction.
    if (!fis_init)
        return;
    if (f_tc)
        f_tc->setVisible(ui.cb_tc->isChecked());
    const bool expert = is_koenner;
    m_special->menuAction()->setVisible(expert);
    ui.rg_size->setVisible(expert);
    ui.ev_noiserange->setVisible(expert);
    for (QWidget *tab : {ui.ts_special, ui.ts_para2})
        ui.PC_main->setTabVisible(ui.PC_main->indexOf(tab), expert);
    ui.pc_values->setTabVisible(ui.pc_values->indexOf(ui.ts_specialvalues), expert);

    // Each column and its flat panel are shown inversely: the panel stands in for a collapsed
    // column.
    ui.cp_navil->setVisible(!ui.cp_navil->Collapsed());
    ui.fp_navil->setVisible(ui.cp_navil->Collapsed());
    ui.cp_navir->setVisible(!ui.cp_navir->Collapsed());
    ui.fp_navir->setVisible(ui.cp_navir->Collapsed());

    fft_show(1, ui.cb_fft->isChecked());
    fft_show(2, ui.cb_fft->isChecked());

    TSLScopeModel &d1 = ui.fr_dia1->Scope()->model();
    // Box i drives channel i as named in init_diagrams: Im, Re, dataR, Mag, dataMF, gate.
    const Tcb *lines1[] = {ui.cb_datai, ui.cb_dataq,  ui.cb_datar,
                           ui.cb_datam, ui.cb_datamf, ui.cb_gate};
    for (int i = 0; i < 6; ++i)
        d1.channel(i).set_visible(lines1[i]->isChecked());
    TSLScopeModel &d2 = ui.fr_dia2->Scope()->model();
    const Tcb *lines2[] = {ui.cb_fftmag, ui.cb_fftmagf, ui.cb_fftmean, ui.cb_smooth};
    for (int i = 0; i < 4; ++i)
        d2.channel(i).set_visible(lines2[i]->isChecked());

    // Presets and the data source can be changed only while Start is up.
    const bool idle = !ui.b_start->Down();
    ui.cp_preset->set_enabled(idle);
    ui.rg_source->setEnabled(idle);
}

void Tf_main::isidle()
{
    ui.fr_about->is_idle();
}

void Tf_main::FormResize()
{
    // The resizes of a window-size choice arrive after the click, the one it asked for last:
    // the item stays chosen while the window has that size.
    ui.rg_size->setItemIndex(fasked_size && size() == *fasked_size ? fsize_item : -1);
}

void Tf_main::resizeEvent(QResizeEvent *event)
{
    TFautoform::resizeEvent(event);
    // Sizes from construction arrive before init, when no size choice is pending.
    if (fis_init)
        FormResize();
}

void Tf_main::closeEvent(QCloseEvent *event)
{
    // While a run is active the close is refused: Start is released, the run is told to stop, and
    // the start window's exitTimer closes the window again once the run has unwound. fclosing
    // marks the close as pending.
    if (ui.b_start->Down() || start_handler_running()) {
        event->ignore();
        fclosing = true;
        ui.b_start->set_Down(false);
        stop_vevided();
        if (f_def)
            f_def->exitTimer->start();
        return;
    }
    // Only an accepted close takes the measurement set-up down and emits closed.
    event->accept();
    if (f_def)
        f_def->FormClose();
    emit closed();
}

void Tf_main::b_startClick()
{
    if (ui.b_start->Down() && start_handler_running()) {
        ui.b_start->set_Down(false); // a previous Start still unwinds: nothing nests
        return;
    }
    if (!ui.b_start->Down() && start_handler_running()) { // Stop from inside the run
        stop_vevided();
        return;
    }
    // Counts entries into the run; the guard lowers the count on every exit, exceptions included.
    ++fstart_depth;
    const auto leave = qScopeGuard([this] { --fstart_depth; });
    if (ui.b_start->Down()) {
        try {
            start_vevided();
        } catch (const std::exception &e) {
            // A failing start releases Start, reports the reason and stops whatever had begun.
            ui.b_start->set_Down(false);
            show_message(QStringLiteral("Measurement ended: ") + QString::fromLocal8Bit(e.what()));
            stop_vevided();
        }
    } else {
        stop_vevided();
    }
    show_it();
}

void Tf_main::b_closeClick()
{
    close();
}

void Tf_main::sv_simulDblClick()
{
    const QString chosen = select_open_file(QStringLiteral("SIM-dat"),
                                            QFileInfo(ui.sv_simul->l1_text()).absolutePath(),
                                            QStringLiteral("*.vrxraw"));
    // A cancelled or non-file choice leaves the simulation file as it was.
    if (chosen.isEmpty() || !QFileInfo(chosen).isFile())
        return;
    ui.sv_simul->setl1_text(QFileInfo(chosen).absoluteFilePath());
    ui.sv_simul->setl2_text(QFileInfo(chosen).fileName());
}

bool Tf_main::usb_installer_present()
{
    const QDir folder(oreg.programpath);
    return QFileInfo::exists(folder.filePath(QStringLiteral("install_zadic.exe"))) &&
           QFileInfo::exists(folder.filePath(QStringLiteral("zadic.exe")));
}

void Tf_main::l_navilClick()
{
    // The middle panel is hidden while the column changes and shown again after show_it has set
    // the new visibility.
    ui.p_mitte->hide();
    ui.cp_navil->set_Collapsed(false);
    show_it();
    ui.p_mitte->show();
}

void Tf_main::l_navirClick()
{
    ui.p_mitte->hide();
    ui.cp_navir->set_Collapsed(false);
    show_it();
    ui.p_mitte->show();
}

void Tf_main::cp_navilcollapse()
{
    ui.p_mitte->hide();
    ui.cp_navil->set_Collapsed(true);
    show_it();
    ui.p_mitte->show();
}

void Tf_main::cp_navircollapse()
{
    ui.p_mitte->hide();
    ui.cp_navir->set_Collapsed(true);
    show_it();
    ui.p_mitte->show();
}

void Tf_main::cp_navilResize()
{
    // The first line column takes half of the upper lines panel's content width.
    ui.cp_lines1->resize(ui.p_linesoben->contentsRect().width() / 2, ui.cp_lines1->height());
}

void Tf_main::define_colors(int nr, TColor col)
{
    // 1 and 2 set the dark pair, 3 and 4 the bright pair; any other nr only reapplies the colours.
    switch (nr) {
    case 1:
        ui.evp_dark->setval1(col);
        break;
    case 2:
        ui.evp_dark->setval2(col);
        break;
    case 3:
        ui.evp_bright->setval1(col);
        break;
    case 4:
        ui.evp_bright->setval2(col);
        break;
    default:
        break;
    }
    set_colors();
}

void Tf_main::define_fixed_colors()
{
    // Fixed values for both pairs; set_colors runs after each one and once more at the end.
    define_colors(1, 0x333333);
    define_colors(2, 0x666666);
    define_colors(3, clWhite);
    define_colors(4, clBlack);
    set_colors();
}

void Tf_main::set_colors()
{
    ui.evp_dark->hide();
    ui.evp_bright->hide();
    // Item 0 selects the dark pair; any other item, including none (-1), selects the bright one.
    const Tevp *scheme = ui.rg_diacolors->ItemIndex() == 0 ? ui.evp_dark : ui.evp_bright;
    const auto col1 = TColor(scheme->rval1());
    const auto col2 = TColor(scheme->rval2());
    for (Tfr_diaf *frame : {ui.fr_dia1, ui.fr_dia2, ui.fr_dia3})
        frame->set_colors(col1, col2);
    ui.fr_spektrum->set_colors(col1, col2);
}

// --- the measurement run's view of the window ---

RunControls Tf_main::controls() const
{
    // A snapshot of every setting the run reads, taken in one call so the run sees them together.
    RunControls c;
    c.rg_source = ui.rg_source->ItemIndex();
    c.sv_simul = ui.sv_simul->l1_text();
    c.ev_datafak = ui.ev_datafak->value();
    c.ev_gatewidth = ui.ev_gatewidth->value();
    c.ev_gateslope = ui.ev_gateslope->value();
    c.cb_gate = ui.cb_gate->isChecked();
    c.ev_imean = ui.ev_imean->value();
    c.ev_qmean = ui.ev_qmean->value();
    c.cb_fixmean = ui.cb_fixmean->isChecked();
    c.ev_tcduration = ui.ev_tcduration->value();
    c.ev_average = ui.ev_average->value();
    c.b_rawsave = ui.b_rawsave->Down();
    c.cb_break = ui.cb_break->isChecked();
    c.cb_audio = ui.cb_audio->isChecked();
    c.spectrum.ev_noiserange = ui.ev_noiserange->value();
    c.spectrum.ev_treshfmax = ui.ev_treshfmax->value();
    c.spectrum.ev_intensity = ui.ev_intensity->value();
    c.spectrum.ev_fftsmooth = ui.ev_fftsmooth->rvalue();
    ui.fr_spektrum->fill_spectrum_settings(c.spectrum);
    return c;
}

void Tf_main::set_source(int item)
{
    ui.rg_source->setItemIndex(item);
}

void Tf_main::set_gateslope(double value)
{
    ui.ev_gateslope->setvalue(value);
}

void Tf_main::set_means(double imean, double qmean)
{
    ui.ev_imean->setvalue(imean);
    ui.ev_qmean->setvalue(qmean);
}

bool Tf_main::start_down() const
{
    return ui.b_start->Down();
}

void Tf_main::set_start(bool down)
{
    ui.b_start->set_Down(down);
}

void Tf_main::set_start_caption(const QString &caption)
{
    ui.b_start->setCaption(caption);
}

bool Tf_main::freeze_down() const
{
    return ui.b_freeze->Down();
}

void Tf_main::set_freeze(bool down, bool enabled)
{
    ui.b_freeze->set_Down(down);
    ui.b_freeze->setEnabled(enabled);
}

bool Tf_main::cont_down() const
{
    return ui.b_cont->Down();
}

void Tf_main::set_cont(bool down, bool enabled)
{
    ui.b_cont->set_Down(down);
    ui.b_cont->setEnabled(enabled);
}

void Tf_main::show_device_status()
{
    // Each control is written only when it differs, so an unchanged header leaves every control as
    // it is.
    const DeviceStatus s = decode_device_status(vrxdata->channel[channel_index].header);
    if (ui.sv_probe1->l1_text() != s.probe1)
        ui.sv_probe1->setl1_text(s.probe1);
    if (ui.sv_Probe2->l1_text() != s.probe2)
        ui.sv_Probe2->setl1_text(s.probe2);
    set_item(ui.rg_burstlength, s.burstlength);
    set_item(ui.rg_freq, s.freq);
    if (ui.ev_penetration->value() != s.penetration)
        ui.ev_penetration->setvalue(s.penetration);
    set_item(ui.rg_Samplewide, s.samplewide);
    if (ui.combo_gain->currentIndex() != s.gain)
        ui.combo_gain->setCurrentIndex(s.gain);
    const int mode_before = ui.rg_transmode->ItemIndex();
    set_item(ui.rg_transmode, s.transmode);
    set_item(ui.rg_lowpass, s.lowpass);
    set_item(ui.rg_LED, s.led);
    // The sample-volume panel changes only with the mode. CW (item 1) turns autosize off and
    // collapses the panel to zero height; any other item, including -1, turns autosize back on.
    if (ui.rg_transmode->ItemIndex() == mode_before)
        return;
    const bool cw = ui.rg_transmode->ItemIndex() == 1;
    ui.cp_samplevolume->setautosize(!cw);
    if (cw)
        ui.cp_samplevolume->resize(ui.cp_samplevolume->width(), 0);
}

int Tf_main::rg_LED() const
{
    return ui.rg_LED->ItemIndex();
}

int Tf_main::rg_transmode() const
{
    return ui.rg_transmode->ItemIndex();
}

void Tf_main::show_fftnoise(float noise)
{
    ui.sv_fftnoise->setl1_text(format_fixed(noise, 2, 4));
}

void Tf_main::l_mess(int nr, bool an)
{
    // nr 0 switches every message off; nr from 1 to message_count - 1 sets entry nr - 1 and
    // returns early when unchanged; a larger nr changes nothing but rebuilds the text. E.g.
    // l_mess(2, true) sets messages[1].
    if (nr < 0)
        return;
    if (nr == 0) {
        for (messag &m : messages)
            m.an = false;
    } else if (nr < message_count) {
        messag &m = messages[std::size_t(nr - 1)];
        if (m.an == an)
            return;
        m.an = an;
    }
    QStringList on;
    for (const messag &m : messages)
        if (m.an)
            on << m.txt;
    ui.l_message->setText(box_text(on.join(u'\r')));
    // nr 0 always hides the label and the info button, even if the rebuilt list were not empty.
    const bool shown = nr != 0 && !on.isEmpty();
    ui.l_message->setVisible(shown);
    ui.b_errorinfo->setVisible(shown);
    // The middle panel turns red while the first message is on.
    ui.p_mitte->setColor(messages[0].an ? area_red : clWhite);
}

void Tf_main::reset_timecourse(int size_limit, double duration)
{
    TSLScopeModel &d3 = ui.fr_dia3->Scope()->model();
    d3.clear_all();
    // Diagram 3, the waterfall and the short time course all get size_limit points and a time axis
    // ending at duration.
    d3.set_size_limit(size_limit);
    d3.x_axis().set_min_auto(true);
    d3.x_axis().set_max_auto(false);
    d3.x_axis().set_max(duration);
    d3.x_axis().set_max_data_value(size_limit);
    d3.x_axis().set_tick_intervals(0);
    d3.zoom_off();

    TSLWaterfallModel &w = ui.fr_spektrum->wscope()->model();
    w.set_samples(size_limit);
    w.x_axis().set_min_auto(true);
    w.x_axis().set_max(duration);
    w.x_axis().set_max_data_value(size_limit);
    w.clear();
    w.levels().set_min(ui.fr_spektrum->ui.evp_levels->valmin());
    w.levels().set_max(ui.fr_spektrum->ui.evp_levels->valmax());
    w.levels().set_max_auto(ui.fr_spektrum->ui.cb_auto->isChecked());

    if (!f_tc)
        return;
    TSLScopeModel &tc = f_tc->ui.fr_dia1->Scope()->model();
    tc.clear_all();
    tc.set_size_limit(size_limit);
    tc.x_axis().set_min_auto(true);
    tc.x_axis().set_max_auto(false);
    tc.x_axis().set_max(duration);
    tc.x_axis().set_max_data_value(size_limit);
    tc.zoom_off();
    // The short time course's own interval restarts with the new axis.
    f_tc->start_interval();
}

void Tf_main::show_message(const QString &text)
{
    box(text, mtInformation, mbOK);
}

Answer Tf_main::ask(const QString &text, Question kind)
{
    const bool error = kind == Question::error;
    // An error offers Yes, Cancel and Retry, anything else Yes and No; any other result, e.g. a
    // box closed by its frame, counts as cancel.
    switch (box(text, error ? mtError : mtConfirmation,
                error ? (mbYes | mbCancel | mbRetry) : (mbYes | mbNo))) {
    case mrYes:
        return Answer::yes;
    case mrNo:
        return Answer::no;
    case mrRetry:
        return Answer::retry;
    default:
        return Answer::cancel;
    }
}

void Tf_main::select_simulation_file()
{
    sv_simulDblClick();
}

void Tf_main::process_events()
{
    // Handles the events that are already waiting and returns without waiting for more.
    QCoreApplication::processEvents();
}

void Tf_main::wait_events(int max_ms)
{
    QTimer wake;
    wake.setSingleShot(true);
    wake.start(max_ms);
    // Blocks until some event arrives; the single-shot timer's timeout is itself an event, so this
    // returns after about max_ms at the latest.
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}
