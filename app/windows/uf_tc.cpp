/*
 * Keeps a short course of every block's mean frequency, both maxima and intensity in the upper
 * diagram, fed by add_value. While the latching Save button is down, values are also averaged per
 * interval of seconds. Each average is plotted in the lower diagram and appended to a
 * tab-separated file in the data folder. start_export opens a new file with a heading and resets
 * the stopwatch and sums. write_line emits an average once an interval has passed. A failed write
 * calls abandon_export, which closes the file and releases Save. Releasing Save calls stop_export,
 * which closes the file.
 */
#include "uf_tc.h"

#include "dock_layout.h"
#include "numformat.h"
#include "owner_list.h"
#include "pixel_fonts.h"
#include "qu_omess.h"
#include "qu_oreg.h"
#include "qu_ostrings.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>

namespace {

constexpr QChar tz = u'\t'; // column separator
// The upper diagram keeps at most this many points (set in FormCreate).
constexpr int short_course_limit = 10000;

// Each block's value as the next point of channels 0..3.
void add_points(TSLScopeModel &m, float fmean, float fmaxp, float fmaxn, float intens)
{
    m.channel(0).add_y_point(fmean);
    m.channel(1).add_y_point(fmaxp);
    m.channel(2).add_y_point(fmaxn);
    m.channel(3).add_y_point(intens);
}

// The file holds one byte per character: a separator such as the Arabic "٫" cannot be kept.
QChar export_decimal_point(const QLocale &locale)
{
    const QString point = locale.decimalPoint();
    // A one-character separator below code 256 is kept, such as a comma. Anything else falls back
    // to '.'.
    return point.size() == 1 && point.at(0).unicode() < 256 ? point.at(0) : QChar(u'.');
}

QString average_text(float value, QChar point)
{
    // Formatted in the C locale so that digits and signs stay ASCII; only the separator is the
    // user's.
    return format_fixed(value, 1, 4, QLocale::c()).replace(u'.', point);
}

} // namespace

QString time_course_file_name(const QDateTime &when, const QLocale &locale)
{
    const ostring_tool strings;
    QString stamp =
        latin_digits(locale.toString(when.date(), QLocale::ShortFormat) + u' ' +
                     strings.sec_to_str(when.time().msecsSinceStartOfDay() / 1000, locale));
    // Blanks become '-' and ':' becomes '_', so a time such as 13:05:07 turns into 13_05_07 in the
    // name.
    for (QChar &c : stamp) {
        if (c.isSpace())
            c = u'-';
        else if (c == u':')
            c = u'_';
    }
    return strings.onlyerlaubt(QStringLiteral("intens_") + stamp + QStringLiteral(".dat"));
}

QString free_time_course_path(const QString &folder, const QString &name)
{
    const QDir dir(folder);
    const QFileInfo info(name);
    const QString suffix = info.suffix().isEmpty() ? QString() : u'.' + info.suffix();
    const QString stem = name.chopped(suffix.size());
    QString path = dir.filePath(name);
    // The first free name is taken: when a.dat exists it tries a_2.dat, a_3.dat and so on. A name
    // without suffix gets the number at its end.
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = dir.filePath(stem + u'_' + QString::number(n) + suffix);
    return path;
}

QString time_course_line(std::int64_t t, float intens, float fmean, float fmaxp, float fmaxn,
                         const QLocale &locale)
{
    const QChar point = export_decimal_point(locale);
    QString line = QString::number(t) + tz;
    // Each field, the last too, is followed by a tab, like the heading line. The averages come in
    // the order intens, fmean, fmaxp, fmaxn.
    for (float average : {intens, fmean, fmaxp, fmaxn})
        line += average_text(average, point) + tz;
    return line;
}

Tf_tc::Tf_tc(QWidget *parent) : QWidget(parent, Qt::Window)
{
    ui.setupUi(this);
    fonts_in_pixels(this);
    dock(ui.cp_para, alLeft);
    for (QWidget *w :
         std::initializer_list<QWidget *>{ui.b_close, ui.b_save, ui.ev_intervall, ui.cb_fmean,
                                          ui.cb_fmaxn, ui.cb_fmaxp, ui.cb_intens})
        dock(w, alTop);
    dock(ui.p_mitte, alClient);
    record_owned_components(this);

    stopwatch_seconds = [this] { return otim.lz_sec(); };
    ui.b_close->OnClick = [this](QObject *) { close(); };
    ui.b_save->OnClick = [this](QObject *) { b_saveClick(); };
    for (Tcb *cb : {ui.cb_fmean, ui.cb_fmaxn, ui.cb_fmaxp, ui.cb_intens})
        cb->OnClick = [this](QObject *) { show_it(); };

    // FormCreate runs last because it lays out the widgets docked above.
    FormCreate();
}

Tf_tc::~Tf_tc()
{
    // An export still running ends with the file closed.
    fchar.fclose();
}

void Tf_tc::FormCreate()
{
    dock(ui.Splitter1, alClient);
    const int half = ui.p_mitte->height() / 2;
    ui.Splitter1->setSizes({half, ui.p_mitte->height() - half});
    ui.Splitter1->setStretchFactor(0, 1);
    ui.Splitter1->setStretchFactor(1, 1);
    hide();
    // add_value may come before the main window sets the diagrams up: the channels exist now.
    ui.fr_dia1->reset_it();
    ui.fr_dia2->reset_it();
    ui.fr_dia1->Scope()->model().set_size_limit(short_course_limit);
    otim.init(10);
}

