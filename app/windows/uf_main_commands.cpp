// The main window's commands: menu entries, presets, sound, print, about, expert mode and the
// driver installer.
#include "uf_main.h"

#include "k_vrxflowdata.h"
#include "qu_api.h"
#include "qu_omess.h"
#include "qu_oreg.h"
#include "quvar.h"
#include "tf_def.h"
#include "u_presets.h"
#include "uf_def.h"
#include "uf_errorinfo.h"
#include "uf_header.h"
#include "uf_preview.h"

#include <QAction>
#include <QDir>
#include <QMenuBar>
#include <QScopeGuard>
#include <exception>

namespace {

constexpr unsigned show_normal = 1;

// One word of a command line as o_api splits it, also when it holds blanks or quotes.
QString quoted(QString word)
{
    word.replace(QLatin1Char('"'), QStringLiteral("\"\"\""));
    return QLatin1Char('"') + word + QLatin1Char('"');
}

} // namespace

void Tf_main::connect_commands()
{
    admin_level = [] { return oapi.isadmin(); };
    run_and_wait = [](const QString &command_line) {
        oapi.RunProc(command_line, show_normal, true);
    };
    ui.b_freeze->OnClick = [this](QObject *) { b_freezeClick(); };
    ui.b_errorinfo->OnClick = [this](QObject *) { b_errorinfoClick(); };
    ui.b_preload->OnClick = [this](QObject *) { b_preloadClick(); };
    ui.b_presave->OnClick = [this](QObject *) { b_presaveClick(); };
    ui.cb_audio->OnClick = [this](QObject *) { cb_audioClick(); };
    connect(m_exit, &QAction::triggered, this, &Tf_main::m_exitClick);
    connect(m_about, &QAction::triggered, this, &Tf_main::m_aboutClick);
    connect(m_print, &QAction::triggered, this, &Tf_main::m_printClick);
    connect(m_koenner, &QAction::triggered, this, &Tf_main::m_koennerClick);
    connect(m_header, &QAction::triggered, this, &Tf_main::m_headerClick);
    connect(m_usbdriver, &QAction::triggered, this, &Tf_main::m_usbdriverClick);
}

void Tf_main::b_freezeClick()
{
    // The button latches itself. While it is down the acquisition loop goes on reading the
    // board but evaluates and shows nothing, and its own event processing keeps the window
    // usable and delivers the release: no message loop of its own here, only the pending
    // messages once, so that the window shows the button's new state at once.
    process_events();
}

void Tf_main::m_exitClick()
{
    if (omessage_tool::MessageDlg(QStringLiteral("Exit program  now?"), mtConfirmation,
                                  mbYes | mbNo) == mrYes)
        b_closeClick();
}

void Tf_main::b_errorinfoClick()
{
    if (f_errorinfo)
        f_errorinfo->exec();
}

void Tf_main::m_headerClick()
{
    if (f_header)
        f_header->setVisible(!f_header->isVisible());
}

void Tf_main::b_preloadClick()
{
    load_preset();
}

void Tf_main::b_presaveClick()
{
    save_preset();
}

void Tf_main::cb_audioClick()
{
    if (ui.b_start->Down() && ui.rg_source->ItemIndex() == 0 && vrxdata)
        vrxdata->audio(0, ui.cb_audio->isChecked());
}

void Tf_main::m_aboutClick()
{
    oabout_menu.show();
}

void Tf_main::m_printClick()
{
    repaint();
    const QImage client =
        grab(QRect(QPoint(0, MainMenu->geometry().bottom() + 1), QPoint(width() - 1, height() - 1)))
            .toImage();
    const QRect place = geometry();
    const Qt::WindowStates state = windowState();
    bool printed = true;
    bool closed_meanwhile = false; // the program ends: the window stays closed
    const QMetaObject::Connection watch =
        connect(this, &Tf_main::closed, [&closed_meanwhile] { closed_meanwhile = true; });
    {
        const auto show_again = qScopeGuard([this, place, state, &closed_meanwhile, watch] {
            disconnect(watch);
            if (closed_meanwhile)
                return;
            show();
            setWindowState(state);
            if (!(state & (Qt::WindowMaximized | Qt::WindowFullScreen)))
                setGeometry(place);
        });
        hide();
        try {
            print_bitmap(client);
        } catch (const std::exception &) {
            printed = false;
        }
    }
    if (!printed)
        show_message(QStringLiteral("error\rImage was not printed"));
}

void Tf_main::m_koennerClick()
{
    is_koenner = !is_koenner;
    show_it();
}

void Tf_main::m_usbdriverClick()
{
    try {
        if (admin_level() < 2) {
            show_message(QStringLiteral(
                "To install driver you have to start the program with Administration privileges"));
            return;
        }
        run_and_wait(quoted(QDir(oreg.programpath).filePath(QStringLiteral("install_zadic.exe"))));
    } catch (const std::exception &) {
        show_message(QStringLiteral("Oops, error while USB installation"));
    }
}
