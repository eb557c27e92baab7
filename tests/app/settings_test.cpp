// The user settings and their file: round trips over every key, the corrections, the
// records inside the file, and files that are broken or incomplete.

#include "control/settings/MTSettings.h"
#include "control/settings/MTSettingsFields.h"

#include "FakeSoundCards.h"
#include "GermanLocale.h"
#include "ReadOnlyFolder.h"
#include "TestUtil.h"

#include "basic/AudioDevices.h"
#include "basic/DeviceIOConfig.h"
#include "basic/fileutil.h"

#include <QApplication>
#include <QScreen>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// Checks how MTSettings objects load, save and correct their values. The fixture points the
// process-wide settings path into a temporary folder and installs a fake sound card list before a
// test body builds its first settings object. The tests either write a small XML file with
// writeFile(), load it and compare members with the expected results, or save a filled object and
// read the file back into a fresh one. Corrections take a separate validate() call after load(),
// and the numeric return codes of load() and save() are part of what is checked.
class Settings : public ::testing::Test {
protected:
    void SetUp() override
    {
        setAudioDeviceInfo(&devices);
        // Never the user's own file: every settings object of a test points into the temp dir.
        MTSettings::setSettingsFile(dir.file("mtsettings.pjxset"));
    }
    // The device list is held globally as a pointer to a member of this fixture. Googletest calls
    // TearDown() before it destroys the fixture, so the pointer is cleared while the object still
    // exists.
    void TearDown() override { setAudioDeviceInfo(nullptr); }

    // A settings file made of the given top-level elements.
    QString writeFile(const QByteArray &body, const QString &name = "in.pjxset")
    {
        const QString path = dir.file(name);
        // Only the XML declaration is added; the body goes in unchecked, so a test can also hand
        // in text that is cut off or no XML.
        rmtest::writeAll(path, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + body);
        return path;
    }

    rmtest::FakeSoundCards devices;
    rmtest::TempDir dir;
};

// Every key of the "MTSettings" element gets a value other than its default.
void setEveryField(MTSettings &s)
{
    int n = 0;
    for (const SettingField &f : mtSettingsFields()) {
        // Counted before the skip, so a value follows from the position in the table: the fifth
        // field becomes 8 as an int, 5.25 as a float and "/Wert ä & <5>/" as a text. Different
        // numbers make two swapped keys of the same type show up.
        ++n;
        if (f.flags & SettingField::WriteOnly)
            continue; // written with its default, never read
        // The table holds pointers to members of several types, and the branch is picked at
        // compile time. There is no final else: a field of a type not listed here keeps its
        // default, so a new type needs its own branch.
        std::visit(
            [&](auto p) {
                using P = decltype(p);
                // The text carries a non-ASCII letter as well as & and <, which XML has to escape,
                // so encoding and escaping are tested with each string key.
                if constexpr (std::is_same_v<P, QString MTSettings::*>)
                    s.*p = QStringLiteral("/Wert ä & <%1>/").arg(n);
                else if constexpr (std::is_same_v<P, int MTSettings::*>)
                    s.*p = 3 + n;
                else if constexpr (std::is_same_v<P, bool MTSettings::*>)
                    s.*p = !(s.*p);
                else if constexpr (std::is_same_v<P, float MTSettings::*>)
                    s.*p = float(n) + 0.25f;
            },
            f.ptr);
    }
    // Set after the loop, so these values hold even for a member that the table names too.
    s.sampleRate = 96000;
    s.newProjectTracks = 12;
    s.audioDeviceConfig.framesPerBuffer = 1024;
    s.audioDeviceConfig.recordLatency = 0.05;
    s.normalizeLevel = -6.5f;
    s.playFasterMethod = 1;
    s.volumeRampLength = 333;
    s.midi_device = "MIDI ein";
    s.midi_out_device = "MIDI aus";
    s.mtcmode = 3;
    s.MidiShortCuts().set("Box", "Play", "90 3c 7f");
    s.ShortCuts().set("Box", "Stop", "Ctrl+S");
    s.RecordTextFormat.bold = true;
    s.ReporterTextFormat.family = "DejaVu Sans";
    s.PropertiesTextFormat.color = ArgbColor(10, 20, 30);
    s.colorSettings.setColor(3, ArgbColor(1, 2, 3));
    s.recorderSettings.title = "Mitschnitt";
    s.recorderSettings.startTime = QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9));
    s.setString("/CDR/speed", "8");
    s.setLanguage("Deutsch");
}

