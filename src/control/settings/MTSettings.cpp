/*
 * Fills the user settings with starting values, corrects them and finds the stored routing for
 * sound devices. The constructor takes its defaults from the plug-in host, the GUI scale, the
 * screen and the device list, then runs the same correction pass that later applies to loaded
 * values. That pass sends its changes through a small logger, so a caller can be told what was
 * altered. Screen geometry comes through an installed function pointer, which keeps this code free
 * of the window layer. That pointer, the drag switch and the settings file path are shared by all
 * settings objects, so they should be set up before the first one is made.
 */
#include "control/settings/MTSettings.h"
#include "control/settings/MTSettingsFields.h"

#include "VST/vnVSTHost.h"
#include "basic/AudioDevices.h"
#include "basic/DeviceIOConfig.h"
#include "basic/fileutil.h"
#include "basic/displayscale.h"
#include "file/AudioFactory.h"
#include "file/AudioFormat.h"
#include "basic/Globals.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

#include <cmath>

// A const object at namespace scope has internal linkage unless an extern declaration came first;
// the one in the header makes this definition visible to other files.
const char *const kDefaultDbmPath = "/opt/digas/dbm";

namespace {

// The texts of this file, in the translation context "MTSettings" (lupdate reads the qualified calls).
struct MTSettingsText {
    Q_DECLARE_TR_FUNCTIONS(MTSettings)
};

// Null until setScreenSource is called; screenOf then reports no screen and the layout code leaves
// its values alone.
bool (*g_screenSource)(bool primaryOnly, MTSettings::Screen &screen) = nullptr;

// The plug-in folder: the VST host's default, unless the product's system-wide settings name
// one (an installer can put "VST Effect Path" there).
QString defaultVstPluginDir()
{
    const QSettings system(QSettings::SystemScope, QString(), QStringLiteral("reelMonarch"));
    const QString configured = system.value(QStringLiteral("VST Effect Path")).toString();
    if (!configured.isEmpty())
        return QString(configured).replace(QLatin1Char('\\'), QLatin1Char('/'));
    return vnVSTHost::defaultPluginDir();
}

// Also false while there is no factory, in which case validate puts both format names back to the
// default format.
bool formatRegistered(const QString &name)
{
    AudioFactory *factory = Globals::AudioFab();
    return factory && factory->formatByName(name) != nullptr;
}

bool screenOf(bool primaryOnly, MTSettings::Screen &screen)
{
    return g_screenSource && g_screenSource(primaryOnly, screen);
}

// Applies one correction at a time and records it if a list was given. Setting an equal value does
// nothing, so validate can call set unconditionally with a clamped or resolved value and log real
// changes only. Field and value must have the same type, because T is deduced from both.
class CorrectionLog {
public:
    explicit CorrectionLog(std::vector<MTSettings::Correction> *changes) : _changes(changes) {}
    template <class T>
    void set(const char *key, T &field, const T &value)
    {
        if (field == value)
            return;
        // Has to come before the assignment, while the field still holds the old value.
        if (_changes)
            _changes->push_back({QString::fromLatin1(key), text(field), text(value)});
        field = value;
    }

private:
    static QString text(const QString &s) { return s; }
    static QString text(int v) { return QString::number(v); }
    static QString text(float v) { return QString::number(double(v)); }
    std::vector<MTSettings::Correction> *_changes;
};

} // namespace

float scaleFactorOfMode(int mode)
{
    return 1.0f + 0.25f * float(mode);
}

int scaleModeOfFactor(float factor)
{
    return std::min(4, int(std::trunc((factor - 1.0f) * 5.0f)));
}

