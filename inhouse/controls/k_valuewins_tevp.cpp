/*
 * Builds the pair from a caption label, two Tev entries and a Tcb box, and passes each property on
 * to the part that holds it. Most setters finish with relayout, which also updates the entries'
 * fonts and enabled state, so the parts never keep stale settings. Value 1's valuechanged goes
 * through value1_changed, which fires value1changed and then copies value 1 into value 2 when they
 * are tied. Value 2's valuechanged fires value2changed directly.
 */
#include "k_valuewins_tevp.h"

#include "k_valuewins_tcb.h"
#include "k_valuewins_tev.h"
#include "owner_list.h"
#include "qu_oreg.h"

#include <QEvent>
#include <QLabel>
#include <algorithm>

namespace {

// The width the "=" box gets in relayout, but only while both value 2 and the box are visible.
constexpr int box_width = 35;

// The entries get no caption of their own, because the pair's label serves as the caption; the
// constructor passes red for value 1 and lime for value 2.
Tev *make_value(QWidget *parent, TColor background)
{
    auto *value = new Tev(parent);
    value->settext(QString());
    value->setcolorvalue(background);
    mark_inner_part(value);
    return value;
}

// Only the WindowText role changes; every other palette role of the widget keeps its value.
void set_text_color(QWidget *w, TColor value)
{
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, to_qcolor(value));
    w->setPalette(p);
}

} // namespace

// The box starts hidden with NoFocus, so Tab goes from value 1 straight to value 2 until
// setcb_visible shows the box. The geometry of every part is provisional until the relayout at the
// end.
Tevp::Tevp(QWidget *parent)
    : QWidget(parent), ftext(new QLabel(this)), box(new Tcb(this)),
      val1_edit(make_value(this, clRed)), val2_edit(make_value(this, clLime))
{
    mark_inner_part(ftext);
    mark_inner_part(box);
    ftext->setText(QStringLiteral("evp- Hallo"));
    ftext->setWordWrap(true);
    ftext->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    ftext->setGeometry(2, 1, 50, height());

    QFont bold = box->font();
    bold.setBold(true);
    box->setFont(bold);
    box->setText(QStringLiteral("="));
    box->setToolTip(QStringLiteral("value2 = value1 "));
    box->hide();
    box->setFocusPolicy(Qt::NoFocus);
    // The tab order is set even while the box is hidden, so showing the box later puts it between
    // the two entries.
    setTabOrder(val1_edit, box);
    setTabOrder(box, val2_edit);

    val1_edit->valuechanged = [this](QObject *) { value1_changed(); };
    val2_edit->valuechanged = [this](QObject *) { fire(value2changed, this); };
    box->OnClick = [this](QObject *) { apply_box(); };
    // relayout grows this 15-pixel height to the entry height plus twice the border when the entry
    // is taller.
    resize(300, 15);
    relayout();
}

Tevp::~Tevp()
{
    // The parts outlive this body; they must no longer call into the pair.
    val1_edit->valuechanged = nullptr;
    val2_edit->valuechanged = nullptr;
    box->OnClick = nullptr;
}

TColor Tevp::val1_col() const
{
    return val1_edit->colorvalue();
}

void Tevp::setval1_col(TColor value)
{
    val1_edit->setcolorvalue(value);
    relayout();
}

TColor Tevp::val2_col() const
{
    return val2_edit->colorvalue();
}

void Tevp::setval2_col(TColor value)
{
    val2_edit->setcolorvalue(value);
    relayout();
}

QString Tevp::text() const
{
    return ftext->text();
}

void Tevp::settext(const QString &value)
{
    ftext->setText(value);
    relayout();
}

void Tevp::setfontcol(TColor value)
{
    ffontcol = value;
    for (QWidget *w : {static_cast<QWidget *>(this), static_cast<QWidget *>(val1_edit),
                       static_cast<QWidget *>(val2_edit)})
        set_text_color(w, value);
    relayout();
}

int Tevp::val_anzstellen() const
{
    return val1_edit->anzstellen();
}

void Tevp::setval_anzstellen(int value)
{
    val1_edit->setanzstellen(value);
    val2_edit->setanzstellen(value);
    relayout();
}

void Tevp::setproz(int value)
{
    fproz = value;
    relayout();
}

void Tevp::setborder(int value)
{
    fborder = value;
    relayout();
}

bool Tevp::val2_visible() const
{
    return !val2_edit->isHidden();
}

void Tevp::setval2_visible(bool value)
{
    val2_edit->setVisible(value);
    if (!value) {
        box->hide();
        box->setChecked(true);
    }
    relayout();
}

bool Tevp::cb_visible() const
{
    return !box->isHidden();
}

void Tevp::setcb_visible(bool value)
{
    box->setVisible(value);
    box->setFocusPolicy(value ? Qt::TabFocus : Qt::NoFocus);
    relayout();
}

bool Tevp::cb_checked() const
{
    return box->isChecked();
}

