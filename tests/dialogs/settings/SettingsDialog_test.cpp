// The settings dialog on plain settings and fake devices: every page reads its keys and
// writes them back, the conversions, the path and number checks, the device lists and the
// rate buttons.

#include "dialogs/settings/SettingsDialog.h"

#include "FakeSoundCards.h"
#include "SettingsFakes.h"
#include "TestUtil.h"
#include "basic/AudioDevices.h"
#include "basic/gui/ScriptedUserDialogs.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

using Cards = std::vector<rmtest::FakeSoundCards::Card>;

// Settings with a value other than the default for every key the pages show.
void fillNonDefaults(FakeValues &v, const QString &projects)
{
    // The round trip test compares what the dialog writes with these same values, so an entry must
    // be one the pages can give back unchanged. newProjectDir, for instance, ends in a slash
    // because the dialog stores base folder, name and a closing slash.
    const std::pair<const char *, QVariant> values[] = {
        {"dragMovesClip", false}, {"deleteMovesClip", false}, {"arrangerTrimSingleClip", true},
        {"globalUniqueClipNames", false}, {"restoreLayoutFromProject", true}, {"restoreWindowSizeFromProject", false},
        {"xpStyle", false}, {"fixheadScrolling", true}, {"appScaleMode", 3}, {"timeFormat", 2},
        {"framesPerSecond", 30.0f}, {"newProjectDir", projects + "/Sendung/"}, {"useReferenceProject", true},
        {"referenceProjectPath", projects + "/Vorlage/"}, {"sampleRate", 88200}, {"newProjectTracks", 12},
        {"newProjectDialog", false}, {"rddInProjectDir", false}, {"audioInProjectDir", false},
        {"autoSaveMinutes", 15}, {"mergeFileBase", "%p-%t"}, {"exportMarker", false}, {"askForTakeName", false},
        {"askForCutterTakeName", false}, {"mpegBitrate", 320}, {"digasExportAudioFormat", QString()},
        {"digasExportAudioFormatSampleRate", 48000}, {"digasExportAudioFormatChannels", 1},
        {"dbmPath", "/opt/dbm/dbm"}, {"digasExportAskTable", false}, {"useSPOOLdb", true}, {"ExportDir", "/srv/export"},
        {"individualAudioOut", true}, {"recordDelayCorrection", -441}, {"soundProblemMode", 2},
        {"playFasterMethod", 1}, {"normalizeLevel", -6.5f}, {"innerOuterPlayTime", 7}, {"midi_out_device", "Synth Ausgang"},
        {"mtcmode", 3}, {"vstPluginDir", "/usr/lib/vst"}, {"fxMergeDefault", true}, {"fxAddTail", false},
        {"fxWhileStopped", true}, {"midi_device", "Keyboard Ä"}, {"language", QString()},
    };
    // Assignment replaces an entry that is already there, so a test that wants another value for
    // one key sets it after this call.
    for (const auto &[key, value] : values)
        v.values[QString::fromLatin1(key)] = value;
}

