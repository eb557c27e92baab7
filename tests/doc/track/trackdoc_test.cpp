// Tracks: placement order and limits, the mixed read of ramp clips with the automatic
// crossfades, the duck curves, the volume stages and the events.

#include "../ClipTestFiles.h"
#include "../DocEventLog.h"

#include "basic/Globals.h"
#include "doc/clip/ClipDoc.h"
#include "doc/clip/FadeClipDoc.h"
#include "doc/markers/FadeTmpVolumeMarkerList.h"
#include "doc/track/TrackDoc.h"
#include "doc/markers/VolumeMarkerList.h"

#include <cstdint>
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include <cmath>

using cliptest::rampValue;

namespace {

// Filled with 1.0, such a buffer turns into a picture of the gain once a volume or duck stage has
// multiplied it. Filled with another value, it shows whether a read touched it.
SampleBuffer filled(int channels, int frames, float value)
{
    SampleBuffer b(channels, frames);
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < frames; ++i)
            b.channel(c)[i] = value;
    return b;
}

class TrackTest : public cliptest::ClipFixture {
protected:
    void SetUp() override
    {
        ClipFixture::SetUp();
        // The default duck ramp lasts half a second, and the duck tests count it as 24000 frames,
        // which holds at this rate.
        Globals::AudioConfig().setSampleRate(48000);
    }
    // The clips give their files back to the fixture's factory while it is installed.
    void TearDown() override
    {
        // gtest destroys the fixture's members after TearDown, so without this line the track
        // would still hold its clips when the base class cleans up.
        track = nullptr;
        ClipFixture::TearDown();
    }

    // Builds a clip with one region over a fresh ramp file; start 0 and length -1 take the whole
    // file. The checks are EXPECT because gtest's ASSERT macros cannot be used in a function that
    // returns a value.
    ref_ptr<ClipDoc> clip(const QString &name, int frames, int channels = 1)
    {
        ref_ptr<ClipDoc> c(new ClipDoc);
        EXPECT_EQ(c->_insertRegion(0, ramp(name + ".wav", frames, channels), 0, -1), 0);
        c->setTitle(name);
        return c;
    }

    ref_ptr<TrackDoc> track{new TrackDoc};
};

// Placements stay sorted by locator, and one that arrives at an occupied locator goes in front.
// The indices therefore shift with each edit: b, c, a after the adds and the move to 500, then c,
// a, b after the move to 900.
TEST_F(TrackTest, NewAndMovedPlacementsLandBeforeEqualLocators)
{
    const ref_ptr<ClipDoc> a = clip("a", 100), b = clip("b", 100), c = clip("c", 100);
    ASSERT_EQ(track->_addClip(a, 500), 0);
    ASSERT_EQ(track->_addClip(b, 100), 0);
    ASSERT_EQ(track->_addClip(c, 500), 0); // same locator as a: before it
    EXPECT_EQ(track->Clip(0), b);
    EXPECT_EQ(track->Clip(1), c);
    EXPECT_EQ(track->Clip(2), a);

    // Moving b onto 500 puts it before both placements there.
    ASSERT_EQ(track->moveClip(0, 500), 0);
    EXPECT_EQ(track->Clip(0), b);
    EXPECT_EQ(track->ClipLocator(0), 500);
    ASSERT_EQ(track->moveClip(0, 900), 0);
    EXPECT_EQ(track->Clip(2), b);
    EXPECT_EQ(track->Length(), 1000);
    // 650 lies in the gap between a's end at 600 and b's start at 900, and the answer is the next
    // placement, 2. 1000 is b's exclusive end, so nothing follows and the answer equals the clip
    // count.
    EXPECT_EQ(track->clipIndexAt(650), 2);
    EXPECT_EQ(track->clipIndexAt(1000), 3);
    EXPECT_EQ(track->indexOfClip(a), 1);
    int idx = -1;
    EXPECT_EQ(track->findClipByUid(a->uid(), &idx), a);
    EXPECT_EQ(idx, 1);
}

