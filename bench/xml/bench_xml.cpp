#include "xs_document.h"

#include <QByteArray>
#include <benchmark/benchmark.h>

namespace {

// One element holding 400,000 text pieces, split by comments: 3.6 MB.
void BM_XmlParseManyTextPieces(benchmark::State &state)
{
    QByteArray bytes = "<classes>";
    bytes.reserve(3'700'000);
    for (int i = 0; i < 400'000; ++i)
        bytes += "ab<!---->";
    bytes += "</classes>";
    for (auto _ : state) {
        xs_document doc;
        doc.set_bytes(bytes);
        benchmark::DoNotOptimize(doc.root()->text().size());
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_XmlParseManyTextPieces)->Unit(benchmark::kMillisecond);

// 4 million characters of text to escape, a quarter of them markup.
void BM_XmlWriteEscapedText(benchmark::State &state)
{
    xs_document doc;
    doc.root()->set_text(QStringLiteral("a<b&c\u00e9\u20ac").repeated(4'000'000 / 7));
    for (auto _ : state)
        benchmark::DoNotOptimize(doc.text().size());
}
BENCHMARK(BM_XmlWriteEscapedText)->Unit(benchmark::kMillisecond);

} // namespace
