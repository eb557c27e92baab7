// The editors' clip ring: entries share their clips and own a private copy of the
// placement they came from; lookups outside the ring give null; the clip walk skips
// entries without a clip and stops at the first failure, which it logs.

#include "TestUtil.h"

#include "basic/Globals.h"
#include "basic/log.h"
#include "control/ClipRing.h"
#include "doc/track/ArrangerDoc.h"
#include "doc/actions/ClipActions.h"
#include "doc/clip/ClipDoc.h"
#include "doc/track/TrackClipData.h"

#include <QFile>

#include <gtest/gtest.h>

#include <vector>

namespace {

// Records the clips it is given and fails on one of them.
class Visitor : public s_executeForEachClip {
public:
    int execute(ref_ptr<ClipDoc> clip) override
    {
        seen.push_back(clip.get());
        return clip.get() == failOn ? failure : 0;
    }
    std::vector<ClipDoc *> seen;
    ClipDoc *failOn = nullptr;
    int failure = 0;
};

ref_ptr<ClipDoc> titled(const char *title)
{
    ref_ptr<ClipDoc> c(new ClipDoc);
    c->setTitle(QString::fromUtf8(title));
    return c;
}

TEST(ClipRing, LooksUpClipsOnlyInsideTheRing)
{
    ClipRing ring;
    for (int i : {0, 1, -1})
        EXPECT_FALSE(ring.clip(i)) << i;

    ref_ptr<ClipDoc> a = titled("a");
    ring.append(new ClipObject(a, -1, -1));
    ring.append(new ClipObject(nullptr, 2, 100));
    ring.append(new ClipObject(ref_ptr<DocumentObject>(new ArrangerDoc), 0, 0));

    EXPECT_EQ(ring.count(), 3);
    EXPECT_EQ(ring.clip(0), a);
    const struct {
        int index;
        const char *why;
    } none[] = {{1, "entry without a clip"}, {2, "entry holding no clip"}, {3, "index equal to the count"},
                {-1, "negative index"}, {INT32_MIN, "most negative index"}};
    for (const auto &n : none)
        EXPECT_FALSE(ring.clip(n.index)) << n.why;
    EXPECT_EQ(ring.at(3), nullptr);
    EXPECT_EQ(ring.at(-1), nullptr);
}

TEST(ClipRing, EntriesShareTheirClipsAndLetGoWhenRemoved)
{
    ref_ptr<ClipDoc> a = titled("a");
    ref_ptr<ClipDoc> b = titled("b");
    const int32_t baseA = a->refCount();
    const int32_t baseB = b->refCount();
    ClipRing ring;
    ring.append(new ClipObject(a, 0, 10));
    ring.append(new ClipObject(b, 1, 20));
    ring.append(new ClipObject(a, 2, 30));
    EXPECT_EQ(a->refCount(), baseA + 2);
    EXPECT_EQ(b->refCount(), baseB + 1);
    EXPECT_EQ(ring.at(1)->track(), 1);
    EXPECT_EQ(ring.at(1)->position(), 20);
    EXPECT_EQ(ring.at(1)->placement(), nullptr);

    ASSERT_TRUE(ring.remove(0));
    EXPECT_EQ(a->refCount(), baseA + 1);
    EXPECT_EQ(ring.clip(0), b);
    EXPECT_FALSE(ring.remove(2));
    ring.clear();
    EXPECT_EQ(ring.count(), 0);
    EXPECT_EQ(a->refCount(), baseA);
    EXPECT_EQ(b->refCount(), baseB);
}

TEST(ClipRing, APlacementCopyIsPrivateToTheEntry)
{
    // Given a placement with every setting off its default
    ref_ptr<ClipDoc> clip = titled("Jingle");
    TrackClipData source(clip, 4800);
    source.setDuckMaster(true);
    source.setFrozen(true);
    source.setMuted(true);
    source.setFadein(0.25f, 0.5f, -0.5f);
    source.setFadeout(0.75f, -0.25f, 0.125f);
    source.setDuckDepth(0.3f);
    source.setDuckin(-100, 400, 0.1f, 0.2f);
    source.setDuckout(50, 300, 0.3f, 0.4f);

    ClipRing ring;
    ring.append(new ClipObject(clip, 1, 9600, &source));
    TrackClipData *copy = ring.at(0)->placement();
    ASSERT_NE(copy, nullptr);

    // The copy has the settings, no clip of its own and the entry's position
    EXPECT_EQ(copy->Clip(), nullptr);
    EXPECT_EQ(copy->Locator(), 9600);
    EXPECT_TRUE(copy->DuckMaster());
    EXPECT_TRUE(copy->Frozen());
    EXPECT_TRUE(copy->Muted());
    EXPECT_FLOAT_EQ(copy->fadeinLen(), 0.25f);
    EXPECT_FLOAT_EQ(copy->fadeinStretchHor(), 0.5f);
    EXPECT_FLOAT_EQ(copy->fadeinStretchVer(), -0.5f);
    EXPECT_FLOAT_EQ(copy->fadeoutLen(), 0.75f);
    EXPECT_FLOAT_EQ(copy->fadeoutStretchHor(), -0.25f);
    EXPECT_FLOAT_EQ(copy->fadeoutStretchVer(), 0.125f);
    EXPECT_FLOAT_EQ(copy->duckDepth(), 0.3f);
    EXPECT_EQ(copy->duckinStart(), -100);
    EXPECT_EQ(copy->duckinLength(), 400);
    EXPECT_FLOAT_EQ(copy->duckinStretchHor(), 0.1f);
    EXPECT_FLOAT_EQ(copy->duckinStretchVer(), 0.2f);
    EXPECT_EQ(copy->duckoutEnd(), 50);
    EXPECT_EQ(copy->duckoutLength(), 300);
    EXPECT_FLOAT_EQ(copy->duckoutStretchHor(), 0.3f);
    EXPECT_FLOAT_EQ(copy->duckoutStretchVer(), 0.4f);

    // Edits on either side stay there
    source.setDuckDepth(0.9f);
    source.setMuted(false);
    copy->setFadein(0.5f, 0.0f, 0.0f);
    EXPECT_FLOAT_EQ(copy->duckDepth(), 0.3f);
    EXPECT_TRUE(copy->Muted());
    EXPECT_FLOAT_EQ(source.fadeinLen(), 0.25f);

    // Removing the entry leaves the source as it is (the copy's memory is checked by
    // the leak sanitizer of the test build)
    ring.clear();
    EXPECT_FLOAT_EQ(source.duckDepth(), 0.9f);
    EXPECT_EQ(source.Clip(), clip);
    EXPECT_EQ(source.Locator(), 4800);
}

TEST(ClipRing, TheClipWalkSkipsEntriesWithoutClipsAndStopsAtAFailure)
{
    ref_ptr<ClipDoc> a = titled("a");
    ref_ptr<ClipDoc> s(new SequenceClipDoc);
    ref_ptr<ClipDoc> c = titled("c");
    ClipRing ring;

    // An empty ring: nothing visited, success
    Visitor empty;
    EXPECT_EQ(ring.forEachClip(empty), 0);
    EXPECT_TRUE(empty.seen.empty());

    ring.append(new ClipObject(nullptr, 0, 0));
    ring.append(new ClipObject(a, 0, 0));
    ring.append(new ClipObject(ref_ptr<DocumentObject>(new ArrangerDoc), 0, 0));
    ring.append(new ClipObject(s, 0, 0));
    ring.append(new ClipObject(c, 0, 0));

    Visitor all;
    EXPECT_EQ(ring.forEachClip(all), 0);
    EXPECT_EQ(all.seen, (std::vector<ClipDoc *>{a.get(), s.get(), c.get()}));

    rmtest::TempDir dir;
    setLogPath(dir.file("log.txt"));
    Visitor failing;
    failing.failOn = s.get();
    failing.failure = -982;
    EXPECT_EQ(ring.forEachClip(failing), -982);
    setLogPath(QString());
    EXPECT_EQ(failing.seen, (std::vector<ClipDoc *>{a.get(), s.get()}));

    QFile log(dir.file("log.txt"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray text = log.readAll();
    EXPECT_TRUE(text.contains("control/ClipRing.cpp(")) << text.toStdString();
    EXPECT_TRUE(text.contains("):ClipRing::forEachClip(): fn.execute( clip ) fails with rc=-982"))
        << text.toStdString();
}

} // namespace
