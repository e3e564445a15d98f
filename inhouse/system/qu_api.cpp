/*
 * Starts programs and answers system queries through the global oapi object, on a system where the
 * Windows services have no counterpart. Each start goes through resolve_program, which looks for a
 * bare name in the set program folder (else the running application's folder) before the search
 * path. CallProc splits the command line and either starts the program detached or waits for it.
 * RunProc and RunProc2 only reduce CallProc's result. Shutdown, suspend and hiding the taskbar
 * just log that they are unavailable and return false.
 */
#include "qu_api.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QtDebug>

#include <unistd.h>

o_api oapi;

namespace {

void not_available(const char *service)
{
    qInfo("%s is not available on this system", service);
}

} // namespace

// By default texts go unquoted to the warning log; the application may assign its own message
// service.
o_api::o_api() : message([](const QString &text) { qWarning().noquote() << text; }) {}

void o_api::set_program_folder(const QString &folder)
{
    program_folder = folder;
}

QString o_api::resolve_program(const QString &name) const
{
    // A name with a slash is already a path, relative or absolute, and is not searched.
    if (name.contains(QLatin1Char('/')))
        return name;
    QString folder = program_folder;
    // applicationDirPath needs a running QCoreApplication; with neither that nor a set folder,
    // only the search path is tried.
    if (folder.isEmpty() && QCoreApplication::instance())
        folder = QCoreApplication::applicationDirPath();
    if (!folder.isEmpty()) {
        const QFileInfo local(QDir(folder).filePath(name));
        if (local.isFile() && local.isExecutable())
            return local.absoluteFilePath();
    }
    const QString found = QStandardPaths::findExecutable(name);
    // An unfound name comes back unchanged, so the failure shows when it is started.
    return found.isEmpty() ? name : found;
}

bool o_api::shell(const QString &cmd, unsigned, bool)
{
    return QProcess::startDetached(resolve_program(QStringLiteral("xdg-open")), {cmd});
}

int o_api::CallProc(const QString &FileName, unsigned, bool wait)
{
    // Example: "\"my app\" -x" gives program "my app" and argument "-x"; a blank text gives no
    // words and -1.
    QStringList arguments = QProcess::splitCommand(FileName);
    if (arguments.isEmpty())
        return -1;
    const QString program = resolve_program(arguments.takeFirst());
    if (!wait)
        return QProcess::startDetached(program, arguments) ? 0 : -1;

    QProcess process;
    // The child writes to this process's output and reads its input, so a waited-for console
    // program behaves as if run directly.
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.setInputChannelMode(QProcess::ForwardedInputChannel);
    process.start(program, arguments);
    if (!process.waitForStarted(-1))
        return -1;
    process.waitForFinished(-1);
    if (process.exitStatus() != QProcess::NormalExit)
        return -1;
    return process.exitCode();
}

bool o_api::RunProc(const QString &FileName, unsigned ShowCmd, bool wait)
{
    // True with wait only for exit code 0; without, when the start succeeded.
    return CallProc(FileName, ShowCmd, wait) == 0;
}

unsigned o_api::RunProc2(const QString &, const QString &FileName, unsigned ShowCmd, bool wait)
{
    // A failure (-1) becomes the largest unsigned value.
    return static_cast<unsigned>(CallProc(FileName, ShowCmd, wait));
}

bool o_api::RunAsAdmin(quintptr, const QString &Path, const QString &Params)
{
    const QString pkexec = QStandardPaths::findExecutable(QStringLiteral("pkexec"));
    if (pkexec.isEmpty())
        return false;
    // pkexec gets the resolved program, then each word of Params as a separate argument.
    return QProcess::startDetached(pkexec, QStringList{resolve_program(Path)} +
                                               QProcess::splitCommand(Params));
}

int o_api::isadmin() const
{
    // Superuser means effective user id 0.
    return geteuid() == 0 ? 2 : 0;
}

bool o_api::ExWindows(quint16)
{
    not_available("Shutdown");
    return false;
}

bool o_api::SetSuspendState(bool, bool, bool)
{
    not_available("Suspend");
    return false;
}

void o_api::taskbar_sh(quint8 nr)
{
    // Only 0 and 1 are requests; any other number shows the usage text.
    if (nr == 0 || nr == 1) {
        not_available("Hiding the taskbar");
        return;
    }
    message(QStringLiteral("zeigt oder versteckt die Taskbar\rAufruf \"taskbar_sh 1\" = zeigen, "
                           "\"taskbar_sh 0\" = verstecken"));
}