void Tevp::setcb_checked(bool value)
{
    // If the state would not change, box->setChecked raises no event, so the rule is applied here
    // directly. For example, with the box already checked, setcb_checked(true) still copies value
    // 1 into value 2.
    if (box->isChecked() == value)
        apply_box(); // a changed state applies the rule through the box's own event
    box->setChecked(value);
    relayout();
}

double Tevp::increment() const
{
    return val1_edit->increment();
}

void Tevp::setincrement(double value)
{
    if (value == 0)
        return; // 0 would ask each entry for an automatic step; the pair keeps its step
    val1_edit->setincrement(value);
    val2_edit->setincrement(value);
}

double Tevp::valmin() const
{
    return val1_edit->valmin();
}

void Tevp::setvalmin(double value)
{
    val1_edit->setvalmin(value);
    val2_edit->setvalmin(value);
}

double Tevp::valmax() const
{
    return val1_edit->valmax();
}

void Tevp::setvalmax(double value)
{
    val1_edit->setvalmax(value);
    val2_edit->setvalmax(value);
}

// rval is read after the entry's setter has clamped, so it rounds the stored value, not the
// argument. With valmax 10, setvalue(1, 12.6) stores 10 and rval1 becomes 10.
void Tevp::setvalue(int ch, double value)
{
    if (ch == 1) {
        val1_edit->setvalue(value);
        frval1 = val1_edit->rvalue();
    } else if (ch == 2) {
        val2_edit->setvalue(value);
        frval2 = val2_edit->rvalue();
    }
    relayout();
}

double Tevp::getvalue(int ch) const
{
    return ch == 1 ? val1_edit->value() : ch == 2 ? val2_edit->value() : 0;
}

// Reads use the current values as defaults, so a missing key leaves the value unchanged. The box
// is read last, so its tie applies to the values just loaded.
void Tevp::regwrite(bool raus, const QString &section)
{
    const QString name = objectName();
    TQmeminifile &reg = oreg.reg();
    if (raus) {
        if (freg_write == m_anaus::an) {
            reg.WriteFloat(section, name + QStringLiteral("_1"), val1());
            reg.WriteFloat(section, name + QStringLiteral("_2"), val2());
            reg.WriteBool(section, name + QStringLiteral("checked"), cb_checked());
        }
    } else if (freg_read == m_anaus::an) {
        setvalue(1, reg.ReadFloat(section, name + QStringLiteral("_1"), val1()));
        setvalue(2, reg.ReadFloat(section, name + QStringLiteral("_2"), val2()));
        setcb_checked(reg.ReadBool(section, name + QStringLiteral("checked"), cb_checked()));
    }
    refresh();
}

void Tevp::refresh()
{
    relayout();
    update();
}

void Tevp::resizeEvent(QResizeEvent *)
{
    relayout();
}

void Tevp::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::EnabledChange || event->type() == QEvent::FontChange)
        relayout();
    QWidget::changeEvent(event);
}

void Tevp::relayout()
{
    // The fonts are set first, because value_height below must be the height of the entry after
    // its own re-layout.
    for (Tev *v : {val2_edit, val1_edit})
        v->setFont(font()); // a changed font lays the entry out again
    val1_edit->setEnabled(isEnabled());
    box->setEnabled(isEnabled());
    // The box keeps a tied value 2 from being edited.
    val2_edit->setEnabled(isEnabled() && !box->isChecked());

    const int value_height = val1_edit->height();
    // The pair only grows to fit the entry; it is never shrunk here.
    if (height() < value_height + 2 * fborder)
        resize(width(), value_height + 2 * fborder);
    const int top = (height() - value_height) / 2;
    // Example with width 300, border 0, proz 50: caption 148, w = 150. With value 2 and the box,
    // each entry gets (150-35)/2 = 57; without the box, each gets 75.
    const int caption_width = std::max(0, (width() - 2 * fborder) * fproz / 100 - 2);
    int w = width() - caption_width - 2 * fborder - 2;
    int box_w = box->width();
    if (val2_visible()) {
        if (cb_visible()) {
            box_w = box_width;
            w = (w - box_width) / 2;
        } else {
            box_w = 0;
            w = w / 2;
        }
    }
    w = std::max(0, w);
    const int value2_width = val2_visible() ? w : 0;

    ftext->setGeometry(fborder, 0, caption_width, height());
    val1_edit->setGeometry(fborder + caption_width, top, w, value_height);
    box->setGeometry(val1_edit->geometry().right() + 1, top, box_w, value_height);
    // Value 2 is aligned to the right edge. In the example it starts at 241, after the box, which
    // spans 205 to 239.
    val2_edit->setGeometry(width() - fborder - value2_width - 2, top, value2_width, value_height);
    val1_edit->refresh_it();
    val2_edit->refresh_it();
}

void Tevp::value1_changed()
{
    // value1changed fires before the copy, so its handler still sees the old value 2.
    fire(value1changed, this);
    if (box->isChecked() || !val2_visible())
        setvalue(2, val1());
}

void Tevp::apply_box()
{
    if (box->isChecked())
        setvalue(2, val1());
    relayout(); // value 2 is enabled unless tied
}
