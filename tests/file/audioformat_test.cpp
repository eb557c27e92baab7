// The format record, the planar sample buffer and the loading of format plug-ins.

#include "file/AudioFormat.h"
#include "file/FormatLibrary.h"
#include "file/SampleBuffer.h"

#include "basic/AudioConfiguration.h"
#include "basic/Globals.h"
#include "basic/log.h"
#include "support/TestUtil.h"

#include <QLibrary>
#include <gtest/gtest.h>

namespace {

// Checks the format record, the sample buffer and the plug-in loader without opening any audio
// file. The small helpers stand in for a factory: a create function that is only compared by
// address, one registered record, and a lookup that the record's short constructor and the default
// format consult. The lookup and the configured rate are global state, so tests that change them
// put them back. The buffer tests write marks into the arrays to tell kept, zeroed and untouched
// samples apart.
AudioFile *fakeCreate(const char *)
{
    return nullptr;
}

// A static, so the pointer handed out by the lookup stays valid for the whole run.
const AudioFormat &registeredWave()
{
    static const AudioFormat f(&fakeCreate, "Linear Wave", ".wav", 44100, 2, 1, 0, 4);
    return f;
}

// Returns null for every name but the registered one, which is how the constructor meets an
// unknown format.
const AudioFormat *lookupWaveOnly(const char *name)
{
    return registeredWave().sameName(name) ? &registeredWave() : nullptr;
}

// Takes the lookup out again at the end of the scope, also when an ASSERT leaves the test early,
// so no later test sees it.
struct LookupGuard {
    explicit LookupGuard(RegisteredFormatLookup l) { setRegisteredFormatLookup(l); }
    ~LookupGuard() { setRegisteredFormatLookup(nullptr); }
};

} // namespace

TEST(AudioFormat, EmptyRecordAndCopyOwnTheirTexts)
{
    const AudioFormat empty;
    EXPECT_EQ(empty.create, nullptr);
    EXPECT_STREQ(empty.name, "");
    EXPECT_STREQ(empty.extensions, "");
    EXPECT_EQ(empty.sampleFormat, -1);
    EXPECT_EQ(empty.byteOrder, -1);

    AudioFormat a(&fakeCreate, "A", ".a", 1, 2, 3, 0, 8);
    AudioFormat b(a);
    // Changing the source after the copy shows whether the two share their texts; b must still
    // read "A".
    a.setName("changed");
    EXPECT_STREQ(b.name, "A");
    // Compares the addresses, not the letters: both texts read ".a".
    EXPECT_NE(a.extensions, b.extensions); // duplicated, not shared
    b = a;
    EXPECT_STREQ(b.name, "changed");
    EXPECT_EQ(b.flags, 8u);
    b = b; // self-assignment keeps the texts alive
    EXPECT_STREQ(b.name, "changed");
}

TEST(AudioFormat, ByNameTakesCreateExtensionsAndFlagsFromTheRegisteredRecord)
{
    LookupGuard guard(&lookupWaveOnly);
    // The numbers passed here win over those of the registered record, 48000 over 44100 and 1
    // channel over 2; only what cannot be passed is taken from there.
    const AudioFormat known("Linear Wave", 48000, 1, 2, 0);
    EXPECT_EQ(known.create, &fakeCreate);
    EXPECT_STREQ(known.extensions, ".wav");
    EXPECT_EQ(known.flags, 4u);
    EXPECT_EQ(known.sampleRate, 48000);
    EXPECT_EQ(known.channels, 1);
    EXPECT_EQ(known.sampleFormat, 2);

    // Names compare case-sensitively; an unknown name keeps the empty record's numbers.
    const AudioFormat unknown("linear wave", 48000, 1, 2, 0);
    EXPECT_STREQ(unknown.name, "linear wave");
    EXPECT_EQ(unknown.create, nullptr);
    EXPECT_STREQ(unknown.extensions, "");
    EXPECT_EQ(unknown.sampleRate, 0);
    EXPECT_EQ(unknown.channels, 0);
    EXPECT_EQ(unknown.sampleFormat, -1);
    EXPECT_EQ(unknown.byteOrder, -1);
}

TEST(AudioFormat, ExtensionMatching)
{
    // The extension is given without its dot, in either letter case, and has to equal one whole
    // entry of the list. Parts such as "wa" or "td", longer words such as "wave", the empty text
    // and a trailing dot do not match.
    struct Case {
        const char *list;
        const char *ext;
        bool match;
    } cases[] = {
        {".wav", "wav", true},   {".wav", "WAV", true},   {".wav", "wa", false},
        {".wav", "wave", false}, {".wav", "", false},     {".tds.tdm", "tdm", true},
        {".tds.tdm", "tds", true}, {".tds.tdm", "td", false}, {".mp3", "mp3.", false},
    };
    for (const Case &c : cases) {
        const AudioFormat f(nullptr, "X", c.list, 0, 0, -1, -1, 0);
        EXPECT_EQ(f.hasExtension(c.ext), c.match) << c.list << " / " << c.ext;
    }
    // Of several extensions the last one is returned, dot included; a list without a dot comes
    // back whole.
    EXPECT_EQ(AudioFormat(nullptr, "X", ".tds.tdm", 0, 0, -1, -1, 0).extension(), ".tdm");
    EXPECT_EQ(AudioFormat(nullptr, "X", "raw", 0, 0, -1, -1, 0).extension(), "raw");
}

