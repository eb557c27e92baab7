// rmtool settings: the correction report of a settings file, and a file that is no XML.

#include "support/TestUtil.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

using rmtest::lineValue;
using rmtest::run;

TEST(RmtoolSettings, ReportsEveryCorrection)
{
    rmtest::TempDir dir;
    const QString in = dir.file("in.pjxset"), out = dir.file("out.pjxset");
    rmtest::writeAll(in, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                         "<MTSettings><timermsec>5</timermsec><appScaleMode>-5</appScaleMode></MTSettings>\n"
                         "<SoundConfig><sampleRate>22050</sampleRate><mpegBitrate>150</mpegBitrate></SoundConfig>\n");
    // The corrections ask the sound layer, whose libraries keep what they loaded until exit.
    qputenv("LSAN_OPTIONS", ("suppressions=" + QDir::cleanPath(rmtest::dataDir() + "/../lsan.supp") + ":print_suppressions=0").toUtf8());
    const auto r = run(rmtest::rmtool(), {"settings", in, out});
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    EXPECT_EQ(lineValue(r.out, "load"), "0");
    EXPECT_EQ(lineValue(r.out, "save"), "0");
    const QByteArray o = r.out;
    // In the order the corrections run.
    const qsizetype bitrate = o.indexOf("corrected: mpegBitrate 150 -> 192");
    const qsizetype rate = o.indexOf("corrected: sampleRate 22050 -> 48000");
    const qsizetype timer = o.indexOf("corrected: timermsec 5 -> 10");
    const qsizetype scale = o.indexOf("corrected: appScaleMode -5 -> 0");
    EXPECT_TRUE(bitrate >= 0 && rate > bitrate && timer > rate && scale > timer) << o.constData();
    EXPECT_TRUE(rmtest::readAll(out).contains("<timermsec>10</timermsec>"));

    // Not XML: the defaults are written and the file is kept as ".bak".
    rmtest::writeAll(in, "kein XML");
    const auto b = run(rmtest::rmtool(), {"settings", in, out});
    EXPECT_EQ(b.exitCode, 1);
    EXPECT_EQ(lineValue(b.out, "load"), "-947");
    EXPECT_EQ(rmtest::readAll(in + ".bak"), "kein XML");
    EXPECT_TRUE(rmtest::readAll(out).contains("<timermsec>40</timermsec>"));
}

TEST(RmtoolSettings, KeepsTheSoundCardsItCannotLookUp)
{
    // rmtool has no sound layer: it cannot tell whether the named cards exist, and a settings
    // file it rewrites must not lose the user's choice of them.
    rmtest::TempDir dir;
    const QString in = dir.file("in.pjxset"), out = dir.file("out.pjxset");
    rmtest::writeAll(in, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                         "<MTSettings><timermsec>20</timermsec></MTSettings>\n"
                         "<SoundConfig><sampleRate>48000</sampleRate><inputDevice>Studio-Karte 7 &amp; Mikro</inputDevice>"
                         "<outputDevice>Regie: Abh\xc3\xb6re</outputDevice></SoundConfig>\n");
    const auto r = run(rmtest::rmtool(), {"settings", in, out});
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    const QByteArray written = rmtest::readAll(out);
    EXPECT_TRUE(written.contains("<inputDevice>Studio-Karte 7 &amp; Mikro</inputDevice>")) << written.constData();
    EXPECT_TRUE(written.contains("<outputDevice>Regie: Abh\xc3\xb6re</outputDevice>")) << written.constData();

    // Once more through the written file: the same names, the same file.
    const QString again = dir.file("again.pjxset");
    ASSERT_EQ(run(rmtest::rmtool(), {"settings", out, again}).exitCode, 0);
    EXPECT_EQ(rmtest::readAll(again), written);
}

} // namespace
