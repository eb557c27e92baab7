// The clip pool: order edits with their events, and the pool file.

#include "../ClipTestFiles.h"
#include "../DocEventLog.h"

#include "doc/track/ClipBoardDoc.h"
#include "doc/clip/ClipDoc.h"
#include "doc/clip/ClipReaders.h"
#include "doc/command/LoadErrors.h"
#include "doc/track/TrackEvents.h"

#include <gtest/gtest.h>

namespace {

// Checks a pool of clips through its edits, the events these send and its XML file. Every test
// starts with five clips titled A to E at indices 0 to 4, so an order can be read as a string of
// titles. Edits that succeed return 0, refused ones -971 or a null clip. An event log turns each
// event into a list of numbers; it is attached only after the pool is filled, so it holds nothing
// from the setup.
class PoolTest : public cliptest::ClipFixture {
protected:
    void SetUp() override
    {
        ClipFixture::SetUp();
        registerClipReaders();
        for (const char *name : {"A", "B", "C", "D", "E"}) {
            ref_ptr<ClipDoc> c(new ClipDoc);
            c->setTitle(name);
            ASSERT_EQ(pool->insertClip(pool->ClipCount(), c), 0);
        }
    }

    // The clips give their files back to the fixture's factory while it is installed.
    void TearDown() override
    {
        pool = nullptr;
        ClipFixture::TearDown();
    }

    // Joins the titles by index, so BCADE means that A now lies at index 2. It reads the member
    // pool only; another pool has to be swapped in first.
    QString order() const
    {
        QString s;
        for (int i = 0; i < pool->ClipCount(); ++i)
            s += pool->clipAt(i)->Title();
        return s;
    }

