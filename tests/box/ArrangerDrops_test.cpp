// Clips dropped onto the arranger over real WAV files, a real pool controller and a
// project directory: placing one per track or end to end, the track checks, clone or
// import (copied into the project, converted to its rate with regions and markers scaled),
// titles, the placeholder, selection and takes, one undo step, pool clips moved out only
// after success, and failures rolled back.

#include "ArrangerFakes.h"
#include "doc/ClipTestFiles.h"

#include "arranger/ArrangerEdit.h"
#include "basic/resultcodes.h"
#include "box/ClipBoardControl.h"
#include "box/ClipBoardDropPool.h"
#include "control/IClipBoardHost.h"
#include "doc/clip/ClipRegion.h"
#include "doc/commands/clip/SetClipIsTakeCommand.h"
#include "doc/commands/clip/SetClipTitleCommand.h"
#include "doc/commands/markers/AddMarkerCommand.h"
#include "doc/commands/pool/AddClipboardClipCommand.h"
#include "doc/commands/region/AddRegionCommand.h"
#include "doc/markers/TextMarkerList.h"
#include "doc/track/ClipBoardDoc.h"
#include "file/AudioFile.h"
#include "file/MediaDecoder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <initializer_list>

namespace droptest {

constexpr int kRate = 48000;

ClipDocList clipList(std::initializer_list<ref_ptr<ClipDoc>> clips)
{
    ClipDocList out;
    for (const ref_ptr<ClipDoc> &c : clips)
        out.append(c);
    return out;
}

// The pool side of a project: its directory, managers and pool.
class DropPoolHost : public IClipBoardHost {
public:
    // Settings and the arranger's command manager are borrowed from the arranger's host, so both
    // sides see the same state. They are null until the fixture's SetUp fills them in.
    MTSettings *s = nullptr;
    CommandManager poolMgr;
    CommandManager *arrMgr = nullptr;
    ref_ptr<ArrangerDoc> arr;
    ref_ptr<ClipBoardDoc> pool{new ClipBoardDoc};
    QString dir;

