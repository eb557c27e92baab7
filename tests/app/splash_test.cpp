/*
 * Plays the start-up splash screen on real widgets, together with the callback that writes the
 * plugin scan's progress onto it. One case scans two copied plugin libraries and collects what the
 * splash announces. The remaining cases build the splash from a folder with or without the image
 * and examine its pixmap, or the pixels of a grabbed picture.
 */
#include "app/shell/start/SplashProgressCallBack.h"
#include "VST/vnVSTHost.h"

#include "TestUtil.h"

#include <QDir>
#include <QFile>
#include <QSplashScreen>
#include <gtest/gtest.h>

namespace {

TEST(Splash, PluginScanShowsEachLibraryItAnalyses)
{
    rmtest::TempDir dir;
    const QString plugins = dir.file("vst");
    ASSERT_TRUE(QDir().mkpath(plugins + "/Dynamik"));
    // The copies get new names, one with an umlaut and one in a subfolder, so the scan must
    // descend and keep non-ASCII names intact.
    for (const auto &[variant, target] : {std::pair{"gain", "/Verstärker.so"}, std::pair{"chunk", "/Dynamik/Kette.so"}})
        ASSERT_TRUE(QFile::copy(rmtest::binDir() + "/vsttest/rmvst_" + variant + ".so", plugins + target));
    vnVSTHost::setCacheFile(dir.file("plugins.cache"));

    QSplashScreen splash;
    QStringList messages;
    QObject::connect(&splash, &QSplashScreen::messageChanged, [&](const QString &m) { messages << m; });
    SplashProgressCallBack progress(&splash);
    vnVSTHost host;
    EXPECT_EQ(host.scanPlugins(plugins, &progress), 0);

    // An empty list would let the loop below pass without checking a single message.
    ASSERT_FALSE(messages.isEmpty());
    for (const QString &m : messages)
        EXPECT_TRUE(m.startsWith("Analysiere: ")) << qPrintable(m);
    EXPECT_FALSE(messages.filter("Verstärker").isEmpty()) << qPrintable(messages.join('\n'));
    EXPECT_FALSE(messages.filter("Kette").isEmpty()) << qPrintable(messages.join('\n'));
    EXPECT_EQ(host.catalogue().size(), 2u);
}

TEST(Splash, MissingImageGivesAPlainScreen)
{
    rmtest::TempDir dir;
    std::unique_ptr<QSplashScreen> splash(createSplashScreen(dir.path()));
    EXPECT_FALSE(splash->pixmap().isNull());
    EXPECT_TRUE(splash->isVisible());
    // The callback never cancels.
    SplashProgressCallBack progress(splash.get());
    EXPECT_TRUE(progress.nextFile("a.so", "a.so"));
    EXPECT_TRUE(progress.progress(12345));
}

TEST(Splash, ProgramImageIsShown)
{
    std::unique_ptr<QSplashScreen> splash(createSplashScreen(rmtest::binDir()));
    const QImage built(rmtest::binDir() + "/splashreelMonarch.png");
    ASSERT_FALSE(built.isNull()) << "splashreelMonarch.png beside the program";
    EXPECT_EQ(splash->pixmap().size(), built.size());
}

TEST(Splash, TheScanTextIsReadableOnTheProgramImage)
{
    std::unique_ptr<QSplashScreen> splash(createSplashScreen(rmtest::binDir()));
    SplashProgressCallBack progress(splash.get());
    progress.nextFile("/usr/lib/vst/Verstärker.so", "Verstärker.so");
    ASSERT_TRUE(splash->message().startsWith("Analysiere: "));
    const QImage shot = splash->grab().toImage();
    // Where the black text goes: bottom left, inside the splash's 5-pixel margin.
    const QFontMetrics fm(splash->font());
    // For a picture 300 high and a font 15 high, the rectangle covers rows 280 to 294.
    const QRect text(5, shot.height() - 5 - fm.height(), fm.horizontalAdvance(splash->message()), fm.height());
    ASSERT_TRUE(shot.rect().contains(text));
    // Both start at the opposite extreme, so the first pixel read replaces them.
    int darkest = 255, lightest = 0;
    for (int y = text.top(); y <= text.bottom(); ++y)
        for (int x = text.left(); x <= text.right(); ++x) {
            const int l = qGray(shot.pixel(x, y));
            darkest = std::min(darkest, l);
            lightest = std::max(lightest, l);
        }
    // Judging by the extremes keeps the half-tones at smoothed glyph edges from mattering.
    EXPECT_LE(darkest, 60) << "no text drawn";
    EXPECT_GE(lightest, 200) << "black text on a dark ground";
}

} // namespace
