#pragma once

#include "anchors.h"
#include "k_collapsepanel.h"
#include "persistent_control.h"
#include "size_constraints.h"
#include "tflatpanelunit.h"

// The plain flat panel of the window layouts.
class TFPanel : public TFlatPanel
{
    Q_OBJECT
    Q_PROPERTY(TSizeConstraints constraints READ constraints WRITE setconstraints)
    Q_PROPERTY(int anchors READ anchors WRITE setanchors)

public:
    using TFlatPanel::TFlatPanel;

    TSizeConstraints constraints() const { return fconstraints; }
    void setconstraints(const TSizeConstraints &value)
    {
        fconstraints = value;
        apply_constraints(this, value);
    }
    TAnchors anchors() const { return anchors_of(this); }
    void setanchors(TAnchors value) { set_anchors(this, value); }

private:
    TSizeConstraints fconstraints;
};

// The collapsible panel of the window layouts; unlike a plain Tcollapse, its window keeps
// whether it is folded in the settings file.
class Tcp : public Tcollapse, public TPersistentControl
{
    Q_OBJECT

public:
    using Tcollapse::Tcollapse;

    void regwrite(bool raus, const QString &section) override
    {
        Tcollapse::regwrite(raus, section);
    }
};
