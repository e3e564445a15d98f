#pragma once

#include "persistent_control.h"
#include "tflatpanelunit.h"

class QLabel;

// A value display: up to three texts side by side or stacked on a flat panel, with an
// optional colour strip at the left. Label 0 takes proz percent (of the width or the height);
// labels 1 and 2 share the rest, or label 1 takes it alone when l2_visible is off. A click on
// a label is a click of the display (OnClick).
class Tsv : public TFlatPanel, public TPersistentControl
{
    Q_OBJECT
    Q_PROPERTY(QString l0_text READ l0_text WRITE setl0_text)
    Q_PROPERTY(QString l1_text READ l1_text WRITE setl1_text)
    Q_PROPERTY(QString l2_text READ l2_text WRITE setl2_text)
    Q_PROPERTY(TColor l0_color READ l0_color WRITE setl0_color)
    Q_PROPERTY(TColor l1_color READ l1_color WRITE setl1_color)
    Q_PROPERTY(TColor l2_color READ l2_color WRITE setl2_color)
    Q_PROPERTY(TAlignment l0_alignment READ l0_alignment WRITE setl0_alignment)
    Q_PROPERTY(TAlignment l1_alignment READ l1_alignment WRITE setl1_alignment)
    Q_PROPERTY(TAlignment l2_alignment READ l2_alignment WRITE setl2_alignment)
    Q_PROPERTY(int proz READ proz WRITE setproz)
    Q_PROPERTY(bool l2_visible READ l2_visible WRITE setl2_visible)
    Q_PROPERTY(bool nebeneinander READ nebeneinander WRITE setnebeneinander)
    Q_PROPERTY(bool coloractiv READ coloractiv WRITE setcoloractiv)
    Q_PROPERTY(bool farbpanel_visible READ farbpanel_visible WRITE setfarbpanel_visible)
    Q_PROPERTY(TColor farbpanel_color READ farbpanel_color WRITE setfarbpanel_color)
    Q_PROPERTY(int farbpanel_randh READ farbpanel_randh WRITE setfarbpanel_randh)
    Q_PROPERTY(int farbpanel_randv READ farbpanel_randv WRITE setfarbpanel_randv)
    Q_PROPERTY(int farbpanel_width READ farbpanel_width WRITE setfarbpanel_width)
    Q_PROPERTY(m_anaus reg_read READ reg_read WRITE set_reg_read)
    Q_PROPERTY(m_anaus reg_write READ reg_write WRITE set_reg_write)

public:
    explicit Tsv(QWidget *parent = nullptr);

    QString l0_text() const { return label_text(0); }
    void setl0_text(const QString &value) { set_label_text(0, value); }
    QString l1_text() const { return label_text(1); }
    void setl1_text(const QString &value) { set_label_text(1, value); }
    QString l2_text() const { return label_text(2); }
    void setl2_text(const QString &value) { set_label_text(2, value); }
    // A label's colour is also the frame colour of the whole display.
    TColor l0_color() const { return flabel_color[0]; }
    void setl0_color(TColor value) { set_label_color(0, value); }
    TColor l1_color() const { return flabel_color[1]; }
    void setl1_color(TColor value) { set_label_color(1, value); }
    TColor l2_color() const { return flabel_color[2]; }
    void setl2_color(TColor value) { set_label_color(2, value); }
    TAlignment l0_alignment() const { return flabel_alignment[0]; }
    void setl0_alignment(TAlignment value) { set_label_alignment(0, value); }
    TAlignment l1_alignment() const { return flabel_alignment[1]; }
    void setl1_alignment(TAlignment value) { set_label_alignment(1, value); }
    TAlignment l2_alignment() const { return flabel_alignment[2]; }
    void setl2_alignment(TAlignment value) { set_label_alignment(2, value); }
    int proz() const { return fproz; }
    void setproz(int value); // taken only up to 100; lays out in any case
    bool l2_visible() const { return fl2_visible; }
    void setl2_visible(bool value);
    bool nebeneinander() const { return fneben; }
    void setnebeneinander(bool value);
    bool coloractiv() const { return fcoloractiv; }
    void setcoloractiv(bool value) { fcoloractiv = value; }
    bool farbpanel_visible() const { return ffarbpanel_visible; }
    void setfarbpanel_visible(bool value);
    TColor farbpanel_color() const;
    void setfarbpanel_color(TColor value);
    // Margins and width of the strip; they act at the next layout.
    int farbpanel_randh() const { return ffarbpanel_randh; }
    void setfarbpanel_randh(int value) { ffarbpanel_randh = value; }
    int farbpanel_randv() const { return ffarbpanel_randv; }
    void setfarbpanel_randv(int value) { ffarbpanel_randv = value; }
    int farbpanel_width() const { return ffarbpanel_width; }
    void setfarbpanel_width(int value) { ffarbpanel_width = value; }

    // The inner margin of the panel, inside its frame; not a layout property.
    int border_width() const { return fborder_width; }
    void set_border_width(int value);

    // Keys = the control's name + "_txt0", "_txt1", "_txt2".
    void regwrite(bool raus, const QString &section) override;
    void resize_it(QObject *sender = nullptr);
    void refresh(); // resize_it and repaint
    void clear_txt();

    // A text wider than its label with no blank to wrap at (a path) shows elided in the middle,
    // the whole text as the label's tooltip.
    QLabel *label(int index) const { return flabels[index]; }
    TFlatPanel *farbp() const { return fstrip; }
    TFlatPanel *mainp() const { return fmain; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QString label_text(int index) const;
    void set_label_text(int index, const QString &value);
    void set_label_color(int index, TColor value);
    void set_label_alignment(int index, TAlignment value);
    void show_label_text(int index);

    QLabel *flabels[3];
    QString ftexts[3];
    TColor flabel_color[3];
    TAlignment flabel_alignment[3] = {taCenter, taCenter, taCenter};
    TFlatPanel *fstrip;
    TFlatPanel *fmain;
    int fproz = 35;
    int fborder_width = 0;
    bool fneben = true;
    bool fl2_visible = true;
    bool fcoloractiv = true;
    bool ffarbpanel_visible = false;
    int ffarbpanel_randv = 0;
    int ffarbpanel_randh = 0;
    int ffarbpanel_width = 0;
};