TEST_F(Settings, WriteReadWriteIsByteIdenticalOverEveryKey)
{
    // German writes a decimal comma, so a number formatted or parsed by the locale would break
    // values such as 0.05. The C locale comes first, because a missing German locale ends the
    // whole test with a skip.
    for (bool german : {false, true}) {
        SCOPED_TRACE(german ? "German locale" : "C locale");
        // Declared inside the loop body, so that the locale object lives through the saving, the
        // loading and the comparisons of its round.
        std::unique_ptr<rmtest::ScopedGermanLocale> locale;
        if (german) {
            locale = std::make_unique<rmtest::ScopedGermanLocale>();
            if (!locale->ok())
                GTEST_SKIP() << locale->error().toStdString();
        }
        // Given every key changed from its default
        MTSettings a;
        setEveryField(a);
        const QString first = dir.file("first.pjxset"), second = dir.file("second.pjxset");
        // When it is written, read into a fresh object and written again
        ASSERT_EQ(a.save(first), 0);
        // A fresh object: a key that load() misses stays at its default here and then differs in
        // the second file.
        MTSettings b;
        ASSERT_EQ(b.load(first), 0);
        ASSERT_EQ(b.save(second), 0);
        // Then both files are the same, and every value came back
        const QList<QByteArray> a1 = rmtest::readAll(first).split('\n'), b1 = rmtest::readAll(second).split('\n');
        // Comparing line by line names the first line that differs. The loop ends with the shorter
        // file, so the size check after it is needed to catch extra lines.
        for (qsizetype i = 0; i < std::min(a1.size(), b1.size()); ++i)
            ASSERT_EQ(a1[i], b1[i]) << "line " << i + 1;
        EXPECT_EQ(a1.size(), b1.size());
        // Equal files are not enough: a key that save() leaves out would be absent from both.
        // Comparing the members finds such a loss.
        for (const SettingField &f : mtSettingsFields()) {
            if (f.flags & SettingField::WriteOnly)
                continue;
            EXPECT_EQ(settingFieldText(a, f), settingFieldText(b, f)) << f.key;
        }
        EXPECT_EQ(b.normalizeLevel, -6.5f);
        // 0.05 has no exact binary form, so this exact comparison only holds if the file carries
        // enough digits to restore the same double.
        EXPECT_EQ(b.audioDeviceConfig.recordLatency, 0.05);
        EXPECT_EQ(b.volumeRampLength, 333);
        EXPECT_EQ(b.MidiShortCuts().find("Box", "Play")->Key(), "90 3c 7f");
        EXPECT_EQ(b.recorderSettings.startTime, a.recorderSettings.startTime);
        EXPECT_TRUE(b.RecordTextFormat == a.RecordTextFormat);
        EXPECT_TRUE(b.PropertiesTextFormat == a.PropertiesTextFormat);
        EXPECT_EQ(b.colorSettings.color(3), ArgbColor(1, 2, 3));
    }
}

TEST_F(Settings, FileHasTheTopLevelElementsInOrder)
{
    MTSettings s;
    ASSERT_EQ(s.save(dir.file("s.pjxset")), 0);
    const QByteArray text = rmtest::readAll(dir.file("s.pjxset"));
    QList<QByteArray> tops;
    // An opening tag counts as top level when it starts in the first column. For "<MTSettings>"
    // the bracket is at index 11, so mid(1, 10) yields "MTSettings"; attributes would stay in the
    // text.
    for (const QByteArray &line : text.split('\n'))
        if (line.startsWith('<') && !line.startsWith("</") && !line.startsWith("<?"))
            tops.append(line.mid(1, line.indexOf('>') - 1));
    const QList<QByteArray> expected = {"MTSettings",         "SoundConfig",        "midi_out_device",
                                        "mtcmode",            "midi_device",        "MIDI",
                                        "RecordTextFormat",   "ReporterTextFormat", "PropertiesTextFormat",
                                        "language",           "Keyboard",           "RecentProjects"};
    // Further elements may follow the expected ones. Names are compared by their beginning, as a
    // tag can have attributes after the name.
    ASSERT_GE(tops.size(), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i)
        EXPECT_TRUE(tops[i].startsWith(expected[i])) << tops[i].constData();
    // No "ValueMap" while the map is empty; "useLastRecColor" is written all the same.
    EXPECT_FALSE(text.contains("ValueMap"));
    EXPECT_TRUE(text.contains("<useLastRecColor>true</useLastRecColor>"));
}

