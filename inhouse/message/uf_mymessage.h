#pragma once

#include "tcolor.h"
#include "ui_uf_mymessage.h"

#include <QStringList>
#include <QWidget>

// The small stay-on-top window of the message tool: message lines, and below them a panel with
// percentage, elapsed time and progress bar. It sizes itself to its contents.
class Tf_mymessage : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(TColor Color READ Color WRITE setColor)

public:
    explicit Tf_mymessage(QWidget *parent = nullptr);

    TColor Color() const { return fcolor; }
    void setColor(TColor value);

    // Replaces the lines: an empty one, then txt cut at each carriage return or "#" (a text
    // ending in one gives an empty last line); sizes the lines to them.
    void set_lines(const QString &txt);
    QStringList lines() const;

    // The lines' font: height in pixels and size in points.
    int font_pixel_height() const;
    int font_point_size() const;

    // Fits the progress panel and the window to what is visible.
    void fit_contents();

    Ui::f_mymessage ui;
    QString ltxt;   // text of the last show, as passed
    QString ltitle; // title of the last show or show_test

private:
    void FormCreate();

    TColor fcolor = clBtnFace;
};
