#pragma once

#include <QString>
#include <functional>

class QObject;

// The switches by which a control takes part in loading (reg_read) or storing (reg_write)
// its settings: an (the default) takes part, aus leaves it out.
enum class m_anaus { an, aus };

// A control that keeps its value in the settings file, one section per owning window or frame.
// regwrite loads (raus false) or stores (raus true) the control's keys in section and obeys the
// control's own reg_read and reg_write switches.
class TPersistentControl
{
public:
    virtual ~TPersistentControl() = default;
    virtual void regwrite(bool raus, const QString &section) = 0;
};

// Visits the persistent controls that owner owns (see owner_list.h), in creation order, with the
// owner's component name as section. A nested owner (a frame) is visited first, with its own name
// as section. An exception thrown while visiting one control ends that control's turn only.
void visit_persistent_controls(
    const QObject *owner,
    const std::function<void(TPersistentControl &control, const QString &section)> &visit);
