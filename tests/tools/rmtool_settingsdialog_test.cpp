// rmtool settings-dialog: the real settings dialog driven by object names on fake sound
// cards, stored as OK stores it.

#include "support/TestUtil.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

using rmtest::lineValue;
using rmtest::run;

TEST(RmtoolSettingsDialog, PagesChangesChecksAndTheFileWritten)
{
    rmtest::TempDir dir;
    ASSERT_TRUE(QDir().mkpath(dir.path() + "/Projekte"));
    const QString in = dir.file("in.pjxset"), out = dir.file("out.pjxset"), devices = dir.file("cards.txt");
    const QString projects = QDir(dir.path() + "/Projekte").canonicalPath();
    rmtest::writeAll(in, ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<MTSettings><newProjectDir>" + projects +
                          "/Sendung/</newProjectDir><framesPerSecond>23.976</framesPerSecond></MTSettings>\n"
                          "<SoundConfig><mpegBitrate>320</mpegBitrate><sampleRate>48000</sampleRate></SoundConfig>\n")
                             .toUtf8());
    rmtest::writeAll(devices, "Studio\t2\t2\t44100,48000\nNur Mikro\t1\t0\t48000\n");

    // Given a project name with a colon: the field is red and OK disabled, the check fails.
    const auto bad = run(rmtest::rmtool(), {"settings-dialog", in, out, "--devices", devices, "--set",
                                            "newProjectNameLineEdit=a:b", "--ok"});
    EXPECT_EQ(bad.exitCode, 3) << bad.err.constData();
    EXPECT_TRUE(bad.out.contains("page: 4 Tastatur\n")) << bad.out.constData();
    EXPECT_TRUE(bad.out.contains("red: newProjectNameLineEdit\n"));
    EXPECT_EQ(lineValue(bad.out, "ok-enabled"), "0");
    EXPECT_EQ(lineValue(bad.out, "validate"), "failed");
    EXPECT_FALSE(QFileInfo::exists(out));

    // A rate the card cannot serve is refused with its message.
    const auto rate = run(rmtest::rmtool(), {"settings-dialog", in, out, "--devices", devices, "--set", "radioButton96=1", "--ok"});
    EXPECT_EQ(lineValue(rate.out, "validate"), "failed");
    EXPECT_TRUE(rate.out.contains("message: Abtastrate ungültig | Das gewählte Audiogerät kann die aktuelle Abtastrate "
                                  "nicht bedienen. Bitte wählen Sie eine gültige Abtastrate aus.\n"))
        << rate.out.constData();

    // OK with a comma level and recording switched off stores them and keeps what the
    // controls cannot show.
    const auto ok = run(rmtest::rmtool(), {"settings-dialog", in, out, "--devices", devices, "--dump", "--set",
                                           "normalizeLineEdit=-4,5", "--set", "noInputDevice=1", "--ok"});
    ASSERT_EQ(ok.exitCode, 0) << ok.err.constData() << ok.out.constData();
    EXPECT_TRUE(ok.out.contains("control: 3 inputDeviceComboBox combo 0 Studio\n")) << ok.out.constData();
    EXPECT_TRUE(ok.out.contains(" languageBox combo ")) << "the program's languages to choose from";
    EXPECT_FALSE(ok.out.contains(" languageBox combo -1")) << ok.out.constData();
    EXPECT_EQ(lineValue(ok.out, "validate"), "ok");
    EXPECT_EQ(lineValue(ok.out, "audio-changed"), "yes");
    EXPECT_EQ(lineValue(ok.out, "save"), "0");
    const QByteArray written = rmtest::readAll(out);
    EXPECT_TRUE(written.contains("<normalizeLevel>-4.5</normalizeLevel>")) << written.constData();
    EXPECT_TRUE(written.contains("<mpegBitrate>320</mpegBitrate>"));
    EXPECT_TRUE(written.contains("<framesPerSecond>23.97")) << "not the 23 the spin box shows";
    EXPECT_TRUE(written.contains("<disableInput>true</disableInput>"));
}

} // namespace
