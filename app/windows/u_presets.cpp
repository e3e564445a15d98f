#include "u_presets.h"

#include "qu_oreg.h"
#include "tf_def.h"
#include "uf_main.h"

#include <QScopeGuard>
#include <exception>

bool apply_preset(bool raus, const QString &dat)
{
    const auto back = qScopeGuard([] { oreg.subst_ininame(QString()); });
    try {
        oreg.subst_ininame(dat);
        bool ok = true;
        if (f_main && f_main->f_def)
            ok = f_main->f_def->regwrite(raus) && ok;
        if (f_main)
            ok = f_main->regwrite(raus) && ok;
        return ok && f_main;
    } catch (const std::exception &) {
        return false;
    }
}
