#pragma once

#include "k_valuewins_tfautoform.h"
#include "ufr_diaf.h"
#include "ufr_spektrum.h"

#include <functional>

// A persistent window that embeds the frames the way the main window does: frames built,
// owner's overrides, settings loaded (handlers fire), then the frames' init.
class Tf_host : public TFautoform
{
public:
    using Overrides = std::function<void(Tf_host &)>;

    explicit Tf_host(const Overrides &overrides = {})
    {
        setObjectName("f_main");
        resize(700, 700);
        fr_dia1 = new Tfr_diaf(this);
        fr_dia1->setObjectName("fr_dia1");
        fr_dia1->setGeometry(0, 0, 700, 300);
        fr_spektrum = new Tfr_spektrum(this);
        fr_spektrum->setObjectName("fr_spektrum");
        fr_spektrum->setGeometry(0, 300, 700, 300);
        if (overrides)
            overrides(*this);
        finish_create();
        fr_dia1->init("Amplitude signal");
        fr_spektrum->init("Frequency spectrum");
    }

    Tfr_diaf *fr_dia1;
    Tfr_spektrum *fr_spektrum;
};