TEST(AudioFormat, FilterTextHasOnePatternPerExtension)
{
    EXPECT_EQ(AudioFormat(nullptr, "Linear Wave", ".wav", 0, 0, -1, -1, 0).filterText(), "Linear Wave ( *.wav )");
    EXPECT_EQ(AudioFormat(nullptr, "TDX", ".tds.tdm", 0, 0, -1, -1, 0).filterText(), "TDX ( *.tds *.tdm )");
}

TEST(AudioFormat, DefaultFollowsTheConfiguredRateAndCanBeReplaced)
{
    LookupGuard guard(&lookupWaveOnly);
    // The configured rate is global, so it is kept here and set again at the end.
    const int oldRate = sampleRate();
    Globals::AudioConfig().setSampleRate(44100);
    AudioFormat d = defaultAudioFormat();
    EXPECT_STREQ(d.name, "Linear Wave");
    EXPECT_EQ(d.create, &fakeCreate);
    EXPECT_EQ(d.channels, 2);
    EXPECT_EQ(d.sampleFormat, 1);
    EXPECT_EQ(d.byteOrder, 0);
    EXPECT_EQ(d.sampleRate, 44100);
    Globals::AudioConfig().setSampleRate(32000);
    // The rate is looked up at each call, not fixed when the default is first made, so 44100
    // becomes 32000 without setting a new default.
    EXPECT_EQ(defaultAudioFormat().sampleRate, 32000);

    d.channels = 1; // callers change their copy only
    EXPECT_EQ(defaultAudioFormat().channels, 2);

    AudioFormat other(&fakeCreate, "PCM 16-bit", ".wav", 8000, 1, 1, 0, 0);
    setDefaultAudioFormat(other);
    const AudioFormat replaced = defaultAudioFormat();
    EXPECT_STREQ(replaced.name, "PCM 16-bit");
    EXPECT_EQ(replaced.channels, 1);
    // The replacement brings its own name and channel count, but its 8000 gives way to the
    // configured rate.
    EXPECT_EQ(replaced.sampleRate, 32000);
    Globals::AudioConfig().setSampleRate(oldRate);
}

TEST(SampleBuffer, ConstructionAndLengthChanges)
{
    SampleBuffer b(2, 8);
    ASSERT_EQ(b.Channels(), 2);
    ASSERT_EQ(b.Length(), 8);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(b.channel(c)[i], 0.0f);
    // This mark and the address taken next tell an untouched array from a new one, which would
    // hold 0.
    b.channel(0)[3] = 0.5f;
    float *before = b.channel(0);

    EXPECT_EQ(b.setLength(4), 0); // shorter: nothing changes
    // The length never goes down: asking for 4 succeeds and leaves 8.
    EXPECT_EQ(b.Length(), 8);
    EXPECT_EQ(b.channel(0), before);
    EXPECT_EQ(b.channel(0)[3], 0.5f);

    EXPECT_EQ(b.setLength(16), 0); // longer: new zeroed arrays
    EXPECT_EQ(b.Length(), 16);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(b.channel(c)[i], 0.0f);
}

TEST(SampleBuffer, LoweringTheChannelCountKeepsArraysForLater)
{
    SampleBuffer b(4, 32);
    // Channel 2 drops out when the count goes to 2. Its address and the 1.0 in it show later
    // whether the array was kept and whether it was cleared.
    float *third = b.channel(2);
    b.channel(2)[5] = 1.0f;
    EXPECT_EQ(b.setChannelCount(2), 0);
    EXPECT_EQ(b.Channels(), 2);
    EXPECT_EQ(b.setChannelCount(3), 0);
    EXPECT_EQ(b.channel(2), third);      // no allocation within what was held
    EXPECT_EQ(b.channel(2)[5], 0.0f);    // but no stale audio either

    // Growing the length while channels are kept must size the kept arrays too.
    EXPECT_EQ(b.setChannelCount(1), 0);
    // Only one channel is in use at this point, but the three kept arrays have to grow to 64 as
    // well, since the next call brings them back without sizing them.
    EXPECT_EQ(b.setLength(64), 0);
    EXPECT_EQ(b.setChannelCount(4), 0);
    // Writes the last sample of the last array, the first place to go out of bounds if it had
    // stayed at 32.
    b.channel(3)[63] = 1.0f; // in bounds under AddressSanitizer

    EXPECT_EQ(b.setChannelCount(0), 0);
    EXPECT_EQ(b.Channels(), 0);
    EXPECT_EQ(b.setChannelCount(1), 0);
    // A count of 0 drops the channels but not the length, so the next channel has 64 samples
    // again.
    EXPECT_EQ(b.Length(), 64);
}

