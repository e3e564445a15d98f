/*
 * Builds a value display from a colour strip docked at the left and a main panel filling the rest,
 * with three labels placed by hand inside the main panel. Every setting that changes the geometry
 * calls resize_it. It runs the dock layout at once to learn the main panel's size, splits that
 * size by proz, then shows each text again so that elision matches the new width. The texts live
 * in ftexts apart from the labels, because a label may show only an elided form. Clicks pass
 * through the labels to the main panel, whose OnClick is forwarded as the display's OnClick.
 */
#include "k_valuewins_tsv.h"

#include "owner_list.h"
#include "qu_oreg.h"

#include <QLabel>

namespace {

Qt::Alignment horizontal(TAlignment a)
{
    // taCenter, and any other value, centres.
    return a == taLeftJustify    ? Qt::AlignLeft
           : a == taRightJustify ? Qt::AlignRight
                                 : Qt::AlignHCenter;
}

void set_background(QLabel *label, TColor color)
{
    QPalette p = label->palette();
    p.setColor(QPalette::Window, to_qcolor(color));
    label->setPalette(p);
}

} // namespace

Tsv::Tsv(QWidget *parent)
    : TFlatPanel(parent), flabel_color{clBtnFace, clSilver, clSilver}, fstrip(new TFlatPanel(this)),
      fmain(new TFlatPanel(this))
{
    fstrip->setObjectName(QStringLiteral("farbpanel"));
    mark_inner_part(fstrip);
    mark_inner_part(fmain);
    resize(150, 20);
    fstrip->resize(5, height());
    dock(fstrip, alLeft);
    dock(fmain, alClient);
    // The strip stays hidden until farbpanel_visible is set; resize_it then shows it.
    fstrip->hide();

    for (int i = 0; i < 3; ++i) {
        QLabel *label = new QLabel(fmain);
        flabels[i] = label;
        label->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
        label->setWordWrap(true);
        label->setAutoFillBackground(true);
        set_background(label, flabel_color[i]);
        label->setAttribute(Qt::WA_TransparentForMouseEvents); // a click on it hits the panel
    }
    fmain->OnClick = [this](QObject *) { fire(OnClick, this); };
    resize_it();
}

void Tsv::setproz(int value)
{
    if (value <= 100)
        fproz = value;
    resize_it();
}

void Tsv::setl2_visible(bool value)
{
    fl2_visible = value;
    resize_it();
}

void Tsv::setnebeneinander(bool value)
{
    fneben = value;
    resize_it();
}

void Tsv::setfarbpanel_visible(bool value)
{
    ffarbpanel_visible = value;
    refresh();
}

TColor Tsv::farbpanel_color() const
{
    return fstrip->Color();
}

void Tsv::setfarbpanel_color(TColor value)
{
    fstrip->setColor(value);
    fstrip->setColorHighLight(value);
    fstrip->setColorShadow(value);
}

void Tsv::set_border_width(int value)
{
    fborder_width = value;
    // The inset keeps the docked panels one pixel inside the frame plus the border width.
    dock_layout()->set_inset(1 + value); // inside the frame
    resize_it();
}

void Tsv::regwrite(bool raus, const QString &section)
{
    TQmeminifile &reg = oreg.reg();
    for (int i = 0; i < 3; ++i) {
        // A control named sv gets the keys sv_txt0, sv_txt1 and sv_txt2.
        const QString key = objectName() + QStringLiteral("_txt") + QString::number(i);
        if (raus) {
            if (freg_write == m_anaus::an)
                reg.WriteString(section, key, label_text(i));
        } else if (freg_read == m_anaus::an) {
            // The current text is the default, so a missing key keeps it.
            set_label_text(i, reg.ReadString(section, key, label_text(i)));
        }
    }
}

