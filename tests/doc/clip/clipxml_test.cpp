// The "Clip" element: a written clip passes xmllint and reads back into the same file byte
// for byte; damaged files load with one German line per problem and safe values, or abort
// with the problem's code when nobody collects load problems.

#include "doc/ClipTestFiles.h"

#include "basic/Globals.h"
#include "doc/clip/ClipDoc.h"
#include "doc/clip/ClipReaders.h"
#include "doc/command/LoadErrors.h"
#include "doc/markers/PanMarkerList.h"
#include "doc/markers/TextMarkerList.h"
#include "doc/markers/VolumeMarkerList.h"
#include "basic/xml/Input.h"
#include "basic/xml/Streams.h"

#include <QFile>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using cliptest::ClipFixture;
using cliptest::rampValue;

// Each test builds a clip in code or as raw XML text, loads it, and compares the clip and the
// collected load messages with what is expected. The collect switch, the placeholder switch, the
// message list and the project directory outlive a single clip, so the fixture puts them back
// between tests.
class ClipXml : public ClipFixture {
protected:
    void SetUp() override
    {
        ClipFixture::SetUp();
        // A skip raised in the base set-up only returns from that function, so it has to be
        // checked here before any audio is made.
        if (IsSkipped())
            return;
        oldProjectDir = currentProjectDir();
        // With the temporary directory as project directory, a.wav is written and found by its
        // bare name. The path is given with its closing slash.
        setCurrentProjectDir(dir.path() + "/");
        a = ramp("a.wav", 1000);
        b = ramp("b.wav", 2000, 2);
        clearLoadErrors();
    }
    void TearDown() override
    {
        // A failed ASSERT leaves a test at once, perhaps with collecting or placeholders still
        // switched on, so both are reset here rather than trusted to the test body.
        setCollectLoadErrors(false);
        clearLoadErrors();
        ClipRegion::usePlaceholders = false;
        setCurrentProjectDir(oldProjectDir);
        ClipFixture::TearDown();
    }

    // A clip file around the given region and clip children.
    QString clipFile(const QString &name, const QString &regions, const QString &extra = QString())
    {
        const QString p = dir.file(name);
        // The title stands before everything else because the expected messages name the clip
        // 'Test', and extra elements come ahead of the regions.
        const QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<Clip>\n"
                               "  <Title>Test</Title>\n" +
                               extra.toUtf8() + regions.toUtf8() + "</Clip>\n";
        EXPECT_TRUE(rmtest::writeAll(p, xml));
        return p;
    }
    // Writes no crossfade elements of its own. Unless more supplies them, the region loads with
    // the default crossfade of 128 frames on both sides.
    static QString region(const QString &file, int first, int length, const QString &more = QString())
    {
        return QString("  <Region><Filename>%1</Filename><Firstsample>%2</Firstsample><Length>%3</Length>%4</Region>\n")
            .arg(file)
            .arg(first)
            .arg(length)
            .arg(more);
    }
    // Both lengths at zero butt the region to its neighbour, so a region at the very start or end
    // of its file needs no room around it.
    static QString noXFade() { return "<XFade_rightLength>0</XFade_rightLength><XFade_leftLength>0</XFade_leftLength>"; }

    QString oldProjectDir;
    QString a, b;
};

