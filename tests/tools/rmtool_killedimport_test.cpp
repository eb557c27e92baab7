// Imports and renders killed with SIGKILL while they write: a file brought into a project's
// pool (copied, and converted from 44.1 kHz), rmtool render and rmtool import. Under the
// final name there is afterwards nothing or the whole file, checked by sox sample for sample
// against a run that was not killed; the next run of the same name clears what the kill
// left and takes the name itself. On a full disk each says why and leaves nothing behind.
//
// Each writer is killed early, half way and with every byte written; more kills at random
// moments by hand: RM_KILL_TRIALS=20 tools_tests --gtest_filter='KilledImport.*'

#include "support/KillTrial.h"
#include "support/SmallDisk.h"
#include "support/TestUtil.h"

#include "basic/FileBeside.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <cstdio>

namespace {

using rmtest::run;

QByteArray decodedSamples(const QString &path)
{
    const auto r = run("sox", {path, "-t", "s16", "-"});
    return r.exitCode == 0 ? r.out : QByteArray("sox cannot read it: ") + r.err;
}

QByteArray decodedFrames(const QString &path)
{
    return run("soxi", {"-s", path}).out.trimmed();
}

QStringList leftPartials(const QString &dir)
{
    QStringList out;
    for (const QString &name : QDir(dir).entryList(QDir::Files | QDir::Hidden))
        if (FileBeside::isPartialName(name))
            out << name;
    return out;
}

class KilledImport : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!rmtest::haveTool("sox") || !rmtest::haveTool("soxi"))
            GTEST_SKIP() << "sox is missing";
        settingsDir = dir.file("settings");
        ASSERT_TRUE(QDir().mkpath(settingsDir));
        // Long enough that a kill finds the writer at work, short enough for a quick run.
        src48 = tone("quelle48.wav", 48000, "wav");
        src44 = tone("lang.wav", 44100, "wav");
        flac44 = tone("lang.flac", 44100, "flac");
        clip = dir.file("clip.xml");
        ASSERT_TRUE(rmtest::writeAll(
            clip, QString("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Clip><Title>R</Title><Region><Filename>%1"
                          "</Filename><Firstsample>0</Firstsample><Length>%2</Length></Region></Clip>\n")
                      .arg(src48)
                      .arg(kSeconds * 48000)
                      .toUtf8()));
    }

    static constexpr int kSeconds = 90;

    QString tone(const QString &name, int rate, const char *type)
    {
        const QString path = dir.file(name);
        EXPECT_EQ(run("sox", {"-n", "-r", QString::number(rate), "-c", "2", "-b", "16", "-t", type, path, "synth",
                              QString::number(kSeconds), "sine", "300-900", "sine", "500", "vol", "0.5"})
                      .exitCode,
                  0);
        return path;
    }

    struct Writer {
        const char *what;
        QStringList args; // %OUT% stands for the folder written into
        QString name;     // the final name in that folder
        bool project;     // the folder is a project, made before each run
    };
    Writer poolCopy() const
    {
        return {"a pool import that copies", {"arrctl", "%OUT%", "pool-add", src48, "--template-dir", settingsDir},
                "quelle48.wav", true};
    }
    Writer poolConversion() const
    {
        return {"a pool import that converts 44.1 kHz",
                {"arrctl", "%OUT%", "pool-add", src44, "--template-dir", settingsDir},
                "lang.wav",
                true};
    }
    Writer render() const { return {"rmtool render", {"render", clip, "%OUT%/out.wav"}, "out.wav", false}; }
    Writer import() const
    {
        return {"rmtool import", {"import", flac44, "%OUT%/imp.wav", "--rate", "48000"}, "imp.wav", false};
    }

    QString freshFolder(const Writer &w)
    {
        const QString out = dir.file(QStringLiteral("out-%1").arg(++_runs));
        if (w.project) {
            const auto made = run(rmtest::rmtool(), {"project", "new", out, "--tracks", "2", "--rate", "48000"});
            EXPECT_EQ(made.exitCode, 0) << made.err.constData();
        } else {
            EXPECT_TRUE(QDir().mkpath(out));
        }
        return out;
    }
    QStringList argsFor(const Writer &w, const QString &out) const
    {
        QStringList args;
        for (const QString &a : w.args)
            args << QString(a).replace("%OUT%", out);
        return args;
    }

    struct Whole {
        QByteArray samples, frames;
        qint64 bytes = 0;
    };
    Whole wholeRun(const Writer &w)
    {
        const QString out = freshFolder(w);
        const auto done = run(rmtest::rmtool(), argsFor(w, out));
        EXPECT_EQ(done.exitCode, 0) << done.out.constData() << done.err.constData();
        const QString file = out + "/" + w.name;
        Whole whole{decodedSamples(file), decodedFrames(file), QFileInfo(file).size()};
        EXPECT_GT(whole.frames.toLongLong(), 0) << file.toStdString();
        return whole;
    }

    // The shares of a whole run's bytes at which the writer is killed.
    static std::vector<double> shares()
    {
        bool given = false;
        const int kills = qEnvironmentVariableIntValue("RM_KILL_TRIALS", &given);
        if (!given || kills <= 0)
            return {0.05, 0.5, 1.0};
        std::vector<double> out;
        for (int i = 0; i < kills; ++i)
            out.push_back(QRandomGenerator::global()->bounded(1.05));
        return out;
    }

    // Kills the writer at each share; then the final name holds nothing or the whole file,
    // and a run after the kill clears the leftovers and writes the whole file under the name.
    void trial(const Writer &w)
    {
        SCOPED_TRACE(w.what);
        const Whole whole = wholeRun(w);
        int killed = 0, killedWhileWriting = 0, wholeLeft = 0, nothingLeft = 0, halfLeft = 0;
        for (const double share : shares()) {
            SCOPED_TRACE(share);
            const QString out = freshFolder(w);
            const QString file = out + "/" + w.name;
            // When the writer is killed once it has written that share
            const auto k = rmtest::killWhenWritten(rmtest::rmtool(), argsFor(w, out), out, qint64(share * whole.bytes));
            killed += k.killed;
            if (k.killed && !leftPartials(out).isEmpty())
                ++killedWhileWriting;
            // Then the name holds nothing or the whole file
            const bool left = QFileInfo::exists(file);
            if (!left) {
                ++nothingLeft;
            } else if (decodedFrames(file) == whole.frames && decodedSamples(file) == whole.samples) {
                ++wholeLeft;
            } else {
                ++halfLeft;
                ADD_FAILURE() << "a part of the file under its name: " << file.toStdString();
            }
            // And the next run of the name takes it (a whole file from before is kept by a
            // pool import, which then picks the next free name) and leaves no partial file
            const auto again = run(rmtest::rmtool(), argsFor(w, out));
            EXPECT_EQ(again.exitCode, 0) << again.out.constData() << again.err.constData();
            if (!left || !w.project) {
                EXPECT_EQ(decodedFrames(file), whole.frames);
                EXPECT_TRUE(decodedSamples(file) == whole.samples) << "the next run did not write the whole file";
            }
            if (w.project && !left)
                EXPECT_FALSE(QFileInfo::exists(out + "/" + QFileInfo(w.name).completeBaseName() + " (1).wav"))
                    << "the name was taken by what the kill left";
            EXPECT_EQ(leftPartials(out), QStringList()) << "the kill's leftovers outlived the next run";
        }
        std::printf("%s: %d kills, %d while writing: %d whole, %d nothing, %d half files under the name\n", w.what,
                    killed, killedWhileWriting, wholeLeft, nothingLeft, halfLeft);
        // The trials caught the writer at work, not only before or after it.
        if (shares().size() == 3)
            EXPECT_GE(killedWhileWriting, 2);
    }

    rmtest::TempDir dir;
    QString settingsDir, src48, src44, flac44, clip;
    int _runs = 0;
};

