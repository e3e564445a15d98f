// Starts the settings store on <folder>/prog/meter with the per-user folder <folder>/user, as
// whatever user runs it, and reports what it saw, one "key: value" line each.
#include "qu_oreg.h"

#include <QDir>
#include <cstdio>

int main(int argc, char **argv)
{
    if (argc != 2)
        return 2;
    const QDir root(QString::fromLocal8Bit(argv[1]));
    oreg_tool tool;
    tool.set_program_file(root.filePath(QStringLiteral("prog/meter")));
    tool.set_user_config_folder(root.filePath(QStringLiteral("user")));
    tool.set_user_data_folder(root.filePath(QStringLiteral("data")));
    oreg_dialogs d;
    d.warning = d.error = d.message = [](const QString &text) {
        std::printf("message: %s\n", qPrintable(QString(text).replace(QLatin1Char('\r'), '|')));
    };
    tool.set_dialogs(d);
    tool.init();
    std::printf("ininame: %s\n", qPrintable(tool.ininame));
    std::printf("top: %d\n",
                tool.reg().ReadInteger(QStringLiteral("f_main"), QStringLiteral("top"), -1));
    tool.reg().WriteInteger(QStringLiteral("f_main"), QStringLiteral("top"), 99);
    std::printf("free: %d\n", tool.free() ? 1 : 0);
    return 0;
}