// Each test works on its own temporary folder, fake cards, fake host and scripted answers. A test
// fills a FakeValues and sets up the cards and the host first, then calls open, works on the
// widgets, and calls store or the dialog's own methods to see the result. Member order matters:
// scripted points to answers, and the dialog comes last so that it is destroyed before the things
// it uses.
class SettingsDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The device layer is global and gets the address of a member here, so TearDown has to
        // take it back before the fixture goes away.
        setAudioDeviceInfo(&cards);
        ASSERT_TRUE(QDir().mkpath(dir.path() + "/Projekte/Vorlage"));
        // canonicalPath gives an empty string for a folder that does not exist, so it comes after
        // mkpath. It also resolves symbolic links, which matters because stored paths are compared
        // as exact text.
        projects = QDir(dir.path() + "/Projekte").canonicalPath();
    }
    void TearDown() override
    {
        // The dialog goes first, while the fake cards are still installed; only then is the global
        // device layer reset.
        dialog.reset();
        setAudioDeviceInfo(nullptr);
    }

    SettingsDialog &open(FakeValues &v)
    {
        // The new dialog is built before the assignment deletes the old one, so a test that calls
        // open in a loop gets a fresh dialog per round, and references to the earlier one end
        // here.
        dialog = std::make_unique<SettingsDialog>(nullptr, "settings", false, Qt::WindowFlags(), &host);
        // Pages first, then devices: tests set individualAudioOut among the plain values, while
        // the device indices come from the audio record.
        dialog->readSettings(v);
        dialog->readAudioSettings(v);
        return *dialog;
    }
    // What OK stores: the pages, then the devices.
    void store(FakeValues &out)
    {
        dialog->writeSettings(out);
        dialog->writeAudioSettings(out);
    }

    rmtest::TempDir dir;
    QString projects;
    // The fields are name, input channels and output channels, and the position in the list is the
    // device index: "Karte B" is device 2. "Mono-Mikro" has a single input, which is too few for
    // the input list.
    rmtest::FakeSoundCards cards{Cards{{"Karte A", 2, 2}, {"Mono-Mikro", 1, 0}, {"Karte B", 8, 8}}};
    FakeHost host;
    ScriptedUserDialogs answers;
    ScopedUserDialogs scripted{&answers};
    std::unique_ptr<SettingsDialog> dialog;
};

// ---- reading and writing back ----

TEST_F(SettingsDialogTest, EveryKeyOfThePagesIsWrittenBackUnchanged)
{
    // Given settings with a value other than the default for every key of the pages
    FakeValues in;
    fillNonDefaults(in, projects);
    // Device 2 is "Karte B", the last card of the fixture, so falling back to the first card would
    // show as 0.
    in.audio.inputDevice = 2;
    in.audio.outputDevice = 2;
    in.keys.set("Arranger", "Schneiden", "Ctrl+K");
    in.midi.set("Arranger", "Spur 1 Lautstärke", "B0 07");
    in.scheme.colors[12] = QColor::fromRgba(0x80112233);
    // The host offers both stored MIDI names, and it must do so before open, since the dialog
    // reads the settings there.
    host.midiIn = {"Keyboard Ä"};
    host.midiOut = {"Synth Ausgang"};

    // When the dialog reads them and stores them untouched
    open(in);
    // This starts without a single key, so finding a key in it later proves that the dialog wrote
    // it.
    FakeValues out;
        store(out);

    // Then every key comes back as it was
    for (auto it = in.values.cbegin(); it != in.values.cend(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        ASSERT_TRUE(out.values.contains(it.key()));
        // Floats are compared with a small tolerance. Other values are compared as text, so the
        // type inside the variant does not count and a null string equals an empty one.
        if (it.value().typeId() == QMetaType::Float)
            EXPECT_FLOAT_EQ(out.values[it.key()].toFloat(), it.value().toFloat());
        else
            EXPECT_EQ(out.values[it.key()].toString(), it.value().toString());
    }
    EXPECT_EQ(out.audio.inputDevice, 2);
    EXPECT_EQ(out.audio.outputDevice, 2);
    // An assertion that ends the test, because at(0) below needs an entry.
    ASSERT_EQ(out.keys.count(), 1);
    EXPECT_EQ(out.keys.at(0)->Key(), in.keys.at(0)->Key());
    ASSERT_EQ(out.midi.count(), 1);
    EXPECT_EQ(out.midi.at(0)->Key(), "B0 07");
    EXPECT_EQ(out.scheme, in.scheme);
}

// Runs one stored value at a time through reading and writing, for values that the widgets cannot
// show as they are as well as for those that must pass untouched.
TEST_F(SettingsDialogTest, ConversionsOfThePages)
{
    struct Case {
        const char *key;
        QVariant stored;
        QVariant written;
    };
    // Stored value on the left, expected result on the right. A sample rate without a button,
    // 32000, becomes 44100, while 96000 stays; an unknown time format 7 becomes 0, and 7 export
    // channels become -1. Some keys appear twice or more to cover both the converted and the
    // unchanged case.
    const Case cases[] = {
        {"sampleRate", 32000, 44100},
        {"sampleRate", 96000, 96000},
        {"digasExportAudioFormatSampleRate", -1, 0},
        {"digasExportAudioFormatSampleRate", 44100, 44100},
        {"digasExportAudioFormatChannels", -1, -1},
        {"digasExportAudioFormatChannels", 7, -1},
        {"arrangerTrimSingleClip", true, true},
        {"arrangerTrimSingleClip", false, false},
        {"timeFormat", 1, 1},
        {"timeFormat", 2, 2},
        {"timeFormat", 7, 0},
        // A stored rate the old list lacked and a frame rate with a fraction stay as they are.
        {"mpegBitrate", 256, 256},
        {"mpegBitrate", 384, 384},
        {"mpegBitrate", 100, 100},
        {"framesPerSecond", 23.976f, 23.976f},
        {"framesPerSecond", 29.97f, 29.97f},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + c.stored.toString().toStdString());
        FakeValues in;
        fillNonDefaults(in, projects);
        // Replaces just the key under test after the fill, so the other fields hold values known
        // to survive the round trip.
        in.values[c.key] = c.stored;
        open(in);
        FakeValues out;
        store(out);
        // Compared as text, so it does not matter whether a page writes the number in another
        // variant type.
        EXPECT_EQ(out.values[c.key].toString(), c.written.toString());
    }
}