// A placement must start at 0 or later and end no later than maxTimeLength(). A refused locator
// gives -988, a bad index gives -971.
TEST_F(TrackTest, LocatorLimitsOfAddAndMove)
{
    const ref_ptr<ClipDoc> a = clip("a", 1000);
    // The last locator that still fits a 1000-frame clip; one frame more pushes its end over the
    // limit.
    const int32_t last = maxTimeLength() - 1000;
    struct Case {
        int32_t locator;
        int expected;
    };
    for (const Case &k : {Case{-1, -988}, Case{0, 0}, Case{last, 0}, Case{last + 1, -988}, Case{maxTimeLength(), -988}}) {
        // The add is tried on a fresh track so that ClipCount shows whether a refused clip was
        // left behind. The move is tried on the fixture's track, from a known good placement at 0.
        ref_ptr<TrackDoc> t(new TrackDoc);
        EXPECT_EQ(t->_addClip(a, k.locator), k.expected) << k.locator;
        EXPECT_EQ(t->ClipCount(), k.expected == 0 ? 1 : 0);
        ASSERT_EQ(track->_addClip(a, 0), 0);
        EXPECT_EQ(track->moveClip(0, k.locator), k.expected) << k.locator;
        // Empties the track for the next round and, after the last one, for the index checks that
        // follow.
        track->_removeClip(0);
    }
    // Index 0 no longer exists. The calls with a number to return answer with a negative code, the
    // others with null, so a caller must check before using the result.
    EXPECT_EQ(track->moveClip(0, 0), -971);
    EXPECT_EQ(track->ClipLocator(0), -988);
    EXPECT_EQ(track->_removeClip(0), nullptr);
    EXPECT_EQ(track->Clip(0), nullptr);
    EXPECT_EQ(track->clipData(0), nullptr);
}

TEST_F(TrackTest, PlacementEditsAnnounceThemselves)
{
    const ref_ptr<ClipDoc> a = clip("a", 100), b = clip("b", 100);
    DocEventLog log;
    // Reduces the events of interest to plain numbers that can be compared later; the other types
    // are logged with an empty list.
    log.extract = [](Event *e) -> std::vector<long long> {
        if (auto *x = dynamic_cast<AddedClipEvent *>(e))
            return {x->index};
        if (auto *x = dynamic_cast<ClipMovedEvent *>(e))
            return {x->oldIndex, x->newIndex, x->locator};
        if (auto *x = dynamic_cast<RemovedClipEvent *>(e))
            return {x->index};
        return {};
    };
    track->attach(&log);
    ASSERT_EQ(track->_addClip(a, 100), 0);
    ASSERT_EQ(track->_addClip(b, 0), 0);
    // The first add makes the track 200 frames long and announces that before the clip itself. The
    // second clip ends at 100, so the length stays and a single event follows.
    EXPECT_EQ(log.types(), (std::vector<std::string>{"TrackLengthChangedEvent", "AddedClipEvent",
                                                     "AddedClipEvent"}));
    EXPECT_EQ(log.entries[2].values, std::vector<long long>{0});

    // A move to the locator the clip already has still announces itself.
    log.clear();
    ASSERT_EQ(track->moveClip(1, 100), 0);
    ASSERT_EQ(log.entries.size(), 1u);
    EXPECT_EQ(log.entries[0].values, (std::vector<long long>{1, 1, 100}));

    log.clear();
    EXPECT_EQ(track->_removeClip(1), a);
    // RemoveClipEvent comes before the length change and RemovedClipEvent after it, so a listener
    // can act on both sides of the removal.
    EXPECT_EQ(log.types(), (std::vector<std::string>{"RemoveClipEvent", "TrackLengthChangedEvent",
                                                     "RemovedClipEvent"}));
    EXPECT_EQ(track->Length(), 100);

    // A change of a placed clip reaches the track's observers.
    log.clear();
    b->setGain(0.5f);
    EXPECT_EQ(log.count("ChildChangedEvent"), 1);
    // The log ends with this test body while the fixture holds the track until TearDown, so it is
    // detached first.
    track->detach(&log);
}

