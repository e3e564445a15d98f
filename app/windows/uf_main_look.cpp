// How the main window reads and where it stands: text colours its backgrounds need, entries as
// wide as their captions, its place on the screen, and the refresh on every show.
#include "uf_main.h"

#include <QLabel>
#include <QPalette>
#include <QScreen>
#include <QStyle>
#include <cmath>

namespace {

const QColor disabled_text(64, 64, 64); // dark grey: reads on silver, still looks out of use

} // namespace

void Tf_main::set_text_colors()
{
    // White on the dark grey of the diagram selection.
    for (Tmcb *dia : {ui.cb_dia1, ui.cb_dia2, ui.cb_dia3, ui.cb_dia4}) {
        QPalette p = dia->palette();
        p.setColor(QPalette::WindowText, Qt::white);
        dia->setPalette(p);
    }
    // The device column only shows what the board reports: its controls stay disabled, but
    // readable.
    QPalette p = ui.sb_info->palette();
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, disabled_text);
    ui.sb_info->setPalette(p);
}

void Tf_main::widen_to_caption(Tev *entry)
{
    // The caption takes proz percent of what the entry's width adds.
    const QLabel *caption = entry->caption_label();
    const int missing = caption->fontMetrics().horizontalAdvance(caption->text()) +
                        2 * caption->margin() + 2 - caption->width();
    if (missing > 0 && entry->proz() > 0)
        entry->resize(entry->width() + int(std::ceil(missing * 100.0 / entry->proz())),
                      entry->height());
}

void Tf_main::centre_on_screen()
{
    // A window's position is its frame's.
    move(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, frameGeometry().size(),
                             screen()->availableGeometry())
             .topLeft());
}

void Tf_main::showEvent(QShowEvent *event)
{
    TFautoform::showEvent(event); // FormShow
    show_it();
}