TEST_F(SettingsDialogTest, NoMidiDeviceStaysNone)
{
    // "keine MIDI-Steuerung" and "keine MIDI-Ausgabe" are the empty names of the settings,
    // not device names.
    host.midiIn = {"Keyboard"};
    // Real devices are on offer, so an empty stored name must not turn into the first entry of the
    // list.
    host.midiOut = {"Synth"};
    FakeValues in;
    fillNonDefaults(in, projects);
    in.values["midi_device"] = QString();
    in.values["midi_out_device"] = QString();
    open(in);
    // The empty name shows as a readable entry in the box. Writing has to turn that text back into
    // an empty string, or the label would be looked up as a device later.
    EXPECT_EQ(dialog->MIDIInputDevice->currentText(), "keine MIDI-Steuerung");
    EXPECT_EQ(dialog->MIDIOutputDevice->currentText(), "keine MIDI-Ausgabe");
    FakeValues out;
    store(out);
    EXPECT_EQ(out.values["midi_device"].toString(), "");
    EXPECT_EQ(out.values["midi_out_device"].toString(), "");
}

TEST_F(SettingsDialogTest, TheLayoutGroupHasThreeStates)
{
    struct Case {
        bool fromProject, withSize;
        const char *button;
    };
    // Two flags give four combinations but just three buttons: the window size counts only
    // together with the layout. Stored as false and true, the pair selects
    // "globalStoreLayoutButton" and comes back as false and false.
    for (const Case &c : {Case{false, false, "globalStoreLayoutButton"}, Case{false, true, "globalStoreLayoutButton"},
                          Case{true, false, "storeLayoutButton"}, Case{true, true, "storeCompleteLayoutButton"}}) {
        SCOPED_TRACE(c.button);
        FakeValues in;
        fillNonDefaults(in, projects);
        in.values["restoreLayoutFromProject"] = c.fromProject;
        in.values["restoreWindowSizeFromProject"] = c.withSize;
        open(in);
        // The buttons are found by object name, so renaming one in the form breaks this test at
        // run time, not at compile time.
        EXPECT_TRUE(dialog->findChild<QRadioButton *>(c.button)->isChecked());
        FakeValues out;
        store(out);
        EXPECT_EQ(out.values["restoreLayoutFromProject"].toBool(), c.fromProject);
        EXPECT_EQ(out.values["restoreWindowSizeFromProject"].toBool(), c.fromProject && c.withSize);
    }
}

