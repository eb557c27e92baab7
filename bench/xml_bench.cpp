// Writing and reading a project-sized document through the XML layer, against a plain
// QXmlStreamReader pass over the same file (the floor any reader on it can reach).
//
//   xml_bench                      Google Benchmark runs
//   xml_bench --write FILE [N]     writes the document with N clip elements (10000)
//   xml_bench --read FILE          reads it through the layer's handlers
//   xml_bench --plain FILE         one QXmlStreamReader pass, nothing kept

#include "basic/Uid.h"
#include "basic/XmlText.h"
#include "basic/xml/XML.h"

#include <QFile>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// The defaults matter when reading: a field whose element is absent from the file keeps them.
struct Clip {
    Uid uid;
    QString title;
    double gain = 0;
    int start = 0;
    bool muted = false;
};

std::vector<Clip> makeClips(int n)
{
    std::vector<Clip> clips(size_t(n), Clip{});
    for (int i = 0; i < n; ++i) {
        Clip &c = clips[size_t(i)];
        c.uid = Uid::create();
        // Holds non-ASCII letters as well as quotes and angle brackets, so that both encoding and
        // escaping are part of the work measured.
        c.title = QStringLiteral("Beitrag %1: Grüße & \"Zitate\" <live>").arg(i);
        // Distinct fractions, from 0.5 to 1.4999 for 10,000 clips, give the number conversion real
        // digits to handle.
        c.gain = 0.5 + i * 1e-4;
        // For 10,000 clips the largest start is 9999 * 44100 = 440,955,900, which an int holds.
        c.start = i * 44100;
        c.muted = (i % 7) == 0;
    }
    return clips;
}

// The element names and their nesting have to match the handler tables in readDocument. Each
// BeginElement needs its EndElement, and the stream is closed only after the document has been
// ended.
void writeDocument(const QString &path, const std::vector<Clip> &clips)
{
    XML::FileOutputStream stream(path, false);
    XML::Output out(stream);
    out.BeginDocument("1.0", "UTF-8", true);
    out.BeginElement("Arrangement", 0);
    for (const Clip &c : clips) {
        out.BeginElement("Clip", 0);
        writeXmlUid(out, c.uid);
        out.WriteElement("title", toXmlText(c.title));
        out.WriteElement("gain", c.gain);
        out.WriteElement("start", c.start);
        out.WriteElement("muted", c.muted);
        out.EndElement(0);
    }
    out.EndElement(0);
    out.EndDocument();
    stream.close();
}

std::vector<Clip> readDocument(const QString &path)
{
    std::vector<Clip> clips;
    Clip current;
    // These handlers are bound to the addresses of current's fields, so every clip is read into
    // this one object and then copied into the list.
    XML::Handler clipHandlers[] = {
        XML::Handler("uid", readXmlUid, &current.uid),
        XML::Handler("title", readXmlText, &current.title),
        XML::Handler("gain", &current.gain, 0, 0),
        XML::Handler("start", &current.start, 0, 0),
        XML::Handler("muted", &current.muted),
    };
    XML::Handler arrangement[] = {XML::Handler("Clip", [&](XML::Element &e) {
        // Resets the fields in place, which keeps the bound addresses valid. Without it, a clip
        // lacking a title would take over the title of the clip before.
        current = Clip{};
        e.Process(clipHandlers);
        clips.push_back(current);
    })};
    XML::FileInputStream stream(path);
    XML::Input input(stream);
    input.Process({XML::Handler("Arrangement", arrangement)});
    return clips;
}

// Reads every token and touches every text, keeping nothing: what any reader on
// QXmlStreamReader has to pay at least.
qint64 plainPass(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    // The whole file is loaded before parsing starts, so its full size is held in memory.
    QXmlStreamReader reader(file.readAll());
    qint64 chars = 0;
    // atEnd() also turns true after a parse error, so the loop ends on malformed input and
    // hasError() below tells the two cases apart.
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::Characters)
            chars += reader.text().size();
    }
    return reader.hasError() ? -1 : chars;
}

// Members are initialized in declaration order: path needs dir, and the document is written once
// both path and clips exist.
struct Fixture {
    QTemporaryDir dir;
    QString path;
    std::vector<Clip> clips;
    Fixture() : path(dir.filePath("arranger.xml")), clips(makeClips(10000)) { writeDocument(path, clips); }
};

// Built on the first call, before any timed loop. The command-line modes in main never call it.
Fixture &fixture()
{
    static Fixture f;
    return f;
}

void BM_WriteLayer(benchmark::State &state)
{
    Fixture &f = fixture();
    // A file of its own, so that the document the reading benchmarks use stays as it was.
    const QString path = f.dir.filePath("written.xml");
    for (auto _ : state)
        writeDocument(path, f.clips);
    // An item is one clip in all three benchmarks, so their items per second can be compared
    // directly.
    state.SetItemsProcessed(state.iterations() * qint64(f.clips.size()));
}
BENCHMARK(BM_WriteLayer)->Unit(benchmark::kMillisecond);

void BM_ReadLayer(benchmark::State &state)
{
    Fixture &f = fixture();
    for (auto _ : state) {
        auto clips = readDocument(f.path);
        benchmark::DoNotOptimize(clips.data());
    }
    state.SetItemsProcessed(state.iterations() * qint64(f.clips.size()));
}
BENCHMARK(BM_ReadLayer)->Unit(benchmark::kMillisecond);

void BM_ReadPlainQXmlStreamReader(benchmark::State &state)
{
    Fixture &f = fixture();
    for (auto _ : state)
        benchmark::DoNotOptimize(plainPass(f.path));
    state.SetItemsProcessed(state.iterations() * qint64(f.clips.size()));
}
BENCHMARK(BM_ReadPlainQXmlStreamReader)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // The three modes return before Google Benchmark is initialized, so each can be run and
    // measured as a process of its own.
    if (argc >= 3 && std::strcmp(argv[1], "--write") == 0) {
        // atoi gives 0 for text that is not a number, which writes a document without clips.
        const int n = argc >= 4 ? std::atoi(argv[3]) : 10000;
        writeDocument(QString::fromLocal8Bit(argv[2]), makeClips(n));
        return 0;
    }
    if (argc >= 3 && std::strcmp(argv[1], "--read") == 0) {
        const auto clips = readDocument(QString::fromLocal8Bit(argv[2]));
        std::printf("%zu clips\n", clips.size());
        // A document without clips counts as a failure, so a script can rely on the exit status.
        return clips.empty() ? 1 : 0;
    }
    if (argc >= 3 && std::strcmp(argv[1], "--plain") == 0)
        return plainPass(QString::fromLocal8Bit(argv[2])) < 0 ? 1 : 0;

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
