#include "windows_families.h"

#include <QFont>
#include <QStringList>

namespace {

// Metric-compatible fonts first (Liberation, then URW's), as fontconfig's own aliases pick for
// Latin text; the DejaVu fonts last, which every machine of ours has.
const QStringList sans = {QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"),
                          QStringLiteral("Nimbus Sans"), QStringLiteral("DejaVu Sans")};
const QStringList serif = {QStringLiteral("Liberation Serif"), QStringLiteral("Tinos"),
                           QStringLiteral("Nimbus Roman"), QStringLiteral("DejaVu Serif")};
const QStringList mono = {QStringLiteral("Liberation Mono"), QStringLiteral("Cousine"),
                          QStringLiteral("Nimbus Mono PS"), QStringLiteral("DejaVu Sans Mono")};

struct Family
{
    const char *name;
    const QStringList &stand_ins;
};

const Family families[] = {
    {"Tahoma", sans},           {"MS Sans Serif", sans}, {"Arial", sans},   {"Arial Black", sans},
    {"Times New Roman", serif}, {"Courier New", mono},   {"Courier", mono},
};

} // namespace

void map_windows_families()
{
    for (const Family &f : families)
        QFont::insertSubstitutions(QLatin1String(f.name), f.stand_ins);
}