// The spin box holds whole numbers, so 29.97 shows as 29. The fraction survives only while the box
// is untouched, as the conversions test checks; once the user picks 24, exactly 24 is stored.
TEST_F(SettingsDialogTest, AChangedFrameRateIsStoredAsTheSpinValue)
{
    FakeValues in;
    fillNonDefaults(in, projects);
    in.values["framesPerSecond"] = 29.97f;
    open(in);
    EXPECT_EQ(dialog->framesSpinBox->value(), 29);
    dialog->framesSpinBox->setValue(24);
    FakeValues out;
    store(out);
    EXPECT_FLOAT_EQ(out.values["framesPerSecond"].toFloat(), 24.0f);
}

TEST_F(SettingsDialogTest, TheNineTabsInTheirOrder)
{
    FakeValues in;
    fillNonDefaults(in, projects);
    open(in);
    // Titles and page object names are parallel lists: entry i of both describes tab i.
    const QStringList titles{"Allgemein", "Projekte", "Export", "Audio", "Tastatur", "MIDI", "MIDI Sync", "Farben", "Effekte"};
    const QStringList pages{"Widget8",  "projectsTabPage", "Widget9",       "audioTabPage", "keysTabPage",
                            "MIDIPage", "MIDISyncPage",    "colorsTabPage", "fxPage"};
    // Ends the test on a wrong count, because widget(i) returns null for a tab that does not exist
    // and the loop would dereference it.
    ASSERT_EQ(dialog->tabWidget->count(), 9);
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(dialog->tabWidget->tabText(i), titles[i]);
        EXPECT_EQ(dialog->tabWidget->widget(i)->objectName(), pages[i]);
    }
    EXPECT_EQ(dialog->buttonCancel->text(), "&Abbrechen");
    // The dialog is not shown in this test, so isVisible would be false for all its widgets.
    // isVisibleTo asks whether the widget would appear if the dialog did, which singles out those
    // hidden on purpose.
    EXPECT_FALSE(dialog->dbExportFileFrame->isVisibleTo(dialog.get()));
    EXPECT_FALSE(dialog->fxWhileStopped->isVisibleTo(dialog.get()));
}

// ---- project paths ----

