// The main controller's hot keys, MIDI devices, controller input and sound-card watch, on a
// scripted MIDI library and an engine whose status word the test sets.

#include "ControllerFixture.h"

#include "app/shell/window/BoxActions.h"
#include "app/shell/window/SoundProblemWatch.h"
#include "app/midi/MidiBackendChoice.h"
#include "app/midi/MidiConnection.h"
#include "app/midi/MidiControllerInput.h"
#include "app/midi/ScriptedMidiBackend.h"
#include "basic/HotKey.h"
#include "basic/gui/HotKeyAccel.h"
#include "engine/midi/MidiOutput.h"
#include "gui/ClickLabel.h"

#include <QAction>
#include <QShortcut>
#include <QTimer>

namespace {

// The controller owns its MIDI library; this one hands every call on to a scripted library
// the test keeps, and notes closing into the trace so its order against the engine shows.
class ForwardingMidiBackend : public IMidiBackend {
public:
    // Both references point into the fixture, which must outlive the controller that owns this
    // backend.
    ForwardingMidiBackend(ScriptedMidiBackend &to, QStringList &trace) : _to(to), _trace(trace) {}
    int startClock(int ms, ClockCallback cb, void *data) override { return _to.startClock(ms, cb, data); }
    void stopClock() override
    {
        // Noted before the call is handed on, so the line marks the moment the controller asks for
        // the stop.
        _trace << "midi.stopClock";
        _to.stopClock();
    }
    bool clockStarted() override { return _to.clockStarted(); }
    void sleep(int ms) override { _to.sleep(ms); }
    int initialize() override { return _to.initialize(); }
    void terminate() override { _to.terminate(); }
    int countDevices() override { return _to.countDevices(); }
    bool deviceInfo(int d, MidiDeviceInfo &info) override { return _to.deviceInfo(d, info); }
    int openInput(int d, TimeProc p, void *i, void **s) override { return _to.openInput(d, p, i, s); }
    int openOutput(int d, int b, TimeProc p, void *i, void **s) override { return _to.openOutput(d, b, p, i, s); }
    int setFilter(void *s, int32_t f) override { return _to.setFilter(s, f); }
    int read(void *s, MidiEvent &e) override { return _to.read(s, e); }
    int writeShort(void *s, uint32_t m) override { return _to.writeShort(s, m); }
    int writeSysEx(void *s, const unsigned char *m) override { return _to.writeSysEx(s, m); }
    int close(void *s) override { return _to.close(s); }
    IMidiOutput *outputFor(void *s) override { return _to.outputFor(s); }

private:
    ScriptedMidiBackend &_to;
    QStringList &_trace;
};

// The engine with a MIDI output side: what it is handed on each MIDI tick, and when it goes.
class MidiEngine : public rmtest::FakeEngine, public IMidiOutProcessor {
public:
    explicit MidiEngine(QStringList *trace) : FakeEngine(trace), _trace(trace) {}
    // The counterpart of the "midi.stopClock" line: together they show which went first at
    // teardown.
    ~MidiEngine() override { _trace->append("engine deleted"); }
    IMidiOutProcessor *midiOutProcessor() override { return this; }
    // Counts the tick even with no output open. With one, it writes a quarter frame: status 0xF1
    // in the low byte, data 0x21 above it, so the number of captured messages equals the number of
    // ticks that had an output.
    int processMidiOut(IMidiOutput *output) override
    {
        ++ticks;
        if (output)
            output->writeShort(0x21F1);
        return 0;
    }
    int setDeviceConfig(const AudioDeviceConfig &config) override
    {
        // The base runs first, so an attempt is counted in deviceConfigs even when failCode makes
        // it fail. A test can therefore tell a failed attempt from none at all.
        const int rc = FakeEngine::setDeviceConfig(config);
        return failCode ? failCode : rc;
    }
    int ticks = 0;
    int failCode = 0;

private:
    QStringList *_trace;
};

class MTMidi : public rmtest::ControllerFixture {
protected:
    void SetUp() override
    {
        ControllerFixture::SetUp();
        // The factories must be in place before make(), which constructs the controller that calls
        // them. The engine factory hands ownership to the controller and keeps plain pointers,
        // which are valid only while that controller lives.
        previousMidi = setMidiBackendFactory([this] { return std::make_unique<ForwardingMidiBackend>(midi, trace); });
        setProjectEngineFactory([this](MT *) {
            auto e = std::make_unique<MidiEngine>(&trace);
            midiEngine = e.get();
            engine = e.get();
            return e;
        });
        // The position in this list is the device number: 0 and 1 are inputs, 2 is the output. The
        // tests feed and query devices by these numbers.
        midi.setDevices({{"Keyboard Ä", true, false}, {"Fader", true, false}, {"MTC Ausgang", false, true}});
    }
    void TearDown() override
    {
        ControllerFixture::TearDown();
        // The fixture's own factory captures this object, so it must not stay installed after the
        // test.
        setMidiBackendFactory(previousMidi);
    }