MTSettings::MTSettings()
    : recordTitle(MTSettingsText::tr("neue Aufnahme")), reportTitle(MTSettingsText::tr("Report"))
{
    setMaxRecentProjects(4);
    ExportDir = productCommonDocumentsDir() + QStringLiteral("export/");
    ImportedAudioDir = productCommonDocumentsDir();
    vstPluginDir = defaultVstPluginDir();
    lastVstPresetDir = vstPluginDir;
    appScaleMode = std::max(0, scaleModeOfFactor(guiScale()));
    if (Screen screen; screenOf(true, screen)) {
        const QRect area = screen.area;
        const int frame = screen.frame, title = screen.title;
        if (area.isValid()) {
            // Leaves a margin of 10 on every side, with the window's frame and title bar taken off
            // the size. On a 1920 x 1080 area with frame 4 and title 20 the window becomes 1892 x
            // 1032 at 10, 10.
            windowLeft = area.left() + 10;
            windowTop = area.top() + 10;
            windowWidth = area.width() - 2 * frame - 20;
            windowHeight = area.height() - (2 * frame + title) - 20;
        }
    }
    audioDeviceConfig.inputDevice = -1;
    audioDeviceConfig.outputDevice = -1;
    {
        // The layer's default devices, when it names any.
        IAudioDeviceInfo &info = audioDeviceInfo();
        // Picks the first device in index order with at least two channels, separately for each
        // direction. A direction without such a device stays at -1.
        for (int i = 0; i < info.deviceCount(); ++i) {
            if (audioDeviceConfig.inputDevice < 0 && info.maxInputChannels(i) > 1)
                audioDeviceConfig.inputDevice = i;
            if (audioDeviceConfig.outputDevice < 0 && info.maxOutputChannels(i) > 1)
                audioDeviceConfig.outputDevice = i;
        }
    }
    // A path chosen before this object was made is kept.
    if (isSettingsFilePathEmpty())
        setSettingsFile(defaultSettingsFile());
    // Called from a constructor, so this version of validate runs even when a derived class
    // overrides it.
    validate();
}

MTSettings::~MTSettings()
{
    // The path is the one in force at this moment, not the one loaded from, and the result of save
    // is dropped.
    if (_writesOnDestroy)
        save(settingsFilePath());
}

// ---- the settings file's places --------------------------------------------------------

QString MTSettings::defaultSettingsFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/reelMonarch/mtsettings.pjxset");
}

void MTSettings::setSettingsFile(const QString &path)
{
    setSettingsFilePath(path);
    vnVSTHost::setCacheFile(settingsDirectory() + QStringLiteral("plugins.cache"));
}

QString MTSettings::settingsDir()
{
    return settingsDirectory();
}

QString MTSettings::projectSettingsFile()
{
    // An empty result tells the caller that no settings file is chosen.
    if (settingsFilePath().isEmpty())
        return QString();
    return QFileInfo(settingsFilePath()).absolutePath() + QStringLiteral("/projectsettings.xml");
}

// ---- corrections -----------------------------------------------------------------------

