// The audio channel window on fake sound cards, the global routing, a real command manager
// and an arrangement: the channel tables, their edits with and without moving the tracks'
// references, widening the engine, streams made from the project, and the presets.

#include "FakeSoundCards.h"
#include "TestUtil.h"

#include "basic/AudioConfiguration.h"
#include "basic/DeviceIOConfig.h"
#include "basic/Globals.h"
#include "basic/gui/ScriptedUserDialogs.h"
#include "basic/resultcodes.h"
#include "basic/vunoSettings.h"
#include "control/settings/MTSettings.h"
#include "dialogs/ioconfig/AudioIOTable.h"
#include "dialogs/ioconfig/IOConfigDialog.h"
#include "doc/command/CommandManager.h"
#include "doc/track/ArrangerDoc.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

using Cards = std::vector<rmtest::FakeSoundCards::Card>;

// Stands in for the application around the dialog. It has real settings, a real command manager
// and three tracks, but requests to apply the audio settings or open their page are only counted,
// so a test can tell whether the dialog asked.
class FakeIOHost : public IIOConfigHost {
public:
    MTSettings &settings() override { return mt; }
    CommandManager *commandManager() override { return &manager; }
    ref_ptr<ArrangerDoc> arrangement() override { return arranger; }
    int applyAudioIOSettings() override
    {
        ++engineRestarts;
        // Zero reports success, so the dialog goes on as if the engine had restarted with the new
        // settings.
        return 0;
    }
    void openAudioSettings() override { ++audioPages; }

    MTSettings mt;
    CommandManager manager;
    ref_ptr<ArrangerDoc> arranger{new ArrangerDoc(3)};
    int engineRestarts = 0;
    int audioPages = 0;
};

// Streams given as (name, first channel, stereo).
struct S {
    const char *name;
    // Counted from 0, while the table's texts count from 1: first channel 2 in stereo is shown as
    // "Kanal 3+4".
    int first;
    bool stereo;
};

// Streams keep the order given, as -1 inserts at the end. An empty list only sets the device name.
void fill(DeviceStreamConfig &config, const QString &device, std::initializer_list<S> streams)
{
    config.setDeviceName(device);
    for (const S &s : streams) {
        DeviceIOStream stream;
        stream.setName(QString::fromUtf8(s.name));
        stream.setChannels(s.first, s.stereo);
        config.insertStream(-1, stream);
    }
}

// A missing configuration gives an empty list, so a comparison fails with a readable message where
// a null pointer would crash the test.
QStringList names(const DeviceStreamConfig *config) { return config ? config->streamNames() : QStringList(); }

class ChannelWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The fake cards have to be in place before the dialog is created, as its labels and
        // channel choices come from the devices.
        setAudioDeviceInfo(&cards);
        host.mt.audioDeviceConfig.inputDevice = 0;
        host.mt.audioDeviceConfig.outputDevice = 0;
        // All four channels of the card are open from the start, so no edit needs a wider engine
        // unless a test lowers this number first.
        host.mt.audioDeviceConfig.inputChannels = 4;
        host.mt.audioDeviceConfig.outputChannels = 4;
        DeviceStreamConfig in(true), out(false);
        fill(in, "Karte A", {{"Mikro", 0, false}, {"Zuspiel", 2, true}});
        fill(out, "Karte A", {{"Haupt", 0, true}, {"Kopfhörer", 2, true}});
        Globals::AudioConfig().setStreamConfig(true, &in);
        Globals::AudioConfig().setStreamConfig(false, &out);
        for (int i = 0; i < 3; ++i) {
            // Tracks 0 and 1 share a stream and track 2 uses another one, so each test can see
            // that the right tracks change and that the rest stay as they were.
            host.arranger->Track(i)->setInputDevice(i == 2 ? QStringLiteral("Zuspiel") : QStringLiteral("Mikro"));
            host.arranger->Track(i)->setOutputDevice(QStringLiteral("Haupt"));
        }
        host.arranger->Track(2)->setOutputDevice(QStringLiteral("Kopfhörer"));
        window = new IOConfigDialog(nullptr, &host);
    }
    void TearDown() override
    {
        // The pointer is null if the dialog has already deleted itself, and deleting null does
        // nothing. The window goes first, while the host, the routing and the cards it works with
        // still exist.
        delete window.data();
        Globals::AudioConfig().setStreamConfig(true, nullptr);
        Globals::AudioConfig().setStreamConfig(false, nullptr);
        // The routing and the device info are global. Without this reset they would carry over
        // into the next test, and the device info would point to a destroyed member.
        setAudioDeviceInfo(nullptr);
    }
    const DeviceStreamConfig *in() const { return Globals::AudioConfig().inputStreamConfig(); }
    const DeviceStreamConfig *out() const { return Globals::AudioConfig().outputStreamConfig(); }
    QStringList trackInputs() const
    {
        QStringList list;
        for (int i = 0; i < host.arranger->TrackCount(); ++i)
            list << host.arranger->Track(i)->InputDevice();
        return list;
    }
    QStringList trackOutputs() const
    {
        QStringList list;
        for (int i = 0; i < host.arranger->TrackCount(); ++i)
            list << host.arranger->Track(i)->OutputDevice();
        return list;
    }
    // Counts the undo steps by asking for their texts until one is empty, so a step without a text
    // would end the count early.
    int steps()
    {
        int n = 0;
        while (!host.manager.undoText(n).isEmpty())
            ++n;
        return n;
    }

    rmtest::FakeSoundCards cards{Cards{{"Karte A", 4, 4}, {"Karte Drei", 3, 3}}};
    FakeIOHost host;
    QPointer<IOConfigDialog> window;
};

