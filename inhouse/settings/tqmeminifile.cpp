#include "tqmeminifile.h"

#include "numparse.h"

#include <QFile>
#include <QLocale>
#include <QSaveFile>
#include <QStringDecoder>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <limits>

namespace {

bool same_name(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// A value is one line of the file; a line break inside it would start a new key.
QString one_line(QString value)
{
    value.replace(QLatin1Char('\r'), QLatin1Char(' '));
    value.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return value;
}

} // namespace

TQmeminifile::TQmeminifile(const QString &FileName) : file_name(FileName)
{
    QFile file(FileName);
    if (FileName.isEmpty() || !file.exists())
        return;
    if (!file.open(QIODevice::ReadOnly)) {
        load_failed = true;
        return;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        load_failed = true;
        return;
    }
    parse(decode(bytes));
}

// Files written by other programs may be in an 8-bit encoding: bytes that are not valid UTF-8
// are read as Latin-1, so that the write-back keeps every character.
QString TQmeminifile::decode(const QByteArray &bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8(bytes);
    return utf8.hasError() ? QString::fromLatin1(bytes) : text;
}

void TQmeminifile::parse(const QString &content)
{
    section *current = nullptr;
    const auto lines = content.split(QLatin1Char('\n'));
    for (const QString &raw : lines) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            current = &section_for_write(line.mid(1, line.size() - 2).trimmed());
            continue;
        }
        if (!current)
            continue; // keys before the first section belong to none
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        const QString key = eq < 0 ? line : line.left(eq).trimmed();
        const QString value = eq < 0 ? QString() : line.mid(eq + 1).trimmed();
        auto it = std::find_if(current->entries.begin(), current->entries.end(),
                               [&](const entry &e) { return same_name(e.key, key); });
        if (it == current->entries.end())
            current->entries.push_back({key, value});
        else
            it->value = value; // the last of repeated keys wins
    }
}

const TQmeminifile::section *TQmeminifile::find_section(const QString &name) const
{
    for (const section &s : sections)
        if (same_name(s.name, name))
            return &s;
    return nullptr;
}

TQmeminifile::section &TQmeminifile::section_for_write(const QString &name)
{
    for (section &s : sections)
        if (same_name(s.name, name))
            return s;
    sections.push_back({name, {}});
    return sections.back();
}

const TQmeminifile::entry *TQmeminifile::find_entry(const QString &Section,
                                                    const QString &Ident) const
{
    const section *s = find_section(Section);
    if (!s)
        return nullptr;
    for (const entry &e : s->entries)
        if (same_name(e.key, Ident))
            return &e;
    return nullptr;
}

QString TQmeminifile::ReadString(const QString &Section, const QString &Ident,
                                 const QString &Default) const
{
    const entry *e = find_entry(Section, Ident);
    return e ? e->value : Default;
}

int TQmeminifile::ReadInteger(const QString &Section, const QString &Ident, int Default) const
{
    bool ok = false;
    const int value = ReadString(Section, Ident, QString()).trimmed().toInt(&ok, 10);
    return ok ? value : Default;
}

bool TQmeminifile::ReadBool(const QString &Section, const QString &Ident, bool Default) const
{
    return ReadInteger(Section, Ident, Default ? 1 : 0) != 0;
}

double TQmeminifile::ReadFloat(const QString &Section, const QString &Ident, double Default) const
{
    const entry *e = find_entry(Section, Ident);
    if (!e || e->value == float_to_text(Default))
        return Default;
    if (const auto value = parse_number(e->value))
        return *value;
    return largest_written(e->value).value_or(Default);
}

