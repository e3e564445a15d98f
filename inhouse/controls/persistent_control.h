#pragma once

#include <QString>
#include <functional>

class QObject;

// The switches by which a control takes part in loading (reg_read) or storing (reg_write)
// its settings: an (the default) takes part, aus leaves it out.
enum class m_anaus
{
    an,
    aus
};

// A control that keeps its value in the settings file, one section per owning window or frame.
// regwrite loads (raus false) or stores (raus true) the control's keys in section and obeys the
// control's own reg_read and reg_write switches.
class TPersistentControl
{
public:
    virtual ~TPersistentControl() = default;
    virtual void regwrite(bool raus, const QString &section) = 0;

    m_anaus reg_read() const { return freg_read; }
    void set_reg_read(m_anaus value) { freg_read = value; }
    m_anaus reg_write() const { return freg_write; }
    void set_reg_write(m_anaus value) { freg_write = value; }

protected:
    m_anaus freg_read = m_anaus::an;
    m_anaus freg_write = m_anaus::an;
};

// Visits the persistent controls that owner owns (see owner_list.h), in creation order, with the
// owner's component name as section. A nested owner (a frame) is visited first, with its own name
// as section. An exception thrown while visiting one control ends that control's turn only.
void visit_persistent_controls(
    const QObject *owner,
    const std::function<void(TPersistentControl &control, const QString &section)> &visit);