TEST_F(ChannelWindow, ShowsTheStreamsOfBothSidesWithANewRow)
{
    AudioIOTable *t = window->listBoxInputs;
    // Two streams and the row for a new one make three rows. The device's own number of channels
    // plays no part in the row count.
    ASSERT_EQ(t->rowCount(), 3);
    EXPECT_EQ(t->channelText(0), "Kanal 1");
    EXPECT_EQ(t->name(0), "Mikro");
    EXPECT_EQ(t->channelText(1), "Kanal 3+4");
    EXPECT_EQ(t->channelText(2), AudioIOTable::newRowText());
    EXPECT_FALSE(t->item(2, 1)->flags() & Qt::ItemIsEditable);
    EXPECT_EQ(t->horizontalHeaderItem(0)->text(), "Eingang");
    EXPECT_EQ(window->listBoxOutputs->horizontalHeaderItem(0)->text(), "Ausgang");
    EXPECT_EQ(window->inputLabel->text(), "Eingabegerät: Karte A");
    EXPECT_EQ(window->outputLabel->text(), "Ausgabegerät: Karte A");
    EXPECT_EQ(window->windowTitle(), "Audiokanäle konfigurieren");
    // Each pair of channels gives two single choices followed by the pair, so four channels make
    // six entries.
    EXPECT_EQ(t->deviceChannels(),
              (QStringList{"Kanal 1", "Kanal 2", "Kanal 1+2", "Kanal 3", "Kanal 4", "Kanal 3+4"}));

    // Lists of different length change nothing.
    t->setChannels("x", {"Kanal 1"}, {});
    EXPECT_EQ(t->rowCount(), 3);
}