// The largest finite double written with 15 digits, 1.79769313486232E+308, lies above the
// largest double: a text up to that magnitude stands for the largest value of its sign.
std::optional<double> TQmeminifile::largest_written(const QString &text)
{
    QByteArray t = text.trimmed().toLatin1();
    t.replace(',', '.');
    const bool negative = t.startsWith('-');
    if (negative || t.startsWith('+'))
        t.remove(0, 1);
    if (t.isEmpty() || !std::isdigit(static_cast<unsigned char>(t.front())))
        return std::nullopt;
    long double value = 0;
    const auto [ptr, ec] =
        std::from_chars(t.constData(), t.constData() + t.size(), value, std::chars_format::general);
    if (ec != std::errc() || ptr != t.constData() + t.size() ||
        value <= std::numeric_limits<double>::max() || value > 1.79769313486232E+308L)
        return std::nullopt;
    return negative ? -std::numeric_limits<double>::max() : std::numeric_limits<double>::max();
}

void TQmeminifile::WriteString(const QString &Section, const QString &Ident, const QString &Value)
{
    section &s = section_for_write(Section);
    for (entry &e : s.entries) {
        if (same_name(e.key, Ident)) {
            e.value = one_line(Value);
            return;
        }
    }
    s.entries.push_back({Ident, one_line(Value)});
}

void TQmeminifile::WriteInteger(const QString &Section, const QString &Ident, int Value)
{
    WriteString(Section, Ident, QString::number(Value));
}

void TQmeminifile::WriteBool(const QString &Section, const QString &Ident, bool Value)
{
    WriteString(Section, Ident, Value ? QStringLiteral("1") : QStringLiteral("0"));
}

void TQmeminifile::WriteFloat(const QString &Section, const QString &Ident, double Value)
{
    WriteString(Section, Ident, float_to_text(Value));
}

QString TQmeminifile::float_to_text(double value)
{
    QString text = QString::number(value, 'g', 15);
    // Only "," or "." may stand for the decimal separator, so that every reader can parse it.
    if (QLocale().decimalPoint() == QLatin1String(","))
        text.replace(QLatin1Char('.'), QLatin1Char(','));
    return text;
}

int TQmeminifile::align_index(bool raus, const QString &section, const QString &bezeichner,
                              int value)
{
    static const QStringList names = {"alNone", "alTop",   "alBottom",
                                      "alLeft", "alRight", "alClient"};
    if (value < 0 || value >= names.size())
        return -1;
    if (raus) {
        WriteString(section, bezeichner, names.at(value));
        return value;
    }
    const QString text = ReadString(section, bezeichner, names.at(value));
    for (qsizetype i = 0; i < names.size(); ++i)
        if (names.at(i).compare(text, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    return -1;
}

bool TQmeminifile::SectionExists(const QString &Section) const
{
    return find_section(Section) != nullptr;
}

bool TQmeminifile::ValueExists(const QString &Section, const QString &Ident) const
{
    return find_entry(Section, Ident) != nullptr;
}

QStringList TQmeminifile::ReadSections() const
{
    QStringList names;
    for (const section &s : sections)
        names << s.name;
    return names;
}

QStringList TQmeminifile::ReadSection(const QString &Section) const
{
    QStringList keys;
    if (const section *s = find_section(Section))
        for (const entry &e : s->entries)
            keys << e.key;
    return keys;
}

void TQmeminifile::EraseSection(const QString &Section)
{
    std::erase_if(sections, [&](const section &s) { return same_name(s.name, Section); });
}

void TQmeminifile::DeleteKey(const QString &Section, const QString &Ident)
{
    for (section &s : sections)
        if (same_name(s.name, Section))
            std::erase_if(s.entries, [&](const entry &e) { return same_name(e.key, Ident); });
}

QString TQmeminifile::text() const
{
    QString out;
    for (const section &s : sections) {
        out += QLatin1Char('[') + s.name + QLatin1String("]\n");
        for (const entry &e : s.entries)
            out += e.key + QLatin1Char('=') + e.value + QLatin1Char('\n');
        out += QLatin1Char('\n');
    }
    return out;
}

bool TQmeminifile::flush() const
{
    // A file that could not be read is not replaced by what little this store holds.
    if (file_name.isEmpty() || load_failed)
        return false;
    QSaveFile file(file_name);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray bytes = text().toUtf8();
    // commit() does not see an error of the buffered write (a full disk): flush first.
    if (file.write(bytes) != bytes.size() || !file.flush())
        return false; // the temporary file is discarded
    return file.commit();
}