TEST_F(KilledImport, APoolImportThatCopiesLeavesNothingOrTheWholeCopy)
{
    trial(poolCopy());
}

TEST_F(KilledImport, APoolImportThatConvertsLeavesNothingOrTheWholeConversion)
{
    trial(poolConversion());
}

TEST_F(KilledImport, ARenderLeavesNothingOrTheWholeRender)
{
    trial(render());
}

TEST_F(KilledImport, AMediaImportLeavesNothingOrTheWholeFile)
{
    trial(import());
}

// A writer on a disk that fills up (0, 4 KiB, 64 KiB left) fails, says why in words, and
// leaves only what was there before: the old file whole, no part of the new one.
TEST_F(KilledImport, OnAFullDiskEachSaysWhyAndLeavesWhatWasThere)
{
    const QByteArray previous = rmtest::readAll(src48).left(4096);
    for (const Writer &w : {poolCopy(), poolConversion(), render(), import()}) {
        for (const qint64 free : {0, 4096, 65536}) {
            SCOPED_TRACE(w.what);
            SCOPED_TRACE(free);
            rmtest::SmallDisk disk(1024);
            if (!disk.mounted())
                GTEST_SKIP() << "no small file system can be mounted here";
            const QString out = disk.file("ziel");
            if (w.project) {
                const auto made = run(rmtest::rmtool(), {"project", "new", out, "--tracks", "2", "--rate", "48000"});
                ASSERT_EQ(made.exitCode, 0) << made.err.constData();
            } else {
                ASSERT_TRUE(QDir().mkpath(out));
                // A file of that name from before, which a failed render must not cost.
                ASSERT_TRUE(rmtest::writeAll(out + "/" + w.name, previous));
            }
            const QStringList before = QDir(out).entryList(QDir::Files | QDir::Hidden);
            disk.fill(free);
            const auto r = run(rmtest::rmtool(), argsFor(w, out));
            const QString said = QString::fromUtf8(r.out + r.err);
            EXPECT_TRUE(said.contains(QString::fromUtf8("Kein Platz mehr auf dem Datenträger"))) << said.toStdString();
            if (w.project) {
                // With no byte left the project's journals cannot start, and that is said;
                // else the import fails and says why.
                EXPECT_NE(rmtest::lineValue(r.out, "rc"), "0") << said.toStdString();
                EXPECT_FALSE(QFileInfo::exists(out + "/" + w.name));
            } else {
                EXPECT_NE(r.exitCode, 0);
                EXPECT_EQ(rmtest::readAll(out + "/" + w.name), previous) << "the file from before is gone";
            }
            EXPECT_EQ(leftPartials(out), QStringList()) << "no part of it stays behind";
            QStringList after = QDir(out).entryList(QDir::Files | QDir::Hidden);
            after = after.filter(QRegularExpression("\\.wav$"));
            EXPECT_EQ(after, before.filter(QRegularExpression("\\.wav$")));
        }
    }
}

// A damaged WAV file (its header promises two seconds, the file ends 56 bytes into its
// audio) fails while it is decoded, and leaves no header without audio under the name.
TEST_F(KilledImport, AMediaImportThatFailsLeavesNothing)
{
    const QString wav = dir.file("kaputt.wav");
    ASSERT_EQ(run("sox", {"-n", "-r", "44100", "-c", "2", "-b", "16", wav, "synth", "2", "sine", "440"}).exitCode, 0);
    ASSERT_TRUE(rmtest::writeAll(wav, rmtest::readAll(wav).left(100)));
    const QString out = dir.file("out");
    ASSERT_TRUE(QDir().mkpath(out));
    const auto r = run(rmtest::rmtool(), {"import", wav, out + "/imp.wav", "--rate", "48000"});
    EXPECT_NE(r.exitCode, 0) << r.out.constData();
    EXPECT_EQ(QDir(out).entryList(QDir::Files | QDir::Hidden), QStringList());
}

} // namespace