TEST_F(Settings, ValidateTable)
{
    struct Case {
        const char *element; // "MTSettings" or "SoundConfig"
        const char *key;
        const char *value;
        // Returns double so that int and float members fit one column; the expected values are all
        // exact in either type.
        std::function<double(const MTSettings &)> get;
        double expected;
    };
    // Two kinds of correction appear. Some values move to the nearest limit: timermsec 5 becomes
    // 10 and 500 becomes 200. Others fall back to a fixed value: sampleRate 22050 becomes 48000
    // and waveOutputGain -1 becomes 2000, not 0. The rows with 88200, 320 and 9999 check that
    // permitted values are left alone.
    const std::vector<Case> cases = {
        {"MTSettings", "timermsec", "5", [](auto &s) { return s.timermsec; }, 10},
        {"MTSettings", "timermsec", "500", [](auto &s) { return s.timermsec; }, 200},
        {"MTSettings", "framesPerSecond", "1", [](auto &s) { return s.framesPerSecond; }, 2},
        {"MTSettings", "appScaleMode", "-5", [](auto &s) { return s.appScaleMode; }, 0},
        {"MTSettings", "appScaleMode", "9", [](auto &s) { return s.appScaleMode; }, 4},
        {"SoundConfig", "sampleRate", "22050", [](auto &s) { return s.sampleRate; }, 48000},
        {"SoundConfig", "sampleRate", "88200", [](auto &s) { return s.sampleRate; }, 88200},
        {"SoundConfig", "mpegBitrate", "150", [](auto &s) { return s.mpegBitrate; }, 192},
        {"SoundConfig", "mpegBitrate", "320", [](auto &s) { return s.mpegBitrate; }, 320},
        {"SoundConfig", "soundProblemMode", "3", [](auto &s) { return s.soundProblemMode; }, 2},
        {"SoundConfig", "innerOuterPlayTime", "0", [](auto &s) { return s.innerOuterPlayTime; }, 5},
        {"SoundConfig", "normalizeLevel", "-40", [](auto &s) { return s.normalizeLevel; }, -30},
        {"SoundConfig", "normalizeLevel", "2", [](auto &s) { return s.normalizeLevel; }, 0},
        {"SoundConfig", "waveInputGain", "10000", [](auto &s) { return s.waveInputGain; }, 2000},
        {"SoundConfig", "waveOutputGain", "-1", [](auto &s) { return s.waveOutputGain; }, 2000},
        {"SoundConfig", "waveMonitorGain", "9999", [](auto &s) { return s.waveMonitorGain; }, 9999},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.key) + "=" + c.value);
        const QString path = writeFile(QStringLiteral("<%1><%2>%3</%2></%1>\n").arg(c.element, c.key, c.value).toUtf8());
        MTSettings s;
        ASSERT_EQ(s.load(path), 0);
        // Passing false leaves out the screen step, so the result does not depend on the display
        // the test runs on.
        s.validate(false);
        EXPECT_EQ(c.get(s), c.expected);
    }
}

TEST_F(Settings, ValidateGivesDirectoriesTheirDefaultsAndATrailingSlash)
{
    const QString path = writeFile("<MTSettings><ExportDir></ExportDir><newProjectDir>/tmp/Projekte</newProjectDir>"
                                   "</MTSettings>\n");
    MTSettings s;
    ASSERT_EQ(s.load(path), 0);
    std::vector<MTSettings::Correction> changes;
    s.validate(false, &changes);
    EXPECT_EQ(s.ExportDir, productUserDocumentsDir() + "export/");
    EXPECT_EQ(s.newProjectDir, "/tmp/Projekte/");
    // Exactly two entries: directories that the file does not name must not be reported as
    // corrected.
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[0].key, "ExportDir");
    EXPECT_EQ(changes[1].key, "newProjectDir");
    EXPECT_EQ(changes[1].before, "/tmp/Projekte");

    s.ExportDir = "/srv/export";
    // The list of corrections is optional; the slash is added without it too.
    s.validate(false);
    EXPECT_EQ(s.ExportDir, "/srv/export/");
}