    BoxActionsHolder &boxActions() { return *static_cast<BoxActionsHolder *>(mt->boxActions()); }
    // One MIDI event through the clock's callback, then one UI tick.
    void feed(int device, uint32_t message)
    {
        // The event only waits in the scripted library until the clock tick reads it, and its
        // binding runs when the controller's timer fires. A message holds the status in its lowest
        // byte, then the first and the second data byte: 0x4007B0 is B0 07 40.
        midi.addInput(device, message);
        midi.tickClock();
        mt->timer();
    }
    void bind(const QString &module, const QString &command, const QString &text)
    {
        // Has to come before make(), since it edits the stored settings. The order of the calls
        // fixes the position in the list, which is the index the box action receives.
        settings([&](MTSettings &s) { s.MidiShortCuts().add(module, command, text); });
    }
    bool red() const
    {
        QLabel *l = mt->sampleRateLabel();
        // The palette colour alone would not be painted without the fill flag, so both are needed
        // for a label that really looks red.
        return l->autoFillBackground() && l->palette().color(QPalette::Window) == QColor(Qt::red);
    }

    ScriptedMidiBackend midi;
    MidiEngine *midiEngine = nullptr;
    MidiBackendFactory previousMidi;
};

} // namespace

TEST_F(MTMidi, TheNamedDevicesOpenAtStartAndCloseBeforeTheEngineGoes)
{
    settings([](MTSettings &s) {
        s.midi_device = "Fader";
        s.midi_out_device = "MTC Ausgang";
    });
    make();
    EXPECT_TRUE(mt->midi()->midiInputOpen());
    EXPECT_EQ(mt->midi()->midiInName(), "Fader");
    // The input is chosen by name: "Fader" is device 1, and the keyboard in front of it stays
    // closed.
    EXPECT_FALSE(mt->midi()->ports().isInputOpen(0));
    EXPECT_TRUE(mt->midi()->ports().isInputOpen(1));
    EXPECT_TRUE(mt->midi()->ports().isOutputOpen());
    ASSERT_NE(midi.openStreamOf(1, true), nullptr);
    // Active sensing and clock bytes arrive constantly from many devices; the filter keeps them
    // out of the stream's queue.
    EXPECT_EQ(midi.openStreamOf(1, true)->filter, MIDI_FILTER_ACTIVE | MIDI_FILTER_CLOCK);

    // The engine writes its time code through the output the devices opened: one seam.
    midi.tickClock();
    midi.tickClock();
    EXPECT_EQ(midiEngine->ticks, 2);
    // One message for each of the two ticks, written by the engine itself.
    EXPECT_EQ(midi.capture().messages().size(), 2u);

    // Only what the teardown adds is of interest from here on.
    trace.clear();
    mt.reset();
    EXPECT_FALSE(midi.clockStarted());
    EXPECT_EQ(midi.openStreams(), 0);
    EXPECT_FALSE(midi.initialized());
    ASSERT_TRUE(trace.contains("midi.stopClock"));
    ASSERT_TRUE(trace.contains("engine deleted"));
    // The clock's callback calls into the engine, so a tick after the engine's deletion would
    // reach a dead object. The clock has to stop first.
    EXPECT_LT(trace.indexOf("midi.stopClock"), trace.indexOf("engine deleted"));
}

