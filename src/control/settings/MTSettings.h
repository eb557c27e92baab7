#pragma once
// Every user setting of the application. The main controller owns one object for the whole
// run: made with the defaults, loaded from the settings file, corrected by validate whenever
// the settings are applied, edited in place by the settings dialog and written back when
// they are applied and when the object is destroyed. Every field bears the name of its key
// in the settings file.

#include "control/settings/ColorSettings.h"
#include "control/settings/TextFormat.h"
#include "basic/HotKey.h"
#include "basic/vunoSettings.h"
#include "engine/device/AudioDeviceConfig.h"

#include <QRect>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class DeviceStreamConfig;

// The GUI scale step and its factor: 1 + 0.25 x step.
float scaleFactorOfMode(int mode);
int scaleModeOfFactor(float factor);

// The Linux place of the database manager program (the Windows default named a drive).
extern const char *const kDefaultDbmPath;

class MTSettings : public vunoSettings {
public:
    // One value validate changed: its key and the value before and after, as text.
    struct Correction {
        QString key;
        QString before;
        QString after;
    };

    // The defaults; chooses the default settings file when none is chosen yet; validates.
    MTSettings();
    // Only the settings object of the main controller (setWritesOnDestroy) writes the
    // settings file here.
    ~MTSettings() override;

    // The settings file's element sequence, after the declaration.
    virtual void write(XML::Output &out) const;
    // The corrections, in a fixed order. withScreen false leaves the window layout alone
    // (a command-line tool has no screen). Every change is appended to changes when given.
    virtual void validate(bool withScreen = true, std::vector<Correction> *changes = nullptr);
    virtual QString productName() const { return QStringLiteral("reelMonarch"); }

    // 0, or -984 (empty path, file or its folder cannot be made). The file is replaced only
    // once the new one is complete.
    int save(const QString &path) const;
    using vunoSettings::save;
    // 0, -982 (empty path, missing or unreadable file), -947 (syntax; the broken file is
    // first copied to "<file>.bak" so that nothing written later loses what it held) or
    // the code of an ErrorException. Values read before an error stay.
    int load(const QString &path);

    void setWritesOnDestroy(bool on) { _writesOnDestroy = on; }
    bool writesOnDestroy() const { return _writesOnDestroy; }

    // The settings file and the places derived from it.
    static void setSettingsFile(const QString &path);
    static QString settingsDir();
    static QString projectSettingsFile();
    // "$XDG_CONFIG_HOME/reelMonarch/mtsettings.pjxset".
    static QString defaultSettingsFile();

    bool matchAction(int index, const QString &module, const QString &command, const QString &defaultText);
    DeviceStreamConfig *deviceStreamConfig(bool input, bool create);
    void storeDeviceStreamConfig(const DeviceStreamConfig *config);
    bool hasReferenceProject() const;
    void fitLayoutToScreen(std::vector<Correction> *changes = nullptr);

    // The screen the main window goes on, as the window layer sees it (gui/ installs the
    // source in every program that links it): the area without task bars, and the frame and
    // title bar the style draws around a window. The source says whether there is a screen
    // (a GUI application); the area is the main window's screen, else the primary one
    // (primaryOnly: the primary one).
    struct Screen {
        QRect area;
        int frame = 4;
        int title = 20;
    };
    static void setScreenSource(bool (*source)(bool primaryOnly, Screen &screen));

    HotKeyList &MidiShortCuts() { return _midiShortCuts; }
    const HotKeyList &MidiShortCuts() const { return _midiShortCuts; }
    const std::vector<std::unique_ptr<DeviceStreamConfig>> &inputConfigs() const { return _inputConfigs; }
    const std::vector<std::unique_ptr<DeviceStreamConfig>> &outputConfigs() const { return _outputConfigs; }

    // The clip lists' shared drag switch; validate hands "dragMovesClip" to it.
    static inline std::function<void(bool)> dragMovesClipSwitch;

    // ---- directories and names of exports and imports ----
    QString newProjectDir;
    QString ExportDir;
    QString ImportedAudioDir;
    QString defaultAudioFormat = QStringLiteral("Linear Wave");
    QString dbmPath = QString::fromLatin1(kDefaultDbmPath);
    QString digasExportAudioFormat = QStringLiteral("Linear Wave");
    int digasExportAudioFormatSampleRate = -1;
    int digasExportAudioFormatChannels = -1;
    bool digasExportAskTable = true;
    QString DatabaseDDEName = QStringLiteral("DIGASDBM");
    QString DatabaseWindowName = QStringLiteral("DIGASDBM");
    bool useSPOOLdb = false;
    QString referenceProjectPath;
    bool useReferenceProject = false;
    bool newProjectDialog = true;
    bool audioInProjectDir = true;
    bool rddInProjectDir = true;
    QString debugLogFile;