// Track length is the furthest clip end and the channel count that of the widest clip; both must
// follow edits of the track as well as edits of clips already placed on it.
TEST_F(TrackTest, LengthAndChannelsFollowEveryKindOfChange)
{
    const ref_ptr<ClipDoc> a = clip("a", 100), b = clip("b", 300, 2), c = clip("c", 50);
    DocEventLog log;
    track->attach(&log);
    // The steps build on one another and cannot be reordered. After the third one the order is c
    // at 0, a at 1000, b at 2000, so the removal takes b, the only stereo clip, and the length
    // falls from 2500 to a's end at 1100. The last step then moves a, at index 1, to 5000, which
    // gives 5100.
    struct Step {
        const char *what;
        std::function<void()> run;
        int32_t length;
        int32_t channels;
        int lengthEvents; // TrackLengthChangedEvent announced by the step
    } steps[] = {
        {"first clip", [&] { ASSERT_EQ(track->_addClip(a, 1000), 0); }, 1100, 1, 1},
        {"a clip ending earlier", [&] { ASSERT_EQ(track->_addClip(c, 0), 0); }, 1100, 1, 0},
        {"a stereo clip ending later", [&] { ASSERT_EQ(track->_addClip(b, 2000), 0); }, 2300, 2, 1},
        {"a placed clip renamed and louder", [&] { b->setTitle("B"); b->setGain(0.5f); b->setPan(0.2f); }, 2300, 2, 0},
        {"a placed clip grows", [&] { ASSERT_EQ(b->_insertRegion(1, ramp("d.wav", 200, 2), 0, -1), 0); }, 2500, 2, 1},
        {"the last clip goes", [&] { ASSERT_NE(track->_removeClip(track->ClipCount() - 1), nullptr); }, 1100, 1, 1},
        {"moved later", [&] { ASSERT_EQ(track->moveClip(1, 5000), 0); }, 5100, 1, 1},
    };
    for (const Step &st : steps) {
        log.clear();
        // A failed ASSERT inside a step returns from its lambda alone; the checks below still run
        // and name the step.
        st.run();
        EXPECT_EQ(track->Length(), st.length) << st.what;
        EXPECT_EQ(track->Channels(), st.channels) << st.what;
        EXPECT_EQ(log.count("TrackLengthChangedEvent"), st.lengthEvents) << st.what;
    }
    track->detach(&log);
}

// Both placements share one clip object, so the track may stop observing it only when the second
// placement goes, not at the first removal.
TEST_F(TrackTest, OneClipPlacedTwiceIsHeardUntilItsLastPlacementGoes)
{
    const ref_ptr<ClipDoc> a = clip("a", 100);
    ASSERT_EQ(track->_addClip(a, 0), 0);
    ASSERT_EQ(track->_addClip(a, 1000), 0);
    track->_removeClip(0);
    EXPECT_TRUE(a->isAttached(track.get()));
    // The clip is edited while one placement is left. That placement, now at index 0, still starts
    // at 1000, so the length stays 1000 + 100.
    ASSERT_EQ(a->_setFadeinLength(10), 0);
    EXPECT_EQ(track->Length(), 1100);
    track->_removeClip(0);
    EXPECT_FALSE(a->isAttached(track.get()));
}

// Letting a track go gives back every clip and stops observing it, whether or not someone
// still listens to the track; a listener hears each placement leave as an edit would take
// it off: from the front, in the track's order.
TEST_F(TrackTest, ATrackLetGoGivesBackEveryClipAndAListenerHearsEachLeave)
{
    const QString shortFile = ramp("short.wav", 100), longFile = ramp("long.wav", 3000);
    for (const bool listened : {false, true}) {
        ref_ptr<TrackDoc> t(new TrackDoc);
        std::vector<ref_ptr<ClipDoc>> clips;
        for (int i = 0; i < 300; ++i) {
            ref_ptr<ClipDoc> c(new ClipDoc);
            ASSERT_EQ(c->_insertRegion(0, i == 0 ? longFile : shortFile, 0, -1), 0);
            // Locators run from 0 to 1495 in steps of 5, so the short clips end by 1595 and the
            // long first one at 3000. The extra placement below ends at 2600. Taken off from the
            // front, the length goes from 3000 to 2600 with the first leave and to 0 with the
            // last.
            ASSERT_EQ(t->_addClip(c, i * 5), 0);
            clips.push_back(c);
        }
        // One clip placed twice, and one placed in another track that stays.
        ASSERT_EQ(t->_addClip(clips[7], 2500), 0);
        const ref_ptr<TrackDoc> other(new TrackDoc);
        ASSERT_EQ(other->_addClip(clips[9], 0), 0);
        // Raw pointers, because a counted reference here would spoil the reference counts checked
        // after the track is gone.
        std::vector<const ClipDoc *> order;
        for (int i = 0; i < t->ClipCount(); ++i)
            order.push_back(t->Clip(i).get());

        DocEventLog log;
        log.extract = [](Event *e) -> std::vector<long long> {
            // The clip's address is stored as a number for the same reason: the log must not keep
            // the clip alive.
            if (auto *x = dynamic_cast<RemoveClipEvent *>(e))
                return {x->index, static_cast<long long>(reinterpret_cast<intptr_t>(x->clip.get()))};
            if (auto *x = dynamic_cast<RemovedClipEvent *>(e))
                return {x->index};
            return {};
        };
        // Attached after the track is filled, so the log holds nothing but what letting go
        // announces.
        if (listened)
            t->attach(&log);
        t = nullptr;

        for (int i = 0; i < int(clips.size()); ++i) {
            // One reference is the clips vector's own. Clip 9 has a second reference and an
            // observer because the other track still holds it; clip 7, placed twice, must have
            // lost both of its placements' claims.
            EXPECT_EQ(clips[i]->refCount(), i == 9 ? 2 : 1) << i << (listened ? " listened" : "");
            EXPECT_EQ(clips[i]->observerCount(), i == 9 ? 1 : 0) << i << (listened ? " listened" : "");
        }
        if (!listened) {
            EXPECT_TRUE(log.entries.empty());
            continue;
        }
        // The long first clip and then the last one shorten the track; every other leave
        // keeps its length (the twice-placed clip's end lies behind all short ones).
        std::vector<std::string> types;
        std::vector<std::vector<long long>> values;
        for (size_t k = 0; k < order.size(); ++k) {
            // The index is 0 in each round since the front placement leaves first. The clip's
            // address shows that the order is the track's order and not the order of adding.
            types.push_back("RemoveClipEvent");
            values.push_back({0, static_cast<long long>(reinterpret_cast<intptr_t>(order[k]))});
            if (k == 0 || k + 1 == order.size()) {
                types.push_back("TrackLengthChangedEvent");
                values.push_back({});
            }
            types.push_back("RemovedClipEvent");
            values.push_back({0});
        }
        // The track's own farewell comes after the last clip has left, so a listener sees the
        // clips go while the track is still there to report it.
        types.push_back("RemoveObservedSubjectEvent");
        values.push_back({});
        EXPECT_EQ(log.types(), types);
        ASSERT_EQ(log.entries.size(), values.size());
        for (size_t k = 0; k < values.size(); ++k)
            EXPECT_EQ(log.entries[k].values, values[k]) << k;
    }
}

