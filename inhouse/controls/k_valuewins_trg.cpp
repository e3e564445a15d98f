/*
 * Keeps the items, the checked index and the column count, and rebuilds or updates the radio
 * buttons from them. A user click reaches button_toggled through the group's idToggled signal,
 * which stores the index and fires OnClick. setItemIndex stores the index first and then checks
 * the button, so the toggle that follows sees its own index in button_toggled and returns. Each
 * change therefore fires OnClick once.
 */
#include "k_valuewins_trg.h"

#include "owner_list.h"
#include "qu_oreg.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QRadioButton>
#include <algorithm>
#include <utility>

Trg::Trg(QWidget *parent)
    : QGroupBox(parent), group(new QButtonGroup(this)), grid(new QGridLayout(this))
{
    // Narrow edges, as the platform's radio groups have: short captions in four columns fit
    // a 180-pixel group.
    grid->setContentsMargins(4, 2, 4, 2);
    grid->setHorizontalSpacing(2);
    connect(group, &QButtonGroup::idToggled, this,
            [this](int id, bool checked) { button_toggled(id, checked); });
}

void Trg::setItems(const QStringList &value)
{
    fitems = value;
    // A waiting index replaces the current one and is then checked against the new size.
    if (fwaiting_index >= 0)
        findex = std::exchange(fwaiting_index, -1);
    // With three items, a remembered index 5 becomes -1, so no button is checked.
    if (findex >= fitems.size())
        findex = -1;
    rebuild();
}

void Trg::setItemIndex(int value)
{
    if (fitems.isEmpty()) {
        // The value waits unclamped, because the item count is not known yet.
        fwaiting_index = value;
        return;
    }
    // With four items, 9 becomes 3 and -5 becomes -1.
    value = std::clamp(value, -1, static_cast<int>(fitems.size()) - 1);
    if (value == findex)
        return;
    findex = value;
    show_index();
    fire(OnClick, this);
}

void Trg::setColumns(int value)
{
    fcolumns = std::max(1, value);
    rebuild();
}

void Trg::regwrite(bool raus, const QString &section)
{
    TQmeminifile &reg = oreg.reg();
    if (raus) {
        if (freg_write == m_anaus::an)
            reg.WriteInteger(section, objectName(), findex);
    } else if (freg_read == m_anaus::an) {
        // The current index is the default, so a missing key keeps it.
        setItemIndex(reg.ReadInteger(section, objectName(), findex));
    }
    update();
}

QList<QAbstractButton *> Trg::buttons() const
{
    return group->buttons();
}

void Trg::rebuild()
{
    // Button ids are item positions, so every old button goes before the new list is numbered from
    // 0.
    for (QAbstractButton *b : group->buttons()) {
        group->removeButton(b);
        delete b;
    }
    const int count = static_cast<int>(fitems.size());
    // The count per column is rounded up. Seven items in three columns give three per column:
    // items 0 to 2, 3 to 5, and 6 alone.
    const int per_column = (count + fcolumns - 1) / fcolumns;
    for (int i = 0; i < count; ++i) {
        auto *button = new QRadioButton(fitems[i], this);
        mark_inner_part(button);
        group->addButton(button, i);
        grid->addWidget(button, i % per_column, i / per_column);
    }
    show_index();
}

void Trg::show_index()
{
    if (findex >= 0) {
        // setItems and setItemIndex keep findex below the item count, so button(findex) exists.
        group->button(findex)->setChecked(true);
        return;
    }
    // An exclusive group cannot uncheck its last checked button.
    group->setExclusive(false);
    for (QAbstractButton *b : group->buttons())
        b->setChecked(false);
    group->setExclusive(true);
}

void Trg::button_toggled(int id, bool checked)
{
    // An unchecked toggle comes from the button losing its check and carries no new index.
    if (!checked || id == findex)
        return; // the setter already took it
    findex = id;
    fire(OnClick, this);
}