TEST_F(ChannelWindow, ChannelCodesOfAThreeChannelDevice)
{
    // Device 1 is the card with three channels. Its last channel has no partner, so the list ends
    // with a single entry and no pair.
    const QStringList choices = channelNames(1, true, CHANNELS_SINGLE | CHANNELS_PAIRS);
    ASSERT_EQ(choices, (QStringList{"Kanal 1", "Kanal 2", "Kanal 1+2", "Kanal 3"}));
    // The codes come in threes, single, single, pair, for every two channels. Code 4 is 1 * 3 + 1,
    // the second single of the second pair, so channel 1 * 2 + 1 = 3; code 5 is that pair as
    // stereo, starting at channel 2.
    const struct {
        int k, first;
        bool stereo;
    } codes[] = {{0, 0, false}, {1, 1, false}, {2, 0, true}, {3, 2, false}, {4, 3, false}, {5, 2, true}};
    for (const auto &c : codes) {
        EXPECT_EQ(AudioIOTable::codeFirstChannel(c.k), c.first) << c.k;
        EXPECT_EQ(AudioIOTable::codeIsStereo(c.k), c.stereo) << c.k;
    }
    // The fourth entry read back from a table is a mono stream on channel 2.
    DeviceStreamConfig config(true);
    fill(config, "Karte Drei", {});
    AudioIOTable table;
    table.setDeviceChannels(choices);
    // "Kanal 3" is entry 3 of the choices, which decodes to channel 2 in mono. The third text is
    // not among the choices, so its row yields no stream and two of the three remain.
    table.setChannels("Eingang", {"Kanal 3", "Kanal 1+2", "gibt es nicht"}, {"A", "B", "C"});
    EXPECT_TRUE(IOConfigDialog::tableToConfig(config, &table));
    ASSERT_EQ(config.StreamCount(), 2);
    EXPECT_EQ(config.Stream(0)->FirstChannel(), 2);
    EXPECT_FALSE(config.Stream(0)->isStereo());
    EXPECT_EQ(config.Stream(1)->FirstChannel(), 0);
    EXPECT_TRUE(config.Stream(1)->isStereo());
    EXPECT_EQ(config.streamNames(), (QStringList{"A", "B"}));
    // The result tells whether the configuration changed. The same table read a second time finds
    // it already equal.
    EXPECT_FALSE(IOConfigDialog::tableToConfig(config, &table));
}

TEST_F(ChannelWindow, NamesAreMadeUniqueAgainstTheOtherRows)
{
    AudioIOTable &t = *window->listBoxInputs;
    // This also frees the name "Zuspiel", which the last case relies on. The pick below then turns
    // the new row into a stream, so the new row moves on to index 3.
    t.editName(1, "Mikro (1)");
    t.pickChannel(2, "Kanal 1");
    ASSERT_EQ(t.rowCount(), 4);
    const struct {
        const char *typed;
        int row;
        const char *expected;
    } cases[] = {
        {"Mikro", 2, "Mikro (2)"},     // "Mikro" and "Mikro (1)" are taken
        {"Mikro", 1, "Mikro (1)"},     // only "Mikro" is taken for row 1
        {"  Mikro  ", 0, "Mikro"},     // its own name is free, blanks go
        {"Mikro (1)", 0, "Mikro (2)"}, // a counter is replaced, not stacked
        {"Zuspiel", 3, "Zuspiel"},     // the new row holds no name
    };
    for (const auto &c : cases)
        EXPECT_EQ(t.uniqueName(QString::fromUtf8(c.typed), c.row), QString::fromUtf8(c.expected)) << c.typed;
}

TEST_F(ChannelWindow, RenamingAStreamMovesTheTracksAlongInOneStep)
{
    window->updateTrackCB->setChecked(true);
    // One edit goes through the whole chain: the table's new name reaches the global routing, and
    // the tracks that used the old name follow as a single command, though two of them change.
    window->listBoxInputs->editName(0, "Sprecher");
    EXPECT_EQ(names(in()), (QStringList{"Sprecher", "Zuspiel"}));
    EXPECT_EQ(trackInputs(), (QStringList{"Sprecher", "Sprecher", "Zuspiel"}));
    EXPECT_EQ(trackOutputs(), (QStringList{"Haupt", "Haupt", "Kopfhörer"}));
    EXPECT_EQ(steps(), 1);
    EXPECT_EQ(host.manager.undoText(0), "Eingangskonfiguration ändern");
    // The settings keep the new routing for the device.
    EXPECT_EQ(names(host.mt.deviceStreamConfig(true, false)), (QStringList{"Sprecher", "Zuspiel"}));

    // Undo takes back the tracks' names, not the streams.
    ASSERT_EQ(host.manager.undo(), 0);
    EXPECT_EQ(trackInputs(), (QStringList{"Mikro", "Mikro", "Zuspiel"}));
    EXPECT_EQ(names(in()), (QStringList{"Sprecher", "Zuspiel"}));

    // Without the switch only the stream changes.
    window->updateTrackCB->setChecked(false);
    window->listBoxOutputs->editName(1, "Monitor");
    EXPECT_EQ(names(out()), (QStringList{"Haupt", "Monitor"}));
    EXPECT_EQ(trackOutputs(), (QStringList{"Haupt", "Haupt", "Kopfhörer"}));
    // The undo above emptied the undo side, so this also shows that renaming an output with the
    // switch off records no command.
    EXPECT_FALSE(host.manager.canUndo());
}

