#include "tqmeminifile.h"

#include "numparse.h"

#include <QFile>
#include <QLocale>
#include <QSaveFile>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <limits>

namespace {

// Two names are the same when they compare equal without regard to case; their case-folded
// forms are then equal too, so the folded form keys the indexes.
QString name_key(const QString &name)
{
    return name.toCaseFolded();
}

// Erases the item that `at` indexes, leaving its place empty. Once the empty places are as many
// as the items left, they are closed and the positions in the index move along: that costs no
// more than the erases since the last time, so erasing item after item stays linear.
template <typename Items, typename Index>
void erase_at(Items &items, Index &index, typename Index::iterator at)
{
    items[at->second].reset();
    index.erase(at);
    if (2 * index.size() > items.size())
        return;
    std::vector<std::size_t> moved_to(items.size());
    std::size_t kept = 0;
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i])
            moved_to[i] = kept++;
    std::erase_if(items, [](const auto &item) { return !item.has_value(); });
    for (auto &[name, position] : index)
        position = moved_to[position];
}

// The lines of the file, which end in CR LF, LF or a lone CR, in any mix: a file written or
// edited on another system keeps its sections.
std::vector<QByteArrayView> lines_of(QByteArrayView text)
{
    std::vector<QByteArrayView> lines;
    const char *const end = text.end();
    for (const char *start = text.begin(); start != end;) {
        const char *stop = std::find_if(start, end, [](char c) { return c == '\r' || c == '\n'; });
        lines.emplace_back(start, stop);
        if (stop == end)
            break;
        start = stop + (QByteArrayView(stop, end).startsWith("\r\n") ? 2 : 1);
    }
    return lines;
}

// A byte-order mark is no text in either encoding. A file joined from others can hold several at
// the start of any line; the UTF-8 decoder drops only one, and the next would turn a section
// header into a key.
QByteArrayView without_marks(QByteArrayView line)
{
    while (line.startsWith("\xEF\xBB\xBF"))
        line = line.sliced(3);
    return line;
}

// Files written by other programs may be in an 8-bit encoding, and a UTF-8 file may have lines
// added by such a program: a line that is not valid UTF-8 is read as Latin-1, so that the
// write-back keeps every character. (An unfinished sequence at the end is no valid UTF-8 either.)
QString decoded(QByteArrayView line)
{
    line = without_marks(line);
    return line.isValidUtf8() ? QString::fromUtf8(line) : QString::fromLatin1(line);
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
    parse(bytes);
}

// Fills the fresh store of the constructor.
void TQmeminifile::parse(QByteArrayView bytes)
{
    std::optional<std::size_t> current;
    for (const QByteArrayView raw : lines_of(bytes)) {
        const QString text = decoded(raw);
        const QStringView line = QStringView(text).trimmed();
        if (line.isEmpty() || line.startsWith(u';'))
            continue;
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            current = section_for_write(line.sliced(1, line.size() - 2).trimmed().toString());
            continue;
        }
        if (!current)
            continue; // keys before the first section belong to none
        const qsizetype eq = line.indexOf(u'=');
        const QStringView key = eq < 0 ? line : line.first(eq).trimmed();
        const QStringView value = eq < 0 ? QStringView() : line.sliced(eq + 1).trimmed();
        sections[*current]->entries.push_back(entry{key.toString(), value.toString()});
    }
    // Indexed once each section's size is known, which spares the index its growth: the first
    // of repeated keys keeps its place, the last one's value wins.
    for (std::optional<section> &place : sections) {
        section &s = *place;
        s.keys.reserve(s.entries.size());
        std::size_t kept = 0;
        for (std::size_t i = 0; i < s.entries.size(); ++i) {
            const auto [it, added] = s.keys.try_emplace(name_key(s.entries[i]->key), kept);
            if (!added) {
                s.entries[it->second]->value = std::move(s.entries[i]->value);
                continue;
            }
            if (kept != i)
                s.entries[kept] = std::move(s.entries[i]);
            ++kept;
        }
        s.entries.resize(kept);
    }
}

const TQmeminifile::section *TQmeminifile::find_section(const QString &name) const
{
    const auto it = section_positions.find(name_key(name));
    return it == section_positions.end() ? nullptr : &*sections[it->second];
}

// The position of the section, added at the end when it is missing.
std::size_t TQmeminifile::section_for_write(const QString &name)
{
    const auto [it, added] = section_positions.try_emplace(name_key(name), sections.size());
    if (added)
        sections.push_back(section{name, {}, {}});
    return it->second;
}

const TQmeminifile::entry *TQmeminifile::find_entry(const QString &Section,
                                                    const QString &Ident) const
{
    const section *s = find_section(Section);
    if (!s)
        return nullptr;
    const auto it = s->keys.find(name_key(Ident));
    return it == s->keys.end() ? nullptr : &*s->entries[it->second];
}

// The key keeps the spelling it was first written with.
void TQmeminifile::set_value(section &s, const QString &key, const QString &value)
{
    const auto [it, added] = s.keys.try_emplace(name_key(key), s.entries.size());
    if (added)
        s.entries.push_back(entry{key, value});
    else
        s.entries[it->second]->value = value;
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
    set_value(*sections[section_for_write(Section)], Ident, one_line(Value));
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
    for (const std::optional<section> &s : sections)
        if (s)
            names << s->name;
    return names;
}

QStringList TQmeminifile::ReadSection(const QString &Section) const
{
    QStringList keys;
    if (const section *s = find_section(Section))
        for (const std::optional<entry> &e : s->entries)
            if (e)
                keys << e->key;
    return keys;
}

void TQmeminifile::EraseSection(const QString &Section)
{
    const auto it = section_positions.find(name_key(Section));
    if (it == section_positions.end())
        return;
    erase_at(sections, section_positions, it);
}

void TQmeminifile::DeleteKey(const QString &Section, const QString &Ident)
{
    const auto found = section_positions.find(name_key(Section));
    if (found == section_positions.end())
        return;
    section &s = *sections[found->second];
    const auto it = s.keys.find(name_key(Ident));
    if (it == s.keys.end())
        return;
    erase_at(s.entries, s.keys, it);
}

QString TQmeminifile::text() const
{
    QString out;
    for (const std::optional<section> &s : sections) {
        if (!s)
            continue;
        out += QLatin1Char('[') + s->name + QLatin1String("]\n");
        for (const std::optional<entry> &e : s->entries)
            if (e)
                out += e->key + QLatin1Char('=') + e->value + QLatin1Char('\n');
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
