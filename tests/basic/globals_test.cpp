/*
 * Checks the process-wide settings: the audio configuration with its ranges and derived meter
 * values, the longest time length per sample rate, directory normalisation and the registered
 * paths and services. Range checks work on local AudioConfiguration objects, while the tests of
 * the free functions go through Globals and therefore have to undo what they set. Derived values
 * are compared after a setter has run, since a new rate must also change the hold time in frames
 * and the decay per frame.
 */
#include "basic/Globals.h"
#include "basic/pathutil.h"

#include <QDir>
#include <climits>
#include <cmath>
#include <gtest/gtest.h>

namespace {

// The configuration is process-wide: every test that changes it puts the defaults back.
class AudioConfigurationTest : public ::testing::Test {
protected:
    // Runs after a failed test too, so a changed rate does not leak into the next one.
    void TearDown() override
    {
        AudioConfiguration &c = Globals::AudioConfig();
        c.setMeterHoldTime(3.0);
        c.setMeterDecayRate(-80.0 / 3.0);
        c.setSampleRate(48000);
    }
};

TEST_F(AudioConfigurationTest, DefaultsMatchTheDocumentedValues)
{
    // A fresh object, not the shared one, so the defaults are seen whatever other tests have set.
    AudioConfiguration c;
    EXPECT_EQ(c.declickFadeInLength(), 256);
    EXPECT_EQ(c.declickFadeOutLength(), 256);
    EXPECT_DOUBLE_EQ(c.meterHoldTime(), 3.0);
    EXPECT_DOUBLE_EQ(c.meterDecayRate(), -26.666666666666668);
    EXPECT_DOUBLE_EQ(c.inputGain(), 1.0);
    EXPECT_DOUBLE_EQ(c.outputGain(), 1.0);
    EXPECT_DOUBLE_EQ(c.monitorGain(), 1.0);
    EXPECT_EQ(c.sampleRate(), 48000);
    EXPECT_EQ(c.meterHoldFrames(), 144000);
    // After one second of frames the factor must have decayed the level by the decay rate.
    EXPECT_NEAR(20.0 * std::log10(std::pow(c.meterDecayFactor(), 48000)), -80.0 / 3.0, 1e-9);
}

TEST_F(AudioConfigurationTest, SetSampleRateClampsAndRecomputesTheMeter)
{
    struct Case {
        int given;
        int stored;
    } cases[] = {{7999, 8000}, {8000, 8000}, {44100, 44100}, {192000, 192000}, {192001, 192000},
                 {INT_MAX, 192000}, {0, 8000}, {-48000, 8000}};
    for (const Case &k : cases) {
        AudioConfiguration c;
        c.setSampleRate(k.given);
        EXPECT_EQ(c.sampleRate(), k.stored) << k.given;
        // Derived from the stored rate, not from the given one: 7999 is raised to 8000 and gives
        // 24000 frames.
        EXPECT_EQ(c.meterHoldFrames(), 3 * k.stored) << k.given;
        // The factor applies per frame; raised to the number of frames in a second and turned into
        // decibels, it must give the decay rate again at any sample rate.
        EXPECT_NEAR(20.0 * std::log10(std::pow(c.meterDecayFactor(), k.stored)), -80.0 / 3.0, 1e-9) << k.given;
    }
}

TEST_F(AudioConfigurationTest, MeterValuesAreClampedToTheirRanges)
{
    AudioConfiguration c;
    c.setSampleRate(44100);
    c.setMeterDecayRate(-500.0);
    EXPECT_DOUBLE_EQ(c.meterDecayRate(), -120.0);
    // 0 would mean a meter that does not fall at all; the upper end of the range is -1.
    c.setMeterDecayRate(0.0);
    EXPECT_DOUBLE_EQ(c.meterDecayRate(), -1.0);
    EXPECT_NEAR(20.0 * std::log10(std::pow(c.meterDecayFactor(), 44100)), -1.0, 1e-9);
    c.setMeterHoldTime(1e9);
    EXPECT_DOUBLE_EQ(c.meterHoldTime(), 3600.0);
    // 158760000 frames, which still fits an int.
    EXPECT_EQ(c.meterHoldFrames(), 44100 * 3600);
    c.setMeterHoldTime(-2.0);
    EXPECT_EQ(c.meterHoldFrames(), 0);
    // NaN passes ordinary comparisons unnoticed. The previous call left 0 frames, so 3 seconds
    // here means the default is taken, not the old value kept.
    c.setMeterHoldTime(NAN);
    EXPECT_EQ(c.meterHoldFrames(), 3 * 44100);
}

TEST_F(AudioConfigurationTest, MaxTimeLengthPicksTheLongestWholeHoursThatFit)
{
    // The steps seen here are 10, 5, 2 and 1 hours, the longest whose frame count fits an int. At
    // 88200, 10 hours would be 3175200000 and exceed 2147483647, so 5 hours remain. At 1000000
    // even one hour is 3600000000, and INT_MAX itself is the answer.
    struct Case {
        int rate;
        long long expected;
    } cases[] = {{8000, 8000LL * 3600 * 10},   {44100, 44100LL * 3600 * 10},
                 {48000, 48000LL * 3600 * 10}, {88200, 88200LL * 3600 * 5},
                 {96000, 96000LL * 3600 * 5},  {192000, 192000LL * 3600 * 2},
                 {400000, 400000LL * 3600},    {1000000, INT_MAX}};
    for (const Case &k : cases)
        EXPECT_EQ(maxTimeLength(k.rate), k.expected) << k.rate;

    // Without an argument, and equally with 0, the configured rate is used.
    Globals::AudioConfig().setSampleRate(96000);
    EXPECT_EQ(sampleRate(), 96000);
    EXPECT_EQ(maxTimeLength(), 96000 * 3600 * 5);
    EXPECT_EQ(maxTimeLength(0), 96000 * 3600 * 5);
}

TEST(PathUtil, NormalizeDirPath)
{
    // An empty path stays empty: adding a slash would turn "no directory" into the root.
    struct Case {
        const char *given;
        const char *expected;
    } cases[] = {{"C:\\Projekte\\Sendung", "C:/Projekte/Sendung/"},
                 {"/home/a/proj/", "/home/a/proj/"},
                 {"/home/a/proj", "/home/a/proj/"},
                 {"rel\\dir/", "rel/dir/"},
                 {"/", "/"},
                 {"", ""}};
    for (const Case &k : cases)
        EXPECT_EQ(normalizeDirPath(QString::fromUtf8(k.given)), QString::fromUtf8(k.expected)) << k.given;
}

TEST(Globals, CurrentProjectDirIsAbsoluteWithTrailingSlash)
{
    setCurrentProjectDir(QStringLiteral("/tmp/a/../Sendung"));
    EXPECT_EQ(currentProjectDir(), QStringLiteral("/tmp/Sendung/"));
    // Backslashes count as separators, and a relative path is completed with the working
    // directory.
    setCurrentProjectDir(QStringLiteral("projekt\\eins"));
    EXPECT_EQ(currentProjectDir(), QDir::currentPath() + QStringLiteral("/projekt/eins/"));
    setCurrentProjectDir(QString());
    EXPECT_TRUE(currentProjectDir().isEmpty());
}

TEST(Globals, ServicesOfHigherLayersAreInstalledNotOwned)
{
    EXPECT_EQ(Globals::AudioFab(), nullptr);
    // Any distinct address stands in for the factory: Globals never dereferences it.
    int token = 0;
    auto *fake = reinterpret_cast<AudioFactory *>(&token);
    Globals::setAudioFab(fake);
    EXPECT_EQ(Globals::AudioFab(), fake);
    // Taken out again before token goes out of scope, so that no pointer to a dead local stays
    // registered.
    Globals::setAudioFab(nullptr);

    // A copy of the settings, used to restore them at the end.
    XFadeSettings def = Globals::CmdCfg().DefaultRegionXFade();
    EXPECT_EQ(def, (XFadeSettings{128, 128, 0.0, 0.0, 0.0}));
    Globals::CmdCfg().setDefaultRegionXFade({512, 256, 0.5, 0.5, -0.25});
    // The second value in the braces is left, so swapping the first two would give 512 here.
    EXPECT_EQ(Globals::CmdCfg().DefaultRegionXFade().left, 256);
    EXPECT_EQ(Globals::CmdCfg().DefaultRegionXFade().equalPower, 0.5);
    Globals::CmdCfg().setDefaultRegionXFade(def);

    setJobFilePath(QStringLiteral("/opt/rm/jobfile"));
    EXPECT_EQ(jobFilePath(), QStringLiteral("/opt/rm/jobfile"));
    setJobFilePath(QString());
}

} // namespace