// Reading where nothing is placed still reports the requested frames, and the destination keeps
// its content. The 0.25 fill tells an untouched buffer from one that was cleared.
TEST_F(TrackTest, EmptyTrackReadsTheLengthAndLeavesTheDestination)
{
    SampleBuffer dest = filled(2, 64, 0.25f);
    EXPECT_EQ(track->Length(), 0);
    EXPECT_EQ(track->Channels(), 0);
    EXPECT_EQ(track->readSamples(0, 64, dest, 0), 64);
    EXPECT_EQ(track->readEx(0, 64, dest, 0), 64);
    EXPECT_EQ(dest.channel(1)[63], 0.25f);
}

TEST_F(TrackTest, MonoClipSoundsOnEveryChannelOfAStereoTrack)
{
    ASSERT_EQ(track->_addClip(clip("mono", 1000), 100), 0);
    // This clip lies far behind the stretch read first; it is here to make the track stereo.
    ASSERT_EQ(track->_addClip(clip("stereo", 50, 2), 3000), 0);
    ASSERT_EQ(track->Channels(), 2);

    // Given a block that starts before the mono clip and ends inside it,
    SampleBuffer dest(2, 300);
    // when the track is read from frame 0 into the buffer from frame 20 on,
    ASSERT_EQ(track->readEx(0, 200, dest, 20), 200);
    // then the mono ramp sits on both channels from the clip's locator on.
    for (int f : {0, 119})
        EXPECT_EQ(dest.channel(0)[f], 0.0f) << f;
    // Buffer frame is track frame plus 20, so the clip's first sample lands at 120 and frame 119,
    // checked above, is the last silent one.
    for (int t : {100, 150, 199}) {
        EXPECT_FLOAT_EQ(dest.channel(0)[t + 20], rampValue(t - 100)) << t;
        EXPECT_FLOAT_EQ(dest.channel(1)[t + 20], rampValue(t - 100)) << t;
    }

    // A two-channel track read into a one-channel buffer adds only channel 0, and its
    // envelope scales only that channel.
    SampleBuffer mono(1, 50);
    ASSERT_EQ(track->readSamples(3000, 50, mono, 0), 50);
    EXPECT_FLOAT_EQ(mono.channel(0)[10], rampValue(10, 0));
    // Two markers of equal gain on either side of the stretch hold the envelope flat at 0.5; 3049
    // is the last frame read. The insert reports success with a value of 0 or more, hence
    // ASSERT_GE.
    ASSERT_GE(track->VolumeMarkers()->_insertVolumeMarker(2000, 0.5f, 0), 0);
    ASSERT_GE(track->VolumeMarkers()->_insertVolumeMarker(3049, 0.5f, 0), 0);
    SampleBuffer enveloped(1, 50);
    ASSERT_EQ(track->readEx(3000, 50, enveloped, 0), 50);
    EXPECT_FLOAT_EQ(enveloped.channel(0)[10], rampValue(10, 0) * 0.5f);
}

