/*
 * Keeps the settings file's location and the paths stored in it. init runs once: set_defaults
 * derives everything from the program file, make_ininame builds the file name and applies a
 * pending ".qin" file, and then the file is probed. An unreadable file leaves the defaults; a
 * writable one stays where it is; otherwise read picks up the stored temp folder and copy_to_tmp
 * moves ininame to a per-user copy. After that, callers open the in-memory store with auto_open or
 * reg, go through it, and call free to flush it. Dialogs and the writability check can be swapped
 * for tests.
 */
#include "qu_oreg.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QtDebug>

#include <cstdio>

oreg_tool oreg;

namespace {

const QString tab = QStringLiteral("\t");
// The tab separator is shown as, and accepted back from, this text in lists, since a real tab is
// invisible there.
const QString tab_text = QStringLiteral("[tab]");
// These are the fixed choices that set_exptz and set_expext offer before any stored value of their
// own.
const QStringList separators = {tab, QStringLiteral(";"), QStringLiteral("#")};
const QStringList extensions = {QStringLiteral("dat"), QStringLiteral("txt"),
                                QStringLiteral("asc")};

QString with_separator(const QString &folder)
{
    // Folders here keep a trailing '/', so file names can be appended by plain concatenation.
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

QString folder_of(const QString &file)
{
    return with_separator(QFileInfo(file).absolutePath());
}

// Written beside the old file and renamed over it: the old one stays until the new one is whole.
bool write_whole_file(const QString &name, const QByteArray &content)
{
    QSaveFile file(name);
    // The chain stops at the first failure and commit is never reached; QSaveFile then drops its
    // temporary file when destroyed, and the old file is untouched.
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size() &&
           file.flush() && file.commit();
}

oreg_dialogs headless_dialogs()
{
    oreg_dialogs d;
    // All three text channels go to the log. Questions answer no and choosers cancel, so a run
    // without a user interface never waits.
    d.warning = d.error = d.message = [](const QString &text) { qWarning().noquote() << text; };
    d.ask_yes_no = [](const QString &) { return false; };
    d.choose_folder = [](const QString &) { return std::optional<QString>(); };
    d.choose_file = [](const QString &, const QString &, const QString &) {
        return std::optional<QString>();
    };
    return d;
}

} // namespace

oreg_tool::oreg_tool() : dialogs(headless_dialogs()) {}

oreg_tool::~oreg_tool() = default;

void oreg_tool::set_program_file(const QString &file)
{
    program_file_override = file;
}

void oreg_tool::set_user_config_folder(const QString &folder)
{
    user_config_folder_override = folder;
}

void oreg_tool::set_user_data_folder(const QString &folder)
{
    user_data_folder_override = folder;
}

void oreg_tool::set_folder_writable_probe(std::function<bool(const QString &)> probe)
{
    writable_probe = std::move(probe);
}

void oreg_tool::set_dialogs(oreg_dialogs d)
{
    dialogs = std::move(d);
}

QString oreg_tool::user_data_folder() const
{
    QString folder = user_data_folder_override;
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    return with_separator(folder);
}

bool oreg_tool::folder_writable(const QString &folder) const
{
    // A probe, when set, replaces the file-system check, which lets tests pretend a folder is
    // read-only.
    return writable_probe ? writable_probe(folder) : QFileInfo(folder).isWritable();
}

void oreg_tool::set_defaults()
{
    is_substitute = false;
    file_name = program_file_override;
    // file_name stays empty only with no override and no QCoreApplication; make_ininame then uses
    // a name in the user folder.
    if (file_name.isEmpty() && QCoreApplication::instance())
        file_name = QCoreApplication::applicationFilePath();
    installpath = programpath = file_name.isEmpty() ? QString() : folder_of(file_name);
    helppath = programpath;
    helpdat = QStringLiteral("help.dat");
    exppath = programpath;
    QString user_folder = user_config_folder_override;
    if (user_folder.isEmpty())
        user_folder = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    tmpinipath = with_separator(user_folder);
    deltempini = true;
    lexpdat.clear();
    exptz = tab;
    expext = QStringLiteral("dat");
    expfilter = QStringLiteral("*.*");
    excelexp = excelshow = false;
    exceldat.clear();
    simpath = QDir::rootPath();
    simdat = QStringLiteral("simul.dat");
    simfilter = QStringLiteral("*.*");
    spnr = 2;
}

void oreg_tool::init()
{
    // Later calls return at once. This matters because read() calls auto_open, which calls init
    // again.
    if (fis_init)
        return;
    set_defaults();
    make_ininame();
    // orgini keeps the first settings name, so subst_ininame with an empty argument can return to
    // it.
    orgini = ininame;
    // Set before the probes below, because read() further down re-enters init through auto_open.
    fis_init = true;

    // The store is opened only to probe the file; what counts as loaded is TQmeminifile's rule.
    if (!TQmeminifile(ininame).loaded()) {
        // Running on the defaults is better than not starting; the file itself stays as it is,
        // since no pass writes back a store that could not read it.
        dialogs.warning(QStringLiteral("Cannot read the settings file ") + ininame +
                        QStringLiteral("\r\r(the program starts with default settings and "
                                       "leaves the file unchanged)"));
        qinipath = folder_of(ininame);
        // The data folder stays beside the file only if that folder can be written.
        datapath = folder_writable(qinipath) ? qinipath : user_data_folder();
        return;
    }
    // Success means the program-folder file can be flushed in place, so no per-user copy is
    // needed.
    if (write_test()) {
        qinipath = folder_of(ininame);
        datapath = programpath.isEmpty() ? user_data_folder() : programpath;
        return;
    }
    // ininame still names the program-folder file here, so read() loads that file's settings,
    // including temp_inipath.
    datapath = user_data_folder();
    read();       // the program folder's own "temp_inipath" and "delete_tempini" apply
    // Dropping the store makes the next auto_open open whatever ininame names after copy_to_tmp.
    reg_.reset(); // nothing to write back into a folder that cannot be written
    if (copy_to_tmp())
        apply_pending_to_copy();
    else
        dialogs.warning(QStringLiteral("Cannot write in tmp directory:\r") + tmpinipath +
                        QStringLiteral("\r\r(Change tmp directory or access privileges)"));
    // Taken after copy_to_tmp, so it names the copy's folder when the switch worked.
    qinipath = folder_of(ininame);
}

void oreg_tool::make_ininame()
{
    // These are empty unless the file was registered with oversion or is the running program.
    prod_name = oversion.get_file_info(file_name, QStringLiteral("ProductName"));
    prod_version = oversion.get_file_info(file_name, QStringLiteral("ProductVersion"));
    file_version = oversion.get_file_info(file_name, QStringLiteral("FileVersion"));
    org_fname = file_name;

    if (file_name.isEmpty()) {
        QString name = QCoreApplication::applicationName();
        if (name.isEmpty())
            name = QStringLiteral("settings");
        QDir().mkpath(tmpinipath);
        ininame = tmpinipath + name + QStringLiteral(".ini");
        dialogs.warning(QStringLiteral("The program file is unknown; settings file: ") + ininame);
        return;
    }

    const QFileInfo program(org_fname);
    QString n = program.fileName();
    // suffix() is only the last extension, so "a.tar.gz" gives "a.tar".
    if (!program.suffix().isEmpty())
        n.chop(program.suffix().size() + 1);
    // Example: program "/opt/app/tool.bin" with product version "1.2, 3" gives n "tool" and v
    // "tool1_2_3", hence "/opt/app/tool1_2_3.qin" and "/opt/app/tool.ini".
    QString v = n + prod_version;
    v.remove(QLatin1Char(' '));
    v.replace(QLatin1Char(','), QLatin1Char('_'));
    v.replace(QLatin1Char('.'), QLatin1Char('_'));

    const QString p = folder_of(file_name);
    const QString pending = p + v + QStringLiteral(".qin");
    const QString settings = p + n + QStringLiteral(".ini");
    pending_file.clear();
    if (QFileInfo::exists(pending)) {
        if (folder_writable(p))
            replace_by_pending(pending, settings);
        else
            pending_file = pending; // applied to the per-user copy once that exists
    }
    ininame = settings;
}

void oreg_tool::replace_by_pending(const QString &pending, const QString &settings)
{
    // rename() replaces the target atomically: the old settings stay until the new ones are in.
    if (std::rename(QFile::encodeName(pending).constData(),
                    QFile::encodeName(settings).constData()) != 0)
        dialogs.warning(QStringLiteral("Cannot replace the settings file ") + settings +
                        QStringLiteral(" by ") + pending);
}

// The program folder cannot be written, so the pending file can be neither renamed nor removed.
// It is applied to the per-user copy instead, and a marker beside the copy remembers which
// pending file (by size and modification time) was applied, so that only a new one is.
void oreg_tool::apply_pending_to_copy()
{
    // Set only by make_ininame for a read-only program folder; init calls this only after
    // copy_to_tmp has moved ininame to the copy.
    if (pending_file.isEmpty())
        return;
    const QFileInfo pending(pending_file);
    const QString marker = folder_of(ininame) + pending.fileName() + QStringLiteral(".applied");
    // The stamp is the size and modification time in milliseconds, e.g. "512 T\n" for a 512-byte
    // file; a replaced pending file changes it and is applied again.
    const QByteArray stamp = QByteArray::number(pending.size()) + ' ' +
                             QByteArray::number(pending.lastModified().toMSecsSinceEpoch()) + '\n';
    QFile recorded(marker);
    if (recorded.open(QIODevice::ReadOnly) && recorded.readAll() == stamp)
        return;
    QFile source(pending_file);
    if (!source.open(QIODevice::ReadOnly)) {
        qWarning().noquote() << "Pending settings file not readable:" << pending_file;
        return;
    }
    const QByteArray content = source.readAll();
    // The marker is written last, so a failed copy of the settings is retried at the next start.
    if (source.error() != QFileDevice::NoError || !write_whole_file(ininame, content) ||
        !write_whole_file(marker, stamp))
        qWarning().noquote() << "Pending settings file not applied:" << pending_file;
}

bool oreg_tool::write_test()
{
    // Checked first, so a read-only folder is not even opened for a flush.
    if (!folder_writable(folder_of(ininame)))
        return false;
    return TQmeminifile(ininame).flush();
}

bool oreg_tool::copy_to_tmp()
{
    const QString f = QFileInfo(ininame).fileName();
    // cleanPath drops doubled and trailing slashes, and with_separator adds exactly one back, e.g.
    // "/tmp//x/" becomes "/tmp/x/".
    tmpinipath = with_separator(QDir::cleanPath(tmpinipath));
    // An uncreatable or unwritable folder leaves ininame where it was and is_substitute false.
    if (!QDir().mkpath(tmpinipath) || !folder_writable(tmpinipath)) {
        is_substitute = false;
        return false;
    }
    const QString t = tmpinipath + f;
    const QString o = programpath + f;
    // The copy is the user's own settings file from now on: seed it once, never overwrite it.
    if (!QFileInfo::exists(t)) {
        if (QFileInfo::exists(o)) {
            QFile::copy(o, t);
        } else {
            QFile empty(t);
            if (empty.open(QIODevice::WriteOnly))
                empty.close();
        }
    }
    // Owner read and write are added, so the copy can be written even when it came from a file
    // that could not be.
    QFile::setPermissions(t,
                          QFile::permissions(t) | QFileDevice::WriteOwner | QFileDevice::ReadOwner);
    // Even if the copy or the create failed, ininame switches only when the file really exists.
    is_substitute = QFileInfo::exists(t);
    if (is_substitute)
        ininame = t;
    return is_substitute;
}

void oreg_tool::auto_open()
{
    init();
    // An already open store is kept, even if ininame has changed since it was opened.
    if (!reg_)
        reg_ = std::make_unique<TQmeminifile>(ininame);
}

bool oreg_tool::free()
{
    if (!reg_)
        return true;
    // The store is released even when the flush fails; only the return value reports the failure.
    const bool written = reg_->flush();
    reg_.reset();
    return written;
}

TQmeminifile &oreg_tool::reg()
{
    auto_open();
    return *reg_;
}

void oreg_tool::subst_ininame(const QString &dat)
{
    // This only changes the name; a store that is already open keeps its file until free() and the
    // next auto_open.
    ininame = dat.isEmpty() ? orgini : dat;
}

QString oreg_tool::readregstr(const QString &section, const QString &bezeichner,
                              const QString &vorgabe)
{
    const QString text = reg().ReadString(section, bezeichner, vorgabe);
    // An empty stored value counts as missing, so the default always wins over an empty entry.
    return text.isEmpty() ? vorgabe : text;
}

void oreg_tool::read()
{
    auto_open();
    const QString program = QStringLiteral("Program");
    helpdat = readregstr(program, QStringLiteral("hfile"), helpdat);
    helppath = readregstr(program, QStringLiteral("hpath"), helppath);
    simpath = readregstr(program, QStringLiteral("simpath"), simpath);
    simdat = readregstr(program, QStringLiteral("simdat"), simdat);
    simfilter = readregstr(program, QStringLiteral("simfilter"), simfilter);
    // Unlike readregstr, ReadInteger and ReadBool take a stored value as it is.
    spnr = reg().ReadInteger(program, QStringLiteral("spr"), spnr);
    const QString stored_tmp = readregstr(program, QStringLiteral("temp_inipath"), tmpinipath);
    // A relative or Windows-style path ("c:\\tmp\\") would name a folder in the working folder.
    if (QDir::isAbsolutePath(stored_tmp))
        tmpinipath = stored_tmp;
    else
        dialogs.warning(QStringLiteral("temp_inipath is not an absolute path and is ignored: ") +
                        stored_tmp);
    deltempini = reg().ReadBool(program, QStringLiteral("delete_tempini"), deltempini);

    const QString exp = QStringLiteral("Export");
    exppath = readregstr(exp, QStringLiteral("exppath"), exppath);
    // Only the first character of the separator and the first three of the extension are kept,
    // matching what get_exptz and get_expext accept.
    exptz = readregstr(exp, QStringLiteral("exptz"), exptz).left(1);
    expext = readregstr(exp, QStringLiteral("expext"), expext).left(3);
    expfilter = readregstr(exp, QStringLiteral("expfilter"), expfilter);
    lexpdat = readregstr(exp, QStringLiteral("lexpdat"), lexpdat);
    exceldat = readregstr(exp, QStringLiteral("exceldat"), exceldat);
    excelexp = reg().ReadBool(exp, QStringLiteral("excelexp"), excelexp);
    excelshow = reg().ReadBool(exp, QStringLiteral("excelshow"), excelshow);
}

void oreg_tool::write()
{
    TQmeminifile &r = reg();
    const QString info = QStringLiteral("Info");
    r.WriteString(info, QStringLiteral("fname"), file_name);
    r.WriteString(info, QStringLiteral("fversion"), file_version);
    r.WriteString(info, QStringLiteral("pname"), prod_name);
    r.WriteString(info, QStringLiteral("pversion"), prod_version);
    r.WriteString(info, QStringLiteral("orgname"), org_fname);

    // simpath is derived from simdat on every write: "/data/sim/simul.dat" gives "/data/sim/", and
    // a bare name gives empty.
    simpath = simdat.contains(QLatin1Char('/')) ? folder_of(simdat) : QString();
    const QString program = QStringLiteral("Program");
    r.WriteString(program, QStringLiteral("Install-Path"), installpath);
    r.WriteString(program, QStringLiteral("hfile"), helpdat);
    r.WriteString(program, QStringLiteral("hpath"), helppath);
    r.WriteString(program, QStringLiteral("simdat"), simdat);
    r.WriteString(program, QStringLiteral("simpath"), simpath);
    r.WriteString(program, QStringLiteral("simfilter"), simfilter);
    r.WriteInteger(program, QStringLiteral("spr"), spnr);
    r.WriteString(program, QStringLiteral("temp_inipath"), tmpinipath);
    r.WriteBool(program, QStringLiteral("delete_tempini"), deltempini);

    const QString exp = QStringLiteral("Export");
    r.WriteString(exp, QStringLiteral("exppath"), exppath);
    r.WriteString(exp, QStringLiteral("exptz"), exptz);
    r.WriteString(exp, QStringLiteral("expext"), expext);
    r.WriteString(exp, QStringLiteral("expfilter"), expfilter);
    r.WriteString(exp, QStringLiteral("exceldat"), exceldat);
    r.WriteString(exp, QStringLiteral("lexpdat"), lexpdat);
    r.WriteBool(exp, QStringLiteral("excelexp"), excelexp);
    r.WriteBool(exp, QStringLiteral("excelshow"), excelshow);
}

bool oreg_tool::check_access()
{
    auto_open();
    if (ininame.isEmpty())
        return false;
    // Access is tested by flushing the open store into its file.
    if (reg().flush())
        return true;
    dialogs.error(QStringLiteral("the program needs write access to \r") + folder_of(ininame) +
                  QStringLiteral("\rand all subfolders"));
    return false;
}

bool oreg_tool::change_tmppath()
{
    // copy_to_tmp moves ininame to the copy in the chosen folder, so the current name is kept here
    // to restore it afterwards.
    const QString remembered_ini = ininame;
    const QString remembered_tmp = tmpinipath;
    // The chooser starts from the current folder, which is created first so it can be shown.
    QDir().mkpath(tmpinipath);
    if (const auto chosen = dialogs.choose_folder(tmpinipath)) {
        QDir().mkpath(*chosen);
        tmpinipath = *chosen;
    }
    const QString copy =
        with_separator(QDir::cleanPath(tmpinipath)) + QFileInfo(remembered_ini).fileName();
    // Whether the copy existed beforehand decides at 830 whether it may be deleted.
    const bool copy_existed = QFileInfo::exists(copy);
    const bool ok = copy_to_tmp();
    if (ok) {
        // While the settings still live in the program folder, a copy made only to test the new
        // folder is deleted again; one that existed before is kept.
        if (folder_of(remembered_ini) == programpath && !copy_existed)
            QFile::remove(ininame);
    } else {
        dialogs.error(QStringLiteral("the program has no write access to \r") + tmpinipath +
                      QStringLiteral("\rswitched back to\r") + folder_of(remembered_ini));
        // The previous temp folder comes back only on failure; on success the new one stays and is
        // stored by write() below.
        tmpinipath = remembered_tmp;
    }
    ininame = remembered_ini;
    if (ok)
        write();
    return ok;
}

// The copy in the temporary folder is the user's own settings file here, the only one that the
// settings of a read-only install live in: it is never deleted, whatever "delete_tempini" says.
void oreg_tool::ente()
{
    // The per-user copy normally lies in this folder, so it stays; rmdir failing on a folder that
    // is not empty is ignored.
    QDir().rmdir(tmpinipath); // only when empty
}

bool oreg_tool::select_simdat(const QString &nam, const QString &filt)
{
    // Without a proposed name the chooser starts in the program folder.
    const QString folder = nam.isEmpty() ? programpath : folder_of(nam);
    const auto chosen = dialogs.choose_file(folder, nam, filt);
    if (!chosen)
        return false;
    simdat = *chosen;
    // simpath follows the chosen file's folder and is saved with it right away.
    simpath = folder_of(simdat);
    write();
    return true;
}

bool oreg_tool::check_exppath()
{
    exppath = with_separator(exppath);
    // The path is stored before it is checked, so a missing folder is saved as well.
    write();
    return QFileInfo(exppath).isDir();
}

bool oreg_tool::select_exppath()
{
    QString s = exppath;
    // Trailing slashes are stripped for the directory check, but a lone "/" is kept.
    while (s.size() > 1 && s.endsWith(QLatin1Char('/')))
        s.chop(1);
    const QString old = exppath;
    if (!QFileInfo(s).isDir()) {
        const QString question = QStringLiteral("the exportpath \r") + s +
                                 QStringLiteral("\rdon`t exist\rcreate it ?\r\r"
                                                "(with NO you can select an other one)");
        // When the folder gets created, the method returns false here with exppath unchanged; only
        // a "no" or a failed mkpath goes on to the chooser.
        if (dialogs.ask_yes_no(question) && QDir().mkpath(s))
            return false;
    }
    if (!QFileInfo(s).isDir())
        s = QDir::currentPath();
    const auto chosen = dialogs.choose_folder(s);
    if (!chosen)
        return false;
    exppath = *chosen;
    const bool ok = check_exppath();
    // A chosen folder that does not exist as a directory is undone in memory, though check_exppath
    // has already written it.
    if (!ok)
        exppath = old;
    return ok;
}

QString oreg_tool::get_exptz(QString &tmp)
{
    if (!tmp.isEmpty()) {
        // "[tab]" becomes a real tab, anything else its first character; tmp is given back the
        // stored value, e.g. ";;" becomes ";".
        exptz = tmp == tab_text ? tab : tmp.left(1);
        tmp = exptz;
    }
    return exptz == tab ? tab_text : exptz;
}

QString oreg_tool::get_expext(QString &tmp)
{
    // The extension keeps at most three characters; an empty tmp leaves it as it is.
    if (!tmp.isEmpty())
        expext = tmp.left(3);
    return expext;
}

void oreg_tool::set_exptz(QStringList &tstri) const
{
    tstri.clear();
    for (const QString &s : separators)
        tstri << (s == tab ? tab_text : s);
    // A stored separator outside the fixed ones is added last, e.g. "|" gives "[tab]", ";", "#",
    // "|".
    if (!separators.contains(exptz))
        tstri << exptz;
}

void oreg_tool::set_expext(QStringList &tstri) const
{
    tstri = extensions;
    // A stored extension outside the fixed ones is added, e.g. "csv" gives dat, txt, asc, csv.
    if (!extensions.contains(expext))
        tstri << expext;
}