TEST_F(SettingsDialogTest, ProjectPathChecks)
{
    // A plain file where a folder is expected: the path exists, yet it must not pass as a base.
    ASSERT_TRUE(rmtest::writeAll(dir.file("eine Datei"), "x"));
    struct Case {
        const char *what;
        QString base, name, reference;
        bool useReference;
        bool baseOk, nameOk, referenceOk;
    };
    const QString vorlage = projects + "/Vorlage";
    // The three verdicts are independent: a bad base leaves the name good, and a bad name leaves
    // the base good. The template counts only when it is to be copied from, so an empty one passes
    // with useReference false and fails with true. It must not be the new project itself, as with
    // base projects, name "Vorlage" and template projects + "/Vorlage".
    const Case cases[] = {
        {"all good", projects, "Sendung", vorlage, true, true, true, true},
        {"empty base", "", "Sendung", "", false, false, true, true},
        {"missing base", projects + "/fehlt", "Sendung", "", false, false, true, true},
        {"a file as base", dir.file("eine Datei"), "Sendung", "", false, false, true, true},
        {"slash in the name", projects, "a/b", "", false, true, false, true},
        {"colon in the name", projects, "a:b", "", false, true, false, true},
        {"only blanks", projects, "   ", "", false, true, false, true},
        {"300 characters", projects, QString(300, 'x'), "", false, true, true, true},
        {"template is the new project in other case", projects, "vorlage", projects + "/VORLAGE", true, true, true, false},
        {"template is the new project", projects, "Vorlage", vorlage, true, true, true, false},
        {"empty template copied from", projects, "Sendung", "", true, true, true, false},
        {"empty template not used", projects, "Sendung", "", false, true, true, true},
        {"missing template", projects, "Sendung", projects + "/fehlt", true, true, true, false},
    };
    FakeValues in;
    fillNonDefaults(in, projects);
    open(in);
    // The rows share one dialog, so each round sets all three fields and the radio button;
    // anything left out would carry over from the row before.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        dialog->newProjectLineEdit->setText(c.base);
        dialog->newProjectNameLineEdit->setText(c.name);
        dialog->referenceProjectLineEdit->setText(c.reference);
        (c.useReference ? dialog->referenceProjectRB : dialog->noReferenceProjectRB)->setChecked(true);
        // The results start as false, so a good verdict has to come from the check itself.
        bool baseOk = false, nameOk = false, referenceOk = false;
        const bool all = dialog->checkProjectPaths(&baseOk, &nameOk, &referenceOk);
        EXPECT_EQ(baseOk, c.baseOk);
        EXPECT_EQ(nameOk, c.nameOk);
        EXPECT_EQ(referenceOk, c.referenceOk);
        EXPECT_EQ(all, c.baseOk && c.nameOk && c.referenceOk);
        // OK follows the combined verdict, while Apply stays enabled even with bad paths.
        EXPECT_EQ(dialog->buttonOk->isEnabled(), all);
        EXPECT_TRUE(dialog->buttonApply->isEnabled());
        const QColor red(Qt::red);
        // A red background marks a refused field and has to disappear again in the next good row,
        // hence the comparison in both directions.
        EXPECT_EQ(dialog->newProjectNameLineEdit->palette().color(QPalette::Base) == red, !c.nameOk);
        EXPECT_EQ(dialog->referenceProjectLineEdit->palette().color(QPalette::Base) == red, !c.referenceOk);
    }
    // An empty template with "leeres Projekt" selected is stored as no template.
    dialog->newProjectNameLineEdit->setText("Sendung");
    dialog->referenceProjectLineEdit->clear();
    dialog->noReferenceProjectRB->setChecked(true);
    FakeValues out;
        store(out);
    EXPECT_FALSE(out.values["useReferenceProject"].toBool());
    EXPECT_EQ(out.values["referenceProjectPath"].toString(), "");
    // Base folder and name are joined with a closing slash: projects and "Sendung" give projects +
    // "/Sendung/".
    EXPECT_EQ(out.values["newProjectDir"].toString(), projects + "/Sendung/");
}

TEST_F(SettingsDialogTest, AMissingBaseFolderIsMadeOnRequest)
{
    FakeValues in;
    fillNonDefaults(in, projects);
    open(in);
    // Two levels are missing, "neu" and "tiefer", so making just the last folder would not be
    // enough.
    const QString missing = projects + "/neu/tiefer";
    dialog->newProjectLineEdit->setText(missing);
    // Starts on a different page, so that the jump to "Projekte" after the failed check can be
    // seen.
    dialog->tabWidget->setCurrentIndex(SettingsDialog::AudioPage);

    // Cancel: nothing is made and the check fails on the page "Projekte".
    answers.answerButton(1);
    EXPECT_FALSE(dialog->validate());
    EXPECT_FALSE(QFileInfo::exists(missing));
    EXPECT_EQ(dialog->tabWidget->currentIndex(), int(SettingsDialog::ProjectsPage));

    // OK: the folder is made with its parents and the check passes.
    answers.answerButton(0);
    EXPECT_TRUE(dialog->validate());
    EXPECT_TRUE(QFileInfo(missing).isDir());
    const auto asked = answers.callsOf(ScriptedUserDialogs::CallKind::Message);
    // One question per call of validate: the refused path is still in the field, so the second
    // call asks again.
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[1].message.title, "Der angegebene Projektpfad existiert nicht.");
    EXPECT_EQ(asked[1].message.text, "Soll der Pfad '" + missing + "' angelegt werden?");
}

