/*
 * Builds and sizes the message tool's window. The constructor gives the window and the memo a
 * 13-pixel font (fixed pitch for the memo), docks memo, progress panel and labels, records the
 * owned components, and then FormCreate sets the window flags, the bar range 0..1000 and the panel
 * colours, applies serializer colours when available and centres the window. set_lines fills the
 * memo and fixes its size from the longest line and the line count. fit_contents derives the panel
 * and window size from whatever is visible, so it must follow every change of content or
 * visibility.
 */
#include "uf_mymessage.h"

#include "dock_layout.h"
#include "k_xmlser.h"
#include "owner_list.h"
#include "qu_ostrings.h"
#include "rounding.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <cstdlib>

namespace {

// Padding on each side; fit_contents adds it twice in each direction.
constexpr int border_width = 10;
// Also the unit that set_lines sizes the memo by.
constexpr int font_height = 13; // pixels

void set_background(QWidget *w, TColor color)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Window, to_qcolor(color));
    w->setPalette(p);
}

} // namespace

Tf_mymessage::Tf_mymessage(QWidget *parent) : QWidget(parent, Qt::Window)
{
    ui.setupUi(this);
    QFont font = this->font();
    font.setPixelSize(font_height);
    setFont(font);
    QFont memo_font = ui.Memo1->font();
    memo_font.setPixelSize(font_height);
    memo_font.setStyleHint(QFont::TypeWriter);
    memo_font.setFixedPitch(true);
    ui.Memo1->setFont(memo_font);
    QPalette memo = ui.Memo1->palette();
    // Set in every colour group so that the memo looks the same when the window is inactive or
    // disabled.
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        memo.setColor(group, QPalette::Base, Qt::white);
        memo.setColor(group, QPalette::Text, Qt::black);
    }
    ui.Memo1->setPalette(memo);
    ui.Memo1->document()->setDefaultTextOption(QTextOption(Qt::AlignHCenter));

    dock(ui.Memo1, alTop);
    dock(ui.p_timer, alTop);
    if (auto *layout = qobject_cast<DockLayout *>(this->layout()))
        layout->set_padding(QMargins(border_width, border_width, border_width, border_width));
    // The font that stands in for the layout's may have taller lines than the layout's rows.
    for (QLabel *l : {ui.l_proz, ui.l_time})
        l->resize(l->width(), std::max(l->height(), QFontMetrics(l->font()).height()));
    for (QWidget *w : {static_cast<QWidget *>(ui.l_proz), static_cast<QWidget *>(ui.l_time),
                       static_cast<QWidget *>(ui.p_bar)})
        dock(w, alTop);
    setAutoFillBackground(true);
    setColor(fcolor);
    // Throws std::invalid_argument when two components share a name, letter case ignored.
    record_owned_components(this);
    FormCreate();
}

void Tf_mymessage::FormCreate()
{
    // In Qt, changing the flags of a window hides it, so this runs before the window is first
    // shown.
    setWindowFlags(Qt::Window | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint |
                   Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint);
    ui.p_timer->hide();
    ui.p_bar->setRange(0, 1000);
    ui.l_time->clear();
    ui.l_proz->clear();
    ui.p_timer->setCaption(QString());
    ltxt.clear();
    ltitle.clear();

    ui.p_timer->setColor(clWhite);
    ui.p_timer->setColorHighLight(ui.p_timer->Color());
    ui.p_timer->setColorShadow(ui.p_timer->Color());
    set_background(ui.l_time, ui.p_timer->Color());
    set_background(ui.l_proz, ui.p_timer->Color());

    // Fixed colours in place of the desktop's; the layout colours stay when that fails.
    if (oxmlser) {
        // Any std::exception is swallowed, so a failing colour lookup never stops the window from
        // being built.
        try {
            oxmlser->colors_comp(this, QString(), false);
        } catch (const std::exception &) {
        }
    }
    fit_contents();
    // Without a primary screen the window keeps its position.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void Tf_mymessage::setColor(TColor value)
{
    fcolor = value;
    set_background(this, value);
}

void Tf_mymessage::set_lines(const QString &txt)
{
    // Carriage returns and "#" both end a line.
    QStringList pieces = ostring_tool()
                             .change_char(QLatin1Char('\r'), QLatin1Char('#'), txt)
                             .split(QLatin1Char('#'));
    // Measured before the empty first line is prepended, so that line never counts.
    qsizetype longest = 0;
    for (const QString &piece : pieces)
        longest = std::max(longest, piece.size());
    pieces.prepend(QString());
    ui.Memo1->setPlainText(pieces.join(QLatin1Char('\n')));
    // Example at 72 dpi (13 points): "ab#cd" gives the pieces "", "ab", "cd", so the memo is 13 ×
    // (2 + 10) = 156 wide and (3 + 2) × 13 = 65 high.
    ui.Memo1->setFixedSize(std::abs(font_point_size() * static_cast<int>(longest + 10)),
                           std::abs((static_cast<int>(pieces.size()) + 2) * font_pixel_height()));
    fit_contents();
}

QStringList Tf_mymessage::lines() const
{
    // Includes the empty first line that set_lines puts in.
    return ui.Memo1->toPlainText().split(QLatin1Char('\n'));
}

int Tf_mymessage::font_pixel_height() const
{
    return ui.Memo1->font().pixelSize();
}

int Tf_mymessage::font_point_size() const
{
    // The pixel height at the screen's resolution, as a whole number of points.
    const int dpi = logicalDpiY() > 0 ? logicalDpiY() : 96;
    // Pixels times 72 over dpi: 13 pixels at 72 dpi are 13 points.
    return mul_div(font_pixel_height(), 72, dpi);
}

void Tf_mymessage::fit_contents()
{
    // Hidden labels and bar add nothing to the panel's height.
    int panel_height = 2; // the panel's frame
    for (QWidget *w : {static_cast<QWidget *>(ui.l_proz), static_cast<QWidget *>(ui.l_time),
                       static_cast<QWidget *>(ui.p_bar)})
        if (!w->isHidden())
            panel_height += w->height();
    ui.p_timer->setFixedHeight(panel_height);
    // Example: a memo of 156 × 65 with the panel hidden gives a window of 176 × 85.
    const int height = ui.Memo1->height() + (ui.p_timer->isHidden() ? 0 : panel_height);
    setFixedSize(ui.Memo1->width() + 2 * border_width, height + 2 * border_width);
}