TEST_F(MTMidi, BoundMessagesRunTheBoxActionOnTheNextTick)
{
    bind("Box", "Fader 1", "Ch 1 Ctrl 7");
    bind("Box", "Tonhöhe", "Ch 2 Pitch");
    bind("Box", "Start", "Start playback");
    settings([](MTSettings &s) { s.midi_device = "Keyboard Ä"; });
    make();
    ASSERT_TRUE(mt->midi()->ports().isInputOpen(0));

    feed(0, 0x4007B0); // controller 7 = 64, channel 1
    feed(0, 0x4000E1); // pitch bend 0/64, channel 2
    feed(0, 0xF8);     // clock: never a binding
    feed(0, 0xFE);     // active sensing
    feed(0, 0xFA);     // start
    feed(0, 0x7F3C90); // unbound note

    const std::vector<BoxActionsHolder::Call> &calls = boxActions().calls;
    // Of the six messages only the bound ones ran: controller, pitch bend and start.
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_TRUE(calls[0].midi);
    EXPECT_EQ(calls[0].index, 0);
    EXPECT_EQ(calls[0].value, 64.0);
    EXPECT_EQ(calls[1].index, 1);
    // The pitch bend hands over its upper data byte, 0x40 = 64, as a controller would. The text
    // below shows the same message as 0, because the 14-bit value 64 * 128 = 8192 is the centre.
    EXPECT_EQ(calls[1].value, 64.0);
    EXPECT_EQ(calls[2].index, 2);
    // An unbound message is remembered all the same: 0x90 is a note on for channel 1, 0x3C is note
    // 60 and 0x7F velocity 127.
    EXPECT_EQ(mt->midiMessageText(mt->midiInput()->lastMidiMessage(), true), "Ch 1 NoteOn 60 Vel 127");
    EXPECT_EQ(mt->midiMessageText(0x4000E1, true), "Ch 2 Pitch 0");

    // While the MIDI page listens for a message to bind, nothing runs.
    mt->setMIDIActionsEnabled(false);
    feed(0, 0x4007B0);
    EXPECT_EQ(boxActions().calls.size(), 3u);
    // The page still needs to see the message, so it is recorded although its binding does not
    // run.
    EXPECT_EQ(mt->midiInput()->lastMidiMessage(), 0x4007B0u);
    mt->setMIDIActionsEnabled(true);
    // A controller at 0 is a value like any other and must run the action, not be taken for
    // "nothing received".
    feed(0, 0x0007B0);
    ASSERT_EQ(boxActions().calls.size(), 4u);
    EXPECT_EQ(boxActions().calls[3].value, 0.0);
}

TEST_F(MTMidi, DataEntryBindsPerRegisteredParameter)
{
    bind("Box", "Pegel", "Ch 1 RPN 7");
    settings([](MTSettings &s) { s.midi_device = "Keyboard Ä"; });
    make();
    // Controllers 101 and 100 select the registered parameter (high part 0, low part 7), and
    // controller 6 then enters its value. The first two messages only set the state that gives the
    // third its meaning.
    for (uint32_t m : {0x0065B0u, 0x0764B0u, 0x4006B0u})
        feed(0, m);
    EXPECT_EQ(mt->midiMessageText(0x4006B0, true), "Ch 1 RPN 7 Val 8192");
    // Only the data entry ran. Its byte 0x40 reaches the action as 64, while the text shows it as
    // the upper half of 14 bits: 64 * 128 = 8192.
    ASSERT_EQ(boxActions().calls.size(), 1u);
    EXPECT_EQ(boxActions().calls[0].index, 0);
    EXPECT_EQ(boxActions().calls[0].value, 64.0);
}

TEST_F(MTMidi, NoDeviceOfTheNameOpensNoInputWhileTheOutputOpens)
{
    settings([](MTSettings &s) {
        s.midi_device = "Gibt es nicht";
        s.midi_out_device = "MTC Ausgang";
    });
    make();
    // A missing input is no error and must not keep the output from opening.
    EXPECT_EQ(mt->midi()->ports().openInputCount(), 0);
    EXPECT_TRUE(mt->midi()->ports().isOutputOpen());
    // Reopening with null names only closes.
    EXPECT_EQ(mt->openMIDIDevices(QString(), QString()), 0);
    // The output goes as well, and with it the clock, which runs only for open devices.
    EXPECT_FALSE(mt->midi()->ports().isOpen());
    EXPECT_FALSE(midi.clockStarted());
    EXPECT_FALSE(mt->midi()->midiInputOpen());
}