TEST_F(SettingsDialogTest, ABaseFolderThatCannotBeMadeFailsTheCheck)
{
    // Given a base below a folder nobody may write into (even the super-user cannot make
    // folders in /proc)
    const QString locked = dir.path() + "/gesperrt";
    ASSERT_TRUE(QDir().mkpath(locked));
    // Takes away the owner's write permission, so making a folder inside fails for an ordinary
    // user.
    QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner);
    // The super-user can write in spite of the permissions, so the folder still counts as writable
    // and /proc takes its place.
    const QString parent = QFileInfo(locked).isWritable() ? QStringLiteral("/proc") : locked;
    FakeValues in;
    fillNonDefaults(in, projects);
    open(in);
    dialog->newProjectLineEdit->setText(parent + "/Projekte");
    // When the user asks for it to be made
    answers.answerButton(0);
    // Then the check fails with the message, and nothing is stored
    EXPECT_FALSE(dialog->validate());
    // The reason can also be read from the dialog itself, with the same text as the message box.
    EXPECT_EQ(dialog->checkFailure(), "Der Pfad konnte nicht erzeugt werden.");
    const auto boxes = answers.callsOf(ScriptedUserDialogs::CallKind::Message);
    // The first box is the question whether to make the folder, the second the report that it
    // failed.
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].message.kind, MessageKind::Critical);
    EXPECT_EQ(boxes[1].message.text, "Der Pfad konnte nicht erzeugt werden.");
    EXPECT_FALSE(QFileInfo::exists(parent + "/Projekte"));
    // Gives the owner write access back before the temporary folder is dropped.
    QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// ---- rates and devices ----

TEST_F(SettingsDialogTest, RateButtonsFollowTheDevice)
{
    // Set before open: the fake host reports 44100 and 48000 as supported and refuses other rates,
    // which decides what buttons are enabled.
    host.rates = {44100, 48000};
    FakeValues in;
    fillNonDefaults(in, projects);
    in.values["sampleRate"] = 96000;
    open(in);
    EXPECT_TRUE(dialog->radioButton44->isEnabled());
    EXPECT_TRUE(dialog->radioButton48->isEnabled());
    EXPECT_FALSE(dialog->radioButton88->isEnabled());
    EXPECT_FALSE(dialog->radioButton96->isEnabled());
    // The stored 96000 stays visible as the choice although its button is disabled. The dialog
    // does not silently pick another rate; validate reports it instead.
    EXPECT_TRUE(dialog->radioButton96->isChecked()) << "a disabled button keeps its selection";

    // The rate buttons are on "Projekte", so the failed check must lead there from the audio page.
    dialog->tabWidget->setCurrentIndex(SettingsDialog::AudioPage);
    EXPECT_FALSE(dialog->validate());
    EXPECT_EQ(dialog->tabWidget->currentIndex(), int(SettingsDialog::ProjectsPage));
    const auto boxes = answers.callsOf(ScriptedUserDialogs::CallKind::Message);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].message.kind, MessageKind::Critical);
    EXPECT_EQ(boxes[0].message.title, "Abtastrate ungültig");
    EXPECT_EQ(boxes[0].message.text,
              "Das gewählte Audiogerät kann die aktuelle Abtastrate nicht bedienen.\nBitte wählen Sie eine gültige Abtastrate aus.");

    // Choosing a rate the device supports is enough to make the same dialog pass.
    dialog->radioButton48->setChecked(true);
    EXPECT_TRUE(dialog->validate());
}

