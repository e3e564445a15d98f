#pragma once

#include "quvar.h"
#include "ui_k_about.h"

#include <QDateTime>
#include <QDialog>
#include <QImage>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>

// Which program and version runs, and which brand presents it. `firma` (quvar.h) is the brand
// shown; the about box's brand rows set it, and expert mode (`is_koenner`) is switched by a
// click on its version line.
class o_about
{
public:
    // Filled by get_info from the running program's version strings and file date.
    QString FileDescription, FileVersion, filedate, filetime, ProductName, ProductVersion,
        CompanyName, InternalName, LegalCopyright, OriginalFilename;

    void get_info();
    // Major and minor version with their dots, then the file date as (year - 2000).month.day:
    // 2.0.1.7 of 5 March 2019 gives "2.0.19.3.5". `file` empty: the running program.
    static QString get_fileversion(const QString &file = QString());
    // `firma` as 0..3; a value beyond the brands is first reset to Quarn.
    static std::uint8_t logo_nr();
    // The current brand's logo (the about box is created for it, hidden, when it does not exist).
    static QImage logo_bmp32();
    // 1, 2, 3: _7K, Ostrel, Marvint; anything else Quarn.
    static firmen get_firma(int nr);
    // The about box, modally.
    void show();
};

// Created by create_tools, deleted by free_tools.
extern o_about *oabout;

// One string of a file's version strings; empty when there is none.
QString get_version_string(const QString &file, const QString &key);
// The file's modification time; invalid when the file is not found or dates from before 2000
// (such a date is no date: 1970 would read as a negative year).
QDateTime get_file_date(const QString &file);

// Opens the about box's links; default: the desktop's handler (o_api.shell). Empty restores it.
void set_link_opener(std::function<void(const QString &address)> opener);
// Runs after every switch of expert mode from the about box; the main window shows its
// expert parts by it.
extern std::function<void()> on_koenner_switched;

// The about box: product, version line, brand logo and name, contact lines.
class Tf_about : public QDialog
{
    Q_OBJECT

public:
    explicit Tf_about(QWidget *parent = nullptr);

    // The one about box, created on first use; deleted by free_about_form.
    static Tf_about *instance();
    static Tf_about *existing();
    static void free_about_form();

    // Shows brand row `index` (beyond the brands: brand 0) and makes it `firma`.
    void show_firma(int index);
    QImage logo(int index) const;

    Ui::Tf_about ui;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormShow2();
    void koennerclick();
    void im_logoMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift);
    void open_link(const QString &scheme, const QString &text);
    void size_to_contents();

    std::array<QImage, 4> logo_list;
};
