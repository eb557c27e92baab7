// The arrangement: its track list, mixdown facts, and the arrangement file written,
// read back, checked by xmllint, and read damaged.

#include "../ClipTestFiles.h"
#include "../DocEventLog.h"

#include "basic/Globals.h"
#include "doc/track/ArrangerDoc.h"
#include "doc/clip/ClipDoc.h"
#include "doc/clip/ClipReaders.h"
#include "doc/command/LoadErrors.h"
#include "doc/markers/VolumeMarkerList.h"

#include <gtest/gtest.h>

namespace {

// Gives each test a fixed sample rate, the readers needed to load clips, and an empty error report
// with collection on, so that load problems end up as text the tests can compare.
class ArrangerTest : public cliptest::ClipFixture {
protected:
    void SetUp() override
    {
        ClipFixture::SetUp();
        Globals::AudioConfig().setSampleRate(48000);
        registerClipReaders();
        clearLoadErrors();
        setCollectLoadErrors(true);
    }
    // Undoes SetUp in reverse. Collection and its text are global, so a leftover line or switch
    // would change the results of tests that run later.
    void TearDown() override
    {
        setCollectLoadErrors(false);
        clearLoadErrors();
        ClipFixture::TearDown();
    }

    // Makes a new clip with one region at 0 that holds a ramp of the given frames. The name serves
    // both the wav file and the title, so tests use a different one for each clip.
    ref_ptr<ClipDoc> clip(const QString &name, int frames, int channels = 1)
    {
        ref_ptr<ClipDoc> c(new ClipDoc);
        EXPECT_EQ(c->_insertRegion(0, ramp(name + ".wav", frames, channels), 0, -1), 0);
        c->setTitle(name);
        return c;
    }