    // ---- recording, reports, takes and merges ----
    QString recordTitle;
    QString reportTitle;
    QString recordFileBase = QStringLiteral("REC");
    QString reportFileBase = QStringLiteral("REP");
    QString mergeFileBase = QStringLiteral("%p_%d_%t");
    bool useLastRecColor = true;
    bool useLastClipColor = true;
    bool useLastReportColor = true;
    bool askForTakeName = true;
    bool askForCutterTakeName = true;
    int lastMergeTakeAnswer = 1;
    int lastMergeCutterTakeAnswer = 1;
    bool exportMarker = true;
    int recordDelayCorrection = 0;
    int autoSaveMinutes = 0;

    // ---- effects ----
    QString vstPluginDir;
    QString lastVstPresetDir;
    bool fxMergeDefault = false;
    bool fxAddTail = true;
    bool fxWhileStopped = false;

    // ---- window and pane layout ----
    int windowLeft = 10;
    int windowTop = 10;
    int windowWidth = 1004;
    int windowHeight = 748;
    bool windowMaximized = false;
    int maximizedWindow = 0;
    QString windowSetup;
    QString clipSplitterState;
    QString trackSplitterState;
    QString trackHeadSplitterState;
    QString cbSplitterState;
    int trackSplitterT = -1;
    int trackSplitterB = -1;
    int trackHeadSplitterL = 92;
    int trackHeadSplitterR = 400;
    int clipSplitterL = 100;
    int clipSplitterR = 0;
    int cbSplitterL = -1;
    int cbSplitterR = -1;
    int propSplitterT = -1;
    int propSplitterB = -1;
    bool clipboardFullRight = true;
    bool restoreLayoutFromProject = true;
    bool restoreWindowSizeFromProject = true;
    int markerWinLeft = -1;
    int markerWinTop = -1;
    int markerWinWidth = -1;
    int markerWinHeight = -1;
    int propWinLeft = -1;
    int propWinTop = -1;
    int propWinWidth = -1;
    int propWinHeight = -1;
    int undoWinLeft = -1;
    int undoWinTop = -1;
    int undoWinWidth = -1;
    int undoWinHeight = -1;
    bool clipPropertyFollow = false;
    bool showToolbar = true;
    bool showClock = true;
    bool showProjectBar = true;
    bool showDBBar = false;
    bool largeIcons = false;
    bool xpStyle = true;
    bool mtBoxClipboardShowClips = true;
    bool mtBoxClipboardShowTakes = true;
    bool mtBoxClipboardShowArrangerClips = false;
    int mtBoxClipboardSort = 0;
    int showTrackPlaybackControls = -1;
    int showTrackRecordControls = -1;

    // ---- editing behaviour ----
    bool arrangerFollowLocator = true;
    bool fixheadScrolling = false;
    bool arrangerSyncLocator = false;
    bool arrangerSnapMarker = false;
    bool arrangerSnapSample = false;
    bool arrangerAdjustFollowing = false;
    bool arrangerTrimSingleClip = false;
    bool dragMovesClip = true;
    bool deleteMovesClip = true;
    bool globalUniqueClipNames = true;

    // ---- time display and scale ----
    int timeFormat = 0;
    float framesPerSecond = 25.0f;
    int timeFormatSamples = 0;
    int appScaleMode = 0;
    int timermsec = 40;
    int faderPortInvertMask = -1;

    // ---- audio ("SoundConfig") ----
    AudioDeviceConfig audioDeviceConfig;
    int sampleRate = 48000;
    int newProjectTracks = 4;
    int waveInputGain = 2000;
    int waveOutputGain = 2000;
    int waveMonitorGain = 2000;
    int innerOuterPlayTime = 3;
    float normalizeLevel = -3.0f;
    bool externalMixer = false;
    int mpegBitrate = 192;
    // 0 time stretching, any other value resampling.
    int playFasterMethod = 0;
    int volumeRampLength = 100;
    int soundProblemMode = 1;
    bool ioAdjustTrackNames = true;
    bool individualAudioOut = false;

    // ---- MIDI ----
    QString midi_device;
    QString midi_out_device;
    int mtcmode = 0;

    // ---- records ----
    TextFormat RecordTextFormat;
    TextFormat ReporterTextFormat;
    TextFormat PropertiesTextFormat;
    ColorSettings colorSettings;
    RecorderSettings recorderSettings;

private:
    void writeSoundConfig(XML::Output &out) const;
    void readSoundConfig(XML::Element &element);

    // The devices' names as the file gave them, for a program that knows no devices (a
    // command-line tool without the sound layer): it writes them back as they were instead
    // of losing them.
    QString _inputDeviceAsRead;
    QString _outputDeviceAsRead;

    HotKeyList _midiShortCuts{false};
    std::vector<std::unique_ptr<DeviceStreamConfig>> _inputConfigs;
    std::vector<std::unique_ptr<DeviceStreamConfig>> _outputConfigs;
    bool _writesOnDestroy = false;
};
