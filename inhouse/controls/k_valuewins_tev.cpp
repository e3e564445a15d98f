/*
 * A numeric entry made of a caption label, a line edit and an optional arrow pair, placed side by
 * side by relayout. The value is quantised to 1e-10 and kept within fmin and fmax. refresh_it
 * writes the value into the edit and reads the shown text back, so the value and the text agree.
 * Typed text stays pending, in italics, until Enter, focus loss, a click elsewhere or a hide
 * commits it, or a key or arrow step uses it as its base. valuechanged fires from setvalue, from
 * commit and when an arrow press ends, but not on each arrow step.
 */
#include "k_valuewins_tev.h"

#include "numformat.h"
#include "numparse.h"
#include "owner_list.h"
#include "qu_oreg.h"
#include "rounding.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QStyleOption>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// Also the tolerance under which setvalue treats a new value as no change.
constexpr double epsilon = 1e-10; // the value's quantum
constexpr TColor refused_color = clRed;

// n * 1e-10 for the nearest integer n, computed in extended precision so that no integer
// conversion can overflow; a number too large for the quantum stays as it is.
double quantised(double x)
{
    // x = 0.1234567890123 gives 1234567890.123 quanta, rounded to 1234567890, so the result is
    // 0.123456789. If the division overflows, q is infinite and x is returned unchanged.
    const long double q = std::nearbyintl(static_cast<long double>(x) / epsilon) * epsilon;
    return std::isfinite(q) ? static_cast<double>(q) : x;
}

constexpr int display_precision = 15; // significant digits of a fixed display

// Fixed with the given decimals at the display's precision, or exponent form with
// 1 - anzstellen significant digits and at least two exponent digits; only the decimal
// separator is the user's, so the number parser reads every shown text back.
QString display_text(double value, int anzstellen)
{
    if (anzstellen >= 0)
        return format_fixed(value, anzstellen, display_precision);
    // anzstellen = -3 asks for three decimals in exponent form, so 1234.0 shows as 1.234E+03.
    return with_locale_separator(QString::number(value, 'E', -anzstellen));
}

// The distance between neighbouring texts of display_text near x.
double display_unit(double x, int anzstellen)
{
    // x = 0.05 gives log10 of -1.30, so the exponent is -2; zero is treated as exponent 0.
    const int exponent = x == 0 ? 0 : static_cast<int>(std::floor(std::log10(std::fabs(x))));
    if (anzstellen < 0)
        return std::pow(10.0, exponent + anzstellen);
    // The fixed form is limited both by its decimals and by its 15 significant digits. With 2
    // decimals, 1234 gives a unit of 0.01, but 1e15 gives max(-2, 1), which is a unit of 10.
    return std::pow(10.0, std::max(-anzstellen, exponent - (display_precision - 1)));
}

bool is_activation(const QFocusEvent *event)
{
    // Focus that returns with the window's activation or with a closed popup does not count as the
    // user entering or leaving the field.
    return event->reason() == Qt::ActiveWindowFocusReason ||
           event->reason() == Qt::PopupFocusReason;
}

// The horizontal arrow pair: a press on the left or right half steps at once and, while held,
// again and again; the release is reported once.
class ArrowPair : public QWidget
{
public:
    ArrowPair(QWidget *parent, std::function<void(int direction)> on_step,
              std::function<void()> on_release)
        : QWidget(parent), on_step(std::move(on_step)), on_release(std::move(on_release))
    {
        setFocusPolicy(Qt::NoFocus);
        repeat.setInterval(100);
        // A held press steps once on the press, again after the 400 ms delay plus the first 100 ms
        // repeat, and then every 100 ms.
        QObject::connect(&delay, &QTimer::timeout, [this] { repeat.start(); });
        QObject::connect(&repeat, &QTimer::timeout, [this] { this->on_step(held); });
        delay.setSingleShot(true);
        delay.setInterval(400);
    }

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        if (event->button() != Qt::LeftButton)
            return;
        // On a pair 40 wide, a press at x = 19 steps -1 and a press at x = 20 steps +1.
        held = event->position().x() < width() / 2.0 ? -1 : 1;
        update();
        on_step(held);
        delay.start();
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // held is 0 after a hide has stopped the press, so such a release reports nothing.
        if (event->button() != Qt::LeftButton || held == 0)
            return;
        stop();
        on_release();
    }
    // Stops the repeat without on_release, so a pair hidden in mid-press fires no valuechanged.
    void hideEvent(QHideEvent *) override { stop(); }
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        QStyleOption option;
        option.initFrom(this);
        const int half = width() / 2;
        const QRect halves[] = {QRect(0, 0, half, height()),
                                QRect(half, 0, width() - half, height())};
        const QStyle::PrimitiveElement arrows[] = {QStyle::PE_IndicatorArrowLeft,
                                                   QStyle::PE_IndicatorArrowRight};
        for (int i = 0; i < 2; ++i) {
            option.rect = halves[i];
            option.state = isEnabled() ? QStyle::State_Enabled : QStyle::State_None;
            // Only the half being held is drawn pressed in.
            if (held == (i == 0 ? -1 : 1))
                option.state |= QStyle::State_Sunken;
            style()->drawPrimitive(QStyle::PE_PanelButtonTool, &option, &painter, this);
            style()->drawPrimitive(arrows[i], &option, &painter, this);
        }
    }

