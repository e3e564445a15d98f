/*
 * Shows the block header as a three-column table: byte number, value in the current header, and
 * value in the previous one. FormCreate builds one row per header byte with an item in every cell,
 * so show_header and cell can set and read text without making items. It then sizes the window to
 * the whole grid. show_header is called by the data source's hook for each block.
 */
#include "uf_header.h"

#include "dock_layout.h"
#include "o_channel.h"
#include "owner_list.h"
#include "pixel_fonts.h"

#include <QHeaderView>
#include <QScreen>
#include <QScrollBar>

namespace {

// One row per header byte; the columns are number, current value and previous value.
constexpr int byte_rows = blockheader_size;
constexpr int value_col = 1;
constexpr int last_col = 2;

} // namespace

Tf_header::Tf_header(QWidget *parent) : QWidget(parent, Qt::Window)
{
    ui.setupUi(this);
    fonts_in_pixels(this);
    record_owned_components(this);
    FormCreate();
}

void Tf_header::FormCreate()
{
    QTableWidget *g = ui.sg_header;
    g->setColumnCount(3);
    g->setRowCount(byte_rows);
    g->setHorizontalHeaderLabels(
        {QStringLiteral("ByteNr"), QStringLiteral("Value"), QStringLiteral("Value-last")});
    QFont heading = g->font();
    heading.setBold(true);
    g->horizontalHeader()->setFont(heading);
    g->verticalHeader()->hide();
    g->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    for (int r = 0; r < byte_rows; ++r)
        for (int c = 0; c < 3; ++c)
            g->setItem(r, c, new QTableWidgetItem(c == 0 ? QString::number(r) : QString()));
    g->resizeColumnsToContents();
    dock(g, alLeft);
    fit_to_grid();
}

void Tf_header::fit_to_grid()
{
    QTableWidget *g = ui.sg_header;
    // Frame plus heading plus every row. If that is taller than the screen, the vertical scrollbar
    // will appear, so its width is added before both sides are bounded by the available area.
    const int frame = 2 * g->frameWidth();
    QSize full(frame + g->horizontalHeader()->length(),
               frame + g->horizontalHeader()->sizeHint().height() + g->verticalHeader()->length());
    const QRect available = screen()->availableGeometry();
    if (full.height() > available.height())
        full.rwidth() += g->verticalScrollBar()->sizeHint().width(); // it will show
    full = full.boundedTo(available.size());
    g->resize(full);
    resize(full);
}

void Tf_header::show_header(const o_channel &channel)
{
    if (!isVisible())
        return;
    QTableWidget *g = ui.sg_header;
    for (int r = 0; r < byte_rows; ++r) {
        // Row r shows byte r of both headers; the number column keeps the text set in FormCreate.
        g->item(r, value_col)->setText(QString::number(channel.header[r]));
        g->item(r, last_col)->setText(QString::number(channel.lastheader[r]));
    }
}

QString Tf_header::cell(int row, int col) const
{
    const QTableWidget *g = ui.sg_header;
    // Row 0 is the horizontal header, so grid row r is table row r - 1: cell(3, 1) reads byte 2's
    // current value.
    const QTableWidgetItem *item = row == 0 ? g->horizontalHeaderItem(col) : g->item(row - 1, col);
    return item ? item->text() : QString();
}