struct Overlap {
    ref_ptr<ClipDoc> a, b;
};

class CrossfadeTest : public TrackTest {
protected:
    // a (mono, 10000 frames) at 0 and b (stereo, 10000 frames) at 5200: 4800 frames overlap.
    Overlap place()
    {
        // a becomes index 0 and b index 1, the numbers the tests below pass to the fade calls.
        Overlap o{clip("a", 10000), clip("b", 10000, 2)};
        EXPECT_EQ(track->_addClip(o.a, 0), 0);
        EXPECT_EQ(track->_addClip(o.b, 5200), 0);
        return o;
    }
};

// Default fades are straight lines that add up to 1 over the overlap. The positions cover the
// stretch before it, its first and last frames, the middle and the frames behind it.
TEST_F(CrossfadeTest, OverlappingClipsCrossOverTheWholeOverlap)
{
    place();
    SampleBuffer dest(2, 6000);
    ASSERT_EQ(track->readEx(4800, 6000, dest, 0), 6000);
    for (int t : {4800, 5199, 5200, 6000, 7600, 9999, 10000, 10799}) {
        // b starts at 5200, so u is both the position in the overlap and b's own frame. At 7600, u
        // is 2400 and both gains are 2400 / 4800 = 0.5.
        const int u = t - 5200;
        const double in = u <= 0 ? 0.0 : std::min(1.0, u / 4800.0);
        const double out = t < 5200 ? 1.0 : std::max(0.0, 1.0 - u / 4800.0);
        const double a = t < 10000 ? rampValue(t) : 0.0;
        const double b0 = u >= 0 ? rampValue(u, 0) : 0.0, b1 = u >= 0 ? rampValue(u, 1) : 0.0;
        EXPECT_NEAR(dest.channel(0)[t - 4800], a * out + b0 * in, 1e-6) << t;
        EXPECT_NEAR(dest.channel(1)[t - 4800], a * out + b1 * in, 1e-6) << t;
    }
}

TEST_F(CrossfadeTest, FadeLengthsFollowThePlacementFactors)
{
    struct Case {
        // Multiplied by the 4800-frame overlap to give the fade length: 0.5 gives 2400 frames, so
        // the gain 1200 frames in is 1200 / 2400 = 0.5. 2.5 would give 12000, more than the clip's
        // 10000 frames, and so no fade.
        float fadeinLen;
        // A factor of exactly 0 yields no fade clip, while the unusable factors yield one whose
        // fade-in is 0 frames long. Both sound the same, so the read alone cannot tell them apart.
        bool laterHasFade;
        int32_t laterFadein;
        float laterGainAt6400; // 1200 frames into the overlap
    };
    const Overlap o = place();
    // A factor that is not a number, below 0, or long enough to pass the clip's end gives
    // no fade at all, in the fade clip and in the read alike.
    for (const Case &k : {Case{1.0f, true, 4800, 0.25f}, Case{0.5f, true, 2400, 0.5f}, Case{0.0f, false, 0, 1.0f},
                          Case{NAN, true, 0, 1.0f}, Case{-0.5f, true, 0, 1.0f}, Case{2.5f, true, 0, 1.0f}}) {
        SCOPED_TRACE(k.fadeinLen);
        ASSERT_EQ(track->setClipFadein(1, k.fadeinLen, 0.0f, 0.0f), 0);
        SampleBuffer dest(2, 1);
        ASSERT_EQ(track->readEx(6400, 1, dest, 0), 1);
        // the earlier clip fades out over the whole overlap: 0.75 at 1200 frames in
        EXPECT_NEAR(dest.channel(0)[0], rampValue(6400) * 0.75 + rampValue(1200) * k.laterGainAt6400, 1e-6);
        const ref_ptr<FadeClipDoc> later = track->crossfadeClip(1);
        ASSERT_EQ(bool(later), k.laterHasFade) << k.fadeinLen;
        if (later) {
            EXPECT_EQ(later->Fadein().Length(), k.laterFadein);
            EXPECT_EQ(later->Fadein().Type(), 0);
            EXPECT_EQ(later->Length(), o.b->Length());
        }
        const ref_ptr<FadeClipDoc> earlier = track->crossfadeClip(0);
        ASSERT_TRUE(earlier);
        // The earlier clip's fade-out has its own factor and stays at the full overlap whatever
        // the later clip's fade-in is set to.
        EXPECT_EQ(earlier->Fadeout().Length(), 4800);
        EXPECT_EQ(earlier->Fadein().Length(), 0);
    }
}