void Tsv::resize_it(QObject *)
{
    fstrip->setVisible(ffarbpanel_visible);
    if (ffarbpanel_visible) {
        // Only the strip's width is set here; the dock layout gives it its height.
        fstrip->resize(ffarbpanel_width, fstrip->height());
        dock_layout()->set_margins(fstrip, QMargins(ffarbpanel_randh, ffarbpanel_randv,
                                                    ffarbpanel_randh, ffarbpanel_randv));
    }
    dock_layout()->setGeometry(rect()); // the main panel's width is needed now, shown or not

    const int border = fborder_width;
    const int w = fmain->width();
    QLabel *const l0 = flabels[0], *const l1 = flabels[1], *const l2 = flabels[2];
    l2->setVisible(fl2_visible);
    if (fneben) {
        const int h = height() - 2 * border;
        // Width 200, proz 35 and border 2 give w0 = 70 - 4 = 66, rest = 200 - 66 - 4 = 130 and w12
        // = 65, so the labels start at x = 2, 68 and 133. Integer division drops the fractions.
        const int w0 = w * fproz / 100 - 2 * border;
        const int rest = w - w0 - 2 * border;
        // With label 2 hidden, label 1 takes the whole rest. Label 2 is still placed at the same
        // width, just not shown.
        const int w12 = fl2_visible ? rest / 2 : rest;
        l0->setGeometry(border, border, w0, h);
        l1->setGeometry(border + w0, border, w12, h);
        l2->setGeometry(border + w0 + w12, border, w12, h);
    } else {
        const int w012 = w - 2 * border;
        // Height 60, proz 35 and border 0 give h0 = 21, rest = 39 and h12 = 19, so an odd pixel
        // stays unused.
        const int h0 = height() * fproz / 100 - 2 * border;
        const int rest = height() - h0 - 2 * border;
        const int h12 = fl2_visible ? rest / 2 : rest;
        l0->setGeometry(border, border, w012, h0);
        l1->setGeometry(border, border + h0, w012, h12);
        l2->setGeometry(border, border + h0 + h12, w012, h12);
    }
    // Label widths have changed, so each text is elided or shown whole again.
    for (int i = 0; i < 3; ++i)
        show_label_text(i);
    update();
}

void Tsv::refresh()
{
    resize_it();
    update();
}

void Tsv::clear_txt()
{
    for (int i = 0; i < 3; ++i)
        set_label_text(i, QString());
}

// The base class handles the resize first, then the labels follow the new size.
void Tsv::resizeEvent(QResizeEvent *event)
{
    TFlatPanel::resizeEvent(event);
    resize_it();
}

QString Tsv::label_text(int index) const
{
    return ftexts[index];
}

void Tsv::set_label_text(int index, const QString &value)
{
    ftexts[index] = value;
    show_label_text(index);
}

void Tsv::show_label_text(int index)
{
    QLabel *const l = flabels[index];
    const QString &text = ftexts[index];
    // Before the first layout the width is 0, so too_wide is false and the full text is shown.
    const int room = l->contentsRect().width();
    // Word wrap is on, so a text with a blank can break into lines instead of being elided.
    const bool breaks = text.contains(QLatin1Char(' '));
    const bool too_wide = room > 0 && l->fontMetrics().horizontalAdvance(text) > room;
    if (breaks || !too_wide) {
        l->setText(text);
        l->setToolTip(QString());
        return;
    }
    l->setText(l->fontMetrics().elidedText(text, Qt::ElideMiddle, room));
    l->setToolTip(text);
}

void Tsv::set_label_color(int index, TColor value)
{
    flabel_color[index] = value;
    set_background(flabels[index], value);
    // A label's colour also becomes the panel's highlight and shadow, so the last label colour set
    // decides the frame.
    setColorHighLight(value);
    setColorShadow(value);
}

void Tsv::set_label_alignment(int index, TAlignment value)
{
    flabel_alignment[index] = value;
    flabels[index]->setAlignment(horizontal(value) | Qt::AlignVCenter);
}
