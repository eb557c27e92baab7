// Renders killed with SIGKILL while they write: the mixdown (rmtool merge), the offline
// bounce and the CD folder export, each killed at several moments of its run. Under the
// names the user chose there is afterwards nothing, the file that was there before, or the
// whole render, checked by sox sample for sample against a run that was not killed. And a
// cancelled or failing render leaves nothing behind, never the file that was there before
// deleted.

#include "support/KillTrial.h"
#include "support/SmallDisk.h"
#include "support/TestUtil.h"

#include "basic/FileBeside.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

using rmtest::run;

// The samples of an audio file as sox decodes them (16 bit): what a player would hear.
QByteArray samplesOf(const QString &path)
{
    const auto r = run("sox", {path, "-t", "s16", "-"});
    return r.exitCode == 0 ? r.out : QByteArray("sox cannot read it: ") + r.err;
}

QByteArray framesOf(const QString &path)
{
    return run("soxi", {"-s", path}).out.trimmed();
}

QStringList partialFiles(const QString &dir)
{
    QStringList out;
    for (const QString &name : QDir(dir).entryList(QDir::Files | QDir::Hidden))
        if (FileBeside::isPartialName(name))
            out << name;
    return out;
}

class KilledRender : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!rmtest::haveTool("sox") || !rmtest::haveTool("soxi"))
            GTEST_SKIP() << "sox is missing";
        // Long enough that a kill finds the render at work (a few tenths of a second),
        // short enough for a quick run.
        src = dir.file("src.wav");
        ASSERT_EQ(run("sox", {"-n", "-r", "48000", "-c", "2", "-b", "16", src, "synth", "40", "sine", "300-900",
                              "sine", "500", "vol", "0.5"})
                      .exitCode,
                  0);
        arr = dir.file("arr.xml");
        ASSERT_EQ(run(rmtest::rmtool(), {"arrange", arr, src, "--rate", "48000"}).exitCode, 0);
    }

    // The arrangement with three CD tracks over the source.
    QString cdArrangement()
    {
        const struct {
            const char *no, *start, *length, *title;
        } tracks[] = {{"0", "0", "479999", "Eins"}, {"1", "480000", "719999", "Zwei"}, {"2", "1200000", "599999", "Drei"}};
        QString in = arr;
        int n = 0;
        for (const auto &t : tracks) {
            const QString out = dir.file(QString("cd%1.xml").arg(++n));
            const auto r = run(rmtest::rmtool(),
                               {"edit", in, out, "cdtrack", t.no, t.start, t.length, t.title, "--rate", "48000"});
            EXPECT_EQ(r.exitCode, 0) << r.err.constData();
            in = out;
        }
        return in;
    }

    struct Render {
        const char *what;
        QStringList args;     // %OUT% stands for the output folder
        QStringList names;    // the final names in that folder
        QByteArray previous;  // non-empty: the content each final name had before
    };
    // What a run that is not killed writes under each final name.
    struct Whole {
        std::vector<QByteArray> samples, frames;
        qint64 bytes = 0;
    };

    Whole wholeRun(const Render &r)
    {
        Whole w;
        const QString ref = dir.file(QStringLiteral("ref-%1").arg(++_runs));
        EXPECT_TRUE(QDir().mkpath(ref));
        const auto done = run(rmtest::rmtool(), argsFor(r, ref));
        EXPECT_EQ(done.exitCode, 0) << done.out.constData() << done.err.constData();
        for (const QString &name : r.names) {
            w.samples.push_back(samplesOf(ref + "/" + name));
            w.frames.push_back(framesOf(ref + "/" + name));
            w.bytes += QFileInfo(ref + "/" + name).size();
            EXPECT_GT(w.frames.back().toLongLong(), 0) << name.toStdString();
        }
        return w;
    }

    // Kills the render at several moments, checking each time what the final names hold.
    void trial(const Render &r, const Whole &whole)
    {
        SCOPED_TRACE(r.what);
        int killedWhileWriting = 0;
        // Early, half way, and with every byte written but the file not yet in place.
        for (const double share : {0.05, 0.5, 1.0}) {
            SCOPED_TRACE(share);
            const QString out = dir.file(QStringLiteral("out-%1").arg(++_runs));
            ASSERT_TRUE(QDir().mkpath(out));
            for (const QString &name : r.names)
                if (!r.previous.isEmpty())
                    ASSERT_TRUE(rmtest::writeAll(out + "/" + name, r.previous));
            // When the render is killed once it has written that share
            const auto k = rmtest::killWhenWritten(rmtest::rmtool(), argsFor(r, out), out, qint64(share * whole.bytes));
            if (k.killed && !partialFiles(out).isEmpty())
                ++killedWhileWriting;
            // Then each final name holds nothing, the file from before, or the whole render
            for (int i = 0; i < r.names.size(); ++i) {
                const QString file = out + "/" + r.names.at(i);
                if (!QFileInfo::exists(file)) {
                    EXPECT_TRUE(r.previous.isEmpty()) << "the file from before is gone: " << file.toStdString();
                    continue;
                }
                if (!r.previous.isEmpty() && rmtest::readAll(file) == r.previous)
                    continue;
                EXPECT_EQ(framesOf(file), whole.frames[size_t(i)]) << "a cut-off render: " << file.toStdString();
                EXPECT_TRUE(samplesOf(file) == whole.samples[size_t(i)]) << "not the whole render: " << file.toStdString();
            }
        }
        // The trials caught the render at work, not only before or after it.
        EXPECT_GE(killedWhileWriting, 2);
    }

    QStringList argsFor(const Render &r, const QString &out) const
    {
        QStringList args;
        for (const QString &a : r.args)
            args << QString(a).replace("%OUT%", out);
        return args;
    }

    rmtest::TempDir dir;
    QString src;
    QString arr;
    int _runs = 0;
};

