// The command system's costs on the test document of the command tests: one command with
// its journal write, flush and sync (each command outside a group is a completed step),
// against a plain write and flush and a plain write and fdatasync of the same bytes; the
// replay of a 10,000-command journal; closing a drag of 20 targets over 300 mouse steps;
// undo and redo of a 1,000-command group.
//
//   command_bench                         Google Benchmark runs
//   command_bench --execute FILE N        N commands outside a group, journalled
//   command_bench --plain FILE N          the same bytes, written and flushed N times
//   command_bench --plain-sync FILE N     the same bytes, written and synced N times
//   command_bench --journal FILE N        writes a journal of about N commands
//   command_bench --replay FILE           replays it
//   command_bench --report                the drag, group undo/redo and single-command
//                                         figures as "name seconds" lines

#include "../tests/doc/CommandTestDoc.h"

#include "basic/xml/XML.h"
#include "doc/command/CommandGroup.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <unistd.h>
#include <vector>

using namespace cmdtest;

namespace {

// The element one set command leaves in the journal, as the writer formats it.
QByteArray oneCommandBytes(Item *item)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("one.xml.log");
    {
        CommandManager mgr;
        ref_ptr<Doc> doc = makeDoc(0);
        mgr.startLogging(path, doc.get(), false);
        const qint64 before = QFile(path).size();
        mgr.executeCommand(new SetValueCommand(item, 123));
        mgr.clear();
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        return f.readAll().mid(before);
    }
}

int runExecute(const QString &path, int n)
{
    CommandManager mgr;
    ref_ptr<Doc> doc = makeDoc(1);
    if (mgr.startLogging(path, doc.get(), false) != 0)
        return 1;
    for (int i = 0; i < n; ++i)
        mgr.executeCommand(new SetValueCommand(doc->items[0].get(), 123));
    return 0;
}

// One write of the bytes, then a flush, or a flush and an fdatasync.
void plainWrite(QFile &f, const QByteArray &bytes, bool sync)
{
    f.write(bytes);
    f.flush();
    if (sync)
        ::fdatasync(f.handle());
}

int runPlain(const QString &path, int n, bool sync)
{
    const QByteArray bytes = oneCommandBytes(makeDoc(1)->items[0].get());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
        return 1;
    for (int i = 0; i < n; ++i)
        plainWrite(f, bytes, sync);
    return 0;
}

// About n commands: set commands outside groups, groups of sets, additions and undos.
int writeJournal(const QString &path, int n)
{
    CommandManager mgr;
    ref_ptr<Doc> doc = makeDoc(50);
    if (mgr.startLogging(path, doc.get(), false) != 0)
        return 1;
    uint32_t next = 0;
    for (int i = 0; i < n;) {
        switch (i % 10) {
        case 0: {
            CommandGroup grp(mgr, "Clips verschieben");
            for (int k = 0; k < 5; ++k)
                grp.execute(new SetValueCommand(doc->items[size_t((i + k) % 50)].get(), i + k));
            grp.end();
            i += 5;
            break;
        }
        case 5: {
            ref_ptr<Item> item(new Item);
            item->setUid(Uid(9, 9, 0, next++));
            mgr.executeCommand(new AddItemCommand(doc.get(), item.get(), 0));
            ++i;
            break;
        }
        case 6:
            mgr.undo();
            ++i;
            break;
        default:
            mgr.executeCommand(new SetValueCommand(doc->items[size_t(i % 50)].get(), i));
            ++i;
        }
    }
    return 0;
}

int runReplay(const QString &path)
{
    registerTestCommands();
    CommandManager mgr;
    int r = 0;
    ref_ptr<DocumentObject> d = mgr.replayDocument(path, docKind(), &r);
    return d ? 0 : 1;
}

double seconds(QElapsedTimer &t) { return double(t.nsecsElapsed()) / 1e9; }

// A drag of targets over steps, each step its own nested group; the time of the whole
// gesture and of the final close.
void drag(int targets, int steps, double &whole, double &closing, int &left)
{
    CommandManager mgr;
    ref_ptr<Doc> doc = makeDoc(targets);
    QElapsedTimer t;
    t.start();
    mgr.startGroup("Clips verschieben");
    for (int s = 0; s < steps; ++s) {
        mgr.startGroup("Clips verschieben");
        for (int k = 0; k < targets; ++k)
            mgr.executeCommand(new SetValueCommand(doc->items[size_t(k)].get(), s));
        mgr.endGroup();
    }
    QElapsedTimer c;
    c.start();
    mgr.endGroup();
    closing = seconds(c);
    whole = seconds(t);
    left = mgr.undoCount() - 2;
}

