#pragma once

#include "k_collapsepanel.h"
#include "persistent_control.h"
#include "tflatpanelunit.h"

// The plain flat panel of the window layouts.
class TFPanel : public TFlatPanel
{
    Q_OBJECT

public:
    using TFlatPanel::TFlatPanel;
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
