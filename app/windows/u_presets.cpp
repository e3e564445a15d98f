/*
 * Reads and writes presets by pointing the settings store at a scratch ini in a temporary folder
 * and letting both windows run their own regwrite against it. Loading first checks the chosen file
 * and copies it to the scratch file, so the windows' write-back lands on the copy. Saving lets
 * both windows write into a fresh scratch file, keeps only the preset sections and commits them to
 * the target in one step. A scope guard returns the store to the settings file on every exit,
 * exceptions included.
 */
#include "u_presets.h"

#include "qu_omess.h"
#include "qu_oreg.h"
#include "qutools.h"
#include "tf_def.h"
#include "tqmeminifile.h"
#include "uf_main.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <exception>

namespace {

// Sections kept when saving, matched ignoring case; everything else the windows write into the
// scratch store is dropped.
const QStringList preset_sections = {
    QStringLiteral("f_main"),  QStringLiteral("f_def"),   QStringLiteral("fr_dia1"),
    QStringLiteral("fr_dia2"), QStringLiteral("fr_dia3"), QStringLiteral("fr_spektrum"),
};

QString conf_folder()
{
    return QDir(oreg.datapath).filePath(QStringLiteral("conf"));
}

bool same_file(const QString &a, const QString &b)
{
    // Canonical paths resolve links and ".." but need both files to exist; otherwise the absolute
    // paths are compared as text.
    const QFileInfo fa(a), fb(b);
    if (fa.exists() && fb.exists())
        return fa.canonicalFilePath() == fb.canonicalFilePath();
    return fa.absoluteFilePath() == fb.absoluteFilePath();
}

// Both windows read or write the store as it stands now.
bool transfer(bool raus)
{
    if (!f_main || !f_main->f_def)
        return false;
    // Both passes always run, start window first, and only then are the results combined, so a
    // failing start window still lets the main window read or write.
    const bool def_ok = f_main->f_def->regwrite(raus);
    const bool main_ok = f_main->regwrite(raus);
    if (!raus)
        f_main->define_fixed_colors(); // older presets hold undefined colour pairs
    return main_ok && def_ok;
}

// The preset's text copied to `copy`, when it is one: a readable file of bounded size, an ini
// with a section of either window. The store then reads the copy, whose write-back after
// every pass leaves the preset's own bytes alone. Empty, or why dat is refused.
QString copy_preset(const QString &dat, const QString &copy)
{
    const QFileInfo info(dat);
    if (!info.exists())
        return QStringLiteral("The file does not exist.");
    if (!info.isFile())
        return info.isDir() ? QStringLiteral("It is a folder.")
                            : QStringLiteral("It is no regular file.");
    // Built once for both size checks; with the 1 MiB limit it reads "larger than 1 MiB".
    const QString too_large =
        QStringLiteral("The file is larger than %1 MiB, more than any preset holds.")
            .arg(preset_size_limit >> 20);
    if (info.size() > preset_size_limit)
        return too_large;
    QFile in(dat);
    const QString unreadable = QStringLiteral("The file cannot be read: ");
    if (!in.open(QIODevice::ReadOnly))
        return unreadable + in.errorString();
    // Reads one byte past the limit, so a file that grew after the size check is still caught.
    const QByteArray bytes = in.read(preset_size_limit + 1);
    if (in.error() != QFileDevice::NoError)
        return unreadable + in.errorString();
    if (bytes.size() > preset_size_limit)
        return too_large;
    QFile out(copy);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.flush())
        return QStringLiteral("No copy to read it from can be written: ") + out.errorString();
    out.close();
    // Parsed from the copy, not from dat, so the check sees exactly the bytes the store will read.
    const TQmeminifile ini(copy);
    if (!ini.loaded() || !(ini.SectionExists(QStringLiteral("f_main")) ||
                           ini.SectionExists(QStringLiteral("f_def"))))
        return QStringLiteral("The file is no preset: it has no section f_main or f_def.");
    return {};
}