TEST_F(ChannelWindow, AChannelPickChangesNoTrackAndWidensTheEngineOnlyWhenNeeded)
{
    // Only channels 1 and 2 are open now, while "Zuspiel" uses 3 and 4. Any edit on the input side
    // therefore has to ask the host for more.
    host.mt.audioDeviceConfig.inputChannels = 2;
    window->updateTrackCB->setChecked(true);
    window->listBoxInputs->pickChannel(0, "Kanal 2");
    EXPECT_EQ(in()->Stream(0)->FirstChannel(), 1);
    EXPECT_EQ(trackInputs(), (QStringList{"Mikro", "Mikro", "Zuspiel"}));
    // Tracks refer to streams by name, and a channel pick leaves the name alone, so there is
    // nothing to undo even with the switch on.
    EXPECT_FALSE(host.manager.canUndo());
    // Channel 4 (of "Zuspiel") is beyond the two open ones.
    EXPECT_EQ(host.engineRestarts, 1);

    // With four open channels every stream fits again, so the next pick must leave the count of
    // restarts at 1.
    host.mt.audioDeviceConfig.inputChannels = 4;
    window->listBoxInputs->pickChannel(0, "Kanal 1");
    EXPECT_EQ(host.engineRestarts, 1);
    // A choice the device lacks changes nothing.
    window->listBoxInputs->pickChannel(0, "Kanal 9");
    EXPECT_EQ(in()->Stream(0)->FirstChannel(), 0);
}

TEST_F(ChannelWindow, PickingInTheNewRowMakesAStream)
{
    AudioIOTable &t = *window->listBoxOutputs;
    // Choosing the placeholder itself is no choice of a channel, so no stream appears and the
    // count stays at three.
    t.pickChannel(2, AudioIOTable::newRowText());
    EXPECT_EQ(t.rowCount(), 3);
    t.pickChannel(2, "Kanal 1+2");
    ASSERT_EQ(t.rowCount(), 4);
    EXPECT_EQ(t.name(2), "Kanal 1+2");
    EXPECT_EQ(t.channelText(3), AudioIOTable::newRowText());
    EXPECT_EQ(names(out()), (QStringList{"Haupt", "Kopfhörer", "Kanal 1+2"}));
    // Row 3 is the new row by now. The stream is named after its channels, and as that name is
    // taken it gets a counter.
    t.pickChannel(3, "Kanal 1+2");
    EXPECT_EQ(names(out()), (QStringList{"Haupt", "Kopfhörer", "Kanal 1+2", "Kanal 1+2 (1)"}));

    // Through the cell's own combo, which opens as the cell becomes current.
    window->show();
    // The current cell is moved away first, so that the following call is a real change of cell
    // and opens the combo.
    t.setCurrentCell(0, 1);
    t.setCurrentCell(t.rowCount() - 1, 0);
    auto *combo = t.viewport()->findChild<QComboBox *>();
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->itemText(combo->count() - 1), "Neu");
    EXPECT_EQ(combo->currentText(), "Neu");
    // Setting the index from code does not emit activated, which Qt reserves for a choice by the
    // user, so the signal is sent by hand on the next line.
    combo->setCurrentIndex(combo->findText("Kanal 4"));
    emit combo->activated(combo->currentIndex());
    EXPECT_EQ(names(out()).last(), "Kanal 4");
    // Two original streams, three made here and the new row.
    EXPECT_EQ(t.rowCount(), 6);
}

