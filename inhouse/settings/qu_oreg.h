#pragma once

#include "oversion_tool.h"
#include "tqmeminifile.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

// What the settings store needs from the user interface; headless defaults answer "cancel" and
// send messages to the log. The application wires these to its message and dialog services.
struct oreg_dialogs
{
    std::function<void(const QString &text)> warning;
    std::function<void(const QString &text)> error;
    std::function<void(const QString &text)> message;
    std::function<bool(const QString &text)> ask_yes_no;
    // A folder chosen starting at `folder` (the user may type a new one); nullopt on cancel.
    std::function<std::optional<QString>(const QString &folder)> choose_folder;
    // A file chosen in `folder`, proposed `name`, filter `filter`; nullopt on cancel.
    std::function<std::optional<QString>(const QString &folder, const QString &name,
                                         const QString &filter)>
        choose_file;
};

// The program's settings file and paths. The settings file is named after the program with the
// extension ".ini" and lives in the program folder, or, when that folder is not writable, in
// the per-user config folder (or the folder stored under "temp_inipath"). A pending file named
// after the program and its product version with the extension ".qin" replaces it at start;
// beside a read-only program folder it is applied once to the per-user copy instead. A settings
// file that exists but cannot be read is reported at start and left alone: the program runs on
// the defaults.
//
// A window's pass: `auto_open()`, read or write its section through `reg()`, then `free()`,
// which writes the file back and reports whether that worked.
class oreg_tool
{
public:
    oreg_tool();
    ~oreg_tool();

    // --- set-up before the first init (tests and unusual installs) ---
    void set_program_file(const QString &file);         // default: the running program
    void set_user_config_folder(const QString &folder); // default: AppConfigLocation
    void set_user_data_folder(const QString &folder);   // default: AppDataLocation
    void set_folder_writable_probe(std::function<bool(const QString &folder)> probe);
    void set_dialogs(oreg_dialogs dialogs);

    void init();
    void auto_open();
    // Releases the store after writing it back; false when the write-back failed.
    bool free();
    bool is_open() const { return reg_ != nullptr; }
    // The open store, opened on demand.
    TQmeminifile &reg();

    void subst_ininame(const QString &dat);
    QString readregstr(const QString &section, const QString &bezeichner, const QString &vorgabe);
    void read();
    void write();
    bool check_access();
    bool change_tmppath();
    void ente();
    bool select_simdat(const QString &nam, const QString &filt);
    bool check_exppath();
    bool select_exppath();
    QString get_exptz(QString &tmp);
    QString get_expext(QString &tmp);
    void set_exptz(QStringList &tstri) const;
    void set_expext(QStringList &tstri) const;

    QString ininame;
    QString orgini;
    bool fis_init = false;
    bool is_substitute = false;
    QString tmpinipath;
    bool deltempini = true;
    QString installpath;
    QString programpath;
    QString qinipath;
    // The folder that holds "conf/" and "data/": the program folder when it can be written,
    // else the per-user data folder. Set by init.
    QString datapath;
    QString helppath;
    QString helpdat;
    QString lexpdat;
    QString exppath;
    QString expfilter;
    QString exptz;
    QString expext;
    bool excelexp = false;
    bool excelshow = false;
    QString exceldat;
    QString simpath;
    QString simdat;
    QString simfilter;
    QString prod_name;
    QString prod_version;
    QString file_name;
    QString file_version;
    QString org_fname;
    int spnr = 2;

private:
    void set_defaults();
    void make_ininame();
    void replace_by_pending(const QString &pending, const QString &settings);
    bool copy_to_tmp();
    void apply_pending_to_copy();
    bool folder_writable(const QString &folder) const;
    QString user_data_folder() const;
    bool write_test();

    std::unique_ptr<TQmeminifile> reg_;
    QString pending_file; // a pending file that the read-only program folder keeps
    QString program_file_override;
    QString user_config_folder_override;
    QString user_data_folder_override;
    std::function<bool(const QString &)> writable_probe;
    oreg_dialogs dialogs;
};

extern oreg_tool oreg;