TEST_F(Settings, WindowBeyondTheScreenComesBackAtItsLeftEdge)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    MTSettings s;
    // QRect::right() is the last column inside the area. On a screen 1920 wide starting at 0 it is
    // 1919, which puts the window at 2419, wholly outside.
    s.windowLeft = area.right() + 500;
    s.windowTop = area.bottom() - 10;
    s.windowWidth = 200;
    s.windowHeight = 100;
    s.trackHeadSplitterL = 10;
    s.trackHeadSplitterR = area.width() + 1; // wider than the window
    s.validate();
    EXPECT_EQ(s.windowLeft, area.left());
    // The top edge was still on the screen, 10 pixels above the last row, yet both coordinates are
    // reset together.
    EXPECT_EQ(s.windowTop, area.top());
    // The left value of 10 would fit the window by itself; the oversized right value makes both
    // fall back to -1.
    EXPECT_EQ(s.trackHeadSplitterL, -1);
    EXPECT_EQ(s.trackHeadSplitterR, -1);
    // Without the screen step the layout stays as it is.
    s.windowLeft = area.right() + 500;
    s.validate(false);
    EXPECT_EQ(s.windowLeft, area.right() + 500);
}

TEST_F(Settings, InputDeviceNeedsTwoInputs)
{
    // Each card is a name, its inputs and its outputs. The list must be in place before load(),
    // which turns the device names of the file into indexes into it.
    devices.cards = {{"Nur Wiedergabe", 0, 2}, {"Mono Mikro", 1, 0}, {"Karte", 2, 2}};
    struct Case {
        const char *name;
        int input;
        int output;
    };
    for (const Case &c : {Case{"Nur Wiedergabe", -1, 0}, Case{"Mono Mikro", -1, -1}, Case{"Karte", 2, 2}}) {
        SCOPED_TRACE(c.name);
        const QString path = writeFile(QStringLiteral("<SoundConfig><inputDevice>%1</inputDevice>"
                                                      "<outputDevice>%1</outputDevice></SoundConfig>\n")
                                           .arg(c.name)
                                           .toUtf8());
        MTSettings s;
        ASSERT_EQ(s.load(path), 0);
        // -1 means no device. "Mono Mikro" is found by name but has a single input, so it is
        // refused, while "Karte" at index 2 serves both directions.
        EXPECT_EQ(s.audioDeviceConfig.inputDevice, c.input);
        EXPECT_EQ(s.audioDeviceConfig.outputDevice, c.output);
    }
}

TEST_F(Settings, StreamConfigurationsRoundTripAndAreFoundByDevice)
{
    devices.cards = {{"Karte", 4, 4}};
    MTSettings s;
    ASSERT_EQ(s.audioDeviceConfig.inputDevice, 0);
    // The second argument decides whether a missing configuration is created: with false the
    // lookup gives null, with true it makes one, and later lookups return that same object.
    EXPECT_EQ(s.deviceStreamConfig(true, false), nullptr);
    DeviceStreamConfig *in = s.deviceStreamConfig(true, true);
    ASSERT_NE(in, nullptr);
    EXPECT_EQ(in->StreamCount(), 2);
    EXPECT_EQ(s.deviceStreamConfig(true, false), in);
    ASSERT_EQ(s.save(dir.file("s.pjxset")), 0);
    MTSettings t;
    ASSERT_EQ(t.load(dir.file("s.pjxset")), 0);
    ASSERT_EQ(t.inputConfigs().size(), 1u);
    EXPECT_TRUE(t.inputConfigs()[0]->isInput());
    EXPECT_EQ(t.inputConfigs()[0]->StreamCount(), 2);
    // No output configuration was ever asked for, so none may appear after loading.
    EXPECT_TRUE(t.outputConfigs().empty());
}