void MTSettings::validate(bool withScreen, std::vector<Correction> *changes)
{
    // The order matters: empty directories are filled first, then given their closing slash, then
    // resolved. A field corrected in several steps leaves one entry per step in the list.
    CorrectionLog r(changes);
    const QString base = productUserDocumentsDir();
    if (newProjectDir.isEmpty())
        r.set("newProjectDir", newProjectDir, base + MTSettingsText::tr("Neues Projekt/"));
    // No drive letters here: nothing is remembered, paths stay as they are written.
    setProgramDriveLetter(QChar());
    if (ExportDir.isEmpty())
        r.set("ExportDir", ExportDir, base + QStringLiteral("export/"));
    if (!newProjectDir.endsWith(QLatin1Char('/')))
        r.set("newProjectDir", newProjectDir, newProjectDir + QLatin1Char('/'));
    if (!ExportDir.endsWith(QLatin1Char('/')))
        r.set("ExportDir", ExportDir, ExportDir + QLatin1Char('/'));
    r.set("newProjectDir", newProjectDir, resolveDrive(newProjectDir));
    r.set("ExportDir", ExportDir, resolveDrive(ExportDir));
    r.set("ImportedAudioDir", ImportedAudioDir, resolveDrive(ImportedAudioDir));
    r.set("referenceProjectPath", referenceProjectPath, resolveDrive(referenceProjectPath));
    // Copied before fixup changes the list, so that entries it drops can be reported, with an
    // empty text as the new value.
    const QStringList recent = recentProjects();
    fixup();
    for (const QString &p : recent)
        if (!recentProjects().contains(p) && changes)
            changes->push_back({QStringLiteral("RecentProjects"), p, QString()});

    // The leading :: reaches the global function; inside the class the plain name means the string
    // field.
    const QString fallbackFormat = QString::fromUtf8(::defaultAudioFormat().name);
    if (!formatRegistered(defaultAudioFormat))
        r.set("defaultAudioFormat", defaultAudioFormat, fallbackFormat);
    if (!formatRegistered(digasExportAudioFormat))
        r.set("digasExportAudioFormat", digasExportAudioFormat, fallbackFormat);
    if (dbmPath.isEmpty())
        r.set("dbmPath", dbmPath, QString::fromLatin1(kDefaultDbmPath));

    if (recordTitle.isEmpty())
        r.set("recordTitle", recordTitle, MTSettingsText::tr("neue Aufnahme"));
    if (reportTitle.isEmpty())
        r.set("reportTitle", reportTitle, MTSettingsText::tr("Report"));
    if (recordFileBase.isEmpty())
        r.set("recordFileBase", recordFileBase, QStringLiteral("REC"));
    if (reportFileBase.isEmpty())
        r.set("reportFileBase", reportFileBase, QStringLiteral("REP"));
    if (mergeFileBase.isEmpty())
        r.set("mergeFileBase", mergeFileBase, QStringLiteral("%p_%d_%t"));

    if (withScreen)
        fitLayoutToScreen(changes);

    // An unlisted rate becomes 192, not its nearest neighbour: 300 also turns into 192.
    static const int kBitrates[] = {64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384};
    if (std::find(std::begin(kBitrates), std::end(kBitrates), mpegBitrate) == std::end(kBitrates))
        r.set("mpegBitrate", mpegBitrate, 192);
    // The corrected value need not be the field's initial one: this field starts at 1 but is
    // corrected to 2, and innerOuterPlayTime starts at 3 but is corrected to 5.
    if (soundProblemMode < 0 || soundProblemMode > 2)
        r.set("soundProblemMode", soundProblemMode, 2);
    if (sampleRate != 44100 && sampleRate != 48000 && sampleRate != 88200 && sampleRate != 96000)
        r.set("sampleRate", sampleRate, 48000);
    if (innerOuterPlayTime < 1)
        r.set("innerOuterPlayTime", innerOuterPlayTime, 5);
    // Out-of-range gains are reset rather than clamped: 12000 becomes 2000, while 0 and 9999 are
    // kept.
    for (auto [key, gain] : {std::pair{"waveInputGain", &waveInputGain}, std::pair{"waveOutputGain", &waveOutputGain},
                             std::pair{"waveMonitorGain", &waveMonitorGain}})
        if (*gain < 0 || *gain > 9999)
            r.set(key, *gain, 2000);
    // A level read as "nan" compares false everywhere: it takes the target's default.
    if (!std::isfinite(normalizeLevel))
        r.set("normalizeLevel", normalizeLevel, -3.0f);
    // Needs the finite check above, since std::clamp hands a NaN back unchanged. Infinite levels
    // also take the default instead of a limit.
    r.set("normalizeLevel", normalizeLevel, std::clamp(normalizeLevel, -30.0f, 0.0f));
    // The lower limit also bounds the snapshot period: 1440 minutes at 10 ms is 86400000 / 10 =
    // 8640000 ticks, and the product still fits a 32-bit int.
    r.set("timermsec", timermsec, std::clamp(timermsec, 10, 200));
    // The snapshot period in ticks is minutes x 60000 / timermsec: a day at most keeps it far
    // from overflowing and from a period of no ticks at all. 0 or less means off.
    if (autoSaveMinutes > 1440)
        r.set("autoSaveMinutes", autoSaveMinutes, 1440);
    if (!std::isfinite(framesPerSecond))
        r.set("framesPerSecond", framesPerSecond, 25.0f);
    r.set("framesPerSecond", framesPerSecond, std::clamp(framesPerSecond, 2.0f, 99.0f));
    // Steps below 0 would give scale factors of 0 or less; the settings offer 0..4.
    r.set("appScaleMode", appScaleMode, std::clamp(appScaleMode, 0, 4));

    // The switch is static, so validating any settings object, even one just constructed, sets it
    // for the whole program. Calling an empty std::function would throw, hence the test.
    if (dragMovesClipSwitch)
        dragMovesClipSwitch(dragMovesClip);
}

// Install the source before the first MTSettings is constructed; otherwise the window starts from
// the fixed 10, 10, 1004 x 748.
void MTSettings::setScreenSource(bool (*source)(bool primaryOnly, Screen &screen))
{
    g_screenSource = source;
}