    MTSettings &settings() override { return *s; }
    // The pool has a command manager apart from the arranger's, so pool changes do not show in the
    // number of arranger undo steps.
    CommandManager *poolCmdMgr() override { return &poolMgr; }
    CommandManager *arrangerCmdMgr() override { return arrMgr; }
    ref_ptr<ArrangerDoc> arrangement() override { return arr; }
    QString projectDir() override { return dir; }
    int sampleRate() override { return kRate; }
    UIRealtimeEngineInterface *previewPlayer() override { return nullptr; }
    void setFXMode(int) override {}
    // Hands the title back unchanged, which lets the tests predict names.
    QString uniqueName(const QString &title, bool, bool, bool) override { return title; }
    IClipPropertyWindow *propertyWindow(bool) override { return nullptr; }
    QWidget *boxForm() override { return nullptr; }
    progressFileCallBack *copyProgress() override { return nullptr; }
    IMergeController *mergeController() override { return nullptr; }
};

// The arranger's host with the pool reached as drops reach it.
class DropHost : public arrfake::FakeHost {
public:
    MTClipBoardControl *poolControl = nullptr;
    // The lambda looks up the pool controller at each call. This member can thus be built while
    // the pointer is still null, and it follows when the fixture sets it.
    ClipBoardDropPool drops{[this] { return poolControl; }};
    IDropPool *dropPool() override { return poolControl ? &drops : nullptr; }
    int addTakesFromClip(const ref_ptr<ClipDoc> &clip) override
    {
        return poolControl ? poolControl->addTakesFromClip(clip) : 0;
    }
};

struct Placed {
    int track;
    int pos;
    int length;
    QString title;
    bool operator==(const Placed &) const = default;
};

// GoogleTest finds this function through the argument's namespace and uses it to print a placement
// when a comparison fails.
void PrintTo(const Placed &p, std::ostream *os)
{
    *os << "{" << p.track << ", " << p.pos << ", " << p.length << ", " << p.title.toStdString() << "}";
}

// Joins two controllers over one settings object and one arranger history: the pool controller
// works on the project directory and the pool, the arranger controller on the form and the
// arrangement. The arranger reaches the pool through its host.
class Drops : public cliptest::ClipFixture {
protected:
    void SetUp() override
    {
        cliptest::ClipFixture::SetUp();
        // A skip in the base SetUp returns from that function alone, so it has to be checked here
        // before anything is built on top.
        if (IsSkipped())
            return;
        setMediaDecoderDirectory(rmtest::binDir());
        // The audio configuration is global. It has to agree with the rate the pool host reports,
        // since files are compared with and converted to the project's rate.
        Globals::AudioConfig().setSampleRate(kRate);
        QDir(dir.path()).mkpath(QStringLiteral("proj"));
        QDir(dir.path()).mkpath(QStringLiteral("elsewhere"));
        // Files under "proj" count as inside the project, those under "elsewhere" as outside.
        poolHost.dir = dir.file(QStringLiteral("proj"));
        poolHost.s = &host.s;
        poolHost.arrMgr = &host.mgr;
        host.s.audioInProjectDir = true;
        pool = std::make_unique<MTClipBoardControl>(&poolHost);
        pool->setDoc(poolHost.pool);
        // From here on the arranger's host offers a drop pool; before this it returns null.
        host.poolControl = pool.get();
        form = std::make_unique<MTBoxBase>();
        form->setAttribute(Qt::WA_DontShowOnScreen);
        form->resize(1105, 800);
        form->show();
        control = std::make_unique<MTArrangerControl>(&host, form.get());
        bind(5);
    }
    // Takes things down in reverse: the arranger controller before its form, then the pool
    // controller after it has let go of its document, then the remaining references. The pool is
    // tested for null because this also runs after a skipped SetUp.
    void TearDown() override
    {
        control.reset();
        form.reset();
        if (pool)
            pool->setDoc(nullptr);
        pool.reset();
        arr = nullptr;
        poolHost.arr = nullptr;
        poolHost.pool = nullptr;
        // The histories hold clips whose files go back to the factory before it goes.
        host.mgr.clear();
        poolHost.poolMgr.clear();
        cliptest::ClipFixture::TearDown();
    }
    // Gives the arranger and the pool host the same new arrangement. The undo history is left
    // alone, so a test that counts steps after a second bind has to clear it first.
    void bind(int tracks)
    {
        arr = ref_ptr<ArrangerDoc>(new ArrangerDoc(tracks));
        poolHost.arr = arr;
        control->setDoc(arr);
        QApplication::processEvents();
    }
    // A 16-bit tone by sox at rate, seconds long.
    QString tone(const QString &path, int rate, double seconds)
    {
        // Without an input file sox synthesises the tone: one channel at half volume, so the
        // number of samples is rate times seconds.
        const auto r = rmtest::run("sox", {"-n", "-r", QString::number(rate), "-c", "1", "-b", "16", path, "synth",
                                           QString::number(seconds), "sine", "440", "vol", "0.5"});
        EXPECT_EQ(r.exitCode, 0) << path.toStdString();
        return path;
    }
    // A source clip over one region of the file, made outside every project manager.
    ref_ptr<ClipDoc> sourceClip(const QString &file, const QString &title, int first = 0, int length = -1)
    {
        CommandManager mgr;
        ref_ptr<ClipDoc> clip(new ClipDoc);
        EXPECT_EQ(mgr.executeCommand(new AddRegionCommand(clip, 0, file, first, length)), 0) << file.toStdString();
        EXPECT_EQ(mgr.executeCommand(new SetClipTitleCommand(clip, title)), 0);
        return clip;
    }
    // Lists clips by track and then by slot, the order in which the expected placements are
    // written.
    std::vector<Placed> placements() const
    {
        std::vector<Placed> out;
        for (int t = 0; t < arr->TrackCount(); ++t)
            for (int k = 0; k < arr->Track(t)->ClipCount(); ++k)
                out.push_back({t, int(arr->Track(t)->ClipLocator(k)), int(arr->Track(t)->Clip(k)->Length()),
                               arr->Track(t)->Clip(k)->Title()});
        return out;
    }
    // Counts undo texts up to the first empty one, on the arranger's history alone.
    int steps()
    {
        int n = 0;
        while (!host.mgr.undoText(n).isEmpty())
            ++n;
        return n;
    }
    QString proj(const QString &name) const { return poolHost.dir + QLatin1Char('/') + name; }