TEST_F(MTMidi, MainWindowCommandsAreRegisteredInOrderWithTheirKeys)
{
    // One binding changes the key of a command the window knows, the other names a command that
    // nothing registers. The first must win over the built-in key, the second must vanish.
    settings([](MTSettings &s) {
        s.ShortCuts().add("Hauptfenster", "Projekt laden", "Ctrl+Alt+O");
        s.ShortCuts().add("Hauptfenster", "Ein alter Befehl", "F3");
    });
    make();
    const HotKeyList &keys = mt->Settings()->ShortCuts();
    const std::vector<std::pair<QString, QString>> expected = {
        {"Projekt laden", "Ctrl+Alt+O"}, // the user's binding stays, in its place
        {"SPOOLedit NX Projekt importieren", ""},
        {"SPOOLedit Projekt importieren", ""},
        {"lokale Audiodatei importieren", "F8"},
        {"lokale Audiodatei ins Arrangement importieren", "Shift+F8"},
        {"Zur Datenbank", "F12"},
        {"Neues Projekt", "Ctrl+N"},
        {"Projekt speichern", "Ctrl+S"},
        {"Projekt unter neuem Namen speichern", "Ctrl+Shift+S"},
        {"Projektverzeichnis aufräumen", "Ctrl+Shift+Y"},
        {"Clipboard aus Projektverzeichnis aktualisieren", "Ctrl+F5"},
        {"Undo", "Ctrl+Z"},
        {"Redo", "Ctrl+Y"},
        {"Undo-/Redo-Liste öffnen", ""},
        {"Einstellungen", "Ctrl+P"},
        {"Audiokanäle einstellen", ""},
        {"Einstellungen exportieren", ""},
        {"Einstellungen umschalten", ""},
        {"Zwei/Einen Cutter darstellen", ""},
        {"Clipboard darstellen", ""},
        {"Hilfe Inhalt", "F1"},
        {"Hilfe Index", "Ctrl+F1"},
        {"Programminformation", "Alt+F1"},
    };
    // The command nobody registers any more is gone.
    ASSERT_EQ(keys.count(), int(expected.size()));
    for (int i = 0; i < keys.count(); ++i) {
        EXPECT_EQ(keys.at(i)->Module(), "Hauptfenster");
        EXPECT_EQ(keys.at(i)->Command(), expected[size_t(i)].first) << i;
        EXPECT_EQ(keys.at(i)->Key(), expected[size_t(i)].second) << i;
        // Holds for commands without a key too: having an action does not depend on having a
        // shortcut.
        EXPECT_TRUE(keys.at(i)->isBoundToAction());
    }
    // The user's key has to arrive at the action itself, not just in the list.
    EXPECT_EQ(mt->fileOpenAction->shortcut(), QKeySequence("Ctrl+Alt+O"));
    EXPECT_EQ(mt->fileNewAction->shortcut(), QKeySequence("Ctrl+N"));
    EXPECT_TRUE(mt->helpAboutAction->toolTip().endsWith("(Alt+F1)")) << qPrintable(mt->helpAboutAction->toolTip());
    // Every key is on an action: the accelerator carries none of them.
    EXPECT_EQ(mt->hotKeys()->shortcutCount(), 0);
}