TEST_F(KilledRender, AMixdownLeavesNothingTheOldFileOrTheWholeTake)
{
    const QByteArray previous = rmtest::readAll(src).left(4096);
    const Render fresh{"new name", {"merge", arr, "%OUT%/Mix.wav"}, {"Mix.wav"}, {}};
    const Whole whole = wholeRun(fresh);
    trial(fresh, whole);
    trial({"over a file", {"merge", arr, "%OUT%/Mix.wav", "--answer", "&Überschreiben"}, {"Mix.wav"}, previous}, whole);
}

TEST_F(KilledRender, ABounceLeavesNothingTheOldFileOrTheWholeBounce)
{
    const QByteArray previous = rmtest::readAll(src).left(4096);
    const Render fresh{"new name", {"bounce", arr, "%OUT%/b.wav"}, {"b.wav"}, {}};
    const Whole whole = wholeRun(fresh);
    trial(fresh, whole);
    trial({"over a file", {"bounce", arr, "%OUT%/b.wav"}, {"b.wav"}, previous}, whole);
}

TEST_F(KilledRender, ACdFolderExportLeavesEachTrackWholeOrAbsent)
{
    const Render folder{"folder export", {"cdr", cdArrangement(), "--dest", "folder", "--folder", "%OUT%"},
                        {"01 Eins.wav", "02 Zwei.wav", "03 Drei.wav"}, {}};
    trial(folder, wholeRun(folder));
}

TEST_F(KilledRender, ACancelledMixdownLeavesNothingAndKeepsTheOldFile)
{
    const QByteArray previous = rmtest::readAll(src).left(4096);
    for (const bool before : {false, true}) {
        SCOPED_TRACE(before ? "over a file" : "new name");
        const QString out = dir.file(before ? "over" : "new");
        ASSERT_TRUE(QDir().mkpath(out));
        QStringList args{"merge", arr, out + "/m.wav", "--cancel-at", "30"};
        if (before) {
            ASSERT_TRUE(rmtest::writeAll(out + "/m.wav", previous));
            args << "--answer" << "&Überschreiben";
        }
        const auto r = run(rmtest::rmtool(), args);
        EXPECT_EQ(r.exitCode, 0) << r.out.constData() << r.err.constData();
        EXPECT_EQ(rmtest::lineValue(r.out, "result"), "-942");
        EXPECT_EQ(QDir(out).entryList(QDir::Files | QDir::Hidden), before ? QStringList{"m.wav"} : QStringList{});
        if (before)
            EXPECT_EQ(rmtest::readAll(out + "/m.wav"), previous);
    }
}

// A render onto a disk that fills up (0, 4 KiB, 64 KiB left) fails, says why in words, and
// leaves only what was there before: the old file whole, no part of the new one.
class FullDiskRender : public KilledRender {
protected:
    void fullDisk(const QStringList &argsIn, const QString &file, bool before, int exitCode)
    {
        const QByteArray previous = rmtest::readAll(src).left(4096);
        for (const qint64 free : {0, 4096, 65536}) {
            SCOPED_TRACE(free);
            rmtest::SmallDisk disk(512);
            if (!disk.mounted())
                GTEST_SKIP() << "no small file system can be mounted here";
            if (before)
                ASSERT_TRUE(rmtest::writeAll(disk.file(file), previous));
            disk.fill(free);
            QStringList args;
            for (const QString &a : argsIn)
                args << QString(a).replace("%OUT%", disk.path());
            const auto r = run(rmtest::rmtool(), args);
            EXPECT_EQ(r.exitCode, exitCode) << r.out.constData() << r.err.constData();
            EXPECT_TRUE(QString::fromUtf8(r.out + r.err).contains(QString::fromUtf8("Kein Platz mehr auf dem Datenträger")))
                << r.out.constData() << r.err.constData();
            QStringList left = QDir(disk.path()).entryList(QDir::Files | QDir::Hidden);
            left = left.filter(QRegularExpression(QString::fromUtf8("^(?!\\.füller)")));
            EXPECT_EQ(left, before ? QStringList{file} : QStringList{}) << "no part of a render stays behind";
            if (before)
                EXPECT_EQ(rmtest::readAll(disk.file(file)), previous);
        }
    }
};

TEST_F(FullDiskRender, AMixdownSaysWhy)
{
    fullDisk({"merge", arr, "%OUT%/m.wav"}, "m.wav", false, 1);
    fullDisk({"merge", arr, "%OUT%/m.wav", "--answer", "&Überschreiben"}, "m.wav", true, 1);
}

TEST_F(FullDiskRender, ABounceSaysWhyAndKeepsTheFileThatWasThere)
{
    fullDisk({"bounce", arr, "%OUT%/m.wav"}, "m.wav", true, 1);
}

TEST_F(FullDiskRender, ACdFolderExportSaysWhy)
{
    // The dialog logs the failure and ends normally.
    fullDisk({"cdr", cdArrangement(), "--dest", "folder", "--folder", "%OUT%"}, "", false, 0);
}

} // namespace