    DropHost host;
    DropPoolHost poolHost;
    std::unique_ptr<MTClipBoardControl> pool;
    std::unique_ptr<MTBoxBase> form;
    std::unique_ptr<MTArrangerControl> control;
    ref_ptr<ArrangerDoc> arr;
};

TEST_F(Drops, ClipsGoOnePerTrackOrEndToEndAndAStaleTrackIndexPlacesNothing)
{
    // The three lengths differ (48000, 24000 and 12000 samples), so a mix-up of clips would show
    // in the placements.
    const QString a = tone(proj("a.wav"), kRate, 1.0);
    const QString b = tone(proj("b.wav"), kRate, 0.5);
    const QString c = tone(proj("c.wav"), kRate, 0.25);
    // One clip per track needs as many tracks as clips: from track 2 of five, tracks 2, 3 and 4
    // suffice, while from track 3 the third clip would need track 5, which does not exist. End to
    // end, each clip starts where the one before ends: 1000 + 48000 = 49000, and 49000 + 24000 =
    // 73000.
    struct Case {
        const char *name;
        int track;
        bool sameTrack;
        int rc;
        std::vector<Placed> placed;
    } cases[] = {
        {"one per track from track 2 of five", 2, false, 0,
         {{2, 1000, 48000, "A"}, {3, 1000, 24000, "B"}, {4, 1000, 12000, "C"}}},
        {"one per track from track 3 runs out of tracks", 3, false, rc::INVALID_ARGUMENT, {}},
        {"one per track from a negative track", -1, false, rc::INVALID_ARGUMENT, {}},
        {"end to end on one track", 1, true, 0, {{1, 1000, 48000, "A"}, {1, 49000, 24000, "B"}, {1, 73000, 12000, "C"}}},
        {"end to end on a track deleted meanwhile", 5, true, rc::INVALID_ARGUMENT, {}},
        {"end to end on a negative track", -1, true, rc::INVALID_ARGUMENT, {}},
    };
    for (const Case &k : cases) {
        bind(5);
        // Cleared so that the step count covers this case alone.
        host.mgr.clear();
        const ClipDocList clips = clipList({sourceClip(a, "A"), sourceClip(b, "B"), sourceClip(c, "C")});
        // Starts at a value that is not success, so the 0 expected below proves that the drop
        // wrote it.
        int code = -1;
        EXPECT_EQ(control->dropClips(arr, clips, 1000, k.track, k.sameTrack, code), k.rc) << k.name;
        EXPECT_EQ(placements(), k.placed) << k.name;
        // A refused drop leaves no step at all, not even an empty one.
        EXPECT_EQ(steps(), k.rc == 0 ? 1 : 0) << k.name;
        if (k.rc == 0) {
            EXPECT_EQ(code, 0) << k.name;
            EXPECT_EQ(host.mgr.undoText(0), QStringLiteral("Clips einfügen")) << k.name;
            // The placed clips are new ones, never the dropped clips themselves.
            for (const ref_ptr<ClipDoc> &source : clips)
                EXPECT_LT(arr->findTrackOfClip(source.get()), 0) << k.name;
            // One undo has to remove the clips from all their tracks.
            ASSERT_EQ(host.mgr.undo(), 0);
            EXPECT_TRUE(placements().empty()) << k.name;
        }
    }
}

TEST_F(Drops, PlacedClipsAreSelectedAndTheirFilesBecomeTakes)
{
    const QString a = tone(proj("a.wav"), kRate, 1.0);
    const QString b = tone(proj("b.wav"), kRate, 0.5);
    int code = -1;
    ASSERT_EQ(control->dropClips(arr, clipList({sourceClip(a, "A"), sourceClip(b, "B")}), 0, 0, false, code), 0);
    // The selection holds the placed clips in the order in which they were dropped.
    const ClipDocList selected = control->tracks()->selectedClips();
    ASSERT_EQ(selected.count(), 2);
    EXPECT_EQ(selected.at(0).get(), arr->Track(0)->Clip(0).get());
    EXPECT_EQ(selected.at(1).get(), arr->Track(1)->Clip(0).get());
    // The files already lie in the project at its rate, so they are used in place and the takes
    // are found under the source paths.
    ASSERT_TRUE(pool->findTakeByFile(a));
    ASSERT_TRUE(pool->findTakeByFile(b));
    // Naming the takes gives them the placed clips' titles.
    bind(5);
    const QString c = tone(proj("c.wav"), kRate, 0.5);
    // The last argument asks for the takes to be named.
    ASSERT_EQ(control->dropClips(arr, clipList({sourceClip(c, "Nachrichten")}), 0, 0, true, code, true), 0);
    ASSERT_TRUE(pool->findTakeByFile(c));
    EXPECT_EQ(pool->findTakeByFile(c)->Title(), QStringLiteral("Nachrichten"));
}

// A differing rate forces an import wherever the file lies. A file outside the project directory
// forces one only while the setting demands audio inside it.
TEST_F(Drops, CloneOrImportFollowsFormatDirectoryAndRate)
{
    struct Case {
        const char *name;
        const char *where;
        int rate;
        bool inProjectDir;
        bool import;
    } cases[] = {
        {"in the project at its rate", "proj", kRate, true, false},
        {"elsewhere, directory required", "elsewhere", kRate, true, true},
        {"elsewhere, directory not required", "elsewhere", kRate, false, false},
        {"in the project at another rate", "proj", 44100, true, true},
        {"elsewhere at another rate, directory not required", "elsewhere", 44100, false, true},
    };
    int n = 0;
    for (const Case &k : cases) {
        host.s.audioInProjectDir = k.inProjectDir;
        // The counter gives each case a file of its own, so none is judged by a file made for
        // another.
        const QString file = tone(dir.file(QStringLiteral("%1/f%2.wav").arg(k.where).arg(++n)), k.rate, 0.2);
        const ref_ptr<ClipDoc> clip = sourceClip(file, "F");
        EXPECT_EQ(control->_needsImport(clip), k.import) << k.name;
    }
    // A file reached through another spelling of the project directory is still inside it.
    host.s.audioInProjectDir = true;
    // The link leads into the project directory, so the paths have to be compared after links are
    // resolved; as plain text they would not match.
    QFile::link(poolHost.dir, dir.file(QStringLiteral("link")));
    const QString viaLink = tone(dir.file(QStringLiteral("link/g.wav")), kRate, 0.2);
    EXPECT_FALSE(control->_needsImport(sourceClip(viaLink, "G")));
    // Linux names differ by case: a directory spelt otherwise is another directory.
    QDir(dir.path()).mkpath(QStringLiteral("PROJ"));
    // "PROJ" and "proj" are two directories here, so a comparison that ignores case would wrongly
    // take this file as inside.
    const QString upper = tone(dir.file(QStringLiteral("PROJ/h.wav")), kRate, 0.2);
    EXPECT_TRUE(control->_needsImport(sourceClip(upper, "H")));
    // A clip without regions has no file to bring in.
    EXPECT_FALSE(control->_needsImport(ref_ptr<const ClipDoc>(new ClipDoc)));
}

TEST_F(Drops, AnImportConvertsToTheProjectRateAndScalesRegionAndMarkers)
{
    const QString file = tone(dir.file(QStringLiteral("elsewhere/news.wav")), 44100, 3.0);
    // The region is the middle second of a three-second file, so its start as well as its length
    // has to be scaled.
    ref_ptr<ClipDoc> source = sourceClip(file, "News", 44100, 44100);
    CommandManager mgr;
    // The marker sits half a second into the clip and must end up at 22050 * 48000 / 44100 =
    // 24000.
    ASSERT_EQ(mgr.executeCommand(new AddMarkerCommand(source->TextMarkers(), 22050, QStringLiteral("Mitte"))), 0);
    int code = -1;
    ASSERT_EQ(control->dropClips(arr, clipList({source}), 0, 0, true, code), 0);
    const ref_ptr<ClipDoc> placed = arr->Track(0)->Clip(0);
    ASSERT_EQ(placed->RegionCount(), 1);
    const ClipRegion *r = placed->Region(0);
    // The start is 48000 and not 0: the region keeps its offset inside the converted file.
    EXPECT_EQ(r->FirstSample(), 48000);
    EXPECT_EQ(r->Length(), 48000);
    // The project path is resolved before the comparison, because the temporary directory may
    // itself be reached through a link.
    EXPECT_EQ(QFileInfo(r->Filename()).absolutePath(), QDir(poolHost.dir).canonicalPath());
    ASSERT_TRUE(r->File());
    EXPECT_EQ(r->File()->SampleRate(), kRate);
    ASSERT_EQ(placed->TextMarkers()->Count(), 1);
    EXPECT_EQ(placed->TextMarkers()->Marker(0)->Locator(), 24000);
    EXPECT_EQ(placed->TextMarkers()->Marker(0)->Text(), QStringLiteral("Mitte"));
    EXPECT_EQ(placed->Title(), QStringLiteral("News"));
    // The drop's one step; the import left no history of its own.
    EXPECT_EQ(steps(), 1);
}

TEST_F(Drops, ATitleThatIsTheFullPathBecomesTheBaseName)
{
    struct Case {
        const char *name;
        const char *where;
        bool fileNameOnly;
    } cases[] = {
        {"cloned, full path", "proj", false},
        {"cloned, file name", "proj", true},
        {"imported, full path", "elsewhere", false},
    };
    int n = 0;
    for (const Case &k : cases) {
        // A fresh arrangement per case makes clip 0 of track 0 the one just dropped.
        bind(2);
        // The name has a dot before the number, so removing the extension may take off only the
        // last part: "Wetter.1.wav" becomes "Wetter.1".
        const QString file = tone(dir.file(QStringLiteral("%1/Wetter.%2.wav").arg(k.where).arg(++n)), kRate, 0.2);
        const QString title = k.fileNameOnly ? QFileInfo(file).fileName() : file;
        int code = -1;
        ASSERT_EQ(control->dropClips(arr, clipList({sourceClip(file, title)}), 0, 0, true, code), 0) << k.name;
        EXPECT_EQ(arr->Track(0)->Clip(0)->Title(), QStringLiteral("Wetter.%1").arg(n)) << k.name;
    }
}

TEST_F(Drops, APlaceholderIsImportedFromTheFileItStandsFor)
{
    const QString late = dir.file(QStringLiteral("elsewhere/spaet.wav"));
    ref_ptr<ClipDoc> source;
    {
        // The file is missing while the clip is made: its region gets the placeholder.
        const bool previous = ClipRegion::usePlaceholders.exchange(true);
        source = sourceClip(late, "Spät", 0, 24000);
        ClipRegion::usePlaceholders.store(previous);
    }
    // Makes sure the region really refers to the placeholder; otherwise the rest would test an
    // ordinary import.
    ASSERT_TRUE(source->Region(0)->Filename().endsWith(QLatin1String(".alg")));
    // The file appears after the clip was made, with 48000 samples, twice what the region covers.
    tone(late, kRate, 1.0);
    int code = -1;
    ASSERT_EQ(control->dropClips(arr, clipList({source}), 0, 0, true, code), 0);
    const ClipRegion *r = arr->Track(0)->Clip(0)->Region(0);
    EXPECT_FALSE(r->Filename().endsWith(QLatin1String(".alg")));
    EXPECT_TRUE(r->Filename().startsWith(QDir(poolHost.dir).canonicalPath()));
    // The region keeps its own 24000 samples although the file that turned up is longer.
    EXPECT_EQ(r->Length(), 24000);
}

TEST_F(Drops, AFileThatCannotBeReadRollsTheDropBackAndKeepsWhatWasCopied)
{
    const QString good = tone(dir.file(QStringLiteral("elsewhere/gut.wav")), kRate, 0.5);
    const QString bad = dir.file(QStringLiteral("elsewhere/kaputt.wav"));
    // A run of equal bytes has no WAV header, so the file exists but cannot be opened as audio.
    ASSERT_TRUE(rmtest::writeAll(bad, QByteArray(4096, '\x5a')));
    ref_ptr<ClipDoc> broken;
    {
        // Placeholders are allowed for this clip because no region could be made from the
        // unreadable file itself.
        const bool previous = ClipRegion::usePlaceholders.exchange(true);
        broken = sourceClip(bad, "Kaputt", 0, 24000);
        ClipRegion::usePlaceholders.store(previous);
    }
    int code = -1;
    // The readable clip comes first, so its file is already copied when the second one fails.
    const int r = control->dropClips(arr, clipList({sourceClip(good, "Gut"), broken}), 0, 0, true, code);
    // Either code is accepted, as the failure may come from opening the file or from decoding it.
    EXPECT_TRUE(r == rc::FILE_OPEN || r == rc::MEDIA_DECODE) << r;
    EXPECT_TRUE(placements().empty());
    EXPECT_EQ(steps(), 0);
    EXPECT_EQ(poolHost.pool->ClipCount(), 0);
    // The copied file stays on disk after the rollback. Its capital letter comes from the clip's
    // title, as the source is called "gut.wav".
    EXPECT_TRUE(QFileInfo::exists(proj("Gut.wav")));
}

class DropMoves : public Drops {
protected:
    void TearDown() override
    {
        // These references have to go before the base class takes the files' environment down, as
        // with the histories there.
        dragged.clear();
        Drops::TearDown();
    }
    // Two pool clips and a take, all dragged.
    void fillPool()
    {
        for (const char *name : {"Eins", "Zwei", "Take"}) {
            const QString file = tone(proj(QStringLiteral("%1.wav").arg(QLatin1String(name))), kRate, 0.2);
            ref_ptr<ClipDoc> clip = sourceClip(file, QLatin1String(name));
            // The clip becomes a take before it enters the pool, so the pool sees it as one from
            // the start.
            if (QLatin1String(name) == QLatin1String("Take"))
                ASSERT_EQ(poolHost.poolMgr.executeCommand(new SetClipIsTakeCommand(clip, true)), 0);
            // The current count as index appends, which keeps the pool in the order of the names.
            ASSERT_EQ(poolHost.poolMgr.executeCommand(new AddClipboardClipCommand(poolHost.pool, clip, poolHost.pool->ClipCount())), 0);
            dragged.append(clip);
        }
    }
    QStringList poolTitles() const
    {
        QStringList out;
        for (int i = 0; i < poolHost.pool->ClipCount(); ++i)
            out << poolHost.pool->clipAt(i)->Title();
        return out;
    }
    ClipDocList dragged;
};

TEST_F(DropMoves, ASuccessfulMoveTakesExactlyTheClipsOutOfThePoolAndKeepsTheTake)
{
    fillPool();
    int code = -1;
    // The dragged clips are passed twice: first as the clips to place, and last as those to take
    // out of the pool afterwards.
    ASSERT_EQ(control->dropClips(arr, dragged, 0, 1, false, code, false, dragged), 0);
    EXPECT_EQ(placements().size(), 3u);
    // The take of each placed file stays; the two moved clips are gone.
    EXPECT_FALSE(poolTitles().contains(QStringLiteral("Eins")));
    EXPECT_FALSE(poolTitles().contains(QStringLiteral("Zwei")));
    EXPECT_TRUE(poolTitles().contains(QStringLiteral("Take")));
    // Placed files can add takes of their own to the pool, so the check is on the kind of what
    // remains and not on its number.
    for (int i = 0; i < poolHost.pool->ClipCount(); ++i)
        EXPECT_TRUE(poolHost.pool->clipAt(i)->isTake()) << poolHost.pool->clipAt(i)->Title().toStdString();
}

TEST_F(DropMoves, AFailedMoveKeepsEveryPoolClip)
{
    fillPool();
    // Titles are compared as an ordered list, so a clip that was removed and put back elsewhere
    // would show as well.
    const QStringList before = poolTitles();
    int code = -1;
    // One clip per track onto the last track: too few tracks.
    EXPECT_EQ(control->dropClips(arr, dragged, 0, 4, false, code, false, dragged), rc::INVALID_ARGUMENT);
    EXPECT_TRUE(placements().empty());
    EXPECT_EQ(poolTitles(), before);
}

TEST_F(Drops, APlacementQueuedInTheViewIsPlacedOnTheNextTick)
{
    const QString a = tone(proj("a.wav"), kRate, 0.5);
    // This attaches the clip to the view without placing it; it hangs there until a click.
    ASSERT_EQ(control->addDropClip(sourceClip(a, "A")), 0);
    ArrangerEdit *view = control->tracks();
    ASSERT_EQ(view->hangingClips().count(), 1);
    // A click puts the hanging clip down; the controller places it when the queue is served.
    const QPointF at(10, 10);
    // The events are sent directly and handled before sendEvent returns, so no event loop is
    // needed. The press reports the left button as held, the release reports none.
    QMouseEvent press(QEvent::MouseButtonPress, at, view->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(view, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, view->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(view, &release);
    ASSERT_EQ(view->dropQueueLength(), 1);
    // The release has only queued the placement; the arrangement changes when the queue is served.
    EXPECT_TRUE(placements().empty());
    // Serves the queue by hand in place of the view's tick.
    view->processDropQueue();
    ASSERT_EQ(placements().size(), 1u);
    EXPECT_EQ(placements()[0].title, QStringLiteral("A"));
    EXPECT_EQ(steps(), 1);
}

} // namespace droptest
