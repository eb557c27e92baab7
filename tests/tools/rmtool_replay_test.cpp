// rmtool replay end to end: a project directory made here (saved files, a sox ramp and the
// journals of a short editing session), replayed by the tool in its own process, and the
// written documents compared byte for byte with the state the session left (or, for a
// cut or damaged journal, the state recovery must give).

#include "support/TestUtil.h"

#include "basic/Globals.h"
#include "doc/track/ArrangerDoc.h"
#include "doc/track/ClipBoardDoc.h"
#include "doc/clip/ClipDoc.h"
#include "doc/clip/ClipReaders.h"
#include "doc/command/CommandGroup.h"
#include "doc/command/CommandManager.h"
#include "doc/commands/track/TrackCommands.h"
#include "file/AlgFile.h"
#include "file/AudioFactory.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <functional>

namespace {

using rmtest::run;

bool copyDir(const QString &from, const QString &to)
{
    if (!QDir().mkpath(to))
        return false;
    for (const QString &name : QDir(from).entryList(QDir::Files))
        if (!QFile::copy(from + "/" + name, to + "/" + name))
            return false;
    return true;
}

// The number in the tool's "replayed: N" line, -1 without one.
int replayedCount(const QByteArray &out)
{
    for (const QByteArray &line : out.split('\n'))
        if (line.startsWith("replayed: "))
            return line.mid(10).toInt();
    return -1;
}

class RmtoolReplay : public testing::Test {
protected:
    void SetUp() override
    {
        if (!rmtest::haveTool("sox"))
            GTEST_SKIP() << "sox is missing";
        fab.addFormats(&algGetAudioFormat);
        ASSERT_EQ(fab.loadFormatLibrary(rmtest::binDir() + "/wavefile.so"), 0);
        Globals::setAudioFab(&fab);
        Globals::AudioConfig().setSampleRate(48000);
        registerClipReaders();
        ASSERT_TRUE(QDir().mkpath(project));
        setCurrentProjectDir(project + "/");
        const auto r = run("sox", {"-n", "-r", "48000", "-c", "1", "-b", "16", project + "/Sprecher.wav", "synth",
                                   "0.5", "sine", "440"});
        ASSERT_EQ(r.exitCode, 0) << r.err.constData();
        makeSession();
    }
    void TearDown() override
    {
        setCurrentProjectDir(QString());
        Globals::setAudioFab(nullptr);
    }

    ref_ptr<ClipDoc> clip(const QString &title)
    {
        ref_ptr<ClipDoc> c(new ClipDoc);
        EXPECT_EQ(c->_insertRegion(0, project + "/Sprecher.wav", 0, -1), 0);
        c->setTitle(title);
        return c;
    }

    // Saved files first, then a session journalled on top of them: a drag of two clips
    // over three mouse steps, a new track, a removed and restored clip, and a rename as
    // the last element on its own.
    void makeSession()
    {
        ref_ptr<ArrangerDoc> arr(new ArrangerDoc(2));
        const ref_ptr<ClipDoc> a = clip("a"), b = clip("b");
        ASSERT_EQ(arr->Track(0)->_addClip(a, 0), 0);
        ASSERT_EQ(arr->Track(0)->_addClip(b, 30000), 0);
        ref_ptr<ClipBoardDoc> pool(new ClipBoardDoc);
        ASSERT_EQ(pool->insertClip(0, clip("im Pool")), 0);
        ASSERT_EQ(arr->save(project + "/arranger.xml"), 0);
        ASSERT_EQ(pool->save(project + "/clipboard.xml"), 0);
        saved = rmtest::readAll(project + "/arranger.xml");
        savedPool = rmtest::readAll(project + "/clipboard.xml");

        CommandManager mgr, poolMgr;
        ASSERT_EQ(mgr.startLogging(project + "/arranger.xml.log", arr.get(), false), 0);
        ASSERT_EQ(poolMgr.startLogging(project + "/clipboard.xml.log", pool.get(), false), 0);
        ASSERT_EQ(mgr.startGroup("Verschieben"), 0);
        for (int step = 1; step <= 3; ++step) {
            CommandGroup grp(mgr, "Clips verschieben");
            ASSERT_EQ(grp.execute(new MoveClipCommand(arr->Track(0), a, 1000 * step)), 0);
            const ref_ptr<TrackDoc> from = arr->Track(step == 1 ? 0 : 1);
            ASSERT_EQ(grp.execute(new MoveClipCommand(from, b, arr->Track(1), 30000 + 1000 * step)), 0);
            ASSERT_EQ(grp.end(), 0);
        }
        ASSERT_EQ(mgr.endGroup(), 0);
        ASSERT_EQ(mgr.executeCommand(new AddTrackCommand(arr, 2)), 0);
        ASSERT_EQ(mgr.executeCommand(new SetTrackGainCommand(arr->Track(2), 0.5f)), 0);
        ASSERT_EQ(mgr.executeCommand(new RemoveClipCommand(arr->Track(1), b)), 0);
        ASSERT_EQ(mgr.undo(), 0);
        ASSERT_TRUE(arr->save(dir.file("beforeLast.xml")) == 0);
        ASSERT_EQ(mgr.executeCommand(new SetTrackNameCommand(arr->Track(2), "Atmo")), 0);
        ASSERT_EQ(arr->save(dir.file("final.xml")), 0);
        beforeLast = rmtest::readAll(dir.file("beforeLast.xml"));
        final = rmtest::readAll(dir.file("final.xml"));
        ASSERT_NE(final, saved);
        ASSERT_NE(beforeLast, final);
    }

