#pragma once
// What every end-to-end test of rmtool arrctl needs: the audio factory and command system
// of the program, sox-made audio, projects written by the program's own project code, one
// arrctl run per call, and the lines it prints.

#include "support/TestUtil.h"

#include "basic/Globals.h"
#include "doc/clip/ClipDoc.h"
#include "doc/clip/ClipReaders.h"
#include "file/AlgFile.h"
#include "file/AudioFactory.h"

#include <QDir>

#include <gtest/gtest.h>

namespace arrctltest {

constexpr int kRate = 48000;

class ArrctlToolTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!rmtest::haveTool("sox") || !rmtest::haveTool("soxi"))
            GTEST_SKIP() << "sox is missing";
        fab.addFormats(&algGetAudioFormat);
        ASSERT_EQ(fab.loadFormatLibrary(rmtest::binDir() + "/wavefile.so"), 0);
        Globals::setAudioFab(&fab);
        Globals::AudioConfig().setSampleRate(kRate);
        registerClipReaders();
        ASSERT_TRUE(QDir().mkpath(project));
        ASSERT_TRUE(QDir().mkpath(settings));
    }
    void TearDown() override
    {
        setCurrentProjectDir(QString());
        Globals::setAudioFab(nullptr);
    }

    static void sox(const QStringList &args)
    {
        const auto r = rmtest::run("sox", args);
        ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    }

    // A 16-bit sine of the project's rate in the project directory.
    void sine(const QString &name, int seconds, int hz, int channels = 1)
    {
        sox({"-n", "-r", QString::number(kRate), "-c", QString::number(channels), "-b", "16", project + name, "synth",
             QString::number(seconds), "sine", QString::number(hz)});
    }

    ref_ptr<ClipDoc> clip(const QString &title, const QString &file, int first, int length)
    {
        ref_ptr<ClipDoc> c(new ClipDoc);
        EXPECT_EQ(c->_insertRegion(0, project + file, first, length), 0);
        c->setTitle(title);
        return c;
    }

    rmtest::ProcessResult arrctl(const QStringList &args)
    {
        return rmtest::run(rmtest::rmtool(),
                           QStringList{"arrctl", project} + args + QStringList{"--template-dir", settings});
    }

    // The values of every line that starts with "key: ", in order.
    static QList<QByteArray> lines(const QByteArray &out, const QByteArray &key)
    {
        QList<QByteArray> v;
        for (const QByteArray &line : out.split('\n'))
            if (line.startsWith(key + ": "))
                v << line.mid(key.size() + 2);
        return v;
    }
    static QStringList texts(const QByteArray &out, const QByteArray &key)
    {
        QStringList v;
        for (const QByteArray &line : lines(out, key))
            v << QString::fromUtf8(line);
        return v;
    }

    // "T:POS:LEN" of every placement, in track then clip order.
    static QString placements(const QByteArray &out)
    {
        QStringList p;
        for (const QByteArray &line : lines(out, "clip")) {
            const QList<QByteArray> f = line.split('\t').at(0).split(' ');
            p << QStringLiteral("%1:%2:%3").arg(f.at(0), f.at(2), f.at(3));
        }
        return p.join(' ');
    }

    AudioFactory fab;
    rmtest::TempDir dir;
    QString project = dir.file("Projekt") + "/";
    QString settings = dir.file("settings") + "/";
};

} // namespace arrctltest