// The gain is worked out in two places, by AutoCrossfade for the read and by the fade clip that
// describes it. A change to one of them has to be made in the other, or this comparison fails.
TEST_F(CrossfadeTest, TheReadAppliesWhatTheFadeClipDescribes)
{
    place();
    // Shortened fades with nonzero shape values, so that more than the default straight line is
    // compared; this one is 0.75 * 4800 = 3600 frames long.
    ASSERT_EQ(track->setClipFadein(1, 0.75f, 0.4f, -0.3f), 0);
    ASSERT_EQ(track->setClipFadeout(0, 0.6f, -0.5f, 0.2f), 0);
    for (int i : {0, 1}) {
        AutoCrossfade fade;
        ASSERT_TRUE(track->autoCrossfade(i, fade));
        const ref_ptr<FadeClipDoc> reference = track->crossfadeClip(i);
        SampleBuffer ours = filled(2, 10000, 1.0f), theirs = filled(2, 10000, 1.0f);
        ASSERT_EQ(fade.apply(0, 10000, ours, 0, 2), 0);
        ASSERT_EQ(reference->applyVolume(0, 10000, theirs, 0, 2, ClipDoc::kApplyAll), 0);
        // Compared with exact equality, not a tolerance. ASSERT stops at the first difference
        // instead of reporting thousands.
        for (int f = 0; f < 10000; f += 7)
            ASSERT_EQ(ours.channel(1)[f], theirs.channel(1)[f]) << i << " " << f;
    }
}

// inner covers 2000 to 3000, wholly inside outer, so neither clip has a lone end to fade over and
// both crossfadeClip calls give null.
TEST_F(CrossfadeTest, ANestedClipGetsNoCrossfade)
{
    const ref_ptr<ClipDoc> outer = clip("outer", 10000), inner = clip("inner", 1000);
    ASSERT_EQ(track->_addClip(outer, 0), 0);
    EXPECT_FALSE(track->hasNestedClips());
    ASSERT_EQ(track->_addClip(inner, 2000), 0);
    EXPECT_TRUE(track->hasNestedClips());
    EXPECT_EQ(track->crossfadeClip(0), nullptr);
    EXPECT_EQ(track->crossfadeClip(1), nullptr);
    // The search starts from -1 and leaves the index of the overlapping placement in the cursor,
    // here 0 for outer. For a clip that is not on the track the cursor stays as it was.
    int cursor = -1;
    EXPECT_EQ(track->findOverlap(cursor, inner.get(), TrackDoc::kOwnLocator), TrackDoc::OtherContainsGiven);
    EXPECT_EQ(cursor, 0);
    cursor = -1;
    EXPECT_EQ(track->findOverlap(cursor, clip("elsewhere", 10).get(), TrackDoc::kOwnLocator), TrackDoc::NotOnTrack);
    EXPECT_EQ(cursor, -1);
}

class DuckTest : public TrackTest {
protected:
    // The duck master's curve read off a buffer of ones.
    SampleBuffer duck(int32_t start, int32_t length, int channels = 1)
    {
        SampleBuffer b = filled(channels, length, 1.0f);
        EXPECT_EQ(track->applyDucking(start, length, b, channels, 0), 0);
        return b;
    }
};

// The clip covers 1000 to 97000. The gain falls from its start until 25000, stays at 0.5, and
// rises from 73000 so that it is back at 1 just as the clip ends. 13000 and 85000 are the
// midpoints of the two ramps.
TEST_F(DuckTest, DefaultCurveFallsToHalfOverHalfASecondAndRisesAtTheEnd)
{
    ASSERT_EQ(track->_addClip(clip("speech", 96000), 1000), 0);
    ASSERT_EQ(track->setClipDuckMaster(0, true), 0);
    ASSERT_EQ(track->clipData(0)->duckinLength(), 24000);
    const SampleBuffer b = duck(0, 100000);
    const std::pair<int, float> expected[] = {{0, 1.0f},      {1000, 1.0f},  {13000, 0.75f}, {25000, 0.5f},
                                              {60000, 0.5f},  {73000, 0.5f}, {85000, 0.75f}, {97000, 1.0f},
                                              {99999, 1.0f}};
    for (auto [pos, gain] : expected)
        EXPECT_NEAR(b.channel(0)[pos], gain, 1e-6) << pos;

    // A block inside the ramp sees the same values as the whole range.
    const SampleBuffer block = duck(12488, 1024);
    // Block frame 512 is track frame 12488 + 512 = 13000. Equality is exact because where a block
    // starts must not change the curve.
    EXPECT_EQ(block.channel(0)[512], b.channel(0)[13000]);
}

