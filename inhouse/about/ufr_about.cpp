/*
 * Runs the small about frame. The constructor styles and docks its parts and starts out showing
 * the logo. After that, init sets the fixed height, the version text and the logo image on each
 * resize, once the about object exists. Clicks switch between the logo and the clock. The clock's
 * text changes only when is_idle is called, and is_idle does nothing while the clock is hidden.
 */
#include "ufr_about.h"

#include "dock_layout.h"
#include "k_about.h"
#include "owner_list.h"
#include "qu_ostrings.h"

#include <QDateTime>
#include <QMouseEvent>

namespace {

constexpr int frame_height = 50;

QFont pixel_font(QFont font, int pixels)
{
    font.setPixelSize(pixels);
    return font;
}

} // namespace

Tfr_about::Tfr_about(QWidget *parent) : QWidget(parent)
{
    ui.setupUi(this);
    record_owned_components(this);
    ui.p_logo->setColor(clWhite);
    ui.p_logo->setPadding({0, 10, 0, 0});
    ui.l_logo->setFont(pixel_font(ui.l_logo->font(), 11));
    QPalette black = ui.l_logo->palette();
    black.setColor(QPalette::WindowText, Qt::black);
    ui.l_logo->setPalette(black);
    QPalette grey = ui.FP_version->palette();
    grey.setColor(QPalette::WindowText, Qt::gray);
    ui.FP_version->setPalette(grey);
    // The dock layout always places bottom items before client items, so p_logo gets whatever the
    // version line leaves, whatever order these calls run in.
    dock(ui.FP_version, alBottom, QMargins(5, 0, 5, 0));
    dock(ui.p_logo, alClient);
    ui.im_logo->OnMouseDown = [this](QObject *, Qt::MouseButton button, Qt::KeyboardModifiers, int,
                                     int) { im_logoMouseDown(button); };
    ui.l_logo->installEventFilter(this);
    show_logo_or_clock(true);
}

void Tfr_about::init()
{
    // setFixedHeight and the resize below can raise another resize event, which would call init
    // again; the flag stops that re-entry.
    if (in_init)
        return;
    in_init = true;
    setFixedHeight(frame_height);
    // An 8-pixel text needs more than the 6 pixels of the classic layout: the line takes the
    // text's height.
    ui.FP_version->setFont(pixel_font(ui.FP_version->font(), 8));
    // The height comes from the font's line height, and a bottom-docked widget keeps its own
    // height, so this line decides how much room the version line takes.
    ui.FP_version->resize(ui.FP_version->width(), QFontMetrics(ui.FP_version->font()).height());
    oabout->get_info();
    dock(ui.im_logo, alClient);
    dock(ui.l_logo, alClient);
    ui.im_logo->setBitmap(o_about::logo_bmp32());
    // The logo shrinks to fit what is left of the 50-pixel frame but is never enlarged beyond its
    // own size.
    ui.im_logo->setScaleMode(smOptimalScaled);
    ui.FP_version->setCaption(oabout->FileVersion);
    in_init = false;
}

void Tfr_about::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (oabout)
        init();
}

void Tfr_about::is_idle()
{
    if (ui.l_logo->isHidden())
        return;
    const ostring_tool strings;
    const QDateTime now = QDateTime::currentDateTime();
    // The date uses the locale's short form. The time is whole seconds since midnight, truncated:
    // at 13:05:42.900, sec_to_str receives 47142.
    ui.l_logo->setText(QLocale().toString(now.date(), QLocale::ShortFormat) + u'\n' +
                       strings.sec_to_str(now.time().msecsSinceStartOfDay() / 1000));
}

void Tfr_about::show_about()
{
    oabout->show();
}

void Tfr_about::im_logoMouseDown(Qt::MouseButton button)
{
    if (button == Qt::RightButton)
        show_logo_or_clock(false);
    else
        show_about();
}

void Tfr_about::l_logoClick()
{
    show_logo_or_clock(true);
}

void Tfr_about::show_logo_or_clock(bool logo)
{
    ui.im_logo->setVisible(logo);
    ui.l_logo->setVisible(!logo);
    ui.FP_version->setVisible(logo);
    // Runs after the switch so that a clock just made visible shows the current time at once;
    // while the logo shows, the call returns straight away.
    is_idle();
}

bool Tfr_about::eventFilter(QObject *watched, QEvent *event)
{
    // Acts on release, and only when the release point is still inside the label, so a press
    // dragged off the clock does nothing. The event is not consumed.
    if (watched == ui.l_logo && event->type() == QEvent::MouseButtonRelease &&
        ui.l_logo->rect().contains(static_cast<QMouseEvent *>(event)->position().toPoint()))
        l_logoClick();
    return QWidget::eventFilter(watched, event);
}