// What both windows wrote to the fresh store `scratch`, the preset's sections only, written
// whole to dat in place of what it held.
bool write_preset(const QString &scratch, const QString &dat)
{
    TQmeminifile ini(scratch);
    if (!ini.loaded())
        return false;
    // Sections outside preset_sections are erased; a scratch store holding only others yields an
    // empty preset file.
    for (const QString &section : ini.ReadSections())
        if (!preset_sections.contains(section, Qt::CaseInsensitive))
            ini.EraseSection(section);
    // QSaveFile writes to a temporary file and replaces dat only on commit, so any failure before
    // that leaves the old preset whole.
    QSaveFile file(dat);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray bytes = ini.text().toUtf8();
    if (file.write(bytes) != bytes.size() || !file.flush())
        return false;
    return file.commit();
}

} // namespace

bool apply_preset(bool raus, const QString &dat, QString *why)
{
    // Declared before the guard, so the guard runs first and frees the store before the temporary
    // folder and its scratch file are deleted.
    const QTemporaryDir scratch_dir;
    // The store works on the settings file again, and no pass holds it open, on every path.
    const auto back = qScopeGuard([] {
        oreg.free();
        oreg.subst_ininame(QString());
    });
    try {
        // An empty name or an unusable temporary folder fails before the store is touched.
        if (!scratch_dir.isValid() || dat.isEmpty())
            return false;
        oreg.free(); // a store still open would not see the substitution
        const QString scratch = scratch_dir.filePath(QStringLiteral("preset.ini"));
        if (!raus) {
            const QString refusal = copy_preset(dat, scratch);
            if (!refusal.isEmpty()) {
                if (why)
                    *why = refusal;
                return false;
            }
            oreg.subst_ininame(scratch);
            return transfer(false);
        }
        // The program's own settings file is refused as a save target.
        if (same_file(dat, oreg.orgini))
            return false;
        oreg.subst_ininame(scratch);
        if (!transfer(true))
            return false;
        return write_preset(scratch, dat);
    } catch (const std::exception &) {
        return false;
    }
}

QString preset_file_name(const QString &chosen)
{
    // Without a slash lastIndexOf gives -1, so the folder is empty and the whole name is the base.
    // Example: "conf/run\t1.old.ini" loses the tab and its last extension, giving
    // "conf/run1.old.ini".
    const qsizetype slash = chosen.lastIndexOf(QLatin1Char('/'));
    const QString folder = chosen.left(slash + 1);
    QString base;
    for (const QChar c : chosen.mid(slash + 1))
        if (c.category() != QChar::Other_Control)
            base += c;
    const qsizetype dot = base.lastIndexOf(QLatin1Char('.'));
    if (dot >= 0)
        base.truncate(dot);
    // A name of only control characters or only an extension, such as ".ini", leaves no base.
    if (base.isEmpty())
        return {};
    return folder + base + QStringLiteral(".ini");
}

void load_preset()
{
    QDir().mkpath(conf_folder());
    const QString name =
        select_open_file(QStringLiteral("Load Preset"), conf_folder(), QStringLiteral("*.ini"));
    // An empty name from the dialog counts as cancelled.
    if (name.isEmpty()) {
        omessage_tool::ShowMessage(QStringLiteral("Preset loading canceled"));
        return;
    }
    QString why;
    if (apply_preset(false, name, &why))
        omessage_tool::ShowMessage(QStringLiteral("Preset load from ") + name);
    else
        omessage_tool::ShowMessage(QStringLiteral("Error loading Preset from ") + name +
                                   (why.isEmpty() ? QString() : QStringLiteral("\r") + why));
}

void save_preset()
{
    QDir().mkpath(conf_folder());
    const QString chosen =
        select_save_file(QStringLiteral("Save Preset"), conf_folder(), QStringLiteral("*.ini"));
    if (chosen.isEmpty()) {
        omessage_tool::ShowMessage(QStringLiteral("Preset saving canceled"));
        return;
    }
    // The chosen name is normalised first, so a chosen ".cfg" name is saved with ".ini" and the
    // message shows the file actually written.
    const QString name = preset_file_name(chosen);
    if (name.isEmpty()) {
        omessage_tool::ShowMessage(QStringLiteral("Error saving Preset to ") + chosen);
        return;
    }
    omessage_tool::ShowMessage(apply_preset(true, name)
                                   ? QStringLiteral("Preset save to ") + name
                                   : QStringLiteral("Error saving Preset to ") + name);
}