private:
    void stop()
    {
        held = 0;
        delay.stop();
        repeat.stop();
        update();
    }

    std::function<void(int)> on_step;
    std::function<void()> on_release;
    QTimer delay;
    QTimer repeat;
    int held = 0;
};

} // namespace

Tev::Tev(QWidget *parent)
    : QWidget(parent), ftext(new QLabel(this)),
      fupdown(new ArrowPair(
          this, [this](int direction) { arrow_step(direction); }, [this] { arrow_released(); })),
      fedit(new QLineEdit(this)), Font_color(clWindowText), fedit_color(clWindowText)
{
    for (QObject *part : {static_cast<QObject *>(ftext), static_cast<QObject *>(fupdown),
                          static_cast<QObject *>(fedit)})
        mark_inner_part(part);
    ftext->setText(QStringLiteral("ev"));
    ftext->setWordWrap(true);
    ftext->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The filter sees the edit's keys and focus changes before the edit does, and never consumes
    // them.
    fedit->installEventFilter(this);
    connect(fedit, &QLineEdit::textEdited, this, [this](const QString &t) { text_edited(t); });
    // Focus given to the entry goes to its edit, which is where the FocusIn and FocusOut handling
    // lives.
    setFocusProxy(fedit);
    setcolorvalue(fcolorvalue);
    set_edit_color(fedit_color);
    resize(150, height());
    refresh_it();
}

QString Tev::text() const
{
    return ftext->text();
}

void Tev::settext(const QString &value)
{
    ftext->setText(value);
}

void Tev::setcolorvalue(TColor value)
{
    fcolorvalue = value;
    QPalette p = fedit->palette();
    p.setColor(QPalette::Base, to_qcolor(value));
    fedit->setPalette(p);
    refresh_it();
}

void Tev::setcolor_efont(TColor value)
{
    set_edit_color(value);
    refresh_it();
}

void Tev::setproz(int value)
{
    // Shares of 95 and above are ignored, and the earlier caption share is kept.
    if (value < 95)
        fproz = value;
    refresh_it();
}

void Tev::setborder(int value)
{
    fborder = value;
    refresh_it();
}

void Tev::setanzstellen(int value)
{
    fanzstellen = std::clamp(value, min_anzstellen, max_anzstellen);
    refresh_it();
}

void Tev::setvalmin(double value)
{
    // Non-finite limits are ignored. A value outside the new limit is moved to it without a
    // refresh or an event.
    if (!std::isfinite(value))
        return;
    fmin = value;
    if (fvalue < fmin)
        fvalue = fmin;
}

void Tev::setvalmax(double value)
{
    if (!std::isfinite(value))
        return;
    fmax = value;
    if (fvalue > fmax)
        fvalue = fmax;
}

void Tev::setincrement(double value)
{
    // A zero increment is derived from the value. 1234 truncates its log10 to 3, giving 10; 5
    // gives 0.01; 0.05 truncates -1.30 to -1, giving 0.001. A value of zero leaves the increment
    // as it was.
    if (value != 0) {
        fincrement = value;
        return;
    }
    if (fvalue == 0)
        return;
    if (const auto exponent = trunc_to_int(std::log10(std::fabs(fvalue))))
        fincrement = std::pow(10.0, *exponent - 2);
}

void Tev::setvalue(double x)
{
    if (!std::isfinite(x))
        return;
    const double q = quantised(x);
    // A change within one quantum does nothing: there is no refresh and no event.
    if (std::fabs(q - fvalue) <= epsilon)
        return;
    fvalue = q;
    clamp();
    refresh_it();
    // Arrow steps set updown_on, so the event waits for the release.
    if (!updown_on)
        fire(valuechanged, this);
}

int Tev::rvalue() const
{
    // Values outside the int range saturate; all others are rounded to the nearest integer.
    if (fvalue >= INT_MAX)
        return INT_MAX;
    if (fvalue <= INT_MIN)
        return INT_MIN;
    return round_to_int(fvalue).value_or(0);
}

void Tev::setstepable(bool value)
{
    fstepable = value;
    refresh_it();
}