void groupUndoRedo(int n, double &undo, double &redo)
{
    CommandManager mgr;
    ref_ptr<Doc> doc = makeDoc(n);
    {
        CommandGroup grp(mgr, "Alle Spuren");
        for (int k = 0; k < n; ++k)
            grp.execute(new SetValueCommand(doc->items[size_t(k)].get(), 1));
        grp.end();
    }
    QElapsedTimer t;
    t.start();
    mgr.undo();
    undo = seconds(t);
    t.restart();
    mgr.redoUser();
    redo = seconds(t);
}

// Median seconds of one journalled command outside a group, of a plain write+flush and of
// a plain write+fdatasync of the same bytes.
void singleCommand(double &ours, double &plain, double &plainSync)
{
    QTemporaryDir dir;
    const int n = 2000;
    std::vector<double> a;
    {
        CommandManager mgr;
        ref_ptr<Doc> doc = makeDoc(1);
        mgr.startLogging(dir.filePath("j.xml.log"), doc.get(), false);
        for (int i = 0; i < n; ++i) {
            QElapsedTimer t;
            t.start();
            mgr.executeCommand(new SetValueCommand(doc->items[0].get(), 123));
            a.push_back(seconds(t));
        }
    }
    const QByteArray bytes = oneCommandBytes(makeDoc(1)->items[0].get());
    auto median = [&](bool sync) {
        QFile f(dir.filePath(sync ? "plain-sync" : "plain"));
        f.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
        std::vector<double> b;
        for (int i = 0; i < n; ++i) {
            QElapsedTimer t;
            t.start();
            plainWrite(f, bytes, sync);
            b.push_back(seconds(t));
        }
        std::sort(b.begin(), b.end());
        return b[b.size() / 2];
    };
    std::sort(a.begin(), a.end());
    ours = a[a.size() / 2];
    plain = median(false);
    plainSync = median(true);
}

int report()
{
    registerTestCommands();
    double ours = 0, plain = 0, plainSync = 0;
    singleCommand(ours, plain, plainSync);
    std::printf("command_execute_journal_sync_median %.7f\n", ours);
    std::printf("plain_write_flush_median %.7f\n", plain);
    std::printf("plain_write_fdatasync_median %.7f\n", plainSync);
    double whole = 0, closing = 0;
    int left = 0;
    drag(20, 300, whole, closing, left);
    std::printf("drag_20x300_whole %.6f\ndrag_20x300_close %.6f\ndrag_commands_left %d\n", whole, closing, left);
    double u = 0, r = 0;
    groupUndoRedo(1000, u, r);
    std::printf("group_1000_undo %.6f\ngroup_1000_redo %.6f\n", u, r);
    return 0;
}

void BM_ExecuteWithJournal(benchmark::State &state)
{
    registerTestCommands();
    QTemporaryDir dir;
    CommandManager mgr;
    ref_ptr<Doc> doc = makeDoc(1);
    mgr.startLogging(dir.filePath("j.xml.log"), doc.get(), false);
    for (auto _ : state)
        mgr.executeCommand(new SetValueCommand(doc->items[0].get(), 123));
}
BENCHMARK(BM_ExecuteWithJournal);

void BM_PlainWriteFlush(benchmark::State &state)
{
    QTemporaryDir dir;
    const QByteArray bytes = oneCommandBytes(makeDoc(1)->items[0].get());
    QFile f(dir.filePath("plain"));
    f.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    for (auto _ : state)
        plainWrite(f, bytes, false);
}
BENCHMARK(BM_PlainWriteFlush);

void BM_PlainWriteFdatasync(benchmark::State &state)
{
    QTemporaryDir dir;
    const QByteArray bytes = oneCommandBytes(makeDoc(1)->items[0].get());
    QFile f(dir.filePath("plain"));
    f.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    for (auto _ : state)
        plainWrite(f, bytes, true);
}
BENCHMARK(BM_PlainWriteFdatasync);

void BM_Drag20x300(benchmark::State &state)
{
    registerTestCommands();
    for (auto _ : state) {
        double whole, closing;
        int left;
        drag(20, 300, whole, closing, left);
    }
}
BENCHMARK(BM_Drag20x300)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (argc >= 2 && std::strcmp(argv[1], "--report") == 0)
        return report();
    if (argc >= 3) {
        registerTestCommands();
        const QString file = QString::fromLocal8Bit(argv[2]);
        const int n = argc >= 4 ? std::atoi(argv[3]) : 10000;
        if (std::strcmp(argv[1], "--execute") == 0)
            return runExecute(file, n);
        if (std::strcmp(argv[1], "--plain") == 0)
            return runPlain(file, n, false);
        if (std::strcmp(argv[1], "--plain-sync") == 0)
            return runPlain(file, n, true);
        if (std::strcmp(argv[1], "--journal") == 0)
            return writeJournal(file, n);
        if (std::strcmp(argv[1], "--replay") == 0)
            return runReplay(file);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