void Tf_tc::show_it()
{
    // The order matches channels 0..3 in add_points and write_line, not the order of the boxes in
    // the layout.
    const bool on[] = {ui.cb_fmean->isChecked(), ui.cb_fmaxp->isChecked(), ui.cb_fmaxn->isChecked(),
                       ui.cb_intens->isChecked()};
    for (Tfr_diaf *frame : {ui.fr_dia1, ui.fr_dia2})
        for (int i = 0; i < 4; ++i)
            frame->Scope()->model().channel(i).set_visible(on[i]);
}

QString Tf_tc::export_folder()
{
    return QDir(oreg.datapath).filePath(QStringLiteral("data"));
}

void Tf_tc::closeEvent(QCloseEvent *event)
{
    event->accept(); // hides; the window lives on with the program
    if (on_close)
        on_close();
}

void Tf_tc::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    show_it();
}

void Tf_tc::b_saveClick()
{
    if (ui.b_save->Down())
        start_export();
    else
        stop_export();
}

void Tf_tc::start_export()
{
    // The interval stays fixed during an export, since each line's time is interval × zrun.
    ui.ev_intervall->setEnabled(false);
    // The lower diagram shows only the current export.
    ui.fr_dia2->Scope()->model().clear_all();

    const QString folder = export_folder();
    const QString name = time_course_file_name(clock());
    // The path is set before mkpath, so an error message names a file even when the folder cannot
    // be made.
    QString path = QDir(folder).filePath(name);
    bool ok = QDir().mkpath(folder);
    if (ok) {
        path = free_time_course_path(folder, name);
        ok = fchar.fnew(path);
    }
    if (ok) {
        try {
            fchar.fwriteln(QStringLiteral("time") + tz + QStringLiteral("intens") + tz);
            ok = fchar.fflush(); // a crash loses at most the open interval
        } catch (const io_error &) {
            ok = false;
        }
    }
    // abandon_export releases Save, so add_value stops at its Down check and the resets below
    // record nothing.
    if (!ok)
        abandon_export(QStringLiteral("error creating file\r") + QDir::toNativeSeparators(path));

    otim.init(10);
    zrun = 0;
    start_interval();
}

void Tf_tc::start_interval()
{
    // The stopwatch origin is taken at the first value, not at Save.
    interval_started = false;
    zsum = 0;
    sum_intens = sum_fmean = sum_fmaxp = sum_fmaxn = 0;
}

void Tf_tc::stop_export()
{
    ui.ev_intervall->setEnabled(true);
    // The name is taken before closing, so the message can show it.
    const QString path = fchar.fname;
    if (fchar.is_open() && !fchar.fclose())
        omessage_tool::ShowMessage(QStringLiteral("error writing file\r") +
                                   QDir::toNativeSeparators(path));
}

void Tf_tc::abandon_export(const QString &message)
{
    fchar.fclose(); // what was written stays
    ui.b_save->set_Down(false);
    ui.b_save->sync_colors();
    ui.ev_intervall->setEnabled(true);
    omessage_tool::ShowMessage(message);
}

void Tf_tc::add_value(float fmean, float fmaxp, float fmaxn, float intens)
{
    add_points(ui.fr_dia1->Scope()->model(), fmean, fmaxp, fmaxn, intens);
    if (!ui.b_save->Down())
        return;
    if (!interval_started) { // Save or Start may lie long before the first value
        interval_started = true;
        lz_start = stopwatch_seconds();
    }
    sum_fmean += fmean;
    sum_fmaxp += fmaxp;
    sum_fmaxn += fmaxn;
    sum_intens += intens;
    ++zsum;
    write_line();
}

void Tf_tc::write_line()
{
    const int interval = ui.ev_intervall->rvalue();
    const std::int64_t now = stopwatch_seconds();
    // Example with interval 5: values arriving over 0..5 s are summed. At ≥5 s one line is written
    // with t = 5 × zrun, giving times 0, 5, 10. zsum is at least 1 here, because add_value counts
    // before calling.
    if (now - lz_start < interval)
        return;
    lz_start = now;
    const std::int64_t t = std::int64_t(interval) * zrun;
    const auto n = static_cast<float>(zsum);
    const float fmean = sum_fmean / n;
    const float fmaxp = sum_fmaxp / n;
    const float fmaxn = sum_fmaxn / n;
    const float intens = sum_intens / n;

    TSLScopeModel &m = ui.fr_dia2->Scope()->model();
    const auto x = static_cast<double>(t);
    m.channel(0).add_xy_point(x, fmean);
    m.channel(1).add_xy_point(x, fmaxp);
    m.channel(2).add_xy_point(x, fmaxn);
    m.channel(3).add_xy_point(x, intens);

    bool ok;
    try {
        fchar.fwriteln(time_course_line(t, intens, fmean, fmaxp, fmaxn));
        ok = fchar.fflush(); // a crash loses at most the open interval
    } catch (const io_error &) {
        ok = false;
    }
    if (!ok) {
        abandon_export(QStringLiteral("error writing file\r") +
                       QDir::toNativeSeparators(fchar.fname));
        return;
    }
    // The counters move on only after a successful write.
    ++zrun;
    zsum = 0;
    sum_intens = sum_fmean = sum_fmaxp = sum_fmaxn = 0;
}