    rmtest::TempDir dir;
    QString project = dir.file("Projekt");
    AudioFactory fab;
    QByteArray saved, savedPool, beforeLast, final;
};

// Given a project directory in one of four states, when the tool replays it, then the
// written documents are the ones recovery must give, and the count is the commands that
// made them.
TEST_F(RmtoolReplay, WritesTheDocumentsRecoveryGives)
{
    struct Case {
        const char *what;
        std::function<void(const QString &projectDir)> damage;
        const QByteArray *expected;
        int replayed;
        const char *note; // a line the tool must print
    } cases[] = {
        // The drag leaves one move per clip; the removal was undone and its marker drops it.
        {"complete journals", nullptr, &final, 5, "arranger.xml.log: 5 commands"},
        {"journal cut inside its last element",
         [](const QString &p) {
             QFile f(p + "/arranger.xml.log");
             ASSERT_TRUE(f.resize(f.size() - 12));
         },
         &beforeLast, 4, "cut off"},
        {"journal with an element no program writes",
         [](const QString &p) {
             QFile f(p + "/arranger.xml.log");
             ASSERT_TRUE(f.open(QIODevice::Append));
             f.write("<NoSuchCommand><x>1</x></NoSuchCommand>\n");
         },
         &saved, 0, "kept as arranger.xml.log.defekt"},
        {"journals gone, saved files only",
         [](const QString &p) {
             ASSERT_TRUE(QFile::remove(p + "/arranger.xml.log"));
             ASSERT_TRUE(QFile::remove(p + "/clipboard.xml.log"));
         },
         &saved, 0, "no journal"},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString copy = dir.file(QStringLiteral("copy%1").arg(n));
        const QString out = dir.file(QStringLiteral("out%1").arg(n++));
        ASSERT_TRUE(copyDir(project, copy));
        if (c.damage)
            c.damage(copy);

        const auto r = run(rmtest::rmtool(), {"replay", copy, out});
        ASSERT_EQ(r.exitCode, 0) << r.err.constData();
        EXPECT_TRUE(r.out.contains(c.note)) << r.out.constData();
        EXPECT_EQ(replayedCount(r.out), c.replayed) << r.out.constData();
        EXPECT_TRUE(r.out.trimmed().split('\n').last().startsWith("seconds:"));
        // Relative audio paths resolve against each copy, so the bytes agree.
        EXPECT_EQ(rmtest::readAll(out + "/arranger.xml").toStdString(), c.expected->toStdString());
        EXPECT_EQ(rmtest::readAll(out + "/clipboard.xml").toStdString(), savedPool.toStdString());
        EXPECT_TRUE(rmtest::xmllintErrors(out + "/arranger.xml").isEmpty());
    }
    // Damage is kept, never deleted.
    EXPECT_TRUE(QFile::exists(dir.file("copy2") + "/arranger.xml.log.defekt"));
}

TEST_F(RmtoolReplay, RefusesToWriteOverTheProject)
{
    const auto same = run(rmtest::rmtool(), {"replay", project, project});
    EXPECT_NE(same.exitCode, 0);
    EXPECT_EQ(rmtest::readAll(project + "/arranger.xml"), saved);
    const auto missing = run(rmtest::rmtool(), {"replay", dir.file("nirgends"), dir.file("out")});
    EXPECT_NE(missing.exitCode, 0);
}

} // namespace
