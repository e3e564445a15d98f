#pragma once

#include "k_about.h"
#include "k_valuewins_tfautoform.h"
#include "pages.h"
#include "ui_uf_preview.h"

#include <QImage>
#include <QRect>
#include <array>
#include <functional>

class QLabel;

// The print preview: one page with the picture to print, inside margins the user sets, with
// printing, saving as an image file, orientation, margins, printer set-up and zoom.
class Tf_Preview : public TFautoform
{
    Q_OBJECT

public:
    explicit Tf_Preview(QWidget *parent = nullptr);
    ~Tf_Preview() override;

    // Lays the picture out on the page; false when that failed.
    bool build_preview_page();
    void update_page_buttons();

    // Handlers.
    void BtnPrintClick();
    void btnsaveClick();
    void btnPrintsetupClick();
    void btnZoomInClick();
    void btnZoomOutClick();
    void btnrefreshClick();
    void BtnCloseClick();
    void btnFirstClick(QObject *sender);
    void rg_orieClick();
    void evp_bordervaluechanged();
    void b_continueClick();
    void Pages1PreviewPageChanged();
    void Pages1ZoomChanged(int Zoom, TZoomStatus ZoomStatus);

    Ui::Tf_Preview ui;
    TPages *Pages1 = nullptr;
    int ZoomIndex = 0;
    std::array<QLabel *, 3> status_panels{};
    // The error panel's text as FormCreate sets it.
    QString error_text;

signals:
    void closed();

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void FormCreate();
    void FormShow();
    void set_printer_orientation();
    // True from the end of FormCreate to the destruction: the handlers may build the page.
    bool form_ready = false;
};

// Zoom percentages of the zoom buttons.
inline constexpr std::array<int, 6> zoom_steps = {25, 50, 75, 100, 150, 200};

// State of the preview while it runs.
extern Tf_Preview *preview_window;
extern const QImage *print_source;
extern int preview_repeat;   // 0 done, 1 build and show again, 2 the last build failed
extern int preview_failures; // failed builds since the last successful one

// The about box of the main window's menu; the box it shows is freed with the tools.
extern o_about oabout_menu;

// Prints the picture through the preview; returns when the preview is finished.
void print_bitmap(const QImage &bitmap);
void preview_loop(const QImage &bitmap);
// Shows the preview modally at `place` and returns when it is closed.
void show_preview_modal(const QRect &place);

// What the preview waits for and asks, replaceable by tests. Empty: a local event loop until
// the window closes, and the system's printer dialog.
extern std::function<void(Tf_Preview &window)> preview_modal_wait;
extern std::function<bool(QWidget *parent)> preview_printer_setup;
