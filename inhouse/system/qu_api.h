#pragma once

#include <QString>
#include <functional>

// Operating-system services: starting programs, the administrator test, and the Windows
// services that have no counterpart here (shutdown, suspend, taskbar), which report that they
// are not available and do nothing. The menu font is in qu_api_menufont.h.
class o_api
{
public:
    o_api();

    // Where a bare program name is looked for before the search path; default: the folder of
    // the running program.
    void set_program_folder(const QString &folder);
    // Shows the texts of this tool (the application routes it to its message service).
    std::function<void(const QString &text)> message;

    // Opens a file or address with the desktop's default application; true when handed over.
    bool shell(const QString &cmd, unsigned ShowCmd, bool wait);
    // Command lines are split into words; double quotes group words. The first word is the
    // program. With `wait` the result is the exit code (-1: could not start or crashed);
    // without, 0 when the program started. Show states and titles have no meaning here.
    bool RunProc(const QString &FileName, unsigned ShowCmd, bool wait);
    int CallProc(const QString &FileName, unsigned ShowCmd, bool wait);
    unsigned RunProc2(const QString &title, const QString &FileName, unsigned ShowCmd, bool wait);
    // Starts `Path` with `Params` through pkexec; true when that was started.
    bool RunAsAdmin(quintptr Handle, const QString &Path, const QString &Params);
    // 2 when running as the superuser, else 0.
    int isadmin() const;
    bool ExWindows(quint16 flag);
    bool SetSuspendState(bool Hibernate, bool ForceCritical, bool DisableWakeEvent);
    void taskbar_sh(quint8 nr);

    // The file that starting `name` runs: a name with a folder as it stands, a bare name from
    // the program folder when it is there, else from the search path.
    QString resolve_program(const QString &name) const;

private:
    QString program_folder;
};

extern o_api oapi;