void Tev::setcolor(TColor value)
{
    fcolor = value;
    QPalette p = palette();
    p.setColor(QPalette::Window, to_qcolor(value));
    setPalette(p);
    // Without autofill, the Window colour set in the palette would not be painted.
    setAutoFillBackground(true);
}

void Tev::regwrite(bool raus, const QString &section)
{
    TQmeminifile &reg = oreg.reg();
    if (raus) {
        if (freg_write == m_anaus::an)
            reg.WriteFloat(section, objectName(), fvalue);
    } else if (freg_read == m_anaus::an) {
        setvalue(reg.ReadFloat(section, objectName(), fvalue));
    }
    refresh();
}

void Tev::refresh()
{
    refresh_it();
    update();
}

void Tev::refresh_it(QObject *)
{
    // Typed text gives way only to another value.
    if (ftyping && fvalue == fshown_value) {
        relayout();
        return;
    }
    const TColor kept = fedit_color;
    const QString shown = shown_text();
    // What is shown is what callers read, when the text changes and always at a limit; the
    // limits still hold.
    if (shown != fedit->text() || shown != display_text(fvalue, fanzstellen)) {
        fedit->setText(shown);
        if (const auto read_back = parse_number(shown))
            fvalue = within_limits(*read_back);
    }
    fshown_value = fvalue;
    ftyping = false;
    ftyped.reset();
    set_edit_italic(false);
    relayout();
    // Keeps the edit colour chosen before the refresh, such as the red a clamp has just set.
    set_edit_color(kept);
}

QString Tev::shown_text() const
{
    // Rounded to the nearest text unless that lies beyond a limit: then the neighbouring text
    // inside, so that committing what is shown leaves the value as it is.
    const QString nearest = display_text(fvalue, fanzstellen);
    const std::optional<double> n = parse_number(nearest);
    if (!n || within_limits(*n) == *n)
        return nearest;
    const double unit = display_unit(fvalue, fanzstellen);
    // With 2 decimals, fmax = 1.006 and a value of 1.006, the nearest text 1.01 lies above fmax,
    // so 1.00 is shown instead, and refresh_it then makes the value 1.00.
    const QString inside = display_text(*n > fmax ? *n - unit : *n + unit, fanzstellen);
    const std::optional<double> m = parse_number(inside);
    return m && within_limits(*m) == *m ? inside : nearest;
}

void Tev::commit_pending(bool quiet)
{
    if (!ftyping)
        return;
    // The quiet path takes the typed value and clamps it like commit does, but fires no event.
    if (quiet) {
        if (const auto typed = take_typed())
            fvalue = *typed;
        clamp();
        refresh_it();
        return;
    }
    commit(false);
}

bool Tev::edit_italic() const
{
    return fedit->font().italic();
}

bool Tev::eventFilter(QObject *watched, QEvent *event)
{
    // Events of the watched window handle go to window_event, which never consumes them.
    if (watched == fwatched)
        return window_event(event);
    if (watched != fedit)
        return QWidget::eventFilter(watched, event);
    if (event->type() == QEvent::KeyPress) {
        switch (static_cast<QKeyEvent *>(event)->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Enter fires valuechanged even when the value stays the same.
            commit(true);
            break;
        case Qt::Key_Up:
            // Keys step from the typed text when it parses, otherwise from the value.
            step(fincrement);
            break;
        case Qt::Key_Down:
            step(-fincrement);
            break;
        case Qt::Key_PageUp:
            step(10 * fincrement);
            break;
        case Qt::Key_PageDown:
            step(-10 * fincrement);
            break;
        default:
            break;
        }
    } else if (event->type() == QEvent::FocusIn) {
        // Coming back from another window is no entering of the field.
        if (!is_activation(static_cast<QFocusEvent *>(event))) {
            // A set onenter handler replaces the refresh; otherwise entering the field discards
            // nothing.
            if (onenter)
                onenter(this);
            else
                refresh_it();
        }
    } else if (event->type() == QEvent::FocusOut) {
        if (!is_activation(static_cast<QFocusEvent *>(event))) {
            commit(false); // refreshes the display too
            fire(onexit, this);
        }
    }
    return false; // the edit handles its keys as usual
}

bool Tev::window_event(QEvent *event)
{
    // A click elsewhere in the window means the typing is done; the clicked control must read
    // the new value, also when it takes no focus.
    if (event->type() == QEvent::MouseButtonPress && ftyping) {
        const QPoint at = static_cast<QMouseEvent *>(event)->position().toPoint();
        const QWidget *hit = window()->childAt(at);
        if (hit != this && !isAncestorOf(hit))
            commit(false);
    }
    return false;
}

