/*
 * Drives the message tool's window and the program-wide dialog service. init creates the window
 * and the stopwatch only once; show rebuilds the lines only when the text differs from the last
 * show, pbar and pbar2 update the progress panel, and hide and close only hide the window. The
 * dialog service lives in a function-local static beside a flag: after end_dialogs every request
 * goes to a closed service until set_dialogs installs one again. ShowMessage, MessageDlg and
 * ask_yes_no all pass through dialogs() with the program's title as caption.
 */
#include "qu_omess.h"

#include "qu_otimer.h"
#include "rounding.h"
#include "uf_mymessage.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLocale>
#include <QRegularExpression>
#include <QTime>
#include <algorithm>
#include <cmath>

omessage_tool *omessage = nullptr;

namespace {

// Function-local so the service exists apart from any tool object; dialogs() fills it on first
// use.
std::unique_ptr<message_service> &service()
{
    static std::unique_ptr<message_service> s;
    return s;
}

// Cleared only by set_dialogs.
bool ended = false; // end_dialogs was called

// Top first. A box that refuses to close (it has no button that closing stands for) is hidden,
// which ends its modal loop all the same.
void close_modal_widgets()
{
    // Each pass asks again, so once the top box is closed or hidden the one below it becomes the
    // active modal widget, until none is left.
    while (QWidget *modal = QApplication::activeModalWidget())
        if (!modal->close())
            modal->hide();
}

// The locale's long time format without the time zone: the elapsed time is a duration.
QString elapsed_text(std::int64_t ms)
{
    const QLocale locale;
    QString format = locale.timeFormat(QLocale::LongFormat);
    // Removes zone tokens and the space before them, e.g. "HH:mm:ss t" becomes "HH:mm:ss";
    // trimmed() removes what a leading zone leaves.
    format.remove(QRegularExpression(QStringLiteral("\\s*\\bt+\\b")));
    // The remainder of a day keeps the value in int range: 90,061,000 ms (25 h 1 min 1 s) shows as
    // 1:01:01.
    return locale.toString(QTime(0, 0).addMSecs(static_cast<int>(ms % 86400000)), format.trimmed());
}

QString program_title()
{
    const QString title = QGuiApplication::applicationDisplayName();
    return title.isEmpty() ? QCoreApplication::applicationName() : title;
}

} // namespace

omessage_tool::omessage_tool() = default;

omessage_tool::~omessage_tool()
{
    delete fmymessage.data();
    if (omessage == this)
        omessage = nullptr;
}

void omessage_tool::init(const QString &, const QString &)
{
    // show calls init every time, so the timer's init(10) runs on every show, not only the first.
    if (!fmymessage)
        fmymessage = new Tf_mymessage;
    if (!ot)
        ot = std::make_unique<o_timer>();
    ot->init(10);
}

void omessage_tool::show(const QString &title, const QString &txt)
{
    init(title, txt);
    // The same text as last time only refits the window; ltxt is updated afterwards so that the
    // comparison sees the previous text.
    build_lines(title, txt, txt != fmymessage->ltxt);
    fmymessage->ltxt = txt;
}

void omessage_tool::show_test(const QString &title, const QString &txt)
{
    if (!fmymessage)
        return;
    build_lines(title, txt, true);
}

void omessage_tool::build_lines(const QString &title, const QString &txt, bool rebuild)
{
    Tf_mymessage *w = fmymessage;
    // A new message starts without the progress panel; pbar shows it again.
    w->ui.p_timer->hide();
    // The title "fix" pins the window to the top left corner.
    if (title == QLatin1String("fix"))
        w->move(0, 0);
    w->show();
    w->setWindowTitle(title);
    if (rebuild)
        w->set_lines(txt);
    else
        w->fit_contents();
    w->raise();
    w->repaint();
    w->ltitle = title;
}

void omessage_tool::pbar(double pos, double gesamt)
{
    Tf_mymessage *w = fmymessage;
    if (!w)
        return;
    const std::int64_t elapsed = ot ? ot->laufz() : 0;
    w->ui.p_timer->show();
    // A total of zero hides bar and percentage and leaves only the time.
    if (gesamt != 0) {
        w->ui.p_bar->show();
        w->ui.l_proz->show();
        // Example: pos 25 of gesamt 200 on the bar range 0..1000 gives 125, so the bar stands at
        // 125 and the percentage 12.5 rounds half to even to "12 % ".
        const double share = (w->ui.p_bar->maximum() - w->ui.p_bar->minimum()) * pos / gesamt;
        if (std::isfinite(share)) {
            const int position = static_cast<int>(round_half_even(std::clamp(share, 0.0, 1000.0)));
            w->ui.p_bar->setValue(position);
            w->ui.l_proz->setText(QString::number(round_half_even(position / 10.0)) +
                                  QStringLiteral(" % "));
        }
    } else {
        w->ui.p_bar->hide();
        w->ui.l_proz->hide();
    }
    w->ui.l_time->show();
    w->ui.l_time->setText(elapsed_text(elapsed));
    w->fit_contents();
    w->repaint();
}

void omessage_tool::pbar2(double pos, double gesamt)
{
    pbar(pos, gesamt);
    // pbar has just shown the time label, so it is hidden again and the window refitted.
    if (Tf_mymessage *w = fmymessage) {
        w->ui.l_time->hide();
        w->fit_contents();
    }
}

void omessage_tool::reset_timer()
{
    // Creates the timer (and the window) when nothing has been shown yet.
    if (!ot)
        init(QString(), QString());
    ot->over();
    ot->init(10);
}

void omessage_tool::hide()
{
    if (fmymessage)
        fmymessage->hide();
}

void omessage_tool::close()
{
    if (fmymessage)
        fmymessage->close();
}

void omessage_tool::free()
{
    close();
    // The destructor clears `omessage` when it points here.
    delete this;
}

Tf_mymessage *omessage_tool::window() const
{
    return fmymessage;
}

bool omessage_tool::visible() const
{
    return fmymessage && fmymessage->isVisible();
}

message_service &omessage_tool::dialogs()
{
    static closed_message_service closed;
    if (ended)
        return closed;
    // After set_dialogs(nullptr) the next call makes a widget service again.
    if (!service())
        service() = std::make_unique<widget_message_service>();
    return *service();
}

void omessage_tool::set_dialogs(std::unique_ptr<message_service> s)
{
    service() = std::move(s);
    ended = false;
}

void omessage_tool::end_dialogs()
{
    // Set before closing, so code that runs while the boxes close already gets the closed service.
    ended = true;
    close_modal_widgets();
}

bool omessage_tool::dialogs_ended()
{
    return ended;
}

void omessage_tool::ShowMessage(const QString &text)
{
    dialogs().message_box(program_title(), text, mtCustom, mbOK);
}

TModalResult omessage_tool::MessageDlg(const QString &text, TMsgDlgType type, unsigned buttons)
{
    return dialogs().message_box(program_title(), text, type, buttons);
}

bool omessage_tool::ask_yes_no(const QString &text)
{
    return MessageDlg(text, mtConfirmation, mbYes | mbNo) == mrYes;
}
