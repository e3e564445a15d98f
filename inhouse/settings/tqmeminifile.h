#pragma once

#include <QByteArrayView>
#include <QHashFunctions>
#include <QString>
#include <QStringList>
#include <optional>
#include <unordered_map>
#include <vector>

// An ini file held in memory: "[section]" headers and "key=value" lines, section and key names
// compared without regard to case, written back only when asked (flush). Comments and blank
// lines are not kept. Numbers are written in the user's format and read with "," or ".".
class TQmeminifile
{
public:
    // A missing file gives an empty store. So does a file that exists but cannot be read; that
    // store never writes back (flush() is false), so the file is left as it is. Lines end in
    // CR LF, LF or a lone CR. A line that is not valid UTF-8 is read as Latin-1, the others as
    // UTF-8, a leading byte-order mark dropped in either case; the write-back is UTF-8 with LF.
    explicit TQmeminifile(const QString &FileName);

    // False when the file exists but could not be read.
    bool loaded() const { return !load_failed; }

    QString FileName() const { return file_name; }

    QString ReadString(const QString &Section, const QString &Ident, const QString &Default) const;
    int ReadInteger(const QString &Section, const QString &Ident, int Default) const;
    bool ReadBool(const QString &Section, const QString &Ident, bool Default) const;
    // A missing key, or one that holds the default's own text, gives Default bit for bit; a
    // text that is no finite number (garbage, "nan", "inf") also gives Default. A text that
    // overflows only by the rounding to 15 digits (up to 1.79769313486232E+308) reads as the
    // largest finite value of its sign.
    double ReadFloat(const QString &Section, const QString &Ident, double Default) const;

    void WriteString(const QString &Section, const QString &Ident, const QString &Value);
    void WriteInteger(const QString &Section, const QString &Ident, int Value);
    void WriteBool(const QString &Section, const QString &Ident, bool Value);
    void WriteFloat(const QString &Section, const QString &Ident, double Value);

    bool SectionExists(const QString &Section) const;
    bool ValueExists(const QString &Section, const QString &Ident) const;
    QStringList ReadSections() const;
    QStringList ReadSection(const QString &Section) const; // the keys, in file order
    void EraseSection(const QString &Section);
    void DeleteKey(const QString &Section, const QString &Ident);

    // Writes (raus) or reads an alignment by its name: alNone, alTop, alBottom, alLeft, alRight,
    // alClient, for any enumeration with these six values in this order. An unknown name reads
    // as `value`.
    template <typename Align>
    Align reg_talign(bool raus, const QString &section, const QString &bezeichner, Align value)
    {
        const int index = align_index(raus, section, bezeichner, static_cast<int>(value));
        return index < 0 ? value : static_cast<Align>(index);
    }

    // The whole content as file text, and its write-back through a temporary file that is
    // renamed over the old one. False (and the old file intact) when the write fails.
    QString text() const;
    bool flush() const;

    // How numbers are written: the user's decimal separator ("," or "."), up to 15 digits.
    static QString float_to_text(double value);

private:
    struct entry
    {
        QString key;
        QString value;
    };
    // Names are found through an index of their case-folded form; the vectors keep the file
    // order, in which the store is written back. An erased name leaves its place empty, so that
    // the index holds without a rebuild on every erase. (A QHash would cost kilobytes per
    // section.)
    struct name_hash
    {
        // Not noexcept, so that the index keeps each hash and compares texts only on a match.
        std::size_t operator()(const QString &name) const { return qHash(name); }
    };
    using name_index = std::unordered_map<QString, std::size_t, name_hash>;
    struct section
    {
        QString name;
        std::vector<std::optional<entry>> entries;
        name_index keys;
    };

    int align_index(bool raus, const QString &section, const QString &bezeichner, int value);
    const section *find_section(const QString &name) const;
    std::size_t section_for_write(const QString &name);
    const entry *find_entry(const QString &Section, const QString &Ident) const;
    static void set_value(section &s, const QString &key, const QString &value);
    void parse(QByteArrayView bytes);
    static std::optional<double> largest_written(const QString &text);

    QString file_name;
    bool load_failed = false;
    std::vector<std::optional<section>> sections;
    name_index section_positions;
};
