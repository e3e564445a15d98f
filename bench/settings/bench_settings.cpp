#include "tqmeminifile.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// A settings file written once for the run of a benchmark.
class settings_file
{
public:
    explicit settings_file(const QByteArray &bytes) : name(dir.filePath(QStringLiteral("s.ini")))
    {
        QFile f(name);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            qFatal("cannot write %s", qPrintable(name));
    }

    QTemporaryDir dir;
    QString name;
};

// 500,000 keys of about 100 bytes a line in one section: 50 MB.
QByteArray many_keys()
{
    const QByteArray value(88, 'v');
    QByteArray bytes = "[f_main]\n";
    bytes.reserve(50'000'000);
    for (int i = 0; i < 500'000; ++i)
        bytes += "key" + QByteArray::number(i).rightJustified(6, '0') + '=' + value + '\n';
    return bytes;
}

// Just under the preset limit of 1 MiB: 131,064 six-digit hexadecimal keys without a value.
QByteArray short_key_preset()
{
    QByteArray bytes = "[f_main]\n";
    for (int i = 0; i < 131'064; ++i)
        bytes += QByteArray::number(i, 16).rightJustified(6, '0') + "=\n";
    return bytes;
}

// The file read into the store and written back whole.
void BM_SettingsParseAndWriteBack(benchmark::State &state)
{
    const settings_file file(many_keys());
    for (auto _ : state) {
        TQmeminifile ini(file.name);
        benchmark::DoNotOptimize(ini.ReadString(QStringLiteral("F_MAIN"), "KEY250000", {}));
        if (!ini.flush())
            state.SkipWithError("write-back failed");
    }
    state.SetBytesProcessed(state.iterations() * QFileInfo(file.name).size());
}
BENCHMARK(BM_SettingsParseAndWriteBack)->Unit(benchmark::kMillisecond);

// Loading a preset reads it into the store three times: the check of the copy, then one pass of
// each of the two windows, which reads its keys and writes the copy back.
void BM_PresetLoadOfShortKeys(benchmark::State &state)
{
    const settings_file file(short_key_preset());
    for (auto _ : state) {
        benchmark::DoNotOptimize(TQmeminifile(file.name).SectionExists(QStringLiteral("f_main")));
        for (int pass = 0; pass < 2; ++pass) {
            TQmeminifile ini(file.name);
            benchmark::DoNotOptimize(ini.ReadInteger(QStringLiteral("f_main"), "top", 0));
            if (!ini.flush())
                state.SkipWithError("write-back failed");
        }
    }
}
BENCHMARK(BM_PresetLoadOfShortKeys)->Unit(benchmark::kMillisecond);

// Names "<prefix>0" and on, made before the timing.
QStringList numbered(const char *prefix, qsizetype count)
{
    QStringList names;
    names.reserve(count);
    for (qsizetype i = 0; i < count; ++i)
        names << QLatin1String(prefix) + QString::number(i);
    return names;
}

// Every key of a section erased one by one, in file order: each erase is of the first key, so a
// store that rebuilt its index on each erase would grow with the square of the count.
void BM_DeleteKeysOneByOne(benchmark::State &state)
{
    const QStringList keys = numbered("key", state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        TQmeminifile ini{QString()};
        for (const QString &key : keys)
            ini.WriteString(QStringLiteral("f_main"), key, QStringLiteral("1"));
        state.ResumeTiming();
        for (const QString &key : keys)
            ini.DeleteKey(QStringLiteral("f_main"), key);
    }
}
BENCHMARK(BM_DeleteKeysOneByOne)->Arg(10'000)->Arg(20'000)->Unit(benchmark::kMillisecond);

// Every section erased one by one, in file order, as a preset's write-back drops all sections
// but its own.
void BM_EraseSectionsOneByOne(benchmark::State &state)
{
    const QStringList sections = numbered("s", state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        TQmeminifile ini{QString()};
        for (const QString &section : sections)
            ini.WriteString(section, QStringLiteral("k"), QStringLiteral("1"));
        state.ResumeTiming();
        for (const QString &section : sections)
            ini.EraseSection(section);
    }
}
BENCHMARK(BM_EraseSectionsOneByOne)->Arg(10'000)->Arg(20'000)->Unit(benchmark::kMillisecond);

} // namespace
