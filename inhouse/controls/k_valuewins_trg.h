#pragma once

#include "control_events.h"
#include "dock_layout.h"
#include "persistent_control.h"

#include <QGroupBox>
#include <QStringList>

class QAbstractButton;
class QButtonGroup;
class QGridLayout;

// The radio group of the windows: one radio button per item, filled column by column into
// Columns columns. ItemIndex is the checked item, -1 for none; a value beyond the items is
// taken as the nearest of -1 and the last item. OnClick fires whenever ItemIndex changes, by a
// click, by the setter or by loading the settings. An ItemIndex set while there are no items
// yet (uic sets string lists last) waits for them.
class Trg : public QGroupBox, public TPersistentControl
{
    Q_OBJECT
    Q_PROPERTY(QStringList Items READ Items WRITE setItems)
    Q_PROPERTY(int ItemIndex READ ItemIndex WRITE setItemIndex)
    Q_PROPERTY(int Columns READ Columns WRITE setColumns)
    Q_PROPERTY(TAlign align READ align WRITE setalign)
    Q_PROPERTY(m_anaus reg_read READ reg_read WRITE set_reg_read)
    Q_PROPERTY(m_anaus reg_write READ reg_write WRITE set_reg_write)

public:
    explicit Trg(QWidget *parent = nullptr);

    QStringList Items() const { return fitems; }
    // The checked item (or one waiting for the items) stays when it exists, else none is
    // checked; no OnClick.
    void setItems(const QStringList &value);
    int ItemIndex() const { return findex; }
    void setItemIndex(int value);
    int Columns() const { return fcolumns; }
    void setColumns(int value); // at least 1
    TAlign align() const { return align_of(this); }
    void setalign(TAlign value) { dock(this, value); }

    // Key = the control's name (the item index).
    void regwrite(bool raus, const QString &section) override;

    QList<QAbstractButton *> buttons() const;

    TNotifyEvent OnClick;

private:
    void rebuild();
    void show_index();
    void button_toggled(int id, bool checked);

    QStringList fitems;
    int findex = -1;
    int fwaiting_index = -1;
    int fcolumns = 1;
    QButtonGroup *group;
    QGridLayout *grid;
};