// Sets nearly every property to something other than its default, saves, loads and saves again. A
// property that is lost, rounded or renamed on the way shows up as a difference between the two
// files. It runs once for each of the two clip kinds.
TEST_F(ClipXml, WrittenClipPassesXmllintAndReadsBackByteForByte)
{
    struct Case {
        const char *tag;
    };
    for (const Case &k : {Case{"Clip"}, Case{"SequenceClip"}}) {
        ref_ptr<ClipDoc> c = createClipByTag(k.tag);
        // Region 0 uses frames 100 to 499 of 1000 and region 1 frames 1000 to 1499 of 2000, which
        // leaves file material around the seam for the crossfade set below.
        ASSERT_EQ(c->_insertRegion(0, a, 100, 400), 0);
        ASSERT_EQ(c->_insertRegion(1, b, 1000, 500), 0);
        ASSERT_EQ(c->_setRegionXFade(0, 64, 32, 1.0, 2.5, -0.25), 0);
        ASSERT_EQ(c->_setRegionGain(1, 0.1f), 0);
        ASSERT_EQ(c->_setRegionPitch(1, 1.25f), 0);
        ASSERT_EQ(c->_setRegionReverse(0, true), 0);
        // Umlauts, quotes, ampersand, angle brackets and the CDATA end mark test both the encoding
        // and the escaping.
        c->setTitle(QString::fromUtf8("Grüße & \"Zitate\" <ok> ]]> 'a'"));
        c->setText("zwei\nZeilen");
        c->setTextBeforeAudio(true);
        c->setGain(0.3f);
        c->setPan(-0.4f);
        c->setColor(ArgbColor(0x12, 0x34, 0x56));
        c->setIsTake(true);
        c->_setFadeinLength(100);
        c->_setFadeinType(6);
        c->_setFadeinStretchHor(0.2f);
        c->_setFadeoutPosition(10);
        c->_setFadeoutLength(50);
        c->_setFadeoutStretchVer(-0.7f);
        c->TextMarkers()->_insertMarker(50, "Anfang");
        c->VolumeMarkers()->_insertVolumeMarker(300, 0.7f, CurveCosine);
        c->PanMarkers()->_insertVolumeMarker(200, 1.5f, CurveLinear);
        // The cast yields null for the plain clip, so the microphone flag is set in the second
        // round alone.
        if (auto s = ref_ptr_cast<SequenceClipDoc>(c))
            s->setMicOn(true);

        const QString first = dir.file(QString("%1-1.xml").arg(k.tag));
        ASSERT_EQ(c->save(first), 0);
        EXPECT_EQ(rmtest::xmllintErrors(first), QString());
        const QByteArray text = rmtest::readAll(first);
        EXPECT_TRUE(text.contains("<Filename>a.wav</Filename>")) << "relative inside the project";
        // The colour is written as a signed 32-bit number with full alpha: 0xFF123456 is
        // 4279383126, and less 2^32 that gives -15584170.
        EXPECT_TRUE(text.contains("<Color>-15584170</Color>"));

        ref_ptr<ClipDoc> d = createClipByTag(k.tag);
        ASSERT_EQ(d->load(first), 0);
        EXPECT_EQ(loadErrors(), QString());
        EXPECT_EQ(d->Title(), c->Title());
        EXPECT_EQ(d->uid(), c->uid());
        // Compares pointers, not names: both clips must hold the same audio file object for the
        // path.
        EXPECT_EQ(d->Region(1)->File(), c->Region(1)->File());
        EXPECT_EQ(d->Region(1)->Pitch(), 1.25f);
        // Region 1 is stereo and region 0 mono, and the wider one decides.
        EXPECT_EQ(d->Channels(), 2);
        const QString second = dir.file(QString("%1-2.xml").arg(k.tag));
        ASSERT_EQ(d->save(second), 0);
        EXPECT_EQ(rmtest::readAll(second), text);
    }
}

// Looks readers up by element name, as a list of mixed clips needs, and checks that each element
// yields its own clip type in document order.
TEST_F(ClipXml, RegisteredReadersMakeTheClipKindOfTheElement)
{
    ASSERT_EQ(registerClipReaders(), 0);
    EXPECT_EQ(clipReaderNames(), QStringList({"Clip", "SequenceClip", "WritableClip"}));
    EXPECT_EQ(clipReaderFor("Track"), nullptr);
    const QByteArray xml = "<List><SequenceClip><Title>S</Title><micOn>true</micOn></SequenceClip>"
                           "<Clip><Title>C</Title></Clip><Unknown/></List>";
    XML::MemoryInputStream stream(xml);
    XML::Input input(stream);
    std::vector<ref_ptr<ClipDoc>> clips;
    input.Process({XML::Handler("List", [&](XML::Element &list) {
        list.Process({XML::Handler("*", [&](XML::Element &e) {
            // Unknown has no reader, so the lookup gives null and the element is passed over. That
            // is why two clips come out of three children.
            if (ClipReader reader = clipReaderFor(e.GetName()))
                clips.push_back(reader(e));
        })});
    })});
    ASSERT_EQ(clips.size(), 2u);
    auto s = ref_ptr_cast<SequenceClipDoc>(clips[0]);
    ASSERT_TRUE(s);
    EXPECT_TRUE(s->MicOn());
    EXPECT_STREQ(clips[1]->typeName(), "Clip");
    EXPECT_EQ(clips[1]->Title(), "C");
}

