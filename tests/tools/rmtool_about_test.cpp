// rmtool about: the about box rendered offscreen, its caption and pages as the loaded format
// plug-ins leave them.

#include "support/TestUtil.h"

#include <QImage>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

namespace {

TEST(RmtoolAbout, RendersCaptionAndPages)
{
    rmtest::TempDir dir;
    const QString out = dir.file("about.png");
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const auto r = rmtest::run(rmtest::rmtool(), {"about", out});
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    QStringList lines;
    for (const QByteArray &l : r.out.split('\n'))
        if (!l.isEmpty())
            lines << QString::fromUtf8(l);
    ASSERT_GE(lines.size(), 4);
    EXPECT_EQ(lines.first(), QString::fromUtf8("caption: Über reelMonarch"));
    EXPECT_TRUE(lines.last().startsWith("seconds: "));
    QStringList tabs;
    for (const QString &l : lines)
        if (l.startsWith("tab: "))
            tabs << l.mid(5);
    // The program directory holds the MPEG and the CD plug-ins, so every page is there.
    EXPECT_EQ(tabs, QStringList({"reelMonarch", "Lizenz", "PortAudio", "PortMIDI", "sndfile", "expat", "libsoxr",
                                 "LAME", "TwoLAME", "libcdio-paranoia", "VSTHost", "SoundTouch"}));
    const QImage image(out);
    ASSERT_FALSE(image.isNull());
    EXPECT_GE(image.width(), 882);
    EXPECT_GE(image.height(), 652);

    // Without an output name it fails with its usage.
    const auto bad = rmtest::run(rmtest::rmtool(), {"about"});
    EXPECT_NE(bad.exitCode, 0);
}

} // namespace
