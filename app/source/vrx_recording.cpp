/*
 * Writes, names, checks and replays raw recordings: a 32-bit little-endian block size followed by
 * whole blocks. recording_name and free_recording_name give a new file a name that no existing
 * file has. append_raw_block creates the file with its size field on the first block and appends
 * later blocks whole. replay_refusal checks a file before a replay starts, and
 * read_recording_block then reads it block by block, closing it after its last whole block so that
 * the next call starts again from the top.
 */
#include "vrx_recording.h"

#include "numformat.h"
#include "o_channel.h"
#include "qu_ostrings.h"
#include "vrx_block.h"

#include <QDir>
#include <QFileInfo>
#include <QtEndian>

namespace {

constexpr char extension[] = ".vrxraw";

QString describe(const QFile &file)
{
    return QDir::toNativeSeparators(file.fileName());
}

// Writes all of data; false when the file took less. A write that stops short (a full disk, a
// file-size limit) is continued, so that the call that fails leaves the system's reason in
// the file's error string.
bool write_all(QFile &file, const char *data, qint64 size)
{
    for (qint64 done = 0; done < size;) {
        const qint64 n = file.write(data + done, size - done);
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

QString write_error(const QFile &file)
{
    return QStringLiteral("Cannot write recording %1: %2").arg(describe(file), file.errorString());
}

} // namespace

QString recording_name(const QString &folder, const QDateTime &when, int channel,
                       const QLocale &locale)
{
    // Date and time in the locale's formats, their digits 0-9 whatever the script: the filter
    // below keeps ASCII characters only.
    const ostring_tool strings;
    const QString text =
        latin_digits(locale.toString(when.date(), QLocale::ShortFormat) + u'_' +
                     strings.sec_to_str(when.time().msecsSinceStartOfDay() / 1000, locale)) +
        u'_' + QString::number(channel) + QLatin1String(extension);
    // Colons become dots before the filter, so the time's separators survive as dots.
    return QDir(folder).filePath(strings.onlyerlaubt(strings.change_char(u':', u'.', text)));
}

QString free_recording_name(const QString &name)
{
    if (!QFileInfo::exists(name))
        return name;
    const QString stem =
        name.endsWith(QLatin1String(extension)) ? name.chopped(int(sizeof extension) - 1) : name;
    const QString suffix = name.mid(stem.size());
    for (int n = 2;; ++n) {
        // Example: when "x.vrxraw" exists, "x_2.vrxraw" is tried, then "x_3.vrxraw"; a name
        // without the extension gets "x_2" with no suffix.
        const QString candidate = stem + u'_' + QString::number(n) + suffix;
        if (!QFileInfo::exists(candidate))
            return candidate;
    }
}

bool append_raw_block(o_channel &channel, int size, QString &error)
{
    QFile &file = *channel.fraw;
    if (size <= 0 || std::size_t(size) > channel.rawdat.size()) {
        error = QStringLiteral("Block of %1 bytes not recorded").arg(size);
        return false;
    }
    // An existing file that is not open is not reopened: NewOnly would refuse it, and the check
    // below reports that it cannot be created.
    if (!file.isOpen() && !QFileInfo::exists(file.fileName())) {
        QDir().mkpath(QFileInfo(file.fileName()).absolutePath());
        // Unbuffered, so that a failed write shows at once and can be undone.
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered)) {
            const auto field = qToLittleEndian<std::int32_t>(size);
            if (!write_all(file, reinterpret_cast<const char *>(&field), sizeof field)) {
                error = write_error(file);
                file.close();
                QFile::remove(file.fileName());
                return false;
            }
        }
    }
    if (!file.isOpen()) {
        error = QStringLiteral("Cannot create recording %1").arg(describe(file));
        return false;
    }
    // The end of the last whole block, to which a partly written block is cut back.
    const qint64 end = file.pos();
    if (!write_all(file, reinterpret_cast<const char *>(channel.rawdat.data()), size)) {
        error = write_error(file);
        file.resize(end);
        file.close();
        return false;
    }
    return true;
}

QString recording_folder_text(const QString &file)
{
    if (!QFileInfo(file).isDir())
        return {};
    return QStringLiteral("Simulation file %1 is a folder").arg(QDir::toNativeSeparators(file));
}

QString replay_refusal(const QString &name)
{
    QFile file(name);
    std::int32_t field = 0;
    if (!file.open(QIODevice::ReadOnly) ||
        file.read(reinterpret_cast<char *>(&field), sizeof field) != sizeof field)
        return QStringLiteral("Recording %1 cannot be read").arg(describe(file));
    if (const std::int32_t size = qFromLittleEndian(field); size != datablock_size)
        return QStringLiteral("Recording %1 holds blocks of %2 bytes; only %3 can be read")
            .arg(describe(file))
            .arg(size)
            .arg(datablock_size);
    // At least one whole block must follow the size field.
    if (file.size() - file.pos() < datablock_size)
        return QStringLiteral("Recording %1 holds no whole block").arg(describe(file));
    return {};
}

bool read_recording_block(o_channel &channel, QString &error)
{
    QFile &file = *channel.fsim;
    if (!file.isOpen()) {
        // Opening restarts the count: the first block after this is not compared with the last
        // block of the previous pass.
        channel.lastcounter = 0;
        channel.counter_restart = true;
        std::int32_t field = 0;
        if (file.fileName().isEmpty()) {
            error = QStringLiteral("No recording to replay");
            return false;
        }
        if (!file.open(QIODevice::ReadOnly)) {
            error = QStringLiteral("Cannot open recording %1: %2")
                        .arg(describe(file), file.errorString());
            return false;
        }
        if (file.read(reinterpret_cast<char *>(&field), sizeof field) != sizeof field) {
            error = QStringLiteral("Recording %1 has no block size").arg(describe(file));
            file.close();
            return false;
        }
        if (const std::int32_t size = qFromLittleEndian(field); size != datablock_size) {
            error = QStringLiteral("Recording %1 holds blocks of %2 bytes; only %3 can be read")
                        .arg(describe(file))
                        .arg(size)
                        .arg(datablock_size);
            file.close();
            return false;
        }
    }
    channel.rawdat.resize(datablock_size);
    if (file.read(reinterpret_cast<char *>(channel.rawdat.data()), datablock_size) !=
        datablock_size) {
        error = QStringLiteral("Recording %1 holds no whole block").arg(describe(file));
        file.close();
        return false;
    }
    // When less than a whole block remains, the file is closed at once, so a trailing partial
    // block is never read and the next call reopens the file from the start.
    if (file.size() - file.pos() < datablock_size)
        file.close(); // replay again from the first block
    return true;
}
