/*
 * Builds and takes down the program's runtime set-up from the hidden start window. Construction
 * defers FormCreate to OnCreate. FormCreate picks the product name and makes the conf and data
 * folders under the store's data path. It then loads colours and diagram parameters behind
 * progress messages, creates the secondary windows and the measurement set-up, and hooks the data
 * source's header callback to the header window. FormClose, reached from the main window's close,
 * deletes them again. exitTimer polls every 100 ms while a run still unwinds and closes the main
 * window once it has stopped.
 */
#include "tf_def.h"

#include "k_about.h"
#include "k_vrxflowdata.h"
#include "k_xmlser.h"
#include "measurement_setup.h"
#include "qu_omess.h"
#include "qu_oreg.h"
#include "quvar.h"
#include "uf_def.h"
#include "uf_errorinfo.h"
#include "uf_header.h"
#include "uf_main.h"
#include "uf_tc.h"

#include <QDir>
#include <QTimer>
#include <exception>

// QPointer turns null once its window is deleted, so every user checks these pointers instead of
// assuming the window still exists.
QPointer<Tf_tc> f_tc;
QPointer<Tf_header> f_header;
QPointer<Tf_errorinfo> f_errorinfo;

namespace {

// The product name by brand: 0 and 2 have their own, the others keep the version's.
QString brand_product_name()
{
    // Filled before the switch so the default case can return the version's name; it stays empty
    // when oabout is null.
    QString name;
    if (oabout) {
        oabout->get_info();
        name = oabout->ProductName;
    }
    switch (firma) {
    case firmen::Quarn:
        return QStringLiteral("Merotix200");
    case firmen::Ostrel:
        return QStringLiteral("vevided Veltrona II");
    default:
        return name;
    }
}

void show_progress(const QString &text, double position)
{
    if (!omessage)
        return;
    // An empty text leaves the current message standing and only advances the bar, as the 80 and
    // 90 steps in FormCreate do.
    if (!text.isEmpty())
        omessage->show(product_name + QStringLiteral(" Start"), text);
    omessage->pbar(position, 100);
}

} // namespace

Tf_def::Tf_def(QWidget *owner) : TFautoform(owner)
{
    ui.setupUi(this);
    // Both timers are made before finish_create, because FormCreate stops messtimer.
    messtimer = new QTimer(this);
    messtimer->setObjectName(QStringLiteral("messtimer"));
    exitTimer = new QTimer(this);
    exitTimer->setObjectName(QStringLiteral("exitTimer"));
    exitTimer->setInterval(100);
    connect(exitTimer, &QTimer::timeout, this, &Tf_def::exitTimerTimer);
    OnCreate = [this](QObject *) { FormCreate(); };
    finish_create();
}

Tf_def::~Tf_def() = default;

void Tf_def::FormCreate()
{
    product_name = brand_product_name();
    if (omessage)
        omessage->show(product_name + QStringLiteral(" Start"),
                       QStringLiteral("program is starting\rmoment please"));
    if (f_main)
        f_main->hide();
    hide();
    messtimer->stop();

    // The store must be initialised before its datapath is read; both paths end in a separator so
    // later code can append file names directly.
    oreg.init();
    const QDir base(oreg.datapath);
    conf_path = base.filePath(QStringLiteral("conf")) + QDir::separator();
    data_path = base.filePath(QStringLiteral("data")) + QDir::separator();
    // A failed mkpath is only reported; start-up goes on with the path set.
    if (!QDir().mkpath(data_path))
        omessage_tool::ShowMessage(QStringLiteral("Cannot make the data folder\r") + data_path);

    show_progress(QStringLiteral("loading colors\rmoment please"), 70);
    if (oxmlser && f_main)
        oxmlser->colors_comp(f_main, QStringLiteral("colors.xml"), false);
    show_progress(QStringLiteral("loading diagrams\rmoment please"), 75);
    xml_paras(true);
    show_progress(QString(), 80);
    show_progress(QString(), 90);

    f_tc = new Tf_tc(this);
    f_errorinfo = new Tf_errorinfo(this); // fills the message texts
    fsetup = std::make_unique<MeasurementSetup>(MeasurementSetup::MessageTexts::by_window);
    vrxdata->data_folder = data_path;
    f_header = new Tf_header(this);
    // The hook checks f_header on every call, so it does nothing before the header window exists,
    // after it is deleted, or while it is hidden.
    vrxdata->header_table = [](const o_channel &channel) {
        if (f_header && f_header->isVisible())
            f_header->show_header(channel);
    };
}

// rein true loads diaas.xml into oxmlser's array, false saves the array there. The array is
// cleared before and after, so nothing from an earlier pass reaches the file or stays in memory.
// An exception from either is shown and swallowed.
void Tf_def::xml_paras(bool rein)
{
    QDir().mkpath(conf_path);
    if (!oxmlser)
        return;
    oxmlser->clear_arr();
    const QString file = QDir(conf_path).filePath(QStringLiteral("diaas.xml"));
    try {
        if (rein)
            oxmlser->load_arr(file);
        else
            oxmlser->Save_arr(file);
    } catch (const std::exception &e) {
        omessage_tool::ShowMessage(file + QStringLiteral("\r") + QString::fromLocal8Bit(e.what()));
    }
    oxmlser->clear_arr();
}

// Keeps polling while a measurement or a Start handler still runs; only then does it stop itself
// and close the main window, whose closeEvent then accepts.
void Tf_def::exitTimerTimer()
{
    if (measuring || (f_main && f_main->start_handler_running()))
        return;
    exitTimer->stop();
    if (f_main)
        f_main->close();
}

void Tf_def::FormClose()
{
    if (f_main)
        f_main->hide();
    const QString title = product_name + QStringLiteral(" Close");
    if (omessage) {
        omessage->show(title, QStringLiteral("program is closing\rsaving data"));
        omessage->show(title, QStringLiteral("program is closing\rmoment please"));
    }
    // The header window goes first, and the run's link to the main window is cut before fsetup is
    // reset; an exception anywhere in this sequence skips the deletes that follow.
    try {
        delete f_header;
        if (f_main)
            detach_run_window(*f_main);
        fsetup.reset();
        delete f_errorinfo;
        delete f_tc;
    } catch (const std::exception &e) {
        omessage_tool::ShowMessage(
            QStringLiteral("error = 0\rMeldung wieder rausnehmen (siehe f_def.formclose)\r") +
            QString::fromLocal8Bit(e.what()));
    }
    if (omessage)
        omessage->close();
}