TEST_F(SettingsDialogTest, DeviceListsAndTheirChoice)
{
    // Two cards named alike: the later one is the device meant.
    cards.cards = {{"Karte A", 2, 2}, {"Mono-Mikro", 1, 0}, {"Nur Ausgang", 0, 4}, {"Karte B", 8, 8}, {"Karte A", 4, 4}};
    FakeValues in;
    fillNonDefaults(in, projects);
    // With this off the output follows the input; the fill had switched it on.
    in.values["individualAudioOut"] = false;
    in.audio.inputDevice = 0;
    in.audio.outputDevice = 0;
    open(in);
    const auto items = [](QComboBox *c) {
        QStringList list;
        for (int i = 0; i < c->count(); ++i)
            list << c->itemText(i);
        return list;
    };
    // Inputs need at least two channels, so "Mono-Mikro" with one and "Nur Ausgang" with none are
    // missing. From there on a position in the box is no longer a device index: entry 1, "Karte
    // B", is device 3.
    EXPECT_EQ(items(dialog->inputDeviceComboBox), QStringList({"Karte A", "Karte B", "Karte A"}));
    EXPECT_EQ(items(dialog->outputDeviceComboBox), QStringList({"Karte A", "Nur Ausgang", "Karte B", "Karte A"}));
    EXPECT_FALSE(dialog->outputDeviceComboBox->isEnabled()) << "the output follows the input";

    // Choosing an input selects its output.
    dialog->inputDeviceComboBox->setCurrentIndex(1);
    // The test calls the handler itself after moving the box, and this is the step that is to
    // bring the output along.
    dialog->inputDeviceSelected(1);
    EXPECT_EQ(dialog->outputDeviceComboBox->currentText(), "Karte B");
    AudioDeviceConfig record;
    // The selection is turned back from names into device indices: "Karte B" in both boxes gives 3
    // and 3.
    EXPECT_TRUE(dialog->readDeviceSelection(record));
    EXPECT_EQ(record.inputDevice, 3);
    EXPECT_EQ(record.outputDevice, 3);

    // Equal names resolve to the later device.
    dialog->inputDeviceComboBox->setCurrentIndex(0);
    dialog->inputDeviceSelected(0);
    dialog->readDeviceSelection(record);
    // Entry 0 reads "Karte A", the name of devices 0 and 4, and comes out as 4. The stored index 0
    // is thus not what an explicit choice of this entry yields.
    EXPECT_EQ(record.inputDevice, 4);
    EXPECT_EQ(record.outputDevice, 4);

    // "individuell konfigurieren": the input leaves the output alone, which is enabled.
    dialog->individualAudioOut->setChecked(true);
    EXPECT_TRUE(dialog->outputDeviceComboBox->isEnabled());
    // Output entry 1 is "Nur Ausgang" and input entry 1 is "Karte B", so an output that still
    // followed the input would change visibly.
    dialog->outputDeviceComboBox->setCurrentIndex(1);
    dialog->inputDeviceComboBox->setCurrentIndex(1);
    dialog->inputDeviceSelected(1);
    EXPECT_EQ(dialog->outputDeviceComboBox->currentText(), "Nur Ausgang");

    // "ohne Aufnahme" disables the input and "individuell", and enables the output.
    dialog->individualAudioOut->setChecked(false);
    dialog->noInputDevice->setChecked(true);
    EXPECT_FALSE(dialog->inputDeviceComboBox->isEnabled());
    EXPECT_FALSE(dialog->individualAudioOut->isEnabled());
    EXPECT_TRUE(dialog->outputDeviceComboBox->isEnabled());
    FakeValues out;
    // Starts from the stored record, because writeAudioSettings reports whether the selection
    // changes what it finds there.
    out.audio = in.audio;
    EXPECT_TRUE(dialog->writeAudioSettings(out));
    EXPECT_TRUE(out.audio.disableInput);
}

// Device indices can outlive the cards they were stored for. The fill leaves the output
// individually configurable, so input 1 and output 0 can stand side by side in the first case.
TEST_F(SettingsDialogTest, StoredDeviceIndicesTheListsLack)
{
    struct Case {
        int input, output;
        bool changed;
        int storedInput, storedOutput;
    };
    // A card with too few channels shows under its name and keeps its index; an index that
    // names no card leaves the lists on their first card, which OK then stores.
    for (const Case &c : {Case{1, 0, false, 1, 0}, Case{999, 999, true, 0, 0}, Case{-5, -5, true, 0, 0}}) {
        SCOPED_TRACE(c.input);
        FakeValues in;
        fillNonDefaults(in, projects);
        in.audio.inputDevice = c.input;
        in.audio.outputDevice = c.output;
        open(in);
        FakeValues out;
        // The old record is the basis of the comparison: with 1 and 0 nothing changes and the
        // result is false, while 999 ends as 0 and gives true.
        out.audio = in.audio;
        EXPECT_EQ(dialog->writeAudioSettings(out), c.changed);
        EXPECT_EQ(out.audio.inputDevice, c.storedInput);
        EXPECT_EQ(out.audio.outputDevice, c.storedOutput);
    }
}

