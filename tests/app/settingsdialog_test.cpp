// The settings dialog on the program's own settings object: every key its pages show
// reaches the dialog through the settings' key table and comes back unchanged, so the file
// written after OK equals the one read.

#include "control/settings/MTSettings.h"
#include "app/shell/window/MTSettingsAccess.h"
#include "dialogs/settings/SettingsDialog.h"

#include "FakeSoundCards.h"
#include "TestUtil.h"
#include "basic/AudioDevices.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

// The device serves every rate: the check is not what this test is about.
class AnyRate : public ISettingsDialogHost {
public:
    int isFormatSupported(const AudioDeviceConfig &) override { return 0; }
};

class SettingsDialogOnMTSettings : public ::testing::Test {
protected:
    void SetUp() override { setAudioDeviceInfo(&cards); }
    void TearDown() override { setAudioDeviceInfo(nullptr); }

    rmtest::TempDir dir;
    rmtest::FakeSoundCards cards{{{"Karte A", 2, 2}, {"Karte B", 8, 8}}};
};

TEST_F(SettingsDialogOnMTSettings, OkWritesBackTheFileItRead)
{
    // Given settings with values other than the defaults on every page
    ASSERT_TRUE(QDir().mkpath(dir.path() + "/Projekte/Vorlage"));
    const QString projects = QDir(dir.path() + "/Projekte").canonicalPath();
    MTSettings s;
    s.dragMovesClip = false;
    s.arrangerTrimSingleClip = true;
    s.restoreWindowSizeFromProject = false;
    s.xpStyle = false;
    s.appScaleMode = 2;
    s.timeFormat = 1;
    s.framesPerSecond = 23.976f;
    s.newProjectDir = projects + "/Sendung/";
    s.referenceProjectPath = projects + "/Vorlage/";
    s.useReferenceProject = true;
    s.sampleRate = 96000;
    s.newProjectTracks = 9;
    s.autoSaveMinutes = 5;
    s.mergeFileBase = "%p-%d";
    s.mpegBitrate = 320;
    s.digasExportAudioFormatSampleRate = 44100;
    s.digasExportAudioFormatChannels = 2;
    s.useSPOOLdb = true;
    s.ExportDir = "/srv/export/";
    s.individualAudioOut = true;
    s.recordDelayCorrection = -300;
    s.soundProblemMode = 0;
    s.playFasterMethod = 1;
    s.normalizeLevel = -12.5f;
    s.innerOuterPlayTime = 8;
    s.mtcmode = 4;
    s.vstPluginDir = "/opt/vst";
    s.fxMergeDefault = true;
    s.fxAddTail = false;
    s.audioDeviceConfig.inputDevice = 1;
    s.audioDeviceConfig.outputDevice = 1;
    s.ShortCuts().set("Arranger", "Schneiden", "Ctrl+K");
    s.colorSettings.setColor(3, ArgbColor::fromArgb(0x7f102030));
    const QString before = dir.file("vorher.pjxset");
    ASSERT_EQ(s.save(before), 0);

    // When the dialog reads them and OK stores them untouched
    MTSettingsValues values(s);
    {
        AnyRate host;
        SettingsDialog dialog(nullptr, "settings", false, Qt::WindowFlags(), &host);
        dialog.readSettings(values);
        dialog.readAudioSettings(values);
        ASSERT_TRUE(dialog.validate()) << dialog.checkFailure().toStdString();
        dialog.writeSettings(values);
        EXPECT_FALSE(dialog.writeAudioSettings(values));
    }

    // Then the file written is the file read.
    const QString after = dir.file("nachher.pjxset");
    ASSERT_EQ(s.save(after), 0);
    EXPECT_EQ(rmtest::readAll(after).toStdString(), rmtest::readAll(before).toStdString());
}

} // namespace
