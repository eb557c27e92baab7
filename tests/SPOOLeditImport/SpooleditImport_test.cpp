// Projects of the older editor imported as the menu does (rmtool spooledit over real
// files: WAV and raw 16-bit audio made with sox), and the text parsers on broken input.

#include "TestUtil.h"

#include "SPOOLeditImport/ArgImport.h"
#include "SPOOLeditImport/SPOOLFileImport.h"
#include "SPOOLeditImport/TextScan.h"

#include <QDir>
#include <QRegularExpression>

#include <algorithm>
#include <climits>

#include <gtest/gtest.h>

namespace {

// Collects what follows "key: " on each matching line of the tool's output, in output order. The
// colon belongs to the match, so asking for "track" does not pick up the "tracks: 3" line.
QList<QByteArray> linesOf(const QByteArray &out, const QByteArray &key)
{
    QList<QByteArray> found;
    for (const QByteArray &l : out.split('\n'))
        if (l.startsWith(key + ": "))
            found << l.mid(key.size() + 2);
    return found;
}

// "first+length" of every region the saved arrangement holds, in file order.
QStringList savedRegions(const QString &arranger)
{
    const QString xml = QString::fromUtf8(rmtest::readAll(arranger));
    QStringList out;
    // Matches only where Filename, Firstsample and Length follow one another in this order with
    // nothing but white space between them. If the saved format puts another element in between,
    // the list comes back empty and the comparisons below fail.
    static const QRegularExpression re(
        QStringLiteral("<Filename>([^<]*)</Filename>\\s*<Firstsample>(\\d+)</Firstsample>\\s*<Length>(\\d+)</Length>"));
    for (auto it = re.globalMatch(xml); it.hasNext();) {
        const auto m = it.next();
        // Only the bare file name is kept, so the expected values do not depend on the temporary
        // folder.
        out << QFileInfo(m.captured(1)).fileName() + ":" + m.captured(2) + "+" + m.captured(3);
    }
    return out;
}

// Exit code 0 does not mean that an arrangement was imported. The outcome is in the "import" line
// of the output: in these tests -936 comes with an imported arrangement and -982 with a file that
// is none. Callers therefore check both.
rmtest::ProcessResult spooledit(const QString &in, const QString &out)
{
    return rmtest::run(rmtest::rmtool(), {"spooledit", in, out});
}

// Must return void, because ASSERT_EQ leaves its function with a plain return. A failure ends only
// this helper: the calling test is marked as failed but runs on without the audio file.
void sox(const QStringList &args)
{
    ASSERT_EQ(rmtest::run("sox", args).exitCode, 0) << args.join(' ').toStdString();
}

TEST(SpooleditXml, LaterEditionArrangement)
{
    if (!rmtest::haveTool("sox"))
        GTEST_SKIP() << "sox missing";
    rmtest::TempDir dir;
    const QString project = dir.file("Alt");
    QDir().mkpath(project);
    // Half a second at 44100 Hz is 22050 samples, so the regions below, which end at 10000 and
    // 12000, lie inside their files.
    sox({"-r", "44100", "-n", "-c", "1", "-b", "16", project + "/a.wav", "synth", "0.5", "sine", "300"});
    sox({"-r", "44100", "-n", "-c", "1", "-b", "16", project + "/b.wav", "synth", "0.5", "sine", "500"});
    // Beside a plain track, the text holds the variations the import has to take: BlendLength
    // before FirstSample, a Windows path, a marker without Param, a volume marker with a unit,
    // tracks with and without MuteState, and a last track that has no index.
    rmtest::writeAll(project + "/Alt.arr", R"(<?xml version="1.0" encoding="UTF-8"?>
<Arrangement>
 <Frequency>44100</Frequency>
 <Name>Alt</Name>
 <ArrangementMarker><Locator>1000</Locator><Param>Start</Param></ArrangementMarker>
 <Track index="0">
  <Volume>0.5</Volume>
  <SoloState>1</SoloState>
  <Title>Sprecher</Title>
  <TrackObject>
   <StartLocator>100</StartLocator>
   <Volume>0.8</Volume>
   <Fixed>true</Fixed>
   <Description>Intro</Description>
   <Region index="0"><FirstSample>0</FirstSample><LastSample>10000</LastSample><BlendLength>0</BlendLength><Filename>a.wav</Filename></Region>
   <Region index="1"><BlendLength>300</BlendLength><FirstSample>2000</FirstSample><LastSample>12000</LastSample><Filename>C:\alt\b.wav</Filename></Region>
   <Marker><Locator>50</Locator><Type>FadeIn</Type><Param></Param></Marker>
   <Marker><Locator>19000</Locator><Type>FadeOut</Type></Marker>
   <Marker><Locator>500</Locator><Type>Name</Type><Param>Mitte</Param></Marker>
   <Marker><Locator>700</Locator><Type>Volume</Type><Param>0.5 dB</Param></Marker>
  </TrackObject>
 </Track>
 <Track index="1">
  <MuteState>0</MuteState>
  <Title>Musik</Title>
 </Track>
 <Track index="2">
  <MuteState>1</MuteState>
  <Title>Atmo</Title>
 </Track>
 <Track>
  <Title>Ohne</Title>
  <TrackObject><StartLocator>0</StartLocator><Description>Lost</Description>
   <Region index="0"><FirstSample>0</FirstSample><LastSample>100</LastSample><Filename>a.wav</Filename></Region>
  </TrackObject>
 </Track>
</Arrangement>
)");
    // The folder form of the menu: the one ".arr" in it.
    const auto r = spooledit(project, dir.file("out"));
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(rmtest::lineValue(r.out, "import"), "-936");
    EXPECT_EQ(rmtest::lineValue(r.out, "rate"), "44100");
    // Four Track elements are in the file, but the one without an index is not counted.
    EXPECT_EQ(rmtest::lineValue(r.out, "tracks"), "3");
    // The columns are number, title, volume, muted, solo and number of clips. MuteState works the
    // other way round from its name: 0 on "Musik" prints as muted, 1 on "Atmo" as not muted. A
    // track without the element is not muted, and one without Volume gets 1.
    EXPECT_EQ(linesOf(r.out, "track"),
              (QList<QByteArray>{"0\tSprecher\t0.5\t0\t1\t1", "1\tMusik\t1\t1\t0\t0", "2\tAtmo\t1\t0\t0\t0"}));
    // The columns are track, start, name, number of regions, length, volume, fade-in and fade-out.
    // Two regions of 10000 samples make 20000. The FadeOut marker stands at 19000 from the clip's
    // start, so the fade is 20000 - 19000 = 1000 long, while the FadeIn position of 50 is already
    // its length.
    EXPECT_EQ(linesOf(r.out, "clip"), QList<QByteArray>{"0\t100\tIntro\t2\t20000\t0.8\t50\t1000"});
    EXPECT_EQ(linesOf(r.out, "marker"), QList<QByteArray>{"1000\tStart"});
    // The track without index is not added: one line, with -1 for it.
    EXPECT_EQ(linesOf(r.out, "problem"),
              QList<QByteArray>{"Ladefehler : Der Track '-1' konnte nicht vollständig geladen werden. -971 36"});
    // The Windows name of the second region was found in the project's folder.
    EXPECT_EQ(savedRegions(dir.file("out/arranger.xml")), (QStringList{"a.wav:0+10000", "b.wav:2000+10000"}));
    EXPECT_TRUE(rmtest::xmllintErrors(dir.file("out/arranger.xml")).isEmpty());
    // The tool's output does not show markers inside a clip or blends between regions, so these
    // are looked up in the saved file: the Name marker must keep its text, and the BlendLength of
    // 300 must arrive as a crossfade length.
    const QString saved = QString::fromUtf8(rmtest::readAll(dir.file("out/arranger.xml")));
    EXPECT_TRUE(saved.contains("<Text>Mitte</Text>"));
    EXPECT_TRUE(saved.contains("<XFade_rightLength>300</XFade_rightLength>"));
}

// Unreadable content and a missing or zero frequency lead to the same answer, because an
// arrangement without a sample rate is not accepted even when its XML is well formed. The tool
// itself still ends normally.
TEST(SpooleditXml, FilesThatAreNoArrangement)
{
    rmtest::TempDir dir;
    struct Case {
        const char *what;
        QByteArray content;
    };
    const Case cases[] = {
        {"empty", ""},
        {"not XML", "hello"},
        {"cut", "<?xml version=\"1.0\"?><Arrangement><Frequency>44100</Freq"},
        {"no frequency", "<Arrangement><Track index=\"0\"/></Arrangement>"},
        {"frequency 0", "<Arrangement><Frequency>0</Frequency></Arrangement>"},
    };
    for (const Case &c : cases) {
        rmtest::writeAll(dir.file("x.arr"), c.content);
        const auto r = spooledit(dir.file("x.arr"), dir.file("out"));
        ASSERT_EQ(r.exitCode, 0) << c.what << r.err.toStdString();
        EXPECT_EQ(rmtest::lineValue(r.out, "import"), "-982") << c.what;
    }
    // A path that does not exist gives the same code as a file with useless content.
    const auto missing = spooledit(dir.file("none.arr"), dir.file("out"));
    EXPECT_EQ(rmtest::lineValue(missing.out, "import"), "-982");
    // A folder must hold exactly one arrangement.
    QDir().mkpath(dir.file("none"));
    // With a folder the tool has to choose the file itself. An empty folder gives it nothing to
    // choose, and unlike a bad file this shows in the exit code.
    EXPECT_NE(spooledit(dir.file("none"), dir.file("out")).exitCode, 0);
    rmtest::writeAll(dir.file("none/a.arr"), "<Arrangement/>");
    rmtest::writeAll(dir.file("none/b.arr"), "<Arrangement/>");
    // With two candidates the tool must not pick one of them, so this also ends with an error.
    EXPECT_NE(spooledit(dir.file("none"), dir.file("out")).exitCode, 0);
}

// Thousands of regions name the same few files, which the import looks up once per name:
// each region keeps its own part of its file, and a missing file stays missing for every
// region that names it.
TEST(SpooleditXml, RegionsSharingFilesKeepTheirOwnParts)
{
    if (!rmtest::haveTool("sox"))
        GTEST_SKIP() << "sox missing";
    rmtest::TempDir dir;
    sox({"-r", "44100", "-n", "-c", "1", "-b", "16", dir.file("a.wav"), "synth", "0.5", "sine", "300"});
    QByteArray xml = "<?xml version=\"1.0\"?>\n<Arrangement><Frequency>44100</Frequency>\n<Track index=\"0\">\n";
    // Each row is file name, first sample and last sample. a.wav is named plainly and through a
    // Windows path, gone.wav is never created, and the last row repeats the first to show that
    // equal regions are not merged.
    const char *regions[][3] = {{"a.wav", "0", "1000"},     {"gone.wav", "0", "500"}, {"a.wav", "2000", "2500"},
                                {"C:\\alt\\a.wav", "300", "400"}, {"gone.wav", "100", "700"}, {"a.wav", "0", "1000"}};
    int pos = 0;
    // Every region gets a clip of its own, 10000 samples after the previous one. The longest
    // region has 1000 samples, so the clips do not overlap.
    for (const auto &r : regions) {
        xml += "<TrackObject><StartLocator>" + QByteArray::number(pos) + "</StartLocator><Description>c"
            + QByteArray::number(pos) + "</Description><Region index=\"0\"><FirstSample>" + r[1]
            + "</FirstSample><LastSample>" + r[2] + "</LastSample><Filename>" + r[0]
            + "</Filename></Region></TrackObject>\n";
        pos += 10000;
    }
    xml += "</Track>\n</Arrangement>\n";
    rmtest::writeAll(dir.file("x.arr"), xml);
    const auto r = spooledit(dir.file("x.arr"), dir.file("out"));
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // The saved length is last minus first: 2000 to 2500 becomes 500, and 100 to 700 becomes 600.
    // The regions of the missing file keep their place and length but are saved under the name
    // with ".alg" added.
    EXPECT_EQ(savedRegions(dir.file("out/arranger.xml")),
              (QStringList{"a.wav:0+1000", "gone.wav.alg:0+500", "a.wav:2000+500", "a.wav:300+100",
                           "gone.wav.alg:100+600", "a.wav:0+1000"}));
    // The file gone plays as silence, and the user is told so, once, and why.
    const QList<QByteArray> problems = linesOf(r.out, "problem");
    EXPECT_EQ(problems.count("Es konnten nicht alle Audiodateien des Projektes \"" + dir.file("x.arr").toUtf8() + "\""), 1)
        << r.out.toStdString();
    // Two regions name gone.wav, yet its line may appear only once. A lookup repeated for each
    // region would be likely to report it twice.
    EXPECT_EQ(problems.count(dir.file("gone.wav").toUtf8() + " (die Datei fehlt)"), 1) << r.out.toStdString();
    // The list must name only the files that are missing, so no line may begin with the path of
    // the file that was found.
    const QByteArray present = dir.file("a.wav").toUtf8();
    EXPECT_EQ(std::count_if(problems.begin(), problems.end(), [&](const QByteArray &l) { return l.startsWith(present); }),
              0);
}

// The rate may stand anywhere in the file, and a file found broken only at its end is no
// arrangement: none of the problems met on the way before the break are reported.
TEST(SpooleditXml, RateLateBadValueAndBreakAtTheEnd)
{
    rmtest::TempDir dir;
    const QByteArray head = "<?xml version=\"1.0\"?>\n<Arrangement>\n<Track><Title>Ohne</Title></Track>\n";
    const QByteArray lost = "Ladefehler : Der Track '-1' konnte nicht vollständig geladen werden. -971 3";
    struct Case {
        const char *what;
        QByteArray content;
        QByteArray import;
        QByteArray rate;
        QList<QByteArray> tracks;
        QList<QByteArray> problems;
    };
    // Each row gives the content, the import code, the rate, the track lines and the problem
    // lines. In the "bad value" row track 0 is kept, while track 1 with the unreadable volume and
    // track 2 after it are both absent, although the import still counts as done.
    const Case cases[] = {
        {"rate last",
         head + "<Track index=\"0\"><Title>A</Title></Track>\n<Frequency>32000</Frequency></Arrangement>\n", "-936",
         "32000", {"0\tA\t1\t0\t0\t0"}, {lost}},
        // A value that does not read ends the import with what came before it.
        {"bad value",
         "<?xml version=\"1.0\"?>\n<Arrangement><Frequency>44100</Frequency>\n<Track><Title>Ohne</Title></Track>\n"
         "<Track index=\"0\"><Title>A</Title></Track>\n<Track index=\"1\"><Volume>laut</Volume></Track>\n"
         "<Track index=\"2\"><Title>C</Title></Track>\n</Arrangement>\n",
         "-936", "44100", {"0\tA\t1\t0\t0\t0"}, {lost}},
        {"cut after a problem",
         "<?xml version=\"1.0\"?>\n<Arrangement><Frequency>44100</Frequency>\n<Track><Title>Ohne</Title></Track>\n"
         "<Track index=\"0\"><Title>Cut",
         "-982", "", {}, {}},
        {"no rate after a problem", head + "</Arrangement>\n", "-982", "", {}, {}},
    };
    for (const Case &c : cases) {
        rmtest::writeAll(dir.file("x.arr"), c.content);
        const auto r = spooledit(dir.file("x.arr"), dir.file("out"));
        ASSERT_EQ(r.exitCode, 0) << c.what << r.err.toStdString();
        EXPECT_EQ(rmtest::lineValue(r.out, "import"), c.import) << c.what;
        // Compared before the refused files are skipped: for them the list must be empty, even
        // though the track without an index came before the break.
        EXPECT_EQ(linesOf(r.out, "problem"), c.problems) << c.what;
        // A refused file has no rate or tracks to compare; the empty values in its row only fill
        // the fields.
        if (c.import == "-982")
            continue;
        EXPECT_EQ(rmtest::lineValue(r.out, "rate"), c.rate) << c.what;
        EXPECT_EQ(linesOf(r.out, "track"), c.tracks) << c.what;
    }
}

TEST(SpooleditText, EarlierEditionArrangementWithClipFiles)
{
    if (!rmtest::haveTool("sox"))
        GTEST_SKIP() << "sox missing";
    rmtest::TempDir dir;
    const QString p = dir.path();
    // Raw 16-bit audio of the older product: stereo ".tds", mono ".tdm".
    sox({"-r", "44100", "-n", "-r", "44100", "-c", "2", "-b", "16", "-e", "signed", "-t", "raw", p + "/c1.tds", "synth",
         "10000s", "sine", "400"});
    sox({"-r", "44100", "-n", "-r", "44100", "-c", "1", "-b", "16", "-e", "signed", "-t", "raw", p + "/c2.tdm", "synth",
         "8000s", "sine", "700"});
    // 10000 frames of two channels with 2 bytes each make 40000 bytes. This checks that sox wrote
    // raw data without a header, in the length that c1.spf declares.
    ASSERT_EQ(QFileInfo(p + "/c1.tds").size(), 40000);
    // The .seq entry plays up to 1000 and goes on at 5000, so the clip consists of 0 to 1000 and
    // 5000 to 10000, together 6000 samples. The file name has no extension; with stereo=1 the
    // import looks for "c1.tds".
    rmtest::writeAll(p + "/c1.spf", "file=\"c1\"\r\nname=\"Clip Eins\"\r\nstereo=1\r\nrate=44100\r\nlength=10000\r\n"
                                    "SampleVolume=1.0\r\n.def\r\n\"intro\"=3000\r\n.vol\r\nat=100 vol=32768 type=1\r\n"
                                    "at=-1 vol=4096 type=0\r\n.pan\r\n.seq\r\n[L ifloc=1000 setloc=5000\r\n.end\r\n");
    // Here the first jump goes backwards: 0 to 6000 is played, then 2000 to 7000, and "END" stops
    // there. That makes 11000 samples from a file of 8000, with the part from 2000 to 6000 heard
    // twice.
    rmtest::writeAll(p + "/c2.spf", "file=\"C:\\alt\\c2\"\r\nname=\"Zwei\"\r\nstereo=0\r\nrate=44100\r\nlength=8000\r\n"
                                    ".def\r\n\"Punkt\"=3000\r\n\"Ende\"=7000\r\n.vol\r\n.end\r\n.seq\r\n"
                                    "[L ifloc=6000 setloc=2000\r\n[L ifloc=7000 setloc=\"END\"\r\n.end\r\n");
    // Of the four samples two can be placed. The first has fade types that need correcting, the
    // second names its clip file by a foreign Windows path, the third has a negative track number,
    // and the fourth names a clip file that does not exist.
    rmtest::writeAll(p + "/alt.arg",
                     ".globals\r\nmtname=\"Alt\"\r\nmtfreq=44100\r\n.samples\r\n"
                     ".sample cutterfile=\"c1.spf\" startloc=0 tracknr=0 freeze=1 fadeinloc=100 "
                     "fadeintype=979566594 fadeoutloc=200 fadeouttype=7 vol=4096 playmode=\"normal\"\r\n"
                     ".sample cutterfile=\"D:\\proj\\c2.spf\" startloc=500 tracknr=3 vol=8192 playmode=\"mute\"\r\n"
                     ".sample cutterfile=\"c1.spf\" startloc=0 tracknr=-1 playmode=\"normal\"\r\n"
                     ".sample cutterfile=\"gone.spf\" startloc=0 tracknr=1 playmode=\"normal\"\r\n"
                     ".trackmarker\r\ntype=0 name=\"Marke\" pos=777\r\n"
                     ".trackinfo\r\nnr:0 name:\"Sprecher\" playmode:\"mute\" solo:\"no\"\r\n");
    const auto r = spooledit(p + "/alt.arg", dir.file("out"));
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(rmtest::lineValue(r.out, "rate"), "44100");
    // One track entry, a sample on track 3: four tracks; the sample on -1 stays out, said.
    EXPECT_EQ(rmtest::lineValue(r.out, "tracks"), "4");
    // Tracks 1 and 2 exist only to fill the gap up to track 3 and have no name, volume 1 and no
    // clips. Track 3 is not muted, although the sample on it has playmode "mute"; the mute of
    // track 0 comes from its own .trackinfo line.
    EXPECT_EQ(linesOf(r.out, "track"), (QList<QByteArray>{"0\tSprecher\t1\t1\t0\t1", "1\t\t1\t0\t0\t0",
                                                          "2\t\t1\t0\t0\t0", "3\t\t1\t0\t0\t1"}));
    // vol 4096 is half the gain; regions [0,1000) and [5000,end) of c1.
    EXPECT_EQ(linesOf(r.out, "clip"),
              (QList<QByteArray>{"0\t0\tClip Eins\t2\t6000\t0.5\t100\t200", "3\t500\tZwei\t2\t11000\t1\t0\t0"}));
    EXPECT_EQ(linesOf(r.out, "marker"), QList<QByteArray>{"777\tMarke"});
    // The two equal lines belong to one clip, whose fade-in and fade-out types are both corrected.
    // The negative track number costs one line, while the missing clip file costs two: it could
    // not be read, and so could not be added.
    EXPECT_EQ(linesOf(r.out, "problem"),
              (QList<QByteArray>{"Blende der Datei 'c1.spf' \"Clip Eins\" wurde korrigiert.",
                                 "Blende der Datei 'c1.spf' \"Clip Eins\" wurde korrigiert.",
                                 "Datei 'c1.spf' hat die ungültige Spurnummer -1 und wurde nicht übernommen.",
                                 "Datei 'gone.spf' \"\" konnte nicht gelesen werden.",
                                 "Kann Datei 'gone.spf' nicht dem Arrangement hinzufügen."}));
    // The extension follows the stereo entry of the clip file: ".tds" for c1 with stereo=1, ".tdm"
    // for c2 with stereo=0.
    EXPECT_EQ(savedRegions(dir.file("out/arranger.xml")),
              (QStringList{"c1.tds:0+1000", "c1.tds:5000+5000", "c2.tdm:0+6000", "c2.tdm:2000+5000"}));
    const QString saved = QString::fromUtf8(rmtest::readAll(dir.file("out/arranger.xml")));
    // Volume node 32768 is 2.0; the one at -1 sits at the clip's end.
    EXPECT_TRUE(saved.contains(QRegularExpression("<Locator>100</Locator>\\s*<Gain>2</Gain>")));
    // 6000 is the clip's length, 1000 + 5000. The gain is not proportional to vol over the whole
    // range: 32768 is eight times 4096, but 2 is only four times 0.5.
    EXPECT_TRUE(saved.contains(QRegularExpression("<Locator>6000</Locator>\\s*<Gain>0.5</Gain>")));
    // "Punkt" lies in both regions of c2: two markers.
    EXPECT_EQ(saved.count("<Text>Punkt</Text>"), 2);
    EXPECT_TRUE(rmtest::xmllintErrors(dir.file("out/arranger.xml")).isEmpty());
}

TEST(SpooleditText, TrackNumbersStopAtTheLimitAndNamesPrintAsWritten)
{
    // A corrupt track number grows the arrangement to 256 tracks at most, one below zero
    // places nothing and says so; a track's name that looks like a placeholder is printed as
    // the file spells it.
    const struct {
        // 255 is the last number that fits, since tracks count from 0; there only the missing clip
        // file is reported. For 256 and 300 the message names track 256, the first that cannot be
        // created, and the clip file is not mentioned. With a negative number only the track from
        // .trackinfo remains.
        int trackNumber;
        const char *tracks;
        QList<QByteArray> problems;
    } rows[] = {
        {255, "256",
         {"Datei 'c.spf' \"\" konnte nicht gelesen werden.", "Kann Datei 'c.spf' nicht dem Arrangement hinzufügen."}},
        {256, "256", {"Kann Spur 256 nicht anlegen."}},
        {300, "256", {"Kann Spur 256 nicht anlegen."}},
        {-1, "1", {"Datei 'c.spf' hat die ungültige Spurnummer -1 und wurde nicht übernommen."}},
        {INT_MIN, "1", {"Datei 'c.spf' hat die ungültige Spurnummer -2147483648 und wurde nicht übernommen."}},
    };
    for (const auto &row : rows) {
        rmtest::TempDir dir;
        // arg() replaces only the lowest numbered placeholder, here %1, so "%4x" reaches the file
        // unchanged. A second arg() call would overwrite it and spoil the check of the track name.
        rmtest::writeAll(dir.file("a.arg"), QStringLiteral(".globals\r\nmtfreq=48000\r\n.samples\r\n"
                                                           ".sample cutterfile=\"c.spf\" startloc=0 tracknr=%1\r\n"
                                                           ".trackinfo\r\nnr:0 name:\"Sp%4x\" playmode:\"normal\" "
                                                           "solo:\"no\"\r\n")
                                                .arg(row.trackNumber)
                                                .toUtf8());
        const auto r = spooledit(dir.file("a.arg"), dir.file("out"));
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        EXPECT_EQ(rmtest::lineValue(r.out, "tracks"), row.tracks) << row.trackNumber;
        // value(0) gives an empty array when no track line was printed, so the comparison fails
        // normally instead of reading outside the list.
        EXPECT_EQ(linesOf(r.out, "track").value(0), "0\tSp%4x\t1\t0\t0\t0") << row.trackNumber;
        EXPECT_EQ(linesOf(r.out, "problem"), row.problems) << row.trackNumber;
    }
}

TEST(SpooleditText, FadeTypesAreCorrected)
{
    // Through the parser: the type stays as written; the importer corrects it.
    ArgImport arg;
    // The fade types are the smallest and the largest int, which shows that the parser reads the
    // full range, sign included, without limiting it.
    arg.data = ".samples\n.sample cutterfile=\"x\" startloc=1 tracknr=2 fadeintype=-2147483648 "
               "fadeouttype=2147483647 vol=4096\n";
    arg.parse();
    ASSERT_EQ(arg.samples.size(), 1u);
    EXPECT_EQ(arg.samples[0].fadeInType, INT_MIN);
    EXPECT_EQ(arg.samples[0].fadeOutType, INT_MAX);
    EXPECT_EQ(arg.samples[0].volume, 4096);
    // The text has no .globals section, so no rate was read. The flag tells this apart from a rate
    // that was given.
    EXPECT_FALSE(arg.hasFrequency);
}

TEST(SpooleditText, BrokenClipFilesAreUnreadableNotFatal)
{
    // A complete clip file with an entry in each section. Its sequence is a jump inside a block
    // repeated twice, which is stored as one element with count 2, not as two elements.
    const QByteArray good = "file=\"a.wav\"\r\nname=\"N\"\r\nstereo=1\r\nrate=44100\r\nlength=10\r\n.def\r\n"
                            "\"x\"=5\r\n.vol\r\nat=1 vol=2 type=3\r\n.end\r\n.seq\r\n[B2[L ifloc=1 setloc=2}}\r\n.end\r\n";
    {
        SPOOLFileImport f;
        f.data = good;
        ASSERT_TRUE(f.parse());
        EXPECT_EQ(f.audioFile, "a.wav");
        ASSERT_EQ(f.sequence.size(), 1u);
        EXPECT_EQ(f.sequence[0].count, 2);
        ASSERT_EQ(f.vols.size(), 1u);
        EXPECT_EQ(f.vols[0].type, 3);
    }
    // Cut at every byte: never a read past the end, never a hang.
    for (int cut = 0; cut < good.size(); ++cut) {
        SPOOLFileImport f;
        f.data = good.left(cut);
        f.parse();
    }
    struct Case {
        const char *what;
        QByteArray data;
        bool readable;
        int elements;
    };
    const QByteArray head = "file=\"ab\"\r\nname=\"N\"\r\nstereo=0\r\nrate=1\r\nlength=1\r\n.def\r\n.vol\r\n.end\r\n";
    // elements is compared only for readable rows. A repeat count that is negative or far too
    // large makes the whole file unreadable, whereas the block with a single closing brace, where
    // the good file has two, is accepted.
    const Case cases[] = {
        {"huge repeat count", head + ".seq\r\n[B2147483647[L ifloc=1 setloc=2\r\n", false, 0},
        {"negative repeat count", head + ".seq\r\n[B-1[L ifloc=1 setloc=2\r\n", false, 0},
        {"smallest repeat count", head + ".seq\r\n[B-2147483648[L ifloc=1 setloc=2\r\n", false, 0},
        {"count without its braces", head + ".seq\r\n[B3[L ifloc=1 setloc=2 }\r\n", true, 1},
        {"unknown tag", head + ".seq\r\n[Q\r\n", false, 0},
        {"setloc missing", head + ".seq\r\n[C ifloc=1\r\n", false, 0},
        {"key at the very end", head + ".seq\r\n[C ifloc=1 setloc", false, 0},
        {"END in capitals", head + ".seq\r\n[D ifloc=0 setloc=\"END\"\r\n", true, 1},
        {"no .seq", head, false, 0},
    };
    for (const Case &c : cases) {
        SPOOLFileImport f;
        f.data = c.data;
        EXPECT_EQ(f.parse(), c.readable) << c.what;
        if (c.readable)
            EXPECT_EQ(int(f.sequence.size()), c.elements) << c.what;
    }
    SPOOLFileImport shortName;
    // An empty .seq section is enough for the file to be readable; the "no .seq" row above shows
    // that leaving it out is not. The name "ab" is shorter than an extension with its dot, and as
    // stereo is 0 it gets ".tdm".
    shortName.data = head + ".seq\r\n";
    ASSERT_TRUE(shortName.parse());
    EXPECT_EQ(shortName.audioFile, "ab.tdm");
    SPOOLFileImport end;
    end.data = head + ".seq\r\n[D ifloc=0 setloc=\"END\"\r\n";
    ASSERT_TRUE(end.parse());
    // "END" is stored as -1, which cannot be confused with a sample position because those start
    // at 0.
    EXPECT_EQ(end.sequence[0].jumpTo, -1);
}

TEST(SpooleditText, ArrangementFileCutAnywhere)
{
    const QByteArray arg = ".globals\nmtname=\"A\"\nmtfreq=48000\n.samples\n.sample cutterfile=\"c.spf\" startloc=5 "
                           "tracknr=1 vol=100\n.trackmarker\ntype=0 name=\"M\" pos=9\n.trackinfo\nnr:0 name:\"T\" "
                           "playmode:\"mute\" solo:\"yes\"\n";
    // The loop includes the full length, so the last round parses the intact text. The shorter
    // ones only have to return, whatever they contain; the values are checked in the last round
    // alone, which also shows that the text being cut is a valid one.
    for (int cut = 0; cut <= arg.size(); ++cut) {
        ArgImport a;
        a.data = arg.left(cut);
        a.parse();
        if (cut == arg.size()) {
            EXPECT_TRUE(a.hasFrequency);
            EXPECT_EQ(a.frequency, 48000);
            // These size checks are ASSERTs because the lines after them index the first element.
            ASSERT_EQ(a.samples.size(), 1u);
            ASSERT_EQ(a.tracks.size(), 1u);
            EXPECT_TRUE(a.tracks[0].muted && a.tracks[0].solo);
            ASSERT_EQ(a.markers.size(), 1u);
            EXPECT_EQ(a.markers[0].position, 9);
        }
    }
}

} // namespace