void MTSettings::fitLayoutToScreen(std::vector<Correction> *changes)
{
    Screen screen;
    if (!screenOf(false, screen))
        return;
    const QRect area = screen.area;
    if (!area.isValid())
        return;
    CorrectionLog r(changes);
    // QRect's right and bottom are the last pixels inside, so an area 1920 wide at 0 has R = 1919
    // and needs the + 1 for its width.
    const int L = area.left(), T = area.top(), R = area.right(), B = area.bottom();
    const int W = R - L + 1, H = B - T + 1;
    if (windowWidth > W)
        r.set("windowWidth", windowWidth, W);
    if (windowHeight > H)
        r.set("windowHeight", windowHeight, H);
    // Keeps the window's corner at least 50 pixels inside the far edge; with R = 1919 a left of
    // 1900 exceeds 1869 and becomes L. The window may still reach past that edge.
    if (windowLeft < L || windowLeft > R - 50)
        r.set("windowLeft", windowLeft, L);
    if (windowTop < T || windowTop > B - 50)
        r.set("windowTop", windowTop, T);
    // A maximized window fills the area, so its panes are measured against that and not against
    // the stored normal size.
    const int w = windowMaximized ? W : windowWidth;
    const int h = windowMaximized ? H : windowHeight;
    // Both halves of a splitter are reset together, so no stale size is left beside a reset one.
    // Each is compared on its own, not their sum: 600 and 600 pass for an extent of 1000.
    auto pair = [&](const char *k1, int &a, const char *k2, int &b, int extent) {
        if (a > extent || b > extent) {
            r.set(k1, a, -1);
            r.set(k2, b, -1);
        }
    };
    pair("trackSplitterT", trackSplitterT, "trackSplitterB", trackSplitterB, h);
    pair("propSplitterT", propSplitterT, "propSplitterB", propSplitterB, h);
    pair("trackHeadSplitterL", trackHeadSplitterL, "trackHeadSplitterR", trackHeadSplitterR, w);
    pair("clipSplitterL", clipSplitterL, "clipSplitterR", clipSplitterR, w);
    pair("cbSplitterL", cbSplitterL, "cbSplitterR", cbSplitterR, w);
}

// ---- MIDI assignments, device routing, reference project --------------------------------

bool MTSettings::matchAction(int index, const QString &module, const QString &command, const QString &defaultText)
{
    // A negative index registers the command instead of matching it: the entry is created with
    // defaultText if missing, marked as used, and false is returned so that no action fires. An
    // existing assignment is kept.
    if (index < 0) {
        HotKey *k = _midiShortCuts.find(module, command);
        if (!k)
            k = _midiShortCuts.set(module, command, defaultText);
        k->setUsed(true);
        return false;
    }
    if (index >= _midiShortCuts.count())
        return false;
    const HotKey *k = _midiShortCuts.at(index);
    return k->Module() == module && k->Command() == command;
}

DeviceStreamConfig *MTSettings::deviceStreamConfig(bool input, bool create)
{
    const int d = input ? audioDeviceConfig.inputDevice : audioDeviceConfig.outputDevice;
    IAudioDeviceInfo &info = audioDeviceInfo();
    if (d < 0 || d >= info.deviceCount())
        return nullptr;
    // Configurations are looked up by device name, because a device's index can change between
    // runs.
    const QString name = info.deviceName(d);
    auto &list = input ? _inputConfigs : _outputConfigs;
    for (const auto &c : list)
        if (c->Device() == name)
            return c.get();
    if (!create)
        return nullptr;
    std::unique_ptr<DeviceStreamConfig> made(DeviceStreamConfig::createStreamConfigForDevice(input, d));
    if (!made)
        return nullptr;
    // The list owns the object. Since it holds pointers, the address returned stays valid when the
    // vector grows.
    list.push_back(std::move(made));
    return list.back().get();
}

void MTSettings::storeDeviceStreamConfig(const DeviceStreamConfig *config)
{
    if (!config)
        return;
    auto &list = config->isInput() ? _inputConfigs : _outputConfigs;
    for (const auto &c : list) {
        // Overwrites the entry in place, so pointers handed out by deviceStreamConfig stay valid
        // and see the new values. The caller keeps its own object in either case.
        if (c->Device() == config->Device()) {
            c->assign(*config);
            return;
        }
    }
    auto copy = std::make_unique<DeviceStreamConfig>(config->isInput());
    copy->assign(*config);
    list.push_back(std::move(copy));
}

bool MTSettings::hasReferenceProject() const
{
    // The directory test comes last, so the disk is touched only when the path is set and differs
    // from the new-project directory. Whether useReferenceProject is on is left to the caller.
    return !referenceProjectPath.isEmpty() && referenceProjectPath != newProjectDir
        && QFileInfo(referenceProjectPath).isDir();
}