TEST_F(SettingsDialogTest, WithoutInputsRecordingIsSwitchedOff)
{
    // One machine can play but not record, the other has no card at all; both must leave the
    // dialog usable.
    for (const Cards &list : {Cards{{"Nur Wiedergabe", 0, 2}}, Cards{}}) {
        cards.cards = list;
        FakeValues in;
        fillNonDefaults(in, projects);
        open(in);
        EXPECT_EQ(dialog->inputDeviceComboBox->count(), 0);
        // Reports that there is no input device and leaves "ohne Aufnahme" checked, which in turn
        // keeps the output box enabled.
        EXPECT_TRUE(dialog->checkNoInputWhenNoDevice());
        EXPECT_TRUE(dialog->noInputDevice->isChecked());
        EXPECT_TRUE(dialog->outputDeviceComboBox->isEnabled());
        EXPECT_TRUE(dialog->buttonOk->isEnabled());
        // With recording off, the missing input must not stop the user from storing the other
        // settings.
        EXPECT_TRUE(dialog->validate());
    }
}

TEST_F(SettingsDialogTest, DelayFromTheArrangerSelection)
{
    FakeValues in;
    fillNonDefaults(in, projects);
    open(in);
    // The selection length becomes a negative delay, limited by the range of the spin box: 4410
    // gives -4410, but 200000 stops at -99999.
    for (auto [selection, shown] : {std::pair{int64_t(4410), -4410}, std::pair{int64_t(200000), -99999}}) {
        // Changed after open, so the button has to ask the host at each click.
        host.selection = selection;
        dialog->useSelectionButton->click();
        EXPECT_EQ(dialog->trackRecordDelaySpinBox->value(), shown);
    }
}

// ---- number fields ----

TEST_F(SettingsDialogTest, NumberFieldsTakeCommaAndPointAndRefuseTheRest)
{
    struct Case {
        const char *level;
        const char *time;
        bool ok;
        float storedLevel;
        int storedTime;
    };
    // The two fields are judged and stored separately. With "laut" and "3" the check fails and the
    // level keeps -6.5, yet the time is stored as 3; with "drei" the time keeps its old 7.
    const Case cases[] = {
        {"-4,5", "5", true, -4.5f, 5},
        {"-4.5", "2", true, -4.5f, 2},
        {"-45", "0", true, -45.0f, 0},
        {"laut", "3", false, -6.5f, 3},
        {"-6.5", "drei", false, -6.5f, 7},
        {"", "", false, -6.5f, 7},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.level) + " / " + c.time);
        FakeValues in;
        fillNonDefaults(in, projects);
        open(in);
        EXPECT_EQ(dialog->normalizeLineEdit->text(), "-6.5");
        dialog->normalizeLineEdit->setText(QString::fromUtf8(c.level));
        dialog->preplayTimeLineEdit->setText(QString::fromUtf8(c.time));
        // No check is called in between, so the OK button must react to the text change alone.
        EXPECT_EQ(dialog->buttonOk->isEnabled(), c.ok);
        EXPECT_EQ(dialog->validate(), c.ok);
        FakeValues out;
        // These are the old values in the target. A refused field must leave its key alone, which
        // shows only if something is there beforehand.
        out.values["normalizeLevel"] = -6.5f;
        out.values["innerOuterPlayTime"] = 7;
        // Called even when validate has refused, to show that bad text does not reach the settings
        // as 0.
        dialog->writeSettings(out);
        EXPECT_FLOAT_EQ(out.values["normalizeLevel"].toFloat(), c.storedLevel);
        EXPECT_EQ(out.values["innerOuterPlayTime"].toInt(), c.storedTime);
    }
}

} // namespace