    // Four tracks of two clips each, with settings off their defaults, markers and
    // envelopes: every part of the file is written.
    ref_ptr<ArrangerDoc> sample()
    {
        ref_ptr<ArrangerDoc> a(new ArrangerDoc(4));
        // This one stereo clip is placed on all four tracks, while c0 to c3 are separate mono
        // clips. It is also what gives every track two channels.
        const ref_ptr<ClipDoc> shared = clip("shared", 2000, 2);
        for (int t = 0; t < 4; ++t) {
            const ref_ptr<TrackDoc> track = a->Track(t);
            track->setName(QStringLiteral("Spur %1 <Ärger & \"Freude\">").arg(t + 1));
            track->setGain(0.5f + 0.1f * t);
            track->setPan(t % 2 ? -0.25f : 0.0f);
            track->setOutputDevice("Ausgang 1");
            EXPECT_EQ(track->_addClip(shared, 100 * t), 0);
            // The second placement starts at 5000 + t, later than the shared clip, so it has index
            // 1 in the calls below. On track 3 it spans 5003 to 6003, which is the track length
            // expected after loading.
            EXPECT_EQ(track->_addClip(clip(QString("c%1").arg(t), 1000), 5000 + t), 0);
            track->setClipDuckMaster(1, t == 0);
            track->setClipFadein(1, 0.3f, 0.1f, -0.2f);
            // The negative start checks that a signed value survives the file.
            track->setClipDuckin(1, -480, 9600, 0.0f, 0.5f);
            EXPECT_GE(track->VolumeMarkers()->_insertVolumeMarker(1200, 0.7f, 1), 0);
            // A track's marker list accepts a locator before 0, unlike a bounded one.
            EXPECT_GE(track->TextMarkers()->_insertMarker(-50, "vor dem Anfang"), 0);
        }
        EXPECT_GE(a->TextMarkers()->_insertMarker(4800, "Jingle"), 0);
        EXPECT_GE(a->CDMarkers()->_insertMarker(0, "Titel 1"), 0);
        // Both markers have the same title; they must still count as two after loading.
        EXPECT_GE(a->CDMarkers()->_insertMarker(6000, "Titel 1"), 0);
        a->setDucking(true, -9.0f, 0.25f);
        return a;
    }
};

TEST_F(ArrangerTest, NewArrangementHasTheDefaults)
{
    const ref_ptr<ArrangerDoc> a(new ArrangerDoc(0));
    EXPECT_EQ(a->TrackCount(), 0);
    EXPECT_EQ(a->TextMarkers()->Count(), 0);
    EXPECT_EQ(a->CDMarkers()->Count(), 0);
    EXPECT_FALSE(a->DuckingOn());
    EXPECT_EQ(a->DuckingLevel(), -12.0f);
    EXPECT_EQ(a->DuckingLength(), 0.1f);
    EXPECT_TRUE(isCDMarkerList(a->CDMarkers().get()));
    EXPECT_FALSE(isCDMarkerList(a->TextMarkers().get()));
}

TEST_F(ArrangerTest, TracksAreAddedAndRemovedByIndexWithTheirEvents)
{
    const ref_ptr<ArrangerDoc> a(new ArrangerDoc(2));
    DocEventLog log;
    // Gives the log the track index for track events and no value for other events, so only
    // entries of the first kind can be compared by number.
    log.extract = [](Event *e) -> std::vector<long long> {
        if (auto *x = dynamic_cast<TrackEvent *>(e))
            return {x->index};
        return {};
    };
    a->attach(&log);
    const ref_ptr<TrackDoc> extra(new TrackDoc);
    // With two tracks, index 3 would leave a gap and is refused; index 2 equals the count and
    // appends.
    EXPECT_EQ(a->_addTrack(extra, 3), -971);
    EXPECT_EQ(a->_addTrack(extra, 2), 0);
    EXPECT_EQ(a->indexOfTrack(extra), 2);
    EXPECT_EQ(a->Track(3), nullptr);
    EXPECT_EQ(a->_removeTrack(3), nullptr);
    EXPECT_EQ(a->_removeTrack(0).get() != nullptr, true);
    // Removing the first track moves the added one from index 2 to index 1.
    EXPECT_EQ(a->indexOfTrack(extra), 1);
    // A removal is announced before and after, an addition once. The refused calls left no entry.
    EXPECT_EQ(log.types(), (std::vector<std::string>{"AddedTrackEvent", "RemoveTrackEvent", "RemovedTrackEvent"}));
    EXPECT_EQ(log.entries[0].values, std::vector<long long>{2});

    // A change deep below reaches the arrangement's observers; unchanged ducking values
    // are still announced.
    log.clear();
    extra->setMute(true);
    a->TextMarkers()->_insertMarker(10, "x");
    a->setDucking(false, -12.0f, 0.1f);
    EXPECT_EQ(log.types(), (std::vector<std::string>{"ChildChangedEvent", "ChildChangedEvent", "DuckingChangedEvent"}));
    // The log was declared after the arrangement and is destroyed first, so it has to be detached
    // here.
    a->detach(&log);
}

TEST_F(ArrangerTest, ClipsAreFoundOnTheTopmostTrackHoldingThem)
{
    const ref_ptr<ArrangerDoc> a(new ArrangerDoc(5));
    const ref_ptr<ClipDoc> c = clip("c", 100);
    // The clip goes on track 4 first and on track 2 later, so the answer 2 shows that track order
    // decides, not the order of placing.
    ASSERT_EQ(a->Track(4)->_addClip(c, 0), 0);
    ASSERT_EQ(a->Track(2)->_addClip(clip("d", 100), 0), 0);
    ASSERT_EQ(a->Track(2)->_addClip(c, 500), 0);
    int clipIndex = -1, trackIndex = -1;
    EXPECT_EQ(a->findTrackOfClip(c.get(), &clipIndex), 2);
    EXPECT_EQ(clipIndex, 1);
    EXPECT_EQ(a->findClipByUid(c->uid(), &trackIndex, nullptr), c);
    EXPECT_EQ(trackIndex, 2);
    // A value no search would return: after a miss it must still be there, because a failed search
    // leaves the caller's variable alone.
    trackIndex = 77;
    EXPECT_EQ(a->findClipByUid(Uid(1, 2, 3, 4), &trackIndex, &clipIndex), nullptr);
    EXPECT_EQ(trackIndex, 77);
    EXPECT_EQ(a->findTrackOfClip(clip("e", 10).get()), -1);
}

TEST_F(ArrangerTest, MixdownFacts)
{
    // Track 0: mono clip [1000, 2000), panned; track 1: stereo clip [0, 3000), muted
    // placement; track 2: mono clip [2500, 4500), soloed.
    const ref_ptr<ArrangerDoc> a(new ArrangerDoc(3));
    ASSERT_EQ(a->Track(0)->_addClip(clip("m", 1000), 1000), 0);
    ASSERT_EQ(a->Track(1)->_addClip(clip("s", 3000, 2), 0), 0);
    ASSERT_EQ(a->Track(2)->_addClip(clip("t", 2000), 2500), 0);
    a->Track(1)->setClipMuted(0, true);
    struct Case {
        const char *what;
        float pan0;
        bool solo2;
        int32_t start, length;
        int channels;
        int32_t maxLength;
        bool anySolo;
        int inRange, silent;
    };
    // A length of -1 means up to the end. "touching end" covers [2000, 2500): track 0 ends at 2000
    // and track 2 starts at 2500, so only the stereo clip counts. "solo" has two silent
    // placements, one on a track without solo and one muted. maxLength stays 2500 + 2000 = 4500
    // whatever the range.
    const Case cases[] = {
        {"whole", 0.3f, false, 0, -1, 2, 4500, false, 3, 1},
        {"first half", 0.3f, false, 0, 2000, 2, 4500, false, 2, 1},
        {"touching end", 0.3f, false, 2000, 500, 2, 4500, false, 1, 1},
        {"solo", 0.0f, true, 0, -1, 2, 4500, true, 3, 2},
        {"tail only", 0.0f, true, 4000, -1, 2, 4500, true, 1, 0},
    };
    for (const Case &k : cases) {
        a->Track(0)->setPan(k.pan0);
        a->Track(2)->setSolo(k.solo2);
        // Each result starts with a value the case does not expect, anySolo with the opposite one,
        // so a result that is never written fails.
        int channels = -1, inRange = -1, silent = -1;
        int32_t maxLength = -1;
        bool anySolo = !k.anySolo;
        ArrangerDoc::mixdownInfo(a, k.start, k.length, &channels, &maxLength, &anySolo, &inRange, &silent);
        EXPECT_EQ(channels, k.channels) << k.what;
        EXPECT_EQ(maxLength, k.maxLength) << k.what;
        EXPECT_EQ(anySolo, k.anySolo) << k.what;
        EXPECT_EQ(inRange, k.inRange) << k.what;
        EXPECT_EQ(silent, k.silent) << k.what;
    }
    // A mono track panned away from the centre needs two channels.
    const ref_ptr<ArrangerDoc> mono(new ArrangerDoc(1));
    ASSERT_EQ(mono->Track(0)->_addClip(clip("m2", 10), 0), 0);
    int channels = 0;
    // Facts the caller does not want are passed as nullptr.
    ArrangerDoc::mixdownInfo(mono, 0, -1, &channels, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(channels, 1);
    mono->Track(0)->setPan(0.3f);
    ArrangerDoc::mixdownInfo(mono, 0, -1, &channels, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(channels, 2);
}

TEST_F(ArrangerTest, SaveLoadSaveGivesTheSameFile)
{
    const QString first = dir.file("arranger.xml"), second = dir.file("again.xml");
    ASSERT_EQ(sample()->save(first), 0);
    EXPECT_EQ(rmtest::xmllintErrors(first), QString());
    const ref_ptr<ArrangerDoc> loaded = ArrangerDoc::loadFromFile(first);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loadErrors(), QString());
    ASSERT_EQ(loaded->TrackCount(), 4);
    const ref_ptr<TrackDoc> t = loaded->Track(3);
    EXPECT_EQ(t->Name(), QStringLiteral("Spur 4 <Ärger & \"Freude\">"));
    EXPECT_EQ(t->ClipCount(), 2);
    EXPECT_EQ(t->ClipLocator(1), 5003);
    EXPECT_EQ(t->clipData(1)->duckinStart(), -480);
    EXPECT_EQ(t->clipData(1)->fadeinLen(), 0.3f);
    EXPECT_EQ(t->Length(), 6003);
    EXPECT_EQ(t->Channels(), 2);
    EXPECT_EQ(t->TextMarkers()->Count(), 1);
    EXPECT_EQ(t->VolumeMarkers()->Count(), 1);
    EXPECT_TRUE(loaded->Track(0)->isDuckMaster(1));
    EXPECT_EQ(loaded->CDMarkers()->Count(), 2);
    EXPECT_TRUE(loaded->DuckingOn());
    EXPECT_EQ(loaded->DuckingLevel(), -9.0f);
    ASSERT_EQ(loaded->save(second), 0);
    // Comparing the bytes also covers written settings that have no check of their own above.
    EXPECT_EQ(rmtest::readAll(first), rmtest::readAll(second));
}

TEST_F(ArrangerTest, AFailureInTheThirdTrackKeepsWhatWasReadBeforeIt)
{
    const QString path = dir.file("arranger.xml");
    ASSERT_EQ(sample()->save(path), 0);
    QByteArray xml = rmtest::readAll(path);
    // The third track's second placement gets a locator that is no number.
    int at = -1;
    // Each track has two placements, so the sixth ClipData element is the second one of the third
    // track. Starting from -1 makes the first search begin at 0.
    for (int n = 0; n < 6; ++n)
        at = xml.indexOf("<ClipData>", at + 1);
    at = xml.indexOf("<Locator>", at);
    ASSERT_GT(at, 0);
    // sizeof counts the terminating zero, hence the -1. The x lands directly behind the tag and
    // turns 5002 into x5002.
    xml.insert(at + int(sizeof("<Locator>")) - 1, "x");
    ASSERT_TRUE(rmtest::writeAll(path, xml));

    const ref_ptr<ArrangerDoc> loaded = ArrangerDoc::loadFromFile(path);
    ASSERT_TRUE(loaded);
    // Loading stops at the failure. The third track stays with its name and the one clip read so
    // far; the fourth track and the marker lists, which come later in the file, are missing.
    ASSERT_EQ(loaded->TrackCount(), 3);
    EXPECT_EQ(loaded->Track(0)->ClipCount(), 2);
    EXPECT_EQ(loaded->Track(1)->ClipCount(), 2);
    EXPECT_EQ(loaded->Track(2)->ClipCount(), 1);
    EXPECT_EQ(loaded->Track(2)->Name(), QStringLiteral("Spur 3 <Ärger & \"Freude\">"));
    EXPECT_EQ(loaded->TextMarkers()->Count(), 0);
    EXPECT_EQ(loaded->CDMarkers()->Count(), 0);
    // The failure happens deep inside a track but must give one line only, the one for the whole
    // arrangement.
    EXPECT_EQ(loadErrors().count("Ladefehler"), 1);
    EXPECT_TRUE(loadErrors().startsWith("Ladefehler : Der Arranger konnte nicht vollständig geladen werden. "))
        << loadErrors().toStdString();
}

TEST_F(ArrangerTest, PlacementsThatCannotBePlacedAreDroppedAndReported)
{
    const QString path = dir.file("arranger.xml");
    const ref_ptr<ArrangerDoc> a(new ArrangerDoc(1));
    a->Track(0)->setName("Musik");
    ASSERT_EQ(a->Track(0)->_addClip(clip("keep", 100), 10), 0);
    ASSERT_EQ(a->save(path), 0);
    const QByteArray good = rmtest::readAll(path);
    const int clipData = good.indexOf("<ClipData>");
    const int clipDataEnd = good.indexOf("</ClipData>") + int(sizeof("</ClipData>")) - 1;
    // The complete element of the good placement, tags included. Most cases below are this text
    // with another locator in place of 10.
    const QByteArray placement = good.mid(clipData, clipDataEnd - clipData);

    struct Case {
        const char *what;
        QByteArray bad;
    };
    // Widened to 64 bits before adding 1, so the sum cannot overflow.
    const QByteArray beyond = QByteArray::number(qint64(maxTimeLength()) + 1);
    // In "ends beyond" the start is still allowed, but the clip is 100 frames long and starts 50
    // before the limit, so it would end 50 past it.
    const Case cases[] = {
        {"no clip", "<ClipData><Locator>5</Locator><Unbekannt>1</Unbekannt></ClipData>"},
        {"negative", QByteArray(placement).replace("<Locator>10<", "<Locator>-5<")},
        {"beyond", QByteArray(placement).replace("<Locator>10<", "<Locator>" + beyond + "<")},
        {"past 32 bits", QByteArray(placement).replace("<Locator>10<", "<Locator>99999999999<")},
        {"ends beyond", QByteArray(placement).replace("<Locator>10<", "<Locator>" + QByteArray::number(maxTimeLength() - 50) + "<")},
    };
    for (const Case &k : cases) {
        clearLoadErrors();
        QByteArray xml = good;
        // The bad placement follows the good one in the same track. The good one has to survive,
        // and the track's name has to appear in the report.
        xml.insert(clipDataEnd, k.bad);
        ASSERT_TRUE(rmtest::writeAll(path, xml));
        const ref_ptr<ArrangerDoc> loaded = ArrangerDoc::loadFromFile(path);
        ASSERT_TRUE(loaded) << k.what;
        ASSERT_EQ(loaded->TrackCount(), 1) << k.what;
        EXPECT_EQ(loaded->Track(0)->ClipCount(), 1) << k.what;
        EXPECT_EQ(loaded->Track(0)->ClipLocator(0), 10) << k.what;
        EXPECT_EQ(loadErrors().count("Ladefehler"), 1) << k.what;
        EXPECT_TRUE(loadErrors().startsWith("Ladefehler : Eine Clip-Platzierung in Spur 'Musik' wurde verworfen. "))
            << k.what << ": " << loadErrors().toStdString();
    }
}

TEST_F(ArrangerTest, UnknownElementsAreSkipped)
{
    const QString path = dir.file("arranger.xml");
    ASSERT_EQ(sample()->save(path), 0);
    QByteArray xml = rmtest::readAll(path);
    // The unknown element contains a Track. It must be skipped with all its content, or the count
    // below would be 5 instead of 4.
    xml.replace("<duckingOn>", "<Zukunft><Track><name>nein</name></Track></Zukunft><duckingOn>");
    // replace() changes every occurrence, so all placements and not just one get an unknown child.
    xml.replace("<ClipData>", "<ClipData><Neu>1</Neu>");
    xml.replace("<record>", "<Farbe>rot</Farbe><record>");
    ASSERT_TRUE(rmtest::writeAll(path, xml));
    const ref_ptr<ArrangerDoc> loaded = ArrangerDoc::loadFromFile(path);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->TrackCount(), 4);
    EXPECT_EQ(loaded->Track(1)->ClipCount(), 2);
    EXPECT_EQ(loadErrors(), QString());
}

TEST_F(ArrangerTest, ATruncatedFileGivesAPartialArrangementAndAReport)
{
    const QString full = dir.file("arranger.xml"), cut = dir.file("cut.xml");
    ASSERT_EQ(sample()->save(full), 0);
    const QByteArray xml = rmtest::readAll(full);
    // The position just behind the opening root tag. A file cut before it gives no arrangement,
    // and one cut from there on gives a partial one.
    const int rootEnd = xml.indexOf("<Arrangement>") + int(sizeof("<Arrangement>")) - 1;
    const int closing = xml.lastIndexOf("</Arrangement>");
    // Tries up to 97 cuts spread over the file; the + 1 keeps the step above 0. The last possible
    // cut is right before the closing tag, so every tried file is incomplete and must be reported.
    for (int length = 0; length <= closing; length += xml.size() / 97 + 1) {
        clearLoadErrors();
        ASSERT_TRUE(rmtest::writeAll(cut, xml.left(length)));
        const ref_ptr<ArrangerDoc> loaded = ArrangerDoc::loadFromFile(cut);
        if (length < rootEnd) {
            EXPECT_FALSE(loaded) << length;
            continue;
        }
        ASSERT_TRUE(loaded) << length;
        // The number of tracks depends on where the cut fell, so only the upper limit is fixed.
        EXPECT_LE(loaded->TrackCount(), 4);
        EXPECT_EQ(loadErrors().count("Ladefehler : Der Arranger"), 1) << length;
    }
    // A missing file and an empty path both give a null result.
    EXPECT_EQ(ArrangerDoc::loadFromFile(dir.file("missing.xml")), nullptr);
    EXPECT_EQ(ArrangerDoc::loadFromFile(QString()), nullptr);
}

TEST_F(ArrangerTest, CloneCopiesTracksMarkersAndDucking)
{
    const ref_ptr<ArrangerDoc> a = sample();
    const ref_ptr<ArrangerDoc> b = a->clone();
    ASSERT_EQ(b->TrackCount(), 4);
    // The tracks of the clone must be objects of their own, or an edit in one arrangement would
    // show in the other.
    EXPECT_NE(b->Track(0), a->Track(0));
    EXPECT_EQ(b->Track(2)->ClipCount(), 2);
    EXPECT_EQ(b->CDMarkers()->Count(), 2);
    EXPECT_EQ(b->TextMarkers()->Count(), 1);
    EXPECT_EQ(b->DuckingLength(), 0.25f);
}

} // namespace