TEST_F(Settings, MidiAssignmentsKeepModuleAndCommand)
{
    MTSettings s;
    // The first call for a module and command registers the pair and matches nothing. Both calls
    // must come before load(), as the test is about merging the file into known entries.
    EXPECT_FALSE(s.matchAction(-1, "Box", "Play", "90 3c 7f"));
    EXPECT_FALSE(s.matchAction(-1, "Box", "Stop", "90 3d 7f"));
    const QString path = writeFile("<MIDI><ShortCut><Module>Box</Module><Command>Stop</Command><Key>b0 07 00</Key>"
                                   "</ShortCut></MIDI>\n");
    ASSERT_EQ(s.load(path), 0);
    // Still two: the entry from the file updates the registered "Stop" instead of adding a third.
    ASSERT_EQ(s.MidiShortCuts().count(), 2);
    // Registered before, not named by the file: module and command stay, the message goes.
    EXPECT_EQ(s.MidiShortCuts().find("Box", "Play")->Key(), QString());
    // A MIDI text is no key text and stays as written.
    EXPECT_EQ(s.MidiShortCuts().find("Box", "Stop")->Key(), "b0 07 00");
    // The number is the position in order of registration, "Play" 0 and "Stop" 1. A position past
    // the end, such as 2, is no match rather than an error.
    EXPECT_TRUE(s.matchAction(1, "Box", "Stop", QString()));
    EXPECT_FALSE(s.matchAction(0, "Box", "Stop", QString()));
    EXPECT_FALSE(s.matchAction(2, "Box", "Stop", QString()));
}

TEST_F(Settings, NewProjectDirHasItsVariablesExpanded)
{
    // Must be set before load(): the test calls no validate(), so the expansion has to happen
    // while reading.
    qputenv("RM_TEST_BASE", "/data/radio");
    const QString path = writeFile("<MTSettings><newProjectDir>%RM_TEST_BASE%/Neu/</newProjectDir></MTSettings>\n");
    MTSettings s;
    ASSERT_EQ(s.load(path), 0);
    EXPECT_EQ(s.newProjectDir, "/data/radio/Neu/");
}

TEST_F(Settings, UseLastRecColorIsIgnoredOnRead)
{
    // Both keys say false. The second one is the control: it takes effect, which proves that the
    // element was read and only the first key ignored.
    const QString path = writeFile("<MTSettings><useLastRecColor>false</useLastRecColor>"
                                   "<useLastClipColor>false</useLastClipColor></MTSettings>\n");
    MTSettings s;
    ASSERT_EQ(s.load(path), 0);
    EXPECT_TRUE(s.useLastRecColor);
    EXPECT_FALSE(s.useLastClipColor);
}

TEST_F(Settings, BrokenFileKeepsACopyAndTheDefaults)
{
    // Given a settings file that is no XML at all
    const QString path = writeFile("this is not xml <MTSettings", "broken.pjxset");
    const QByteArray broken = rmtest::readAll(path);
    // A copy from an earlier failure is already there and has to be replaced. QFile::copy() and
    // QFile::rename() refuse an existing target, so it must be removed first if they are used.
    rmtest::writeAll(path + ".bak", "an older copy");
    MTSettings s;
    // When it is loaded
    EXPECT_EQ(s.load(path), -947);
    // Then the defaults stand and the file is kept whole beside itself
    EXPECT_EQ(s.timermsec, 40);
    EXPECT_EQ(rmtest::readAll(path + ".bak"), broken);

    // A file cut in the middle keeps what came before the cut, and the copy too.
    const QString half = writeFile("<MTSettings><timermsec>77</timermsec><showClock>fal", "half.pjxset");
    MTSettings t;
    // The same code as for a file without any usable content, so the return value does not tell
    // whether some settings were taken over.
    EXPECT_EQ(t.load(half), -947);
    EXPECT_EQ(t.timermsec, 77);
    EXPECT_TRUE(QFileInfo::exists(half + ".bak"));
}