TEST_F(ChannelWindow, AddingAndDeleting)
{
    window->updateTrackCB->setChecked(true);
    AudioIOTable &t = *window->listBoxInputs;
    // Adding inserts before the current row, on the first choice.
    t.setCurrentCell(1, 1);
    window->inAddButton->click();
    EXPECT_EQ(names(in()), (QStringList{"Mikro", "Kanal 1", "Zuspiel"}));
    EXPECT_FALSE(host.manager.canUndo());

    // Deleting "Zuspiel" sends its tracks to the first stream, in one step.
    t.setCurrentCell(2, 0);
    window->inDelButton->click();
    EXPECT_EQ(names(in()), (QStringList{"Mikro", "Kanal 1"}));
    EXPECT_EQ(trackInputs(), (QStringList{"Mikro", "Mikro", "Mikro"}));
    EXPECT_EQ(steps(), 1);
    EXPECT_EQ(host.manager.undoText(0), "Eingang löschen");
    // Only the tracks are restored. The deleted stream stays away, so track 2 names an input that
    // the routing no longer has.
    ASSERT_EQ(host.manager.undo(), 0);
    EXPECT_EQ(trackInputs(), (QStringList{"Mikro", "Mikro", "Zuspiel"}));

    // The new row and the last stream cannot be deleted.
    t.setCurrentCell(2, 0);
    window->inDelButton->click();
    EXPECT_EQ(in()->StreamCount(), 2);
    // Row 1 is "Kanal 1" and can go, since "Mikro" remains. The same click on row 0 is then
    // refused, because the side would be left without a stream.
    t.setCurrentCell(1, 0);
    window->inDelButton->click();
    t.setCurrentCell(0, 0);
    window->inDelButton->click();
    EXPECT_EQ(names(in()), (QStringList{"Mikro"}));

    // Without the switch no track changes.
    window->updateTrackCB->setChecked(false);
    // The new stream goes in above "Mikro", which becomes row 1 and is deleted next. The tracks
    // keep naming it because the switch is off.
    t.setCurrentCell(0, 0);
    window->inAddButton->click();
    t.setCurrentCell(1, 0);
    window->inDelButton->click();
    EXPECT_EQ(names(in()), (QStringList{"Kanal 1"}));
    EXPECT_EQ(trackInputs(), (QStringList{"Mikro", "Mikro", "Zuspiel"}));
}

TEST_F(ChannelWindow, MovingARowReordersTheStreams)
{
    ASSERT_TRUE(window->listBoxOutputs->moveRow(0, 1));
    EXPECT_EQ(names(out()), (QStringList{"Kopfhörer", "Haupt"}));
    // The channels travel with the name: "Kopfhörer" still starts at channel 2 in its new place.
    EXPECT_EQ(out()->Stream(0)->FirstChannel(), 2);
    // The new row stays last.
    EXPECT_FALSE(window->listBoxOutputs->moveRow(2, 0));
    // The header's drag does the same.
    window->listBoxOutputs->verticalHeader()->moveSection(1, 0);
    EXPECT_EQ(names(out()), (QStringList{"Haupt", "Kopfhörer"}));
    // The move is carried out on the streams, and the header goes back to its natural order. If
    // its sections stayed moved, rows and streams would no longer share an index.
    EXPECT_EQ(window->listBoxOutputs->verticalHeader()->visualIndex(0), 0);
}

TEST_F(ChannelWindow, ChangesMadeElsewhereRefillTheTable)
{
    DeviceStreamConfig other(true);
    fill(other, "Karte A", {{"Eins", 0, true}});
    // The change goes past the window, straight into the global routing, so the table can only
    // learn of it by being notified. One stream and the new row make two rows.
    Globals::AudioConfig().setStreamConfig(true, &other);
    EXPECT_EQ(window->listBoxInputs->rowCount(), 2);
    EXPECT_EQ(window->listBoxInputs->name(0), "Eins");
    // Closing detaches and keeps the switch.
    window->updateTrackCB->setChecked(false);
    window->buttonClose->click();
    // A deferred delete is normally handled by the event loop, and none is running here, so it has
    // to be delivered by hand before the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
    EXPECT_FALSE(host.mt.ioAdjustTrackNames);
    // A change after the window is gone shows that it no longer listens; a leftover registration
    // would call into a deleted object.
    Globals::AudioConfig().setStreamConfig(true, &other);
}