// Mute takes the clip out of the read but not out of the duck curve: frame 12000 is halfway down
// the 24000-frame ramp and still gives 0.75.
TEST_F(DuckTest, AMutedDuckMasterIsSilentButStillDucks)
{
    ASSERT_EQ(track->_addClip(clip("speech", 30000), 0), 0);
    ASSERT_EQ(track->setClipDuckMaster(0, true), 0);
    ASSERT_EQ(track->setClipMuted(0, true), 0);
    SampleBuffer heard(1, 1000);
    ASSERT_EQ(track->readEx(500, 1000, heard, 0), 1000);
    EXPECT_EQ(heard.peak(0, 1000), 0.0f);
    EXPECT_NEAR(duck(0, 30000).channel(0)[12000], 0.75f, 1e-6);

    // The volume stages still scale it.
    ASSERT_EQ(track->clipData(0)->Clip()->setGain(0.5f), 0);
    SampleBuffer scaled = filled(1, 10, 1.0f);
    ASSERT_EQ(track->applyVolume(0, 10, scaled, 0), 0);
    // An exact 0.5 is the clip's gain alone. The duck curve, already slightly below 1 at frame 5,
    // is not part of applyVolume, and neither is the mute.
    EXPECT_EQ(scaled.channel(0)[5], 0.5f);
}

// The clip covers 100 to 1100. With no ramp the gain steps between two neighbouring frames: 100
// still has 1.0 and 101 has 0.25, and likewise 1100 and 1101 at the end.
TEST_F(DuckTest, ZeroRampLengthsDuckWithinOneSample)
{
    ASSERT_EQ(track->_addClip(clip("speech", 1000), 100), 0);
    ASSERT_EQ(track->setClipDuckMaster(0, true), 0);
    ASSERT_EQ(track->setClipDuckin(0, 0, 0, 0.0f, 0.0f), 0);
    ASSERT_EQ(track->setClipDuckout(0, 0, 0, 0.0f, 0.0f), 0);
    ASSERT_EQ(track->setClipDuckDepth(0, 0.25f), 0);
    const SampleBuffer b = duck(0, 1200, 2);
    EXPECT_EQ(b.channel(1)[99], 1.0f);
    EXPECT_EQ(b.channel(1)[100], 1.0f);
    EXPECT_EQ(b.channel(1)[101], 0.25f);
    EXPECT_EQ(b.channel(1)[1099], 0.25f);
    EXPECT_EQ(b.channel(1)[1100], 0.25f);
    EXPECT_EQ(b.channel(1)[1101], 1.0f);
    // The arguments are a start and a length: frames 0 to 99 stop short of the clip's start at
    // 100, while one frame more reaches it.
    EXPECT_FALSE(track->duckRegionOverlaps(0, 0, 100));
    EXPECT_TRUE(track->duckRegionOverlaps(0, 0, 101));
    EXPECT_FALSE(track->duckRegionOverlaps(0, 1100, 50));
}

// Ducking computes its gains directly, while duckingCurve offers the same shape as a marker list.
// The two must agree also for shifted starts, uneven ramps and a changed depth.
TEST_F(DuckTest, TheDuckingPathEqualsTheDuckCurveEnvelope)
{
    ASSERT_EQ(track->_addClip(clip("speech", 20000), 3000), 0);
    ASSERT_EQ(track->_addClip(clip("answer", 9000), 30000), 0);
    for (int i : {0, 1})
        ASSERT_EQ(track->setClipDuckMaster(i, true), 0);
    ASSERT_EQ(track->setClipDuckin(0, -2000, 5000, 0.5f, -0.25f), 0);
    ASSERT_EQ(track->setClipDuckout(0, 1500, 7000, -0.4f, 0.3f), 0);
    ASSERT_EQ(track->setClipDuckDepth(1, 0.1f), 0);
    const SampleBuffer ours = duck(0, 45000);
    SampleBuffer theirs = filled(1, 45000, 1.0f);
    for (int i : {0, 1}) {
        // Declared before the curve, so it is released after it and the list's parent outlives the
        // list.
        ref_ptr<MarkerListParent> owner;
        const ref_ptr<FadeTmpVolumeMarkerList> curve = track->duckingCurve(i, owner);
        ASSERT_TRUE(curve);
        EXPECT_EQ(curve->Count(), 4);
        // Both curves are multiplied into the same buffer, which matches what one applyDucking
        // call does for the two duck masters.
        ASSERT_EQ(curve->applyVolume(0, 45000, theirs, 0, 1), 0);
    }
    // ASSERT_FLOAT_EQ allows a few units in the last place, since the two ways may round
    // differently.
    for (int f = 0; f < 45000; f += 11)
        ASSERT_FLOAT_EQ(ours.channel(0)[f], theirs.channel(0)[f]) << f;
}