void Tev::watch_window()
{
    // The handle can be null before the window is shown, so this runs again on show and on a
    // parent change; it never installs the filter twice.
    QWindow *const handle = window()->windowHandle();
    if (handle == fwatched)
        return;
    if (fwatched)
        fwatched->removeEventFilter(this);
    fwatched = handle;
    if (handle)
        handle->installEventFilter(this);
}

void Tev::showEvent(QShowEvent *)
{
    watch_window();
}

void Tev::hideEvent(QHideEvent *event)
{
    // Hidden or closed, not minimised.
    if (!event->spontaneous())
        commit_pending();
}

void Tev::resizeEvent(QResizeEvent *)
{
    relayout();
}

void Tev::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::EnabledChange)
        refresh_it();
    else if (event->type() == QEvent::FontChange)
        relayout();
    else if (event->type() == QEvent::ParentChange)
        watch_window();
    QWidget::changeEvent(event);
}

void Tev::relayout()
{
    QFont f = font();
    f.setItalic(fedit->font().italic());
    fedit->setFont(f);
    fedit->setEnabled(isEnabled());
    const bool arrows = fstepable && isEnabled();
    fupdown->setVisible(arrows);
    fupdown->setEnabled(arrows);

    const int edit_height = fedit->sizeHint().height();
    if (height() < edit_height + 2 * fborder)
        resize(width(), edit_height + 2 * fborder); // lays out again at the new height
    // Height 30, edit height 22 and border 4 give a top of 8 / 2 + 2 = 6.
    const int top = (height() - edit_height) / 2 + fborder / 2;
    const int arrow_width = arrows ? 2 * edit_height : 0;
    fupdown->setGeometry(width() - fborder - arrow_width, top, arrow_width, edit_height);
    const int w = width() - 2 * fborder - arrow_width;
    // Width 150, border 4 and arrows 44 wide leave w = 98; a proz of 40 gives a caption 39 wide.
    // With an empty caption, the edit takes the whole of w.
    const int caption_width = ftext->text().isEmpty() ? 0 : w * fproz / 100;
    ftext->setGeometry(fborder, 0, caption_width, height());
    fedit->setGeometry(fborder + caption_width, top, w - caption_width, edit_height);
}

bool Tev::clamp()
{
    const double before = fvalue;
    fvalue = within_limits(fvalue);
    const bool changed = fvalue != before;
    // Red marks a value that was moved to a limit; otherwise the normal text colour is restored.
    set_edit_color(changed ? refused_color : Font_color);
    return changed;
}

double Tev::within_limits(double x) const
{
    if (x > fmax)
        x = fmax;
    // When fmin exceeds fmax, fmin wins because it is applied last.
    if (x < fmin)
        x = fmin;
    return x;
}

void Tev::set_edit_color(TColor value)
{
    fedit_color = value;
    QPalette p = fedit->palette();
    p.setColor(QPalette::Text, to_qcolor(value));
    fedit->setPalette(p);
}

void Tev::set_edit_italic(bool on)
{
    QFont f = fedit->font();
    f.setItalic(on);
    fedit->setFont(f);
}

void Tev::text_edited(const QString &text)
{
    ftyping = true;
    // Unparsable text is kept on screen in red, and ftyped stays empty, so a commit keeps the old
    // value.
    ftyped = parse_number(text);
    set_edit_italic(true);
    set_edit_color(ftyped ? Font_color : refused_color);
}

std::optional<double> Tev::take_typed()
{
    // Typed text is used only once: taking it also ends the pending state.
    const std::optional<double> typed = ftyping ? ftyped : std::nullopt;
    ftyping = false;
    ftyped.reset();
    return typed;
}

void Tev::commit(bool fire_always)
{
    const double before = fvalue;
    if (const auto typed = take_typed())
        fvalue = *typed;
    clamp(); // a refused text leaves the old value, shown again in the normal colour
    refresh_it();
    // Focus loss and clicks elsewhere fire only on a real change; Enter always fires.
    if (fire_always || fvalue != before)
        fire(valuechanged, this);
}

void Tev::step(double delta)
{
    const double base = take_typed().value_or(fvalue);
    // setvalue fires valuechanged here, since updown_on is off.
    setvalue(base + delta);
    refresh_it(); // also when the step changed nothing, the typed text gives way
}

void Tev::arrow_step(int direction)
{
    const double base = take_typed().value_or(fvalue);
    // The target passes through float before setvalue quantises it.
    tmpvalue = static_cast<float>(base + direction * fincrement);
    updown_on = true;
    // updown_on holds back the event for each arrow step, so holding an arrow fires once, on
    // release.
    setvalue(tmpvalue);
    updown_on = false;
    refresh_it();
}

void Tev::arrow_released()
{
    fire(valuechanged, this);
}