TEST_F(ChannelWindow, MissingStreamsComeFromTheProject)
{
    // These names are not among the configured streams but match channels of the device, so the
    // channels can be read from the name: "Kanal 4" becomes channel 3 in mono.
    host.arranger->Track(0)->setInputDevice("Kanal 4");
    host.arranger->Track(1)->setOutputDevice("Kanal 3+4");
    window->createFromProjektButton->click();
    EXPECT_EQ(names(in()), (QStringList{"Mikro", "Zuspiel", "Kanal 4"}));
    EXPECT_EQ(in()->Stream(2)->FirstChannel(), 3);
    EXPECT_FALSE(in()->Stream(2)->isStereo());
    EXPECT_EQ(names(out()), (QStringList{"Haupt", "Kopfhörer", "Kanal 3+4"}));
    EXPECT_TRUE(out()->Stream(2)->isStereo());
    EXPECT_EQ(window->listBoxInputs->rowCount(), 4);
    // Names already there add nothing.
    window->createFromProjektButton->click();
    // The second click finds every name the tracks use already present, so pressing the button
    // again makes no duplicates.
    EXPECT_EQ(in()->StreamCount(), 3);
}

TEST_F(ChannelWindow, APresetOfAnotherDeviceLoadsOntoTheOneInUse)
{
    rmtest::TempDir dir;
    const QString path = dir.file("studio.io");
    ASSERT_EQ(window->saveConfig(path), 0);
    EXPECT_EQ(rmtest::xmllintErrors(path), QString());

    // The file is read into a separate object, so its content is checked without the window's
    // adaptation to the card in use.
    DeviceIOConfig preset;
    ASSERT_EQ(loadIOPreset(preset, path), 0);
    EXPECT_EQ(preset.InputConfig().streamNames(), (QStringList{"Mikro", "Zuspiel"}));
    EXPECT_TRUE(preset.InputConfig().isInput());

    // Written on another computer for an eight-channel card: the streams beyond this
    // card's four channels land on channel 0.
    DeviceIOConfig foreign;
    fill(foreign.InputConfig(), "Fremde Karte", {{"Weit", 6, true}, {"Nah", 1, false}});
    foreign.InputConfig().setHost("anderer-rechner");
    fill(foreign.OutputConfig(), "Fremde Karte", {{"Saal", 0, true}});
    ASSERT_EQ(saveIOPreset(foreign, path), 0);
    ASSERT_EQ(window->loadConfig(path), 0);
    EXPECT_EQ(in()->Device(), "Karte A");
    EXPECT_EQ(names(in()), (QStringList{"Weit", "Nah"}));
    // "Weit" began at channel 6, past the last index 3, and falls back to 0. "Nah" on channel 1
    // fits and keeps its place. Names and order stay as in the preset.
    EXPECT_EQ(in()->Stream(0)->FirstChannel(), 0);
    EXPECT_EQ(in()->Stream(1)->FirstChannel(), 1);
    EXPECT_EQ(names(out()), (QStringList{"Saal"}));
    EXPECT_EQ(window->listBoxInputs->name(0), "Weit");
    // A loaded preset is stored in the settings for this device as well, as an edit in the table
    // is.
    EXPECT_EQ(names(host.mt.deviceStreamConfig(false, false)), (QStringList{"Saal"}));
}

