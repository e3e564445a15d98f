#pragma once

#include <QDir>
#include <QString>

// Where a test leaves what it makes for a person to look at (grabs, printed and exported files):
// its build folder, or on another desktop the subfolder named after it (VEVIDED_DESKTOP, which
// the desktop runs set), so that each run keeps its own and none overwrites another's.
inline QString output_file(const char *build_folder, const QString &name)
{
    QDir folder(QString::fromUtf8(build_folder));
    const QString desktop = qEnvironmentVariable("VEVIDED_DESKTOP");
    if (!desktop.isEmpty()) {
        folder.mkpath(desktop);
        folder.cd(desktop);
    }
    return folder.filePath(name);
}