// Every row puts one bad value into an otherwise good clip and loads the same file twice, first
// collecting problems and then not.
TEST_F(ClipXml, UnsafeValuesAreReportedAndReplaced)
{
    struct Case {
        const char *element;
        const char *value;
        bool inRegion;
    };
    // The rows cover values that are not finite, outside the accepted range or not readable as the
    // type wanted. The flag says whether the element belongs in the region or in the clip.
    const Case cases[] = {
        {"FadeinType", "42", false},       {"FadeoutType", "-1", false},     {"Gain", "nan", false},
        {"Gain", "inf", false},             {"Pan", "7", false},              {"FadeinStretchHor", "-inf", false},
        {"FadeinLength", "-5", false},      {"Gain", "NaN", true},            {"Pitch", "nan", true},
        {"XFade_Steep", "-2", true},        {"XFade_OffCenter", "1", true},   {"XFade_EqualPower", "kaputt", true},
        {"XFade_leftLength", "-3", true},
        // Past every integer: refused before any conversion.
        {"FadeinType", "1e30", false},      {"FadeoutType", "-1e30", false},  {"Color", "1e30", false},
        {"FadeinLength", "1e300", false},   {"XFade_rightLength", "1e30", true},
    };
    for (const Case &k : cases) {
        const QString child = QString("<%1>%2</%1>").arg(k.element, k.value);
        const QString regions = region("a.wav", 0, 500, k.inRegion ? child : QString());
        const QString file = clipFile("bad.xml", regions, k.inRegion ? QString() : "  " + child + "\n");

        // Collected: one line, the default in its place, the clip plays.
        setCollectLoadErrors(true);
        clearLoadErrors();
        ref_ptr<ClipDoc> c(new ClipDoc);
        ASSERT_EQ(c->load(file), 0) << k.element;
        // The message quotes the value as it stands in the file, so 1e30 or NaN must not come back
        // reformatted.
        const QString expect = QString::fromUtf8("Ladefehler : Ungültiger Wert %1 für %2 in Clip 'Test' ersetzt. ")
                                   .arg(k.value, k.element);
        EXPECT_TRUE(loadErrors().startsWith(expect)) << qPrintable(loadErrors());
        // A single line break proves that the bad value caused no follow-up message.
        EXPECT_EQ(loadErrors().count('\n'), 1) << qPrintable(loadErrors());
        EXPECT_EQ(c->RegionCount(), 1);
        EXPECT_EQ(c->Fadein().Type(), 0);
        EXPECT_EQ(c->Fadein().Length(), 0);
        EXPECT_EQ(c->Gain(), 1.0f);
        EXPECT_EQ(c->Pan(), 0.0f);
        EXPECT_EQ(c->Region(0)->Gain(), 1.0f);
        EXPECT_EQ(c->Region(0)->Pitch(), 1.0f);
        SampleBuffer buf(1, 100);
        EXPECT_EQ(c->readEx(0, 100, buf, 0, ClipReadOptions(ClipDoc::kReadApplyVolume, 0, ClipDoc::kApplyAll)), 100);
        // Reading with volume applied shows that the replaced gain and pitch leave the samples
        // unchanged: frame 99 still has the ramp's value for 99.
        EXPECT_EQ(buf.channel(0)[99], rampValue(99)) << k.element;

        // Not collected: the load stops with -971.
        setCollectLoadErrors(false);
        ref_ptr<ClipDoc> d(new ClipDoc);
        EXPECT_EQ(d->load(file), -971) << k.element;
    }
}