// Applying the settings registers the hot keys again; the keys of the box must survive it.
TEST_F(MTMidi, BoxKeysGoToTheAcceleratorWithTheirIdsEveryTime)
{
    settings([](MTSettings &s) {
        s.ShortCuts().add("Box", "Abspielen", "Ctrl+Shift+F9");
        s.ShortCuts().add("Box", "Ohne Taste", "");
        s.ShortCuts().add("Aufnahme", "Vergessen", "Ctrl+F11");
    });
    make();
    BoxActionsHolder &box = boxActions();
    // "Stopp" is not among the stored bindings, so registering has to add it; "Abspielen" has to
    // be matched with the entry that is already there.
    box.keyCommands = {{"Box", "Abspielen", "Ctrl+Shift+F9"}, {"Box", "Stopp", "Ctrl+Shift+F10"}};
    box.keepOtherModules = false;
    // The second round would show shortcuts made twice, or lost, when registering runs again.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        mt->registerHotKeys();
        const HotKeyList &keys = mt->Settings()->ShortCuts();
        // The position in the list serves as the accelerator's id, so it is looked up afresh after
        // each registration.
        const int play = keys.indexOf(keys.find("Box", "Abspielen"));
        const int stop = keys.indexOf(keys.find("Box", "Stopp"));
        ASSERT_GE(play, 0);
        ASSERT_GE(stop, 0);
        // Kept from the first start (the stand-in kept it then); not registered since.
        EXPECT_NE(keys.find("Aufnahme", "Vergessen"), nullptr);
        // "Abspielen", "Stopp" and "Vergessen" carry a key. "Ohne Taste" has none and so gets no
        // shortcut, and the main window's keys sit on their actions.
        ASSERT_EQ(mt->hotKeys()->shortcutCount(), 3);
        QList<int> ids;
        for (int i = 0; i < 3; ++i)
            ids << mt->hotKeys()->idOf(i);
        EXPECT_TRUE(ids.contains(play));
        EXPECT_TRUE(ids.contains(stop));
        box.calls.clear();
        // The shortcut is found by its id, as its position in the accelerator is not fixed.
        // Emitting the signal stands for pressing the key.
        for (int i = 0; i < 3; ++i)
            if (mt->hotKeys()->idOf(i) == stop)
                emit mt->hotKeys()->shortcut(i)->activated();
        ASSERT_EQ(box.calls.size(), 1u);
        EXPECT_FALSE(box.calls[0].midi);
        EXPECT_EQ(box.calls[0].index, stop);
    }
}

TEST_F(MTMidi, MidiBindingsOfUnregisteredCommandsAreDropped)
{
    bind("Hauptfenster", "Projekt speichern", "Ch 1 Ctrl 20");
    bind("Box", "Fader 1", "Ch 1 Ctrl 7");
    make();
    const HotKeyList &list = mt->Settings()->MidiShortCuts();
    // The main window registers no MIDI command; the box's binding stays.
    ASSERT_EQ(list.count(), 1);
    EXPECT_EQ(list.at(0)->Command(), "Fader 1");
}

// ---- the sound card ----

TEST_F(MTMidi, TroubleAsksThroughTheDialogsAndReinitialises)
{
    make();
    // Building the controller may configure the device already, so later counts are compared with
    // this one.
    const int before = midiEngine->deviceConfigs;
    mt->timer();
    EXPECT_FALSE(red());
    midiEngine->status = 0x100;
    mt->timer();
    EXPECT_TRUE(red());
    EXPECT_TRUE(mt->soundProblemWatch()->checkPending());
    mt->timer();
    // A further bad tick while a check is waiting changes nothing.
    EXPECT_TRUE(mt->soundProblemWatch()->checkPending());

    dialogs.answerButton(0);
    mt->soundProblems(); // the 3000 ms single shot
    ASSERT_EQ(dialogs.calls().size(), 1u);
    const MessageRequest &q = dialogs.calls()[0].message;
    EXPECT_EQ(q.title, "Soundkartenprobleme");
    EXPECT_EQ(q.text, "Die Soundkarte hat die Kommunikation eingestellt. Wie soll versucht werden, dieses Problem zu "
                      "beheben?");
    EXPECT_EQ(q.buttons, QStringList({"Reinitialisieren", "Nichts tun", "Applikation beenden"}));
    EXPECT_EQ(q.defaultButton, 0);
    EXPECT_EQ(q.escapeButton, 1);
    EXPECT_EQ(midiEngine->deviceConfigs, before + 1);
    // The check is used up. The engine's status still reads 0x100 here, so the next tick starts
    // another one.
    EXPECT_FALSE(mt->soundProblemWatch()->checkPending());

    // "Nichts tun" keeps the label red and asks no more until one clean tick.
    mt->timer();
    dialogs.answerButton(1);
    mt->soundProblems();
    mt->timer();
    EXPECT_TRUE(red());
    EXPECT_FALSE(mt->soundProblemWatch()->checkPending());
    // The clean tick both clears the label and arms the watch again; without it the next trouble
    // would go unasked after "Nichts tun".
    midiEngine->status = 0;
    mt->timer();
    EXPECT_FALSE(red());
    midiEngine->status = 0x200;
    mt->timer();
    EXPECT_TRUE(mt->soundProblemWatch()->checkPending());
    // A restart request is answered without a question.
    mt->soundProblems();
    // Status 0x200 raised no third question, yet the device was configured once more.
    EXPECT_EQ(dialogs.calls().size(), 2u);
    EXPECT_EQ(midiEngine->deviceConfigs, before + 2);
}

