#pragma once

#include "tflatpanelunit.h"

// The plain flat panel of the window layouts.
class TFPanel : public TFlatPanel
{
    Q_OBJECT

public:
    using TFlatPanel::TFlatPanel;
};
