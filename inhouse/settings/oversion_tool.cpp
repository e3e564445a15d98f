/*
 * Looks up version strings for files. Registered strings are kept in a process-wide table keyed by
 * absolute path, with lower-cased keys so lookups ignore case. The running program falls back to
 * strings fixed at build time. File dates come from a directory listing, so the name part may be a
 * wildcard pattern.
 */
#include "oversion_tool.h"

#include "program_version.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

oversion_tool oversion;

namespace {

using version_table = QHash<QString, QHash<QString, QString>>; // file -> lower-case key -> text

// Relative and absolute spellings of one path meet on the same key; symbolic links are not
// resolved.
QString file_key(const QString &file)
{
    return QFileInfo(file).absoluteFilePath();
}

version_table &registered()
{
    // Built on first use, so set_file_info called from another static initializer still finds the
    // table ready.
    static version_table table;
    return table;
}

QHash<QString, QString> lower_keys(const QHash<QString, QString> &strings)
{
    QHash<QString, QString> result;
    for (auto it = strings.begin(); it != strings.end(); ++it)
        result.insert(it.key().toLower(), it.value());
    return result;
}

QHash<QString, QString> build_time_strings()
{
    return lower_keys({{QStringLiteral("ProductName"), QStringLiteral(VEVIDED_PRODUCT_NAME)},
                       {QStringLiteral("ProductVersion"), QStringLiteral(VEVIDED_PRODUCT_VERSION)},
                       {QStringLiteral("FileVersion"), QStringLiteral(VEVIDED_FILE_VERSION)},
                       {QStringLiteral("FileDescription"), QStringLiteral(VEVIDED_PRODUCT_NAME)},
                       {QStringLiteral("InternalName"), QCoreApplication::applicationName()}});
}

} // namespace

QString oversion_tool::get_file_info(const QString &datei, const QString &was) const
{
    if (datei.isEmpty())
        return {};
    const QString key = file_key(datei);
    const auto it = registered().constFind(key);
    if (it != registered().constEnd())
        return it->value(was.toLower());
    // A registration for the program file wins over the build-time strings. The instance check is
    // needed because applicationFilePath requires a QCoreApplication.
    if (QCoreApplication::instance() && key == file_key(QCoreApplication::applicationFilePath()))
        return build_time_strings().value(was.toLower());
    return {};
}

QDateTime oversion_tool::get_file_datetime(const QString &datei) const
{
    const QFileInfo info(datei);
    // The name serves as a filter, so wildcards match. Sorting by name makes "first" the
    // alphabetically first match, and Hidden and System include dot files and special files.
    const QFileInfoList found = info.dir().entryInfoList(
        {info.fileName()}, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
        QDir::Name);
    return found.isEmpty() ? QDateTime() : found.first().lastModified();
}

void oversion_tool::set_file_info(const QString &datei, const QHash<QString, QString> &strings)
{
    registered().insert(file_key(datei), lower_keys(strings));
}