TEST_F(Settings, MissingPiecesKeepTheirDefaults)
{
    MTSettings s;
    // A file without "SoundConfig", with "MTSettings" after an unknown element.
    const QString path = writeFile("<Zukunft><x>1</x></Zukunft>\n<MTSettings><timermsec>60</timermsec></MTSettings>\n");
    // An unknown element is skipped without an error, and the known one after it is still read.
    ASSERT_EQ(s.load(path), 0);
    EXPECT_EQ(s.timermsec, 60);
    EXPECT_EQ(s.sampleRate, 48000);
    EXPECT_EQ(s.newProjectTracks, 4);
    EXPECT_EQ(s.waveInputGain, 2000);
    EXPECT_EQ(s.audioDeviceConfig.framesPerBuffer, 4096);
    EXPECT_EQ(s.playFasterMethod, 0);

    EXPECT_EQ(s.load(QString()), -982);
    EXPECT_EQ(s.load(dir.file("missing.pjxset")), -982);
    EXPECT_EQ(s.save(QString()), -984);
}

TEST_F(Settings, SaveMakesTheFolderAndReplacesTheFileOnlyWhenComplete)
{
    MTSettings s;
    // Neither "neu" nor "tiefer" exists yet, so save() has to create both levels.
    const QString nested = dir.file("neu/tiefer/mtsettings.pjxset");
    EXPECT_EQ(s.save(nested), 0);
    EXPECT_TRUE(QFileInfo::exists(nested));
    // A folder that cannot be written: -984 and the old file stays.
    const QString ro = dir.file("ro");
    QDir().mkpath(ro);
    rmtest::writeAll(ro + "/s.pjxset", "old");
    // Locked only after the old file is in place, since nothing can be created in the folder from
    // here on.
    rmtest::ReadOnlyFolder lock(ro);
    // Permission bits do not hold back a superuser, for example, so the lock may have no effect.
    // The checks above have already run by then.
    if (!lock.locked())
        GTEST_SKIP() << "the folder cannot be made read-only: " << lock.reason().toStdString();
    EXPECT_EQ(s.save(ro + "/s.pjxset"), -984);
    EXPECT_EQ(rmtest::readAll(ro + "/s.pjxset"), "old");
}

TEST_F(Settings, OnlyTheOwnersObjectWritesOnDestruction)
{
    // The path that SetUp() registered; the destructor writes there without being given a name.
    const QString file = dir.file("mtsettings.pjxset");
    {
        MTSettings defaultsOnly;
    }
    EXPECT_FALSE(QFileInfo::exists(file));
    {
        MTSettings owned;
        // The flag only permits the write. The values are taken at the closing brace, so the
        // change made after this line is saved too.
        owned.setWritesOnDestroy(true);
        owned.timermsec = 55;
    }
    MTSettings back;
    ASSERT_EQ(back.load(file), 0);
    EXPECT_EQ(back.timermsec, 55);
}

TEST_F(Settings, PathsWithUmlautsAndBlanks)
{
    MTSettings s;
    s.newProjectDir = "/home/jörg/Meine Projekte/";
    const QString path = dir.file("Einstellungen für Jörg.pjxset");
    ASSERT_EQ(s.save(path), 0);
    MTSettings t;
    ASSERT_EQ(t.load(path), 0);
    EXPECT_EQ(t.newProjectDir, "/home/jörg/Meine Projekte/");
}

TEST(SettingsScale, FactorAndModeConvert)
{
    EXPECT_EQ(scaleFactorOfMode(0), 1.0f);
    EXPECT_EQ(scaleFactorOfMode(4), 2.0f);
    EXPECT_EQ(scaleModeOfFactor(1.0f), 0);
    EXPECT_EQ(scaleModeOfFactor(1.5f), 2);
    // Factors above the largest step end at the last mode: 3.0 gives 4, the mode of 2.0.
    EXPECT_EQ(scaleModeOfFactor(3.0f), 4);
}

TEST_F(Settings, ReferenceProjectMustDifferFromTheNewProjectDir)
{
    MTSettings s;
    s.newProjectDir = dir.path() + "/";
    s.referenceProjectPath = s.newProjectDir;
    EXPECT_FALSE(s.hasReferenceProject());
    s.referenceProjectPath = dir.path();
    // The same folder without its end slash counts as different, so the comparison is on the text
    // of the paths and not on the folders they lead to.
    EXPECT_TRUE(s.hasReferenceProject());
    s.referenceProjectPath = dir.file("fehlt");
    // A path that differs is not enough; the folder must exist as well.
    EXPECT_FALSE(s.hasReferenceProject());
}

} // namespace