// Loads each damaged file with and without collecting. Collecting, the load returns 0 and keeps
// the regions that are sound; otherwise it returns the code of the problem.
TEST_F(ClipXml, DamagedClipsLoadWhatTheyCan)
{
    struct Case {
        const char *what;
        QString regions;
        QString extra;
        const char *line;    // start of the line reported
        int regionsLoaded;
        int codeUncollected; // the load's result without collection
    };
    const QString markers = "<TextMarkerList><Marker><Locator>5</Locator><Text>a</Text></Marker>"
                            "<Marker><Locator>5</Locator><Text>b</Text></Marker></TextMarkerList>";
    // Regions are checked against a file of 1000 frames: 900 + 200 is 1100, so that region is
    // dropped. In the length row the region itself is good and stays, and only the stated 499
    // disagrees with its 500 frames.
    const Case cases[] = {
        {"length", region("a.wav", 0, 500, noXFade()), "<Length>499</Length>",
         "Ladefehler : Das Clip 'Test' hat eine ungültige Länge. 499 anstatt 500\n", 1, -959},
        {"past the end", region("a.wav", 900, 200, noXFade()), "",
         "Ladefehler : Eine Region in Clip 'Test' konnte nicht vollständig geladen werden. (Region 0,", 0, -988},
        {"missing audio", region("gone.wav", 0, 100, noXFade()), "",
         "Ladefehler : Eine Region in Clip 'Test' konnte nicht vollständig geladen werden. (Region 0,", 0, -982},
        // The first region keeps the default crossfade of 128 frames; the second has no pre-roll.
        {"crossfade room", region("a.wav", 0, 500) + region("a.wav", 0, 300, noXFade()), "",
         "Ladefehler : Eine Region in Clip 'Test' konnte nicht vollständig geladen werden. (Region 1,", 1, -962},
        {"two markers on one position", region("a.wav", 0, 500, noXFade()), markers,
         "Ladefehler 'Test': Ein Textmarker konnte nicht vollständig geladen werden.", 1, -971},
        {"not a number", "<Region><Filename>a.wav</Filename><Firstsample>abc</Firstsample></Region>", "",
         "Ladefehler : Das Clip 'Test' konnte nicht vollständig geladen werden.", 0, -959},
    };
    for (const Case &k : cases) {
        const QString file = clipFile("damaged.xml", k.regions, k.extra);
        setCollectLoadErrors(true);
        clearLoadErrors();
        ref_ptr<ClipDoc> c(new ClipDoc);
        EXPECT_EQ(c->load(file), 0) << k.what;
        EXPECT_TRUE(loadErrors().startsWith(QString::fromUtf8(k.line))) << k.what << ": " << qPrintable(loadErrors());
        EXPECT_EQ(c->RegionCount(), k.regionsLoaded) << k.what;

        setCollectLoadErrors(false);
        ref_ptr<ClipDoc> d(new ClipDoc);
        EXPECT_EQ(d->load(file), k.codeUncollected) << k.what;
    }
}

// The region keeps its place and its 300 frames although the audio is gone, so whatever follows it
// in a clip would not move.
TEST_F(ClipXml, MissingAudioLoadsAsASilentPlaceholderWhileAllowed)
{
    const QString file = clipFile("placeholder.xml", region("/elsewhere/gone.wav", 0, 300, noXFade()));
    ClipRegion::usePlaceholders = true;
    ref_ptr<ClipDoc> c(new ClipDoc);
    ASSERT_EQ(c->load(file), 0);
    ClipRegion::usePlaceholders = false;
    ASSERT_EQ(c->RegionCount(), 1);
    EXPECT_EQ(c->Length(), 300);
    EXPECT_EQ(c->Region(0)->Filename(), dir.file("gone.wav.alg")) << "looked for in the project directory";
    SampleBuffer buf(1, 300);
    // Filled with non-zero bytes first, so the zero peak below proves that the read wrote silence
    // and did not just leave the buffer alone.
    buf.fill(0, 300, 0x7f);
    EXPECT_EQ(c->readSamples(0, 300, buf, 0), 300);
    EXPECT_EQ(buf.peak(0, 300), 0.0f);
}

// Covers a missing crossfade length and the capital spelling TRUE, which must be read as 1.0.
TEST_F(ClipXml, RegionWithoutCrossfadeChildrenTakesTheDefaultAndEqualPowerText)
{
    // The default crossfade fits here: region 0 ends at frame 500 and region 1 starts at 600, so
    // each has more than 128 frames of file beyond the seam.
    const QString file = clipFile(
        "xf.xml", region("a.wav", 0, 500, "<XFade_EqualPower>TRUE</XFade_EqualPower>") + region("a.wav", 600, 300));
    ref_ptr<ClipDoc> c(new ClipDoc);
    ASSERT_EQ(c->load(file), 0);
    ASSERT_EQ(c->RegionCount(), 2);
    EXPECT_EQ(c->Region(0)->XFade(), XFadeDoc(128, 128, 1.0, 0, 0));
    EXPECT_EQ(c->Region(1)->XFade(), XFadeDoc(128, 128, 0.0, 0, 0));
    // The file names a.wav alone; the region must hold the full path.
    EXPECT_EQ(c->Region(0)->Filename(), a);
}

} // namespace
