#pragma once

#include "qu_files.h"
#include "qu_otimer.h"
#include "ui_uf_tc.h"

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <functional>

// The time-course window: every block's mean and maximum frequencies and intensity in a short
// course (fr_dia1, single values) and a long course (fr_dia2, interval averages), and, while
// b_save is down, the interval averages as tab-separated lines in "data/intens_<date time>.dat".
// Channels 0..3 of both diagrams: fmean, fmaxp, fmaxn, intensity. A plain window: nothing of it
// or its frames is stored in the settings file (the frames share the main window's frame names).
class Tf_tc : public QWidget
{
    Q_OBJECT

public:
    explicit Tf_tc(QWidget *parent = nullptr);
    // Closes a running export.
    ~Tf_tc() override;

    // One block's values: frequencies in kHz, intensity in V²/s. Works shown or hidden.
    void add_value(float fmean, float fmaxp, float fmaxn, float intens);
    // Shows each channel of both diagrams by its check box.
    void show_it();

    // Runs when the window is closed (it only hides); the main window unchecks cb_tc there.
    std::function<void()> on_close;
    // Whole seconds on the export's stopwatch; tests advance it without waiting.
    std::function<std::int64_t()> stopwatch_seconds;
    // The date and time an export's file is named after; tests fix it.
    std::function<QDateTime()> clock = [] { return QDateTime::currentDateTime(); };

    // The next value starts an interval of the export, and the open one is dropped: a new
    // time course (Start) does not average into the blocks of a run before it.
    void start_interval();

    // The folder exports go to: "data" beside conf/ (program folder or per-user folder).
    static QString export_folder();
    // The file of the last export started; empty before the first.
    QString export_file() const { return fchar.fname; }

    Ui::Tf_tc ui;

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void FormCreate();
    void b_saveClick();
    void start_export();
    void stop_export();
    void write_line();
    // Ends the export after a failed write, keeps what was written, and says so.
    void abandon_export(const QString &message);

    o_fchar fchar;
    o_timer otim;
    std::int64_t lz_start = 0;
    bool interval_started = false; // a value has started the current interval
    unsigned zsum = 0;
    unsigned zrun = 0;
    float sum_intens = 0;
    float sum_fmean = 0;
    float sum_fmaxp = 0;
    float sum_fmaxn = 0;
};

// The export's file name for a start at `when`: "intens_" + the short date + "-" + the long
// time without time zone + ".dat", digits as 0-9, ":" as "_", blanks as "-", and every other
// character outside , - . 0-9 A-Z _ a-z dropped, so that no date format makes a path.
QString time_course_file_name(const QDateTime &when, const QLocale &locale = QLocale());

// `name` in `folder`, or, when that file exists, the first free of name_2, name_3, ... before
// the extension: an export never replaces a file.
QString free_time_course_path(const QString &folder, const QString &name);

// One export line: whole seconds, then intensity, mean, maximum plus and maximum minus
// averages at 4 significant digits with 1 decimal, each followed by a tab; no line end.
// The locale's decimal separator unless it takes more than one byte (then ".").
QString time_course_line(std::int64_t t, float intens, float fmean, float fmaxp, float fmaxn,
                         const QLocale &locale = QLocale());
