#pragma once

#include "ui_uf_header.h"

#include <QString>
#include <QWidget>

struct o_channel;

// The header-table window: the 64 bytes of the current and the previous block header as
// numbers, a diagnostic view of the expert menu. Rows as the grid numbers them: row 0 the
// heading ("ByteNr", "Value", "Value-last", the table's header, which stays in view), row r
// byte r - 1. A plain window; nothing is stored.
class Tf_header : public QWidget
{
    Q_OBJECT

public:
    explicit Tf_header(QWidget *parent = nullptr);

    // The data source's header hook: while the window is visible, the values of the block's
    // header and of the previous one. A hidden window keeps what it last showed.
    void show_header(const o_channel &channel);

    // Text of a cell; row 0 is the heading.
    QString cell(int row, int col) const;

    Ui::Tf_header ui;

private:
    void FormCreate();
    // The window's size for the whole grid, within the screen's available area.
    void fit_to_grid();
};
