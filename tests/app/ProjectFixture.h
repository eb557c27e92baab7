/*
 * Gives each test a fresh temporary project directory with four short sine files, and sets up the
 * global audio factory and the clip readers. SetUp must have succeeded before clip() or fill() is
 * used, as their clips refer to those files. The test brings its own MTDoc for fill() to populate,
 * and TearDown resets the process-wide state.
 */
#pragma once
// A project of real audio (sox-made WAV files read through the wave plug-in) for the tests
// of the project directory: arrangement, pool, the command system registered.

#include "support/TestUtil.h"

#include "app/project/MTDoc.h"
#include "basic/Globals.h"
#include "doc/clip/ClipDoc.h"
#include "doc/clip/ClipReaders.h"
#include "doc/command/CommandManager.h"
#include "doc/command/LoadErrors.h"
#include "doc/track/ArrangerDoc.h"
#include "doc/track/ClipBoardDoc.h"
#include "doc/track/TrackDoc.h"
#include "file/AlgFile.h"
#include "file/AudioFactory.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace rmtest {

class ProjectFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!haveTool("sox"))
            GTEST_SKIP() << "sox is missing";
        fab.addFormats(&algGetAudioFormat);
        ASSERT_EQ(fab.loadFormatLibrary(binDir() + "/wavefile.so"), 0);
        Globals::setAudioFab(&fab);
        Globals::AudioConfig().setSampleRate(48000);
        registerClipReaders();
        ASSERT_TRUE(QDir().mkpath(project));
        for (int i = 0; i < 4; ++i) {
            const auto r = run("sox", {"-n", "-r", "48000", "-c", "1", "-b", "16", wav(i), "synth", "0.2", "sine",
                                       QString::number(300 + 100 * i)});
            ASSERT_EQ(r.exitCode, 0) << r.err.constData();
        }
    }
    // GoogleTest calls this even after a skipped or failed SetUp. The globals outlive the fixture
    // but fab does not, so its pointer must not stay registered.
    void TearDown() override
    {
        setCurrentProjectDir(QString());
        setCollectLoadErrors(false);
        Globals::setAudioFab(nullptr);
    }

    QString wav(int i) const { return project + QStringLiteral("Ton %1.wav").arg(i); }

    ref_ptr<ClipDoc> clip(int i)
    {
        ref_ptr<ClipDoc> c(new ClipDoc);
        // Four files serve all numbers: clip 21 refers to wav(1). EXPECT is used because ASSERT
        // cannot stand in a function that returns a value.
        EXPECT_EQ(c->_insertRegion(0, wav(i % 4), 0, -1), 0);
        c->setTitle(QStringLiteral("Clip %1").arg(i));
        return c;
    }

    // 8 tracks, 20 clips placed over them, 3 clips in the pool.
    void fill(MTDoc &doc)
    {
        setCurrentProjectDir(project);
        const ProjectConfig config{48000, 8};
        doc.newDocument(&config, true);
        // Clips i and i + 8 share a track and start 160000 apart. Tracks 0 to 3 get three clips
        // each, the others two.
        for (int i = 0; i < 20; ++i)
            ASSERT_EQ(doc.Arranger()->Track(i % 8)->_addClip(clip(i), 20000 * i), 0);
        for (int i = 0; i < 3; ++i)
            ASSERT_EQ(doc.ClipBoard()->insertClip(i, clip(20 + i)), 0);
        doc.setCdrTitle("Sendung am Montag");
        doc.Setup(0).isClipEdit = false;
        doc.Setup(0).trackLength = 4000;
        doc.Setup(1).clipUid = doc.Arranger()->Track(0)->Clip(0)->uid();
    }

    TempDir dir;
    QString project = dir.file("Mein Projekt ä") + "/";
    AudioFactory fab;
};

// Copies only the files directly in from, not its subdirectories. QFile::copy does not overwrite,
// so an existing target file gives false, and files copied before a failure stay.
inline bool copyDir(const QString &from, const QString &to)
{
    if (!QDir().mkpath(to))
        return false;
    for (const QString &name : QDir(from).entryList(QDir::Files | QDir::Hidden))
        if (!QFile::copy(from + "/" + name, to + "/" + name))
            return false;
    return true;
}

} // namespace rmtest
