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

} // namespace
