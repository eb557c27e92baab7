// Region commands beyond the journal round trip: a removal's undo brings back every field
// of the region, an addition "to the end of the file" keeps the real length for the
// journal and for redo, and journals name project files relative to the project
// directory so that they replay after the directory moved.

#include "../DocCommandFixture.h"
#include "../JournalTestUtil.h"

#include "basic/log.h"
#include "doc/clip/RegionExecInfo.h"
#include "doc/commands/region/AddRegionCommand.h"
#include "doc/commands/region/RemoveRegionCommand.h"
#include "doc/commands/region/SetRegionFilenameCommand.h"
#include "doc/commands/region/SetRegionXFadeCommand.h"

#include <QDir>
#include <QFile>

namespace {

using namespace doccmdtest;

class RegionCommands : public DocCommandFixture {};

TEST_F(RegionCommands, UndoingARemovalRestoresEveryFieldOfTheRegion)
{
    // Given a middle region with a gain, a pitch, reverse and a crossfade whose equal-power
    // amount lies between off and on
    ref_ptr<ClipDoc> clip = richClip();
    const QByteArray before = xmlOf(*clip);
    const int channels = clip->Channels();
    SampleBuffer samplesBefore(channels, clip->Length());
    ASSERT_EQ(clip->readSamples(0, clip->Length(), samplesBefore, 0), clip->Length());
    CommandManager mgr;
    // When it is removed and the removal undone
    ASSERT_EQ(mgr.executeCommand(new RemoveRegionCommand(clip, 1)), 0);
    ASSERT_EQ(clip->RegionCount(), 2);
    ASSERT_EQ(mgr.undo(), 0);
    // Then the region is back with all of it
    ASSERT_EQ(clip->RegionCount(), 3);
    const ClipRegion *r = clip->Region(1);
    EXPECT_EQ(r->Filename(), b);
    EXPECT_EQ(r->FirstSample(), 200);
    EXPECT_EQ(r->Length(), 800);
    EXPECT_FLOAT_EQ(r->Gain(), 0.5f);
    EXPECT_FLOAT_EQ(r->Pitch(), 0.75f);
    EXPECT_TRUE(r->Reverse());
    EXPECT_EQ(r->XFade(), XFadeDoc(20, 25, 0.35, 0.5, -0.25));
    EXPECT_EQ(xmlOf(*clip), before);
    // and the clip sounds as before, sample for sample
    SampleBuffer samplesAfter(channels, clip->Length());
    ASSERT_EQ(clip->readSamples(0, clip->Length(), samplesAfter, 0), clip->Length());
    for (int ch = 0; ch < channels; ++ch)
        for (int i = 0; i < clip->Length(); ++i)
            ASSERT_EQ(samplesAfter.data()[ch][i], samplesBefore.data()[ch][i]) << ch << ":" << i;
}

TEST_F(RegionCommands, ALengthToTheEndOfTheFileIsStoredAsTheRealLength)
{
    ref_ptr<ClipDoc> clip = richClip();
    const QString path = journal();
    CommandManager mgr;
    ASSERT_EQ(mgr.startLogging(path, clip.get(), false), 0);
    auto *add = new AddRegionCommand(clip, 3, b, 100, -1);
    ASSERT_EQ(mgr.executeCommand(add), 0);
    EXPECT_EQ(add->execInfo().length, 1900);
    EXPECT_EQ(clip->Region(3)->Length(), 1900);
    const QByteArray written = rmtest::readAll(path);
    EXPECT_TRUE(written.contains("<length>1900</length>")) << written.constData();
    EXPECT_FALSE(written.contains("<length>-1</length>"));
    ASSERT_EQ(mgr.undo(), 0);
    EXPECT_EQ(clip->RegionCount(), 3);
    ASSERT_EQ(mgr.redoUser(), 0);
    EXPECT_EQ(clip->Region(3)->Length(), 1900);
    EXPECT_EQ(clip->Length(), 1700 + 1900);
}

TEST_F(RegionCommands, AFailedInsertionIsLoggedWithItsCall)
{
    const QString logFile = dir.file(QStringLiteral("rm.log"));
    setLogPath(logFile);
    ref_ptr<ClipDoc> clip = richClip();
    CommandManager mgr;
    EXPECT_EQ(mgr.executeCommand(new AddRegionCommand(clip, 0, dir.file(QStringLiteral("fehlt.wav")), 0, 10)),
              rc::FILE_OPEN);
    EXPECT_EQ(mgr.executeCommand(new SetRegionFilenameCommand(clip, 0, dir.file(QStringLiteral("fehlt.wav")), 0, 10)),
              rc::FILE_OPEN);
    setLogPath(QString());
    const QByteArray log = rmtest::readAll(logFile);
    EXPECT_TRUE(log.contains("AddRegionCommand::execute(): _clip->_insertRegion( _idx, _execInfo.filename, "
                             "_execInfo.firstsample, _execInfo.length ) fails with rc=-982"))
        << log.constData();
    EXPECT_TRUE(log.contains("SetRegionFilenameCommand::execute(): _clip->_setRegionFilename( _idx, "
                             "_execInfo.filename, _execInfo.firstsample, _execInfo.length ) fails with rc=-982"));
}

TEST_F(RegionCommands, AJournalReplaysAfterTheProjectDirectoryMoved)
{
    // Given a project directory with its audio and a journal of region edits
    const QString first = dir.file(QStringLiteral("Sendung")) + "/";
    const QString moved = dir.file(QStringLiteral("Archiv/Sendung")) + "/";
    ASSERT_TRUE(QDir().mkpath(first));
    ASSERT_TRUE(QDir().mkpath(dir.file(QStringLiteral("Archiv"))));
    ASSERT_TRUE(QFile::copy(a, first + "take1.wav"));
    ASSERT_TRUE(QFile::copy(b, first + "take2.wav"));
    setCurrentProjectDir(first);
    ref_ptr<ClipDoc> clip(new ClipDoc);
    ASSERT_EQ(clip->_insertRegion(0, first + "take1.wav", 0, 300), 0);
    const QString path = first + "arranger.xml.log";
    {
        CommandManager mgr;
        ASSERT_EQ(mgr.startLogging(path, clip.get(), false), 0);
        ASSERT_EQ(mgr.executeCommand(new AddRegionCommand(clip, 1, first + "take2.wav", 10, 500)), 0);
        ASSERT_EQ(mgr.executeCommand(new SetRegionFilenameCommand(clip, 0, first + "take2.wav", 700, -1)), 0);
        // a file outside the project keeps its full path
        ASSERT_EQ(mgr.executeCommand(new AddRegionCommand(clip, 2, a, 0, 100)), 0);
    }
    const QByteArray written = rmtest::readAll(path);
    EXPECT_TRUE(written.contains("<filename>take2.wav</filename>")) << written.constData();
    EXPECT_TRUE(written.contains("<filename>" + a.toUtf8() + "</filename>"));

    // When the directory is moved and the journal replayed there
    ASSERT_TRUE(QDir().rename(first, moved));
    setCurrentProjectDir(moved);
    CommandManager replayer;
    int r = -1;
    ref_ptr<DocumentObject> replayed = replayer.replayDocument(moved + "arranger.xml.log", clipKind(), &r);

    // Then the regions use the files in their new place
    ASSERT_EQ(r, 0);
    auto *c = dynamic_cast<ClipDoc *>(replayed.get());
    ASSERT_TRUE(c);
    ASSERT_EQ(c->RegionCount(), 3);
    EXPECT_EQ(c->Region(0)->Filename(), moved + "take2.wav");
    EXPECT_EQ(c->Region(0)->Length(), 1300);
    EXPECT_EQ(c->Region(1)->Filename(), moved + "take2.wav");
    EXPECT_EQ(c->Region(2)->Filename(), a);
}

TEST_F(RegionCommands, AProjectOpenedThroughALinkJournalsNamesRelativeToIt)
{
    // Given a project directory and a symbolic link to it, each used to open the project
    const QString real = dir.file(QStringLiteral("Sendung")) + "/";
    const QString link = dir.file(QStringLiteral("Verknuepfung")) + "/";
    ASSERT_TRUE(QDir().mkpath(real + "Takes"));
    ASSERT_TRUE(QFile::link(dir.file(QStringLiteral("Sendung")), dir.file(QStringLiteral("Verknuepfung"))));
    ASSERT_TRUE(QFile::copy(a, real + "Takes/take1.wav"));
    struct Case {
        QString projectDir, file;
    };
    const Case cases[] = {
        {real, real + "Takes/take1.wav"},
        {link, real + "Takes/take1.wav"},
        {real, link + "Takes/take1.wav"},
        {link, link + "Takes/take1.wav"},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE((k.projectDir + " " + k.file).toStdString());
        setCurrentProjectDir(k.projectDir);
        // When a region on the file is journalled
        EXPECT_EQ(journalFileName(k.file), QStringLiteral("Takes/take1.wav"));
        ref_ptr<ClipDoc> clip(new ClipDoc);
        const QString path = dir.file(QStringLiteral("arranger.xml.log"));
        {
            CommandManager mgr;
            ASSERT_EQ(mgr.startLogging(path, clip.get(), false), 0);
            ASSERT_EQ(mgr.executeCommand(new AddRegionCommand(clip, 0, k.file, 10, 100)), 0);
        }
        // Then the journal names it relative to the project, and the name leads back to it
        EXPECT_TRUE(rmtest::readAll(path).contains("<filename>Takes/take1.wav</filename>"));
        EXPECT_EQ(resolveJournalFileName(QStringLiteral("Takes/take1.wav")), k.projectDir + "Takes/take1.wav");
    }
}

TEST_F(RegionCommands, RepeatedCrossfadeSettingsKeepTheWholeFirstCrossfadeForUndo)
{
    ref_ptr<ClipDoc> clip = richClip();
    CommandManager mgr;
    ASSERT_EQ(mgr.startGroup(QStringLiteral("Blende")), 0);
    ASSERT_EQ(mgr.executeCommand(new SetRegionXFadeCommand(clip, 0, 10, 11, 1.0, 0.0, 0.0)), 0);
    ASSERT_EQ(mgr.executeCommand(new SetRegionXFadeCommand(clip, 0, 12, 13, 0.0, 2.0, 0.5)), 0);
    ASSERT_EQ(mgr.endGroup(), 0);
    ASSERT_EQ(editsOf(mgr).size(), 1u);
    auto *merged = dynamic_cast<SetRegionXFadeCommand *>(editsOf(mgr)[0]);
    ASSERT_TRUE(merged);
    EXPECT_EQ(merged->oldValue(), XFadeDoc(30, 40, 0.7, 0.3, 0.1));
    // "outlen" is the left length, "inlen" the right one
    EXPECT_EQ(clip->Region(0)->XFade(), XFadeDoc(12, 13, 0.0, 2.0, 0.5));
    ASSERT_EQ(mgr.undo(), 0);
    EXPECT_EQ(clip->Region(0)->XFade(), XFadeDoc(30, 40, 0.7, 0.3, 0.1));
}

} // namespace