TEST_F(MTMidi, ClickingTheLabelReactsAtOnce)
{
    settings([](MTSettings &s) { s.soundProblemMode = 2; });
    make();
    const int before = midiEngine->deviceConfigs;
    auto *label = qobject_cast<ClickLabel *>(mt->sampleRateLabel());
    ASSERT_NE(label, nullptr);
    // Emitting the signal stands for the mouse click. With a clean status it must not restart a
    // working card.
    emit label->clicked(); // clean: nothing
    EXPECT_EQ(midiEngine->deviceConfigs, before);
    midiEngine->status = 0x100;
    emit label->clicked();
    // No timer tick came between the status change and the click: the click reads the status
    // itself.
    EXPECT_EQ(midiEngine->deviceConfigs, before + 1);
}

TEST_F(MTMidi, AFailingReinitialisationKeepsTheStatusAndChecksAgain)
{
    settings([](MTSettings &s) { s.soundProblemMode = 7; }); // corrected to 2 on loading
    make();
    EXPECT_EQ(mt->Settings()->soundProblemMode, 2);
    midiEngine->failCode = -9997;
    midiEngine->status = 0x100;
    mt->timer();
    // Taken after the tick, which only schedules the check and configures nothing.
    const int before = midiEngine->deviceConfigs;
    mt->soundProblems();
    EXPECT_EQ(midiEngine->deviceConfigs, before + 1);
    EXPECT_FALSE(mt->soundProblemWatch()->checkPending());
    mt->timer();
    EXPECT_TRUE(red());
    // The failed attempt left the status as it was, so the next tick schedules another try. Mode 2
    // does this without asking, hence no dialog at the end.
    EXPECT_TRUE(mt->soundProblemWatch()->checkPending());
    EXPECT_EQ(dialogs.calls().size(), 0u);
}

TEST_F(MTMidi, ModeZeroMarksButNeverReacts)
{
    settings([](MTSettings &s) { s.soundProblemMode = 0; });
    make();
    const int before = midiEngine->deviceConfigs;
    midiEngine->status = 0x100;
    mt->timer();
    EXPECT_TRUE(red());
    EXPECT_FALSE(mt->soundProblemWatch()->checkPending());
    // Even when called directly the handler has to look at the mode, and it does nothing in mode
    // 0.
    mt->soundProblems();
    EXPECT_EQ(midiEngine->deviceConfigs, before);
    EXPECT_EQ(dialogs.calls().size(), 0u);
}

TEST_F(MTMidi, EndingTheProgramFromTheQuestionKeepsTheJournals)
{
    make();
    ASSERT_EQ(mt->doFileNew(false, 2), 0);
    // The edit leaves the project unsaved with its journal running, which is the state that would
    // normally bring up a save question.
    edit("Ungespeichert");
    ASSERT_TRUE(mt->Doc()->isLogging());
    midiEngine->status = 0x100;
    mt->timer();
    const size_t asked = dialogs.calls().size();
    dialogs.answerButton(2);
    // Queued so that it runs inside exec(): a request to quit has no effect before the event loop
    // has started.
    QTimer::singleShot(0, mt.get(), [this] { mt->soundProblems(); });
    // A second quit after a while keeps a broken exit from hanging the test.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    guard.start(10000);
    // 0 comes from the answer "Applikation beenden", 99 from the guard.
    EXPECT_EQ(qApp->exec(), 0);
    // No save question was asked, and teardown leaves the journals for the next start.
    EXPECT_EQ(dialogs.calls().size(), asked + 1);
    // The journals are looked at only after the teardown, because that is where a regular end
    // would remove them.
    mt.reset();
    EXPECT_TRUE(QFileInfo::exists(workDir + "arranger.xml.log"));
    EXPECT_TRUE(QFileInfo::exists(workDir + "clipboard.xml.log"));
}