TEST(SampleBuffer, FillAndCopyFrom)
{
    SampleBuffer mono(1, 8);
    for (int i = 0; i < 8; ++i)
        mono.channel(0)[i] = float(i);
    SampleBuffer quad(4, 8);
    quad.fill(0, 8, 0x3f); // a non-zero pattern to see what gets zeroed
    // Frames 1 to 4 of the source go to frames 2 to 5 of the target. A mono source fills the first
    // two channels, and the other channels are zeroed over the same range.
    quad.copyFrom(2, mono, 1, 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(quad.channel(0)[2 + i], float(1 + i));
        EXPECT_EQ(quad.channel(1)[2 + i], float(1 + i));
        EXPECT_EQ(quad.channel(2)[2 + i], 0.0f);
        EXPECT_EQ(quad.channel(3)[2 + i], 0.0f);
    }
    // Frame 1 lies just before the range and frame 6 just behind it, so both keep the pattern.
    EXPECT_NE(quad.channel(2)[1], 0.0f); // outside the range untouched
    EXPECT_NE(quad.channel(3)[6], 0.0f);

    // Overlapping move inside one buffer.
    mono.copyFrom(2, mono, 0, 6);
    // A plain forward copy would read frames it had already overwritten and give 0, 1, 0, 1, 0, 1,
    // 0, 1.
    const float expected[] = {0, 1, 0, 1, 2, 3, 4, 5};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(mono.channel(0)[i], expected[i]) << i;

    // A source without channels counts as silence: frames 0 to 2 become zero in all four channels,
    // and frame 3 keeps the pattern.
    SampleBuffer none;
    quad.fill(0, 8, 0x3f);
    quad.copyFrom(0, none, 0, 3);
    for (int c = 0; c < 4; ++c) {
        EXPECT_EQ(quad.channel(c)[0], 0.0f);
        EXPECT_EQ(quad.channel(c)[2], 0.0f);
        EXPECT_NE(quad.channel(c)[3], 0.0f);
    }
}

TEST(FormatLibrary, LoadsByAbsolutePathAndCopiesEveryRecord)
{
    rmtest::TempDir dir;
    setLogPath(dir.file("log.txt"));
    std::unique_ptr<QLibrary> lib;
    GetAudioFormatFunc entry = nullptr;
    // The path goes without ".so", as QLibrary tries the platform's suffix itself.
    ASSERT_EQ(loadFormatPlugin(rmtest::binDir() + "/twoformats", lib, entry), 0);
    ASSERT_TRUE(lib);
    std::vector<std::unique_ptr<AudioFormat>> formats;
    // The result is the number of records, which must agree with what was put into the vector.
    EXPECT_EQ(collectAudioFormats(entry, formats), 2);
    ASSERT_EQ(formats.size(), 2u);
    EXPECT_STREQ(formats[0]->name, "Test One");
    EXPECT_STREQ(formats[1]->extensions, ".two.zwei");
    EXPECT_EQ(formats[1]->flags, 2u);
    EXPECT_NE(formats[0]->create, nullptr);
    // Ends the logging before the file is read and before its folder goes away.
    setLogPath(QString());
    EXPECT_TRUE(rmtest::readAll(dir.file("log.txt")).contains("twoformats: asked for its formats"));
}

TEST(FormatLibrary, RefusesWhatIsNotAnAbsolutePluginWithItsEntryPoint)
{
    // Two kinds of refusal: -986 for a plug-in that is there but lacks the entry point, with or
    // without the suffix, and -982 for a path that is not absolute, leads nowhere or is empty.
    struct Case {
        QString path;
        int rc;
    } cases[] = {
        {rmtest::binDir() + "/noentryformat", -986},
        {rmtest::binDir() + "/noentryformat.so", -986},
        {QStringLiteral("twoformats"), -982},       // never through the search path
        {QStringLiteral("./twoformats.so"), -982},  // nor the working directory
        {rmtest::binDir() + "/nosuchformat", -982},
        {QString(), -982},
    };
    for (const Case &c : cases) {
        // Both are new for each row, so nothing left by an earlier row can blur the check that a
        // refusal hands out neither library nor entry point.
        std::unique_ptr<QLibrary> lib;
        GetAudioFormatFunc entry = nullptr;
        EXPECT_EQ(loadFormatPlugin(c.path, lib, entry), c.rc) << c.path.toStdString();
        EXPECT_FALSE(lib);
        EXPECT_EQ(entry, nullptr);
    }
}