TEST_F(TrackTest, SettersAnnounceOnlyChangesButDuckingAlways)
{
    ASSERT_EQ(track->_addClip(clip("a", 100), 0), 0);
    DocEventLog log;
    track->attach(&log);
    // These four calls pass the values a new track and placement already have, so they succeed
    // without an event.
    EXPECT_EQ(track->setGain(1.0f), 0);
    EXPECT_EQ(track->setName(QString()), 0);
    EXPECT_EQ(track->setClipMuted(0, false), 0);
    EXPECT_EQ(track->setClipFadein(0, 1.0f, 0.0f, 0.0f), 0);
    EXPECT_TRUE(log.entries.empty());

    EXPECT_EQ(track->setDucking(false), 0);
    EXPECT_EQ(track->setGain(0.5f), 0);
    EXPECT_EQ(track->setClipFadein(0, NAN, 0.0f, 0.0f), 0);
    EXPECT_EQ(track->setClipFadein(0, NAN, 0.0f, 0.0f), 0); // a NaN never equals
    EXPECT_EQ(log.types(), (std::vector<std::string>{"DuckingTrackEvent", "TrackGainChangedEvent",
                                                     "TrackClipFadeinChangedEvent", "TrackClipFadeinChangedEvent"}));
    // The track has one placement, so indices 1 and 5 are out of range.
    for (int r : {track->setClipMuted(1, true), track->setClipDuckin(1, 0, 0, 0, 0), track->setClipDuckDepth(5, 1)})
        EXPECT_EQ(r, -971);
    track->detach(&log);
}

// Without a clip in the stretch the volume is 0, not a neutral 1. The last query covers 900 to
// 1099 and meets the clip from 1000 on, which is enough to report its gain of 0.5.
TEST_F(TrackTest, VolumeOverAStretchWithoutClipsIsSilence)
{
    ASSERT_EQ(track->_addClip(clip("a", 1000), 1000), 0);
    track->clipData(0)->Clip()->setGain(0.5f);
    EXPECT_EQ(track->VolumeAt(0, 500), 0.0f);
    EXPECT_EQ(track->VolumeAt(5000, 100), 0.0f);
    EXPECT_FLOAT_EQ(track->VolumeAt(900, 200), 0.5f);
}

// The copy gets clips of its own, with new uids, so that a lookup by uid cannot confuse the two
// tracks' clips. Locator, duck settings, name, pan and volume markers carry over, and the length
// is again 400 + 1000.
TEST_F(TrackTest, CloneCopiesClipsAndPlacementSettings)
{
    const ref_ptr<ClipDoc> a = clip("a", 1000);
    ASSERT_EQ(track->_addClip(a, 400), 0);
    ASSERT_EQ(track->setClipDuckMaster(0, true), 0);
    ASSERT_EQ(track->setClipDuckin(0, -10, 300, 0.5f, 0.0f), 0);
    ASSERT_EQ(track->setName("Moderation"), 0);
    ASSERT_EQ(track->setPan(-0.5f), 0);
    ASSERT_GE(track->VolumeMarkers()->_insertVolumeMarker(700, 0.5f, 0), 0);
    const ref_ptr<TrackDoc> copy = track->clone();
    ASSERT_EQ(copy->ClipCount(), 1);
    EXPECT_NE(copy->Clip(0), a);
    EXPECT_NE(copy->Clip(0)->uid(), a->uid());
    EXPECT_EQ(copy->ClipLocator(0), 400);
    EXPECT_TRUE(copy->isDuckMaster(0));
    EXPECT_EQ(copy->clipData(0)->duckinStart(), -10);
    EXPECT_EQ(copy->clipData(0)->duckinLength(), 300);
    EXPECT_EQ(copy->Name(), "Moderation");
    EXPECT_EQ(copy->Pan(), -0.5f);
    EXPECT_EQ(copy->VolumeMarkers()->Count(), 1);
    EXPECT_EQ(copy->Length(), 1400);
}

} // namespace