    ref_ptr<ClipBoardDoc> pool{new ClipBoardDoc};
};

TEST_F(PoolTest, MoveNamesTheGapBeforeWhichTheClipLands)
{
    struct Case {
        int from, to;
        int result;
        const char *order;
        bool event;
    };
    // The target counts gaps in the order before the move: 0 to 3 puts A before D, giving BCADE.
    // Target 5 is the gap after the last clip, so 4 to 5 changes nothing yet still sends its
    // event, while 2 to 2 succeeds silently. Target 6 and source 5 are out of range and leave the
    // order alone.
    const Case cases[] = {
        {0, 3, 0, "BCADE", true}, {3, 0, 0, "DABCE", true}, {4, 5, 0, "ABCDE", true},
        {2, 2, 0, "ABCDE", false}, {0, 6, -971, "ABCDE", false}, {5, 0, -971, "ABCDE", false},
    };
    for (const Case &k : cases) {
        ref_ptr<ClipBoardDoc> fresh(new ClipBoardDoc);
        for (int i = 0; i < 5; ++i)
            fresh->insertClip(i, pool->clipAt(i));
        DocEventLog log;
        log.extract = [](Event *e) -> std::vector<long long> {
            // An event of another type yields an empty list, so it cannot pass for a move in the
            // comparison below.
            auto *m = dynamic_cast<ClipMovedEvent *>(e);
            return m ? std::vector<long long>{m->oldIndex, m->newIndex, m->locator} : std::vector<long long>{};
        };
        fresh->attach(&log);
        EXPECT_EQ(fresh->moveClip(k.from, k.to), k.result) << k.from << "->" << k.to;
        std::swap(pool, fresh);
        EXPECT_EQ(order(), k.order) << k.from << "->" << k.to;
        // Swapped back at once, because the next case takes its clips from the fixture's pool and
        // the log must be detached from the pool it was attached to.
        std::swap(pool, fresh);
        if (k.event) {
            ASSERT_EQ(log.entries.size(), 1u);
            EXPECT_EQ(log.entries[0].values, (std::vector<long long>{k.from, k.to, 0}));
        } else {
            EXPECT_TRUE(log.entries.empty());
        }
        // The log is destroyed before the pool, being declared after it, so it must be detached
        // while both exist.
        fresh->detach(&log);
    }
}

TEST_F(PoolTest, OneClipMayBePooledTwice)
{
    const ref_ptr<ClipDoc> b = pool->clipAt(1);
    ASSERT_EQ(pool->insertClip(pool->ClipCount(), b), 0);
    EXPECT_EQ(pool->ClipCount(), 6);
    EXPECT_EQ(pool->indexOf(b.get()), 1);
    // With six clips index 6 would still append; 8 lies beyond the end.
    EXPECT_EQ(pool->insertClip(8, b), -971);
    EXPECT_EQ(pool->removeClip(1), b);
    // Still pooled once: still heard.
    DocEventLog log;
    pool->attach(&log);
    b->setTitle("B2");
    EXPECT_EQ(log.count("ChildChangedEvent"), 1);
    pool->detach(&log);
    EXPECT_EQ(pool->removeClip(9), nullptr);
}

// A pool let go gives back every clip whether or not someone still listens; a listener
// hears each clip leave from the front, in the pool's order.
TEST_F(PoolTest, APoolLetGoGivesBackEveryClipAndAListenerHearsEachLeave)
{
    for (const bool listened : {false, true}) {
        ref_ptr<ClipBoardDoc> p(new ClipBoardDoc);
        std::vector<ref_ptr<ClipDoc>> clips;
        for (int i = 0; i < 5; ++i)
            clips.push_back(pool->clipAt(i));
        for (const ref_ptr<ClipDoc> &c : clips)
            ASSERT_EQ(p->insertClip(p->ClipCount(), c), 0);
        ASSERT_EQ(p->insertClip(p->ClipCount(), clips[1]), 0); // pooled twice
        DocEventLog log;
        log.extract = [](Event *e) -> std::vector<long long> {
            auto *x = dynamic_cast<RemoveClipEvent *>(e);
            return x ? std::vector<long long>{x->index, static_cast<long long>(x->clip->Title().at(0).unicode())}
                     : std::vector<long long>{};
        };
        if (listened)
            p->attach(&log);
        // Drops the test's reference while the log is still alive to hear the removals; the vector
        // keeps the clips for the checks that follow.
        p = nullptr;
        for (const ref_ptr<ClipDoc> &c : clips) {
            // The fixture's pool and this test hold the rest.
            EXPECT_EQ(c->refCount(), 2) << c->Title().toStdString();
            // The one observer left is the fixture's pool, also for B, which was pooled twice
            // here.
            EXPECT_EQ(c->observerCount(), 1) << c->Title().toStdString();
        }
        if (!listened) {
            EXPECT_TRUE(log.entries.empty());
            continue;
        }
        std::vector<std::vector<long long>> values;
        // Each clip leaves from the front, so the index is 0 every time: {0, 65} for A first, and
        // B again at the end.
        for (char title : std::string("ABCDEB"))
            values.push_back({0, title});
        // The last event is no clip removal, so its list is empty.
        values.push_back({});
        ASSERT_EQ(log.entries.size(), values.size());
        for (size_t k = 0; k < values.size(); ++k)
            EXPECT_EQ(log.entries[k].values, values[k]) << k;
        EXPECT_EQ(log.entries.back().type, "RemoveObservedSubjectEvent");
    }
}

TEST_F(PoolTest, ThePoolFileReadsBackToTheSameFile)
{
    const QString first = dir.file("clipboard.xml"), second = dir.file("again.xml");
    ref_ptr<ClipDoc> audio(new ClipDoc);
    ASSERT_EQ(audio->_insertRegion(0, ramp("take.wav", 480, 2), 0, -1), 0);
    // The title holds characters that XML has to escape, so it checks writing and reading of them
    // together.
    audio->setTitle("Take <1> & \"2\"");
    ASSERT_EQ(pool->insertClip(2, audio), 0);
    ASSERT_EQ(pool->save(first), 0);
    EXPECT_EQ(rmtest::xmllintErrors(first), QString());

    const ref_ptr<ClipBoardDoc> loaded = ClipBoardDoc::loadFromFile(first);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->uid(), pool->uid());
    ASSERT_EQ(loaded->ClipCount(), 6);
    EXPECT_EQ(loaded->clipAt(2)->Title(), "Take <1> & \"2\"");
    EXPECT_EQ(loaded->clipAt(2)->Length(), 480);
    EXPECT_EQ(loaded->clipAt(2)->uid(), audio->uid());
    ASSERT_EQ(loaded->save(second), 0);
    EXPECT_EQ(rmtest::readAll(first), rmtest::readAll(second));

    // An element of another name is skipped; a cut file gives no pool.
    QByteArray xml = rmtest::readAll(first);
    // Put before every clip tag, so a reader that looked inside the unknown element would count
    // more than six clips.
    xml.replace("<Clip>", "<Fremd><Clip><uid>1:2:3:4</uid></Clip></Fremd><Clip>");
    ASSERT_TRUE(rmtest::writeAll(second, xml));
    const ref_ptr<ClipBoardDoc> skipped = ClipBoardDoc::loadFromFile(second);
    ASSERT_TRUE(skipped);
    EXPECT_EQ(skipped->ClipCount(), 6);
    const int closing = xml.lastIndexOf("</Clipboard>");
    // The cuts run from an empty file to one lacking only its closing root tag, where every clip
    // is complete and the pool is still refused.
    for (qsizetype length : {qsizetype(0), qsizetype(20), xml.size() / 2, qsizetype(closing)}) {
        ASSERT_TRUE(rmtest::writeAll(second, xml.left(length)));
        EXPECT_EQ(ClipBoardDoc::loadFromFile(second), nullptr) << length;
    }
    EXPECT_EQ(ClipBoardDoc::loadFromFile(QString()), nullptr);
}

} // namespace