TEST_F(ChannelWindow, BrokenPresetsChangeNothing)
{
    rmtest::TempDir dir;
    const struct {
        const char *name;
        // The length is given explicitly for binary.io, because its content starts with a zero
        // byte and a plain C string would end there.
        QByteArray content;
        int rc;
    } files[] = {
        {"truncated.io", "<?xml version=\"1.0\"?><ioconfig><inputConfig><stream><name>X", rc::XML_SYNTAX},
        {"wrongroot.io", "<?xml version=\"1.0\"?><fade><inputConfig/></fade>", rc::XML_SYNTAX},
        {"binary.io", QByteArray("\x00\x01\xff\xfe garbage", 12), rc::XML_SYNTAX},
    };
    for (const auto &f : files) {
        ASSERT_TRUE(rmtest::writeAll(dir.file(f.name), f.content));
        EXPECT_EQ(window->loadConfig(dir.file(f.name)), f.rc) << f.name;
        // Checked after every file, so a preset that fails halfway, like the truncated one, must
        // not have replaced any stream before the error was found.
        EXPECT_EQ(names(in()), (QStringList{"Mikro", "Zuspiel"})) << f.name;
    }
    // A missing file and an empty path have codes of their own, apart from the syntax error of a
    // file that could be read.
    EXPECT_EQ(window->loadConfig(dir.file("missing.io")), rc::FILE_OPEN);
    EXPECT_EQ(window->loadConfig(QString()), rc::EMPTY_NAME);

    // The menu's load of a broken preset says so.
    ScriptedUserDialogs dialogs;
    ScopedUserDialogs scope(&dialogs);
    const QString settingsBefore = settingsFilePath();
    // The menu offers the presets found next to the settings file, so moving that path into the
    // temporary folder makes the broken files its entries.
    setSettingsFilePath(dir.file("mtsettings.pjxset"));
    ASSERT_TRUE(rmtest::writeAll(dir.file("kaputt.io"), "<ioconfig>"));
    // binary.io, kaputt.io, truncated.io, wrongroot.io
    dialogs.answerMenu(1);
    // The answer has to be queued before the click, as the menu asks for it while the click is
    // being handled. Entries count from 0, so 1 picks kaputt.io.
    window->templateButton->click();
    // Restored before the checks, because a failing ASSERT leaves the test and would keep the
    // global path on a folder that is about to vanish.
    setSettingsFilePath(settingsBefore);
    const auto messages = dialogs.callsOf(ScriptedUserDialogs::CallKind::Message);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].message.title, "Audiokanäle laden");
    EXPECT_TRUE(messages[0].message.text.contains("kaputt.io"));
}

TEST_F(ChannelWindow, AHugePresetAndAChannelBeyondAnyDevice)
{
    rmtest::TempDir dir;
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><ioconfig><inputConfig><input>1</input>";
    for (int i = 0; i < 1000; ++i)
        xml += "<stream><name>S" + QByteArray::number(i) + "</name><mask>" + QByteArray::number(i % 8) + "</mask></stream>";
    xml += "<stream><name>Fern</name><mask>4096</mask></stream></inputConfig></ioconfig>";
    ASSERT_TRUE(rmtest::writeAll(dir.file("big.io"), xml));
    ASSERT_EQ(window->loadConfig(dir.file("big.io")), 0);
    // The thousand streams from the loop and "Fern" are all kept; the table has one row more for
    // the new stream.
    EXPECT_EQ(in()->StreamCount(), 1001);
    EXPECT_EQ(window->listBoxInputs->rowCount(), 1002);
    // The card has four channels, so 3 is the highest index a stream may use, whatever the file
    // asks for.
    EXPECT_LE(in()->maxChannel(), 3);
}

TEST(ChangeTrackIOTest, OnlyExactReferencesOfTheChosenSideChange)
{
    CommandManager manager;
    ref_ptr<ArrangerDoc> arr(new ArrangerDoc(3));
    // The near misses are deliberate: track 0 has the name on both sides, track 1 a longer name
    // with the same start, and track 2 the same word in another case. Only an exact match on the
    // chosen side may change.
    arr->Track(0)->setInputDevice("Mikro");
    arr->Track(0)->setOutputDevice("Mikro");
    arr->Track(1)->setInputDevice("Mikro 2");
    arr->Track(2)->setInputDevice("mikro");
    ChangeTrackIO change("Mikro", "Sprecher", true);
    ASSERT_EQ(processTracks(&manager, "x", arr, change), 0);
    EXPECT_EQ(arr->Track(0)->InputDevice(), "Sprecher");
    EXPECT_EQ(arr->Track(0)->OutputDevice(), "Mikro");
    EXPECT_EQ(arr->Track(1)->InputDevice(), "Mikro 2");
    EXPECT_EQ(arr->Track(2)->InputDevice(), "mikro");
    // The last argument chooses the side, true for inputs. The first run left the output of track
    // 0 at "Mikro", so this one still finds it.
    ChangeTrackIO outputs("Mikro", "Saal", false);
    ASSERT_EQ(processTracks(&manager, "y", arr, outputs), 0);
    EXPECT_EQ(arr->Track(0)->OutputDevice(), "Saal");
}

} // namespace
