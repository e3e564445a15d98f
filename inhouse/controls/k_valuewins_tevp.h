#pragma once

#include "control_events.h"
#include "dock_layout.h"
#include "persistent_control.h"
#include "tcolor.h"

#include <QWidget>

class QLabel;
class Tcb;
class Tev;

// A pair of number entries under one caption, with an "=" box between them that ties value 2
// to value 1: while it is checked, value 2 cannot be edited and follows value 1. Hiding value 2
// hides and checks the box. value1changed and value2changed fire with the pair as sender;
// value 1's event comes first, then value 2 follows.
class Tevp : public QWidget, public TPersistentControl
{
    Q_OBJECT
    Q_PROPERTY(double val1 READ val1 WRITE setval1)
    Q_PROPERTY(double val2 READ val2 WRITE setval2)
    Q_PROPERTY(int rval1 READ rval1)
    Q_PROPERTY(int rval2 READ rval2)
    Q_PROPERTY(TColor val1_col READ val1_col WRITE setval1_col)
    Q_PROPERTY(TColor val2_col READ val2_col WRITE setval2_col)
    Q_PROPERTY(QString text READ text WRITE settext)
    Q_PROPERTY(TColor fontcol READ fontcol WRITE setfontcol)
    Q_PROPERTY(int val_anzstellen READ val_anzstellen WRITE setval_anzstellen)
    Q_PROPERTY(int proz READ proz WRITE setproz)
    Q_PROPERTY(int border READ border WRITE setborder)
    Q_PROPERTY(bool val2_visible READ val2_visible WRITE setval2_visible)
    Q_PROPERTY(bool cb_visible READ cb_visible WRITE setcb_visible)
    Q_PROPERTY(bool cb_checked READ cb_checked WRITE setcb_checked)
    Q_PROPERTY(double increment READ increment WRITE setincrement)
    Q_PROPERTY(double valmin READ valmin WRITE setvalmin)
    Q_PROPERTY(double valmax READ valmax WRITE setvalmax)
    Q_PROPERTY(TAlign align READ align WRITE setalign)
    Q_PROPERTY(m_anaus reg_read READ reg_read WRITE set_reg_read)
    Q_PROPERTY(m_anaus reg_write READ reg_write WRITE set_reg_write)

public:
    explicit Tevp(QWidget *parent = nullptr);
    ~Tevp() override;

    double val1() const { return getvalue(1); }
    void setval1(double value) { setvalue(1, value); }
    double val2() const { return getvalue(2); }
    void setval2(double value) { setvalue(2, value); }
    int rval1() const { return frval1; }
    int rval2() const { return frval2; }
    TColor val1_col() const;
    void setval1_col(TColor value);
    TColor val2_col() const;
    void setval2_col(TColor value);
    QString text() const;
    void settext(const QString &value);
    TColor fontcol() const { return ffontcol; }
    void setfontcol(TColor value);
    int val_anzstellen() const;
    void setval_anzstellen(int value);
    int proz() const { return fproz; }
    void setproz(int value);
    int border() const { return fborder; }
    void setborder(int value);
    bool val2_visible() const;
    void setval2_visible(bool value);
    bool cb_visible() const;
    void setcb_visible(bool value);
    bool cb_checked() const;
    void setcb_checked(bool value);
    // Limits and step live in both entries; the automatic step of 0 does not apply here.
    double increment() const;
    void setincrement(double value);
    double valmin() const;
    void setvalmin(double value);
    double valmax() const;
    void setvalmax(double value);
    TAlign align() const { return align_of(this); }
    void setalign(TAlign value) { dock(this, value); }

    // ch 1 or 2 sets that value and keeps it rounded in rval1/rval2; any ch lays the pair out.
    void setvalue(int ch, double value);
    double getvalue(int ch) const; // 0 for a ch other than 1 and 2

    // Keys = the control's name + "_1", "_2" and "checked" (the box, no underscore).
    void regwrite(bool raus, const QString &section) override;
    void refresh(); // re-layout and repaint

    Tev *fval1() const { return val1_edit; }
    Tev *fval2() const { return val2_edit; }
    Tcb *fcb() const { return box; }
    QLabel *caption_label() const { return ftext; }

    TNotifyEvent value1changed;
    TNotifyEvent value2changed;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void relayout();
    void value1_changed();
    void apply_box();

    QLabel *ftext;
    int fborder = 0;
    int fproz = 0;
    Tcb *box;
    Tev *val1_edit;
    Tev *val2_edit;
    int frval1 = 0;
    int frval2 = 0;
    TColor ffontcol = clWindowText;
};
