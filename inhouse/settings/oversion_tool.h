#pragma once

#include <QDateTime>
#include <QHash>
#include <QString>

// Version strings of program files. Linux programs carry no version resource: the running
// program's strings ("ProductName", "ProductVersion", "FileVersion", ...) are generated at
// build time, and other files have strings only when they were registered.
class oversion_tool
{
public:
    // The string `was` of the file `datei` (keys without regard to case); empty when the file
    // has no version strings or lacks that one.
    QString get_file_info(const QString &datei, const QString &was) const;

    // Last modification of the first file that matches `datei` (wildcards allowed in the name
    // part); an invalid date-time when none does.
    QDateTime get_file_datetime(const QString &datei) const;

    // Gives the file `datei` version strings, replacing any it had.
    static void set_file_info(const QString &datei, const QHash<QString, QString> &strings);
};

extern oversion_tool oversion;
