#pragma once

#include "anchors.h"
#include "control_events.h"
#include "dock_layout.h"
#include "persistent_control.h"
#include "tcolor.h"

#include <QPointer>
#include <QWidget>
#include <optional>

class QLabel;
class QLineEdit;
class QWindow;

// The number entry of every window: a caption, an edit field and a horizontal arrow pair,
// holding one value that stays within [valmin, valmax] (valmin wins when they cross), stepped
// by increment and shown with anzstellen decimals (negative: exponent form with 1 - anzstellen
// significant digits), in the user's decimal separator.
//
// The value that callers read changes only when an entry is committed: by the setter, Enter,
// leaving the field, the arrow pair or the Up/Down/Page keys. While the user types, the typed
// number is held apart; the edit shows it in italics, in red while it is no number. Every
// commit ends clamped, and the shown text is read back, so the value is the number displayed.
// valuechanged fires on a changed value (not during an arrow hold: once when it is released),
// on Enter always, and when leaving the field changed the value.
//
// A typed entry is also committed by a mouse press anywhere else in the same window (before the
// press reaches its control), and when the Tev is hidden or its window closed; a refresh that
// leaves the value as it is keeps the typed text. Window activation neither refreshes nor
// commits. An entry that is no number is dropped by any commit.
//
// In a layout, set the limits before the value: the setter clamps at once.
class Tev : public QWidget, public TPersistentControl
{
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE settext)
    Q_PROPERTY(TColor colorvalue READ colorvalue WRITE setcolorvalue)
    Q_PROPERTY(TColor color_efont READ color_efont WRITE setcolor_efont)
    Q_PROPERTY(int proz READ proz WRITE setproz)
    Q_PROPERTY(int border READ border WRITE setborder)
    Q_PROPERTY(int anzstellen READ anzstellen WRITE setanzstellen)
    Q_PROPERTY(double valmin READ valmin WRITE setvalmin)
    Q_PROPERTY(double valmax READ valmax WRITE setvalmax)
    Q_PROPERTY(double increment READ increment WRITE setincrement)
    Q_PROPERTY(double value READ value WRITE setvalue)
    Q_PROPERTY(int rvalue READ rvalue)
    Q_PROPERTY(bool stepable READ stepable WRITE setstepable)
    Q_PROPERTY(TColor color READ color WRITE setcolor)
    Q_PROPERTY(TAlign align READ align WRITE setalign)
    Q_PROPERTY(int anchors READ anchors WRITE setanchors)
    Q_PROPERTY(m_anaus reg_read READ reg_read WRITE set_reg_read)
    Q_PROPERTY(m_anaus reg_write READ reg_write WRITE set_reg_write)

public:
    explicit Tev(QWidget *parent = nullptr);

    QString text() const;
    void settext(const QString &value);
    TColor colorvalue() const { return fcolorvalue; }
    void setcolorvalue(TColor value);
    TColor color_efont() const { return fedit_color; }
    void setcolor_efont(TColor value);
    int proz() const { return fproz; }
    void setproz(int value); // ignored from 95 on
    int border() const { return fborder; }
    void setborder(int value);
    // Kept within what a double can show: exponent form with at most the 17 significant digits
    // it holds, fixed form with at most the 18 decimals the display writes.
    static constexpr int min_anzstellen = -16;
    static constexpr int max_anzstellen = 18;
    int anzstellen() const { return fanzstellen; }
    void setanzstellen(int value);
    // A non-finite limit does nothing.
    double valmin() const { return fmin; }
    void setvalmin(double value);
    double valmax() const { return fmax; }
    void setvalmax(double value);
    double increment() const { return fincrement; }
    // 0 asks for a step of 10^(trunc(log10|value|) - 2), computed once now; kept when value is 0.
    void setincrement(double value);
    double value() const { return fvalue; }
    // Quantised to 1e-10; a change of at most 1e-10, or a non-finite number, does nothing.
    void setvalue(double x);
    int rvalue() const; // nearest integer, halves to even, saturated at the int range
    bool stepable() const { return fstepable; }
    void setstepable(bool value);
    TColor color() const { return fcolor; }
    void setcolor(TColor value);
    TAlign align() const { return align_of(this); }
    void setalign(TAlign value) { dock(this, value); }
    TAnchors anchors() const { return anchors_of(this); }
    void setanchors(TAnchors value) { set_anchors(this, value); }

    // Key = the control's name; read with the current value as default, through the setter.
    void regwrite(bool raus, const QString &section) override;
    void refresh(); // display refresh and repaint
    void refresh_it(QObject *sender = nullptr);
    // Commits a typed entry, if any; quiet fires no valuechanged (for a window going away).
    void commit_pending(bool quiet = false);

    // The edit font's colour and slant: red for a refused or clamped entry, italic while typed.
    TColor edit_font_color() const { return fedit_color; }
    bool edit_italic() const;
    QLineEdit *edit() const { return fedit; }
    QWidget *UpDown() const { return fupdown; }
    QLabel *caption_label() const { return ftext; }

    TNotifyEvent valuechanged;
    // The focus entering or leaving the entry (not another window's activation). Assigned,
    // they take the place of the entry's own display refresh; leaving still commits first.
    TNotifyEvent onenter;
    TNotifyEvent onexit;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void relayout();
    QString shown_text() const;
    bool window_event(QEvent *event);
    void watch_window(); // the top-level window whose mouse presses commit a typed entry
    bool clamp();
    double within_limits(double x) const;
    void set_edit_color(TColor value);
    void set_edit_italic(bool on);
    void text_edited(const QString &text);
    std::optional<double> take_typed();
    void commit(bool fire_always);
    void step(double delta);
    void arrow_step(int direction);
    void arrow_released();

    bool updown_on = false;
    float tmpvalue = 0;
    QLabel *ftext;
    QWidget *fupdown;
    QLineEdit *fedit;
    double fvalue = 0;
    double fincrement = 1.0;
    double fmin = 0;
    double fmax = 0;
    int fborder = 0;
    int fanzstellen = 0;
    int fproz = 50;
    TColor Font_color;
    TColor fedit_color;
    TColor fcolorvalue = clWhite;
    TColor fcolor = clBtnFace;
    bool fstepable = true;
    bool ftyping = false; // the edit holds typed text that is not committed yet
    std::optional<double> ftyped;
    double fshown_value = 0; // the value the edit's text was made from
    QPointer<QWindow> fwatched;
};
