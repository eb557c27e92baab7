// The options flow of the main controller: the settings dialog, applying the settings to
// engine, views and controllers, export and switch of settings files, and the audio
// channel window.

#include "ControllerFixture.h"

#include "app/shell/window/MTApplication.h"
#include "app/host/DatabaseServers.h"
#include "dialogs/ioconfig/IOConfigDialog.h"
#include "dialogs/settings/SettingsDialog.h"
#include "app/shell/window/SettingsSeams.h"
#include "basic/gui/QtColor.h"
#include "basic/timetext.h"
#include "engine/core/RealtimeEngine.h"
#include "gui/CopyProgress.h"
#include "gui/widgets/AxisLine.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QSpinBox>
#include <QImage>
#include <QMenu>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QStyle>
#include <QTabWidget>

namespace {

using rmtest::ControllerFixture;

// The MIDI devices and hot keys as applying the settings sees them.
class InputSpy : public IInputSettingsTarget {
public:
    explicit InputSpy(QStringList *trace) : _trace(trace) {}
    void registerHotKeys() override
    {
        // Written before the hook runs, so what the hook adds to the trace stands directly after
        // this line.
        _trace->append(QStringLiteral("input.registerHotKeys"));
        if (onHotKeys)
            onHotKeys();
    }
    bool midiInputOpen() const override { return open; }
    QString midiInName() const override { return in; }
    QString midiOutName() const override { return out; }
    // Takes the names over as if the devices had opened and always succeeds. The hook runs before
    // the names change. Only the input name decides whether the target counts as open, so an
    // output alone leaves it closed.
    int openMIDIDevices(const QString &inName, const QString &outName) override
    {
        _trace->append(QStringLiteral("input.openMIDIDevices %1|%2").arg(inName, outName));
        if (onOpen)
            onOpen();
        in = inName;
        out = outName;
        open = !inName.isEmpty();
        ++opens;
        return 0;
    }
    bool open = false;
    QString in, out;
    int opens = 0;
    // Optional hooks with which a test looks at the controller's state at the moment of the call;
    // empty ones are skipped.
    std::function<void()> onHotKeys, onOpen;

private:
    QStringList *_trace;
};

// Counts the paints of the widgets it watches.
class PaintCounter : public QObject {
public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Only counts: returning false lets the event go on to the widget, which still paints.
        if (event->type() == QEvent::Paint)
            ++paints[watched];
        return false;
    }
    // Looking up a widget that was never painted creates an entry of 0, so the tests can ask for
    // any widget without checking first.
    std::map<QObject *, int> paints;
};

class Options : public ControllerFixture {
protected:
    // Puts recorders in place of the parts that would reach outside: database servers note their
    // creation and deletion, the plugin scan only leaves a line, and the settings dialog writes
    // its steps. They share one trace, so the order between different parts can be checked. All of
    // it has to be set before make(), as the constructor already makes a server.
    void SetUp() override
    {
        ControllerFixture::SetUp();
        previousServers = setDatabaseServerFactory([this](DatabaseKind kind, MT *) {
            return std::make_unique<DatabaseServerHolder>(kind, &trace, serversRun);
        });
        MT::pluginScan = [this](const QString &, progressFileCallBack *) {
            trace.append(QStringLiteral("scan"));
            return 0;
        };
        SettingsDialog::trace = &trace;
    }
    void TearDown() override
    {
        // The controller goes first: its teardown still writes to the trace and uses the hooks.
        // These are statics that point into this fixture, or into a test's local variables, so
        // they are cleared before either goes.
        mt.reset();
        SettingsDialog::trace = nullptr;
        MT::pluginScan = nullptr;
        CopyProgress::clock = nullptr;
        setDatabaseServerFactory(previousServers);
        ControllerFixture::TearDown();
    }

    MT &makeWithInput()
    {
        make();
        // Set after construction, so the spy sees only what later applying does. The controller
        // keeps its address, and TearDown therefore ends the controller while the spy still
        // exists.
        mt->setInputSettingsTarget(&input);
        return *mt;
    }

    // To be called only while the dialog is open. The reference must not be kept across OK or
    // Cancel, which end the dialog.
    SettingsDialog &dialog()
    {
        EXPECT_NE(mt->settingsDialog(), nullptr);
        return *mt->settingsDialog();
    }

    // The lines of the trace that start with one of the prefixes, in order.
    QStringList only(const QStringList &prefixes) const
    {
        QStringList out;
        for (const QString &line : trace)
            for (const QString &p : prefixes)
                if (line.startsWith(p)) {
                    out << line;
                    // One match is enough: a line that starts with two of the prefixes must not be
                    // listed twice.
                    break;
                }
        return out;
    }

    InputSpy input{&trace};
    // Whether the servers report a running database program. It is to be set before the controller
    // is made.
    bool serversRun = false;
    DatabaseServerFactory previousServers;
};

// ---- the audio channel window ----

TEST_F(Options, TheAudioChannelWindowIsMadeOnceAndFollowsItsAction)
{
    make();
    QAction *action = mt->IOConfigAction;
    // The window is not built ahead of its first use.
    ASSERT_EQ(mt->ioConfigDialog(), nullptr);

    // Given the action ticked, the window exists and shows
    action->setChecked(true);
    // The guarded pointer becomes null when the window is deleted, which tells a window that is
    // only hidden from one that is gone.
    QPointer<IOConfigDialog> first = mt->ioConfigDialog();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isVisible());
    // Unticking hides the same window, ticking shows it again.
    action->setChecked(false);
    EXPECT_EQ(mt->ioConfigDialog(), first);
    EXPECT_FALSE(first->isVisible());
    action->setChecked(true);
    EXPECT_EQ(mt->ioConfigDialog(), first);
    EXPECT_TRUE(first->isVisible());

    // When the window is closed with its close button, the action is unticked
    first->close();
    // The closed window is deleted from the event loop, so the loop has to run before the pointer
    // can be null.
    settle();
    EXPECT_TRUE(first.isNull());
    EXPECT_EQ(mt->ioConfigDialog(), nullptr);
    EXPECT_FALSE(action->isChecked());

    // and ticking again makes a new window.
    action->setChecked(true);
    ASSERT_NE(mt->ioConfigDialog(), nullptr);
    EXPECT_TRUE(mt->ioConfigDialog()->isVisible());

    // Opened from elsewhere (the settings dialog's button), the action follows the window.
    mt->ioConfigDialog()->close();
    settle();
    // This way in does not pass through the action, so the window has to tick it.
    mt->openIOConfigDialog();
    EXPECT_TRUE(action->isChecked());
    EXPECT_TRUE(mt->ioConfigDialog()->isVisible());
}

TEST_F(Options, TheAudioChannelWindowKeepsItsSwitchAndOpensTheAudioPage)
{
    make();
    mt->openIOConfigDialog();
    IOConfigDialog *window = mt->ioConfigDialog();
    window->updateTrackCB->setChecked(false);
    // The switch is read from the settings after the close, so closing the window is what stores
    // it.
    window->buttonClose->click();
    settle();
    EXPECT_EQ(mt->ioConfigDialog(), nullptr);
    EXPECT_FALSE(mt->Settings()->ioAdjustTrackNames);
    mt->openIOConfigDialog();
    window = mt->ioConfigDialog();
    // A new window object, so its state can come only from the settings.
    EXPECT_FALSE(window->updateTrackCB->isChecked());
    window->AudioDeviceButton->click();
    ASSERT_NE(mt->settingsDialog(), nullptr);
    EXPECT_EQ(dialog().tabWidget->currentIndex(), int(SettingsDialog::AudioPage));
}

// ---- the settings dialog ----

TEST_F(Options, OpeningTwiceRaisesTheDialogAndOnlyChangesItsPage)
{
    make();
    mt->options(2);
    SettingsDialog *first = mt->settingsDialog();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->objectName(), "settings");
    EXPECT_FALSE(first->isModal());
    EXPECT_EQ(first->tabWidget->currentIndex(), 2);
    // An edit that is not applied yet. A rebuilt dialog would show the stored value again, so the
    // 30 proves that the same dialog stayed.
    first->framesSpinBox->setValue(30);

    mt->options(5);
    EXPECT_EQ(mt->settingsDialog(), first);
    EXPECT_EQ(first->tabWidget->currentIndex(), 5);
    EXPECT_EQ(first->framesSpinBox->value(), 30) << "the open dialog keeps what the user changed";
    mt->fileEinstellungenAction->trigger();
    EXPECT_EQ(mt->settingsDialog(), first);
    EXPECT_EQ(first->tabWidget->currentIndex(), 5) << "the menu entry leaves the page as it is";
}

TEST_F(Options, TheDialogReopensAtItsLastGeometry)
{
    make();
    mt->options(-1);
    const QSize least = dialog().minimumSizeHint();
    // At least 20 pixels above the layout's minimum. With a minimum width of 700 the rectangle is
    // 720 wide, not 620; a smaller one would be enlarged by the layout and could not compare equal
    // later.
    const QRect where(140, 120, std::max(620, least.width() + 20), std::max(470, least.height() + 20));
    dialog().setGeometry(where);
    settle();
    EXPECT_EQ(mt->settingsDialogRect(), where);
    // Cancel throws the edited values away, but the geometry is remembered regardless.
    dialog().buttonCancel->click();
    ASSERT_EQ(mt->settingsDialog(), nullptr);

    mt->options(-1);
    EXPECT_EQ(dialog().geometry(), where);
}

TEST_F(Options, AFailingCheckChangesNothingAndKeepsTheDialogOpen)
{
    make();
    // The bytes of the file, to show later that a failed check did not even rewrite it.
    const QByteArray fileBefore = rmtest::readAll(settingsFilePath());
    mt->options(SettingsDialog::AudioPage);
    dialog().framesSpinBox->setValue(30);
    // This change is valid by itself. It must still not get through, because a single bad field
    // holds back all of them.
    dialog().noInputDevice->setChecked(true);
    dialog().normalizeLineEdit->setText(QStringLiteral("laut"));
    trace.clear();

    // Clicking a disabled button does nothing, so this covers the button; applySettings() is then
    // called directly to show that the check refuses as well.
    dialog().buttonOk->click();
    settle();
    ASSERT_NE(mt->settingsDialog(), nullptr) << "a failed check keeps the dialog";
    EXPECT_FALSE(dialog().buttonOk->isEnabled()) << "a level that is no number blocks OK";
    EXPECT_FALSE(mt->applySettings());
    EXPECT_EQ(mt->Settings()->framesPerSecond, 25.0f);
    EXPECT_FALSE(mt->Settings()->audioDeviceConfig.disableInput);
    EXPECT_EQ(rmtest::readAll(settingsFilePath()), fileBefore);
    // The sound card must not be restarted for values that were refused.
    EXPECT_FALSE(trace.join('\n').contains("engine.setDeviceConfig"));

    // A project folder that cannot be made fails the check too.
    dialog().normalizeLineEdit->setText(QStringLiteral("-4,5"));
    const QString base = dialog().newProjectLineEdit->text();
    // A plain file in the place of a parent folder makes creating the path fail whatever rights
    // the test runs with.
    ASSERT_TRUE(rmtest::writeAll(home.file("eine Datei"), "x"));
    dialog().newProjectLineEdit->setText(home.file("eine Datei") + "/Projekte");
    dialogs.answerButton(0);
    EXPECT_FALSE(mt->applySettings());
    EXPECT_EQ(dialog().checkFailure(), "Der Pfad konnte nicht erzeugt werden.");
    EXPECT_EQ(mt->Settings()->framesPerSecond, 25.0f);

    // Once right, OK takes the values over, writes the file and closes the dialog.
    dialog().newProjectLineEdit->setText(base);
    dialog().buttonOk->click();
    settle();
    EXPECT_EQ(mt->settingsDialog(), nullptr);
    EXPECT_EQ(mt->Settings()->framesPerSecond, 30.0f);
    // The text "-4,5" was read with a comma as the decimal sign.
    EXPECT_EQ(mt->Settings()->normalizeLevel, -4.5f);
    EXPECT_TRUE(mt->Settings()->audioDeviceConfig.disableInput);
    // Once only, although several fields changed: the restart interrupts the sound.
    EXPECT_EQ(trace.filter("engine.setDeviceConfig").size(), 1) << trace.join('\n').toStdString();
    // Read back through a fresh object, so the values must come from the file and not from the
    // controller's memory.
    MTSettings reread;
    ASSERT_EQ(reread.load(settingsFilePath()), 0);
    EXPECT_EQ(reread.framesPerSecond, 30.0f);
    EXPECT_EQ(reread.newProjectDir, workDir);
}

TEST_F(Options, CancelAfterAColourPreviewRestoresTheScheme)
{
    make();
    const QColor stored = toQColor(mt->Settings()->colorSettings.color(0));
    mt->options(SettingsDialog::ColorsPage);
    dialog().colorList->setCurrentRow(0);
    // The colours below are compared as opaque ones, and equality includes the alpha channel, so
    // alpha has to be 255.
    dialog().alphaEdit->setValue(255);
    dialog().redEdit->setValue(200);
    dialog().greenEdit->setValue(10);
    dialog().blueEdit->setValue(20);
    // The preview reaches the box and the clipboard while nothing has been applied.
    EXPECT_EQ(box().firstColor, QColor(200, 10, 20));
    EXPECT_EQ(static_cast<ClipBoardHolder *>(mt->ClipBoardControl())->firstColor, QColor(200, 10, 20));

    dialog().buttonCancel->click();
    settle();
    EXPECT_EQ(mt->settingsDialog(), nullptr);
    // The views took the preview colour directly, so Cancel has to push the stored one back to
    // both of them.
    EXPECT_EQ(box().firstColor, stored);
    EXPECT_EQ(static_cast<ClipBoardHolder *>(mt->ClipBoardControl())->firstColor, stored);
    EXPECT_EQ(toQColor(mt->Settings()->colorSettings.color(0)), stored);
}

TEST_F(Options, WithoutAUsableSoundCardTheProgramStartsOnTheAudioPage)
{
    using Cards = std::vector<rmtest::FakeSoundCards::Card>;
    const Cards duplex{{QStringLiteral("Testkarte"), 2, 2}};
    const Cards playOnly{{QStringLiteral("Nur Wiedergabe Ä"), 0, 2}};
    struct Case {
        const char *what;
        Cards cardsWhenSaved; // the cards the settings file was written with
        Cards cards;          // the cards at the start
        bool recordingOff;
        bool opens;
        bool ticksNoRecording;
    };
    // The second and third rows differ only in the recording switch: the same play-only card opens
    // the dialog when recording is wanted and is accepted when it is off. In the last row the
    // dialog opens because the stored card is missing, but the card found has inputs, so "ohne
    // Aufnahme" stays unticked.
    const Case cases[] = {
        {"a card both ways", duplex, duplex, false, false, false},
        {"a card that only plays", playOnly, playOnly, false, true, true},
        {"a card that only plays, recording off", playOnly, playOnly, true, false, false},
        {"no card at all", {}, {}, false, true, true},
        {"the card of the settings is gone", {{QStringLiteral("Alte Karte"), 2, 2}}, duplex, false, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Given the settings written on one machine,
        soundCards.cards = c.cardsWhenSaved;
        settings([&c](MTSettings &s) { s.audioDeviceConfig.disableInput = c.recordingOff; });
        // when the program starts with the cards it finds,
        soundCards.cards = c.cards;
        make();
        // then only a configuration that cannot play (or record, unless recording is off)
        // opens the settings dialog, on its audio page, "ohne Aufnahme" ticked when there is
        // no input at all; the settings themselves change only once the dialog applies.
        SettingsDialog *shown = mt->settingsDialog();
        // Has to hold before the pointer is used.
        ASSERT_EQ(shown != nullptr, c.opens);
        if (shown) {
            // (shown once the window is on the screen, which the program's start does next)
            EXPECT_FALSE(shown->isVisible());
            mt->finishStartup();
            EXPECT_TRUE(shown->isVisible());
            EXPECT_EQ(shown->tabWidget->currentIndex(), int(SettingsDialog::AudioPage));
            EXPECT_EQ(shown->noInputDevice->isChecked(), c.ticksNoRecording);
            // The tick is only a proposal in the dialog; the stored configuration still records.
            EXPECT_FALSE(mt->Settings()->audioDeviceConfig.disableInput);
        }
        // Each case needs a controller that starts anew on the settings written for it.
        mt.reset();
    }
}

// ---- applying the settings ----

TEST_F(Options, ApplyingRunsTheStepsInOrder)
{
    // Given a database program that exists and an open dialog in which the user changed the
    // frames per second, the MIDI devices, the database kind, an out-of-range timer period
    // and the sample rate
    ASSERT_TRUE(rmtest::writeAll(home.file("dbm"), "#!/bin/sh\n"));
    makeWithInput();
    mt->options(-1);
    SettingsDialog &d = dialog();
    d.framesSpinBox->setValue(30);
    d.frameRadioButton->setChecked(true);
    // Set past the dialog, whose field might not allow the value. The hot-key hook later reports
    // 10, so the correction happens before the keys are registered.
    mt->Settings()->timermsec = 5;
    d.MIDIInputDevice->addItem(QStringLiteral("Keyboard Ä"));
    // Selects the entry just added: the made-up device is at the end of the list.
    d.MIDIInputDevice->setCurrentIndex(d.MIDIInputDevice->count() - 1);
    d.MIDIOutputDevice->addItem(QStringLiteral("Ausgang"));
    d.MIDIOutputDevice->setCurrentIndex(d.MIDIOutputDevice->count() - 1);
    d.spooldbCheckBox->setChecked(true);
    d.audioInProjectDir->setChecked(false);
    d.rddInProjectDir->setChecked(false);
    d.findChild<QRadioButton *>(QStringLiteral("radioButtonResampling"))->setChecked(true);
    // The file exists, so the scan hook later reports the program as found (dbm 1). That shows the
    // path is looked up before the scan.
    d.dbmPathEdit->setText(home.file("dbm"));
    d.noInputDevice->setChecked(true);
    // Worked out before applying, from the rate in use: the restart is expected to keep it.
    const QString restart = QStringLiteral("engine.setDeviceConfig %1").arg(mt->Settings()->audioDeviceConfig.sampleRate);
    // The cutters have no trace of their own for this, so their signal is recorded. The controller
    // as context ends the connection with it.
    QObject::connect(box().cutterHolder(0).timeControl(), &TimeViewControl::LocatorTime, mt.get(),
                     [this](const QString &text) { trace.append("cutter1.LocatorTime " + text); });
    QObject::connect(box().cutterHolder(1).timeControl(), &TimeViewControl::LocatorTime, mt.get(),
                     [this](const QString &text) { trace.append("cutter2.LocatorTime " + text); });
    // What the steps without a call of their own did, seen from the later steps.
    input.onHotKeys = [this] { trace.append(QStringLiteral("(timermsec %1)").arg(mt->Settings()->timermsec)); };
    // Playback method and data display have no call that leaves a line. Reading them while the
    // MIDI devices open shows that both were already set by then.
    input.onOpen = [this] {
        trace.append(QStringLiteral("(rdd %1, method %2)")
                         .arg(fab.displayDataMode())
                         .arg(RealtimeEngine::playFasterMethod()));
    };
    // Loads the settings file during the scan. Seeing 30 frames there proves the file was written
    // before the scan began, so a scan that brings the program down would not cost the user the
    // new settings.
    MT::pluginScan = [this](const QString &, progressFileCallBack *) {
        MTSettings onDisk;
        onDisk.load(settingsFilePath());
        trace.append(QStringLiteral("scan (file fps %1, dbm %2)").arg(double(onDisk.framesPerSecond)).arg(int(mt->dbmProgramExists())));
        return 0;
    };
    // Opening and filling in the dialog left lines that do not belong to the applying.
    trace.clear();

    // When the dialog applies
    ASSERT_TRUE(mt->applySettings());

    // Then the steps run in this order
    const QStringList expected{
        "settingsDialog.validate ok",
        "settingsDialog.writeSettings",
        "arranger.refreshLocatorDisplays set",
        "cutter1.LocatorTime 0:00'00.00",
        "cutter2.LocatorTime 0:00'00.00",
        "input.registerHotKeys",
        "(timermsec 10)",
        "box.applyColors set",
        "pool.applyColors set",
        "settingsDialog.applyPreviewColors",
        "settingsDialog.writeAudioSettings changed",
        restart,
        "box.enableRecord none",
        "input.openMIDIDevices Keyboard Ä|Ausgang",
        "(rdd 1, method 1)",
        "digas.delete",
        "spooldb.create",
        "arranger.enableDBButtons none",
        "scan (file fps 30, dbm 1)",
        "arranger.applyEditSettings set",
        "arranger.updateTrackIODevices set",
    };
    // Other lines of the trace are left out, so only the order of these steps is fixed. The prefix
    // "(" lets the lines of the hooks through.
    EXPECT_EQ(only({"settingsDialog.", "arranger.", "cutter1.LocatorTime", "cutter2.LocatorTime", "input.", "(",
                    "box.applyColors", "pool.applyColors", "engine.setDeviceConfig", "box.enableRecord", "digas.",
                    "spooldb.", "scan"}),
              expected)
        << trace.join('\n').toStdString();
    EXPECT_EQ(framesPerSecond(), 30.0f);
    EXPECT_EQ(timeMode(), int(TimeModeFrames));
    // Time mode and frame rate are shared by the whole process; left changed, they would alter the
    // time texts in later tests.
    setTimeMode(TimeModeClock);
    setFramesPerSecond(25.0f);
}

TEST_F(Options, OnlyAChangedTimeDisplayRefreshesTimeTextsAndRepaintsEveryAxisOnce)
{
    make();
    // Given two axis lines deep in the window and one beside it
    auto *panel = new QWidget(mt->centralWidget());
    auto *inner = new QWidget(panel);
    AxisLine *axes[] = {new AxisLine(panel, "axis1"), new AxisLine(inner, "axis2")};
    // Without a parent it is no part of the window, so a repaint that walks the window's children
    // must not reach it.
    AxisLine outside(nullptr, "outside");
    PaintCounter counter;
    // Apart from each other, so that painting one never paints the other.
    panel->setGeometry(0, 0, 400, 100);
    // The first axis takes the rows 0 to 23 of the panel, the second one the rows 40 to 63, so
    // neither lies in the other's update region.
    inner->setGeometry(0, 40, 300, 40);
    for (QWidget *w : {static_cast<QWidget *>(axes[0]), static_cast<QWidget *>(axes[1]), static_cast<QWidget *>(&outside)}) {
        w->setGeometry(0, 0, 200, 24);
        w->installEventFilter(&counter);
    }
    // Shown and settled before counting starts, as widgets paint on their first appearance.
    outside.show();
    mt->show();
    settle();
    QObject::connect(box().cutterHolder(0).timeControl(), &TimeViewControl::TotalTime, mt.get(),
                     [this](const QString &text) { trace.append("cutter1.TotalTime " + text); });
    // Clears both records, changes the rate in the settings and applies. No event loop runs here
    // before the counts are read, so the repaint has to happen within the applying itself.
    const auto run = [&](float fps) {
        counter.paints.clear();
        trace.clear();
        mt->Settings()->framesPerSecond = fps;
        mt->updateFromSettings(false);
    };

    // When the frames per second go from 25 to 30
    run(30.0f);
    EXPECT_EQ(counter.paints[axes[0]], 1);
    EXPECT_EQ(counter.paints[axes[1]], 1);
    // Zero shows that the repaint is limited to the window and does not go to every axis line in
    // the process.
    EXPECT_EQ(counter.paints[&outside], 0);
    EXPECT_TRUE(trace.contains("arranger.refreshLocatorDisplays set"));
    EXPECT_EQ(trace.filter("cutter1.TotalTime").size(), 1);
    EXPECT_EQ(framesPerSecond(), 30.0f);

    // and again unchanged, nothing of it happens.
    run(30.0f);
    EXPECT_EQ(counter.paints[axes[0]], 0);
    EXPECT_EQ(counter.paints[axes[1]], 0);
    // The rate is already in effect, so the comparison with the current value has to stop the
    // refresh.
    EXPECT_FALSE(trace.contains("arranger.refreshLocatorDisplays set"));
    EXPECT_TRUE(trace.filter("cutter1.TotalTime").isEmpty());
    setFramesPerSecond(25.0f);
}

TEST_F(Options, TheDatabaseServerFollowsItsKindAndTheActionsTheirTable)
{
    // With running servers the state of the actions depends on the kind of database alone.
    serversRun = true;
    makeWithInput();
    ASSERT_NE(mt->digasServer(), nullptr) << "construction makes the configured server";
    ASSERT_EQ(mt->spooldbServer(), nullptr);
    EXPECT_TRUE(mt->fileExportDB->isEnabled());

    trace.clear();
    mt->Settings()->useSPOOLdb = true;
    mt->updateFromSettings(false);
    // The old server has to be gone before the new one is made, so the two never exist side by
    // side.
    EXPECT_EQ(only({"digas.", "spooldb."}), QStringList({"digas.delete", "spooldb.create"}));
    EXPECT_EQ(mt->digasServer(), nullptr);
    ASSERT_NE(mt->spooldbServer(), nullptr);
    EXPECT_TRUE(mt->dbAvailable());
    // With SPOOLdb the project-to-database action stays off although the program runs.
    EXPECT_TRUE(mt->mixdown2DBAction->isEnabled());
    EXPECT_TRUE(mt->exportDBAction->isEnabled());
    EXPECT_FALSE(mt->fileExportDB->isEnabled());
    EXPECT_TRUE(box().dbActionEnabled);
    EXPECT_TRUE(box().arrangerHolder().dbButtonsEnabled);
    // The server is running, yet this action depends on the program file, which is not there.
    EXPECT_FALSE(mt->digasDBMAction->isEnabled()) << "no database program file";

    // The same kind again keeps the server.
    trace.clear();
    // Compared by address: a server deleted and made again would also leave lines in the trace
    // checked above.
    IDatabaseServer *kept = mt->spooldbServer();
    mt->updateFromSettings(false);
    EXPECT_TRUE(only({"digas.", "spooldb."}).isEmpty());
    EXPECT_EQ(mt->spooldbServer(), kept);

    trace.clear();
    mt->Settings()->useSPOOLdb = false;
    mt->updateFromSettings(false);
    EXPECT_EQ(only({"digas.", "spooldb."}), QStringList({"spooldb.delete", "digas.create"}));
    EXPECT_TRUE(mt->fileExportDB->isEnabled());

    // Changed MIDI names reopen the devices, unchanged ones keep them open.
    mt->Settings()->midi_device = QStringLiteral("Pult");
    mt->updateFromSettings(false);
    // Counts from the start of the test: the three applications before this one left the MIDI
    // names alone and opened nothing.
    EXPECT_EQ(input.opens, 1);
    EXPECT_TRUE(input.open);
    mt->updateFromSettings(false);
    EXPECT_EQ(input.opens, 1);
    mt->enableMIDI(true);
    EXPECT_EQ(input.opens, 1) << "open devices stay as they are";

    // The server goes first when the window ends.
    trace.clear();
    mt.reset();
    // Taking the first line of an empty trace is not allowed, so the test stops here if there is
    // none.
    ASSERT_FALSE(trace.isEmpty());
    EXPECT_EQ(trace.first(), "digas.delete");
}

TEST_F(Options, ADatabaseProgramThatDoesNotRunLeavesTheActionsOff)
{
    make();
    // A server of the configured kind exists, but it does not run. The actions follow the running
    // state and not the existence of the object.
    EXPECT_FALSE(mt->dbAvailable());
    EXPECT_FALSE(mt->mixdown2DBAction->isEnabled());
    EXPECT_FALSE(mt->exportDBAction->isEnabled());
    EXPECT_FALSE(mt->fileExportDB->isEnabled());
}

TEST_F(Options, TheStyleIsMadeOnlyWhenItChanges)
{
    make();
    mt->Settings()->xpStyle = false;
    mt->applyStyleAndColors();
    EXPECT_EQ(QApplication::style()->name().toLower(), "windows");
    mt->Settings()->xpStyle = true;
    mt->applyStyleAndColors();
    // Kept to compare the object itself: the name would be the same for a style made anew, and
    // setting a style polishes all widgets again.
    QStyle *fusion = QApplication::style();
    EXPECT_EQ(fusion->name().toLower(), "fusion");
    mt->applyStyleAndColors();
    EXPECT_EQ(QApplication::style(), fusion);
}

TEST_F(Options, TheNoErasePassMarksPanesThatPaintThemselves)
{
    make();
    auto *scroll = new QScrollArea(mt->centralWidget());
    auto *splitter = new QSplitter(scroll);
    auto *plain = new QWidget(splitter);
    // Walks the tree below the window, so the nested panes have to exist before the call.
    MT::disableBackgroundErase(mt.get());
    // Only panes that paint every pixel may skip the erase: the window, the empty box, the
    // scroll area and the splitter would show black where no child covers them.
    for (QWidget *w : {static_cast<QWidget *>(mt.get()), mt->centralWidget(), static_cast<QWidget *>(scroll),
                       static_cast<QWidget *>(splitter), plain}) {
        EXPECT_FALSE(w->testAttribute(Qt::WA_OpaquePaintEvent)) << w->metaObject()->className();
        EXPECT_FALSE(w->testAttribute(Qt::WA_NoSystemBackground)) << w->metaObject()->className();
    }
    // The middle is the arranger's time line, which paints every pixel itself: the window
    // shows what it paints, not what the buffer held.
    auto *tracks = mt->centralWidget()->findChild<QWidget *>(QStringLiteral("tracks"));
    ASSERT_TRUE(tracks);
    EXPECT_TRUE(tracks->testAttribute(Qt::WA_OpaquePaintEvent));
    // Two pictures of the same pane, once within the window and once alone. If the time line left
    // a pixel unpainted, the window's picture would show whatever lay there before and the two
    // could differ.
    const QImage shot = mt->grab().toImage();
    const QImage own = tracks->grab().toImage();
    // The centre and a point 3 pixels inside the lower right corner, where an area that is painted
    // too small would show first. mapTo turns the pane's coordinates into the window's.
    for (const QPoint &p : {tracks->rect().center(), QPoint(tracks->width() - 3, tracks->height() - 3)})
        EXPECT_EQ(shot.pixelColor(tracks->mapTo(mt.get(), p)), own.pixelColor(p)) << p.x() << "," << p.y();
}

TEST_F(Options, TheRescanShowsItsProgressAsPluginAnalysis)
{
    make();
    qint64 now = 1000;
    // The clock is moved by hand, so the test need not wait. The function refers to a local
    // variable and is removed again in TearDown.
    CopyProgress::clock = [&now] { return now; };
    QString caption;
    MT::pluginScan = [&](const QString &dir, progressFileCallBack *progress) {
        EXPECT_EQ(dir, mt->Settings()->vstPluginDir);
        // Moves the time on by 600 ms before reporting, since the progress window is shown only
        // for work that takes a while.
        now += 600;
        progress->progress(40);
        // The window exists only while the scan runs, so its caption has to be picked up from
        // inside.
        if (mt->progressWindow())
            caption = mt->progressWindow()->windowTitle();
        return 0;
    };
    // The argument asks for the plugins to be scanned again.
    mt->updateFromSettings(true);
    EXPECT_EQ(caption, "Plugins analysieren...");
    EXPECT_EQ(mt->progressWindow(), nullptr) << "the window goes with the scan";
}

TEST_F(Options, EffectRacksAreMadeOnceAndGetTheProjectsStacks)
{
    make();
    IFXRackControl *master = box().masterRack();
    ASSERT_NE(master, nullptr);
    // The rack is there from the construction. Switching the effects on once more must find it
    // instead of making a second one.
    mt->enableFX(true);
    EXPECT_EQ(box().masterRack(), master);
    // The rack shows the project's own stack, not a copy.
    EXPECT_EQ(static_cast<FXRackHolder *>(master)->FXStack(), mt->Doc()->MasterFXStack());
    EXPECT_TRUE(box().speedFrameShown);
    EXPECT_TRUE(box().arrangerHolder().multiIO);
    EXPECT_TRUE(mt->IOConfigAction->isVisible());
}

// ---- settings files ----

class OptionsFiles : public Options {
protected:
    // Ends with a slash: file names are appended to it directly.
    QString settingsDir() const { return MTSettings::settingsDir(); }
    void putTemplates(const QString &dir, const QStringList &names)
    {
        QDir().mkpath(dir);
        // Each file holds its own name, so a copy can be told from any other file by its content.
        for (const QString &n : names)
            ASSERT_TRUE(rmtest::writeAll(dir + "/" + n, ("template " + n).toUtf8()));
    }
    const ScriptedUserDialogs::Call *lastMessage() const
    {
        // Searched from the end, passing over the file-name questions. Null means that no message
        // was shown. The pointer leads into the recorded calls and must not be used after
        // dialogs.clear() or a further question.
        for (auto it = dialogs.calls().rbegin(); it != dialogs.calls().rend(); ++it)
            if (it->kind == ScriptedUserDialogs::CallKind::Message)
                return &*it;
        return nullptr;
    }
};

TEST_F(OptionsFiles, ExportCopiesTheTemplatesAndWritesTheSettings)
{
    make();
    // "notes.txt" is no template and must stay behind. The others are created out of order on
    // purpose.
    putTemplates(settingsDir(), {"b.xfade", "a.fade", "x.colors", "d.duck", "c.cfade", "notes.txt"});
    mt->Settings()->framesPerSecond = 29.97f;
    // Neither the folder nor the extension is there: exporting creates the one and appends the
    // other, giving "Studio 2.pjxset".
    const QString target = home.file("Export Ö/Studio 2");
    dialogs.answerPath(target);
    mt->exportOptions();
    EXPECT_EQ(dialogs.calls().front().caption, "Wählen Sie ein Ausgabedateinamen!");
    EXPECT_EQ(dialogs.calls().front().filter, "*.pjxset");
    EXPECT_EQ(filesIn(home.file("Export Ö")),
              QStringList({"Studio 2.pjxset", "a.fade", "b.xfade", "c.cfade", "d.duck", "x.colors"}));
    MTSettings exported;
    ASSERT_EQ(exported.load(home.file("Export Ö/Studio 2.pjxset")), 0);
    EXPECT_FLOAT_EQ(exported.framesPerSecond, 29.97f);
    // A new folder holds no templates, so the choice of the name is the only question.
    EXPECT_EQ(dialogs.unexpectedCalls(), 0);

    // No name chosen: nothing happens.
    dialogs.answerPath(QString());
    mt->exportOptions();
    EXPECT_EQ(lastMessage(), nullptr);
}

TEST_F(OptionsFiles, ExportIntoTheSettingsFolderIsRefusedHoweverItIsNamed)
{
    make();
    putTemplates(settingsDir(), {"a.fade"});
    const QByteArray original = rmtest::readAll(settingsDir() + "a.fade");
    // The folder named through a link and through "..": still the settings folder.
    const QString link = home.file("Verweis");
    // Creating the link needs the folder's path without its closing slash, which cleanPath
    // removes.
    ASSERT_TRUE(QFile::link(QDir::cleanPath(settingsDir()), link));
    // Goes up and back into the same folder. Comparing the texts would take this for a different
    // place, so the comparison has to resolve the paths.
    const QString dotted = settingsDir() + "../" + QFileInfo(QDir::cleanPath(settingsDir())).fileName() + "/x.pjxset";
    for (const QString &name : {settingsDir() + "x.pjxset", link + "/x.pjxset", dotted}) {
        SCOPED_TRACE(name.toStdString());
        // Without this, the message found below could be the one from the round before.
        dialogs.clear();
        dialogs.answerPath(name);
        mt->exportOptions();
        const auto *box = lastMessage();
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->message.kind, MessageKind::Warning);
        EXPECT_EQ(box->message.title, "Einstellungen exportieren");
        EXPECT_EQ(box->message.text,
                  "Die Einstellungen können nicht in das aktuelle\nEinstellungsverzeichnis exportiert werden!");
        EXPECT_FALSE(QFileInfo::exists(settingsDir() + "x.pjxset"));
        // An export onto itself could damage the templates it is reading, so the content is
        // checked and not just the existence.
        EXPECT_EQ(rmtest::readAll(settingsDir() + "a.fade"), original);
    }

    // A folder whose name differs only in letter case is another folder here.
    QString other = QDir::cleanPath(settingsDir());
    // Keeps everything up to the last slash and puts the final folder name in capitals: ".../abc"
    // becomes ".../ABC".
    other = other.left(other.lastIndexOf('/') + 1) + QFileInfo(other).fileName().toUpper();
    dialogs.clear();
    dialogs.answerPath(other + "/x.pjxset");
    mt->exportOptions();
    // No warning: on a file system that tells letter cases apart, the comparison must not ignore
    // them.
    EXPECT_EQ(lastMessage(), nullptr);
    EXPECT_TRUE(QFileInfo::exists(other + "/x.pjxset"));
    EXPECT_EQ(rmtest::readAll(other + "/a.fade"), original);
}

TEST_F(OptionsFiles, AFolderWithTemplatesIsUsedOnlyWhenTheUserSaysSo)
{
    make();
    putTemplates(settingsDir(), {"a.fade"});
    const QString dir = home.file("Vorlagen");
    putTemplates(dir, {"alt.colors"});

    // Button 1 is "Abbruch", which is also the default, so a hasty Enter writes nothing.
    dialogs.answerPath(dir + "/neu").answerButton(1);
    mt->exportOptions();
    const auto *box = lastMessage();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->message.buttons, QStringList({"Speichern", "Abbruch"}));
    EXPECT_EQ(box->message.defaultButton, 1);
    EXPECT_TRUE(box->message.text.startsWith("Das Verzeichnis enthält bereits Vorlagen."));
    EXPECT_FALSE(QFileInfo::exists(dir + "/neu.pjxset"));
    // The question comes before the first copy; refusing leaves the folder without even one of the
    // templates.
    EXPECT_FALSE(QFileInfo::exists(dir + "/a.fade"));

    dialogs.clear();
    dialogs.answerPath(dir + "/neu").answerButton(0);
    mt->exportOptions();
    EXPECT_TRUE(QFileInfo::exists(dir + "/neu.pjxset"));
    EXPECT_TRUE(QFileInfo::exists(dir + "/a.fade"));
}

TEST_F(OptionsFiles, ACopyFailureAnsweredIgnoreStillWritesTheSettings)
{
    make();
    putTemplates(settingsDir(), {"a.fade", "b.fade", "c.duck"});
    const QString dir = home.file("Ziel");
    // A folder where a template is to go makes its copy fail.
    ASSERT_TRUE(QDir().mkpath(dir + "/b.fade"));
    // Button 1 is "Ignorieren": it skips the one file that failed and carries on.
    dialogs.answerPath(dir + "/studio.pjxset").answerButton(1);
    mt->exportOptions();
    const auto *box = lastMessage();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->message.text, QString("Die Datei %1 kann nicht nach\n%2 kopiert werden.")
                                     .arg(QDir(settingsDir()).filePath("b.fade"), QDir(dir + "/").filePath("b.fade")));
    EXPECT_EQ(box->message.buttons, QStringList({"Abbruch", "Ignorieren"}));
    // The duck files are copied after the fade files, so this one shows that the failure did not
    // end the loop.
    EXPECT_TRUE(QFileInfo(dir + "/c.duck").isFile()) << "the copy goes on after Ignorieren";
    EXPECT_TRUE(QFileInfo(dir + "/studio.pjxset").isFile());
}

TEST_F(OptionsFiles, AnExportFolderThatCannotBeMadeIsReported)
{
    make();
    // A plain file cannot hold a folder, so creating the path below it is bound to fail.
    ASSERT_TRUE(rmtest::writeAll(home.file("Datei"), "x"));
    const QString dir = home.file("Datei") + "/unter";
    dialogs.answerPath(dir + "/studio.pjxset");
    mt->exportOptions();
    // More messages may follow the first; the test fixes only the first one.
    QStringList texts;
    for (const auto &call : dialogs.callsOf(ScriptedUserDialogs::CallKind::Message))
        texts << call.message.text;
    ASSERT_FALSE(texts.isEmpty());
    // Compared letter by letter with the text on the screen, including its spelling, so a change
    // to the message has to be made here too.
    EXPECT_EQ(texts.front(), QString("Das Verzeichniss %1 kann nicht erstellt werden.").arg(dir + "/"));
    EXPECT_FALSE(QFileInfo::exists(dir));
}

class OptionsSwitch : public OptionsFiles {
protected:
    void TearDown() override
    {
        // Switching files changes the application's language and frame rate, which outlast the
        // controller. Both go back to what the other tests start from.
        translators.setLanguage(QStringLiteral("de"), rmtest::binDir());
        setFramesPerSecond(25.0f);
        OptionsFiles::TearDown();
    }
    LanguageTranslators translators;
};

TEST_F(OptionsSwitch, AnotherSettingsFileIsAppliedWithItsLanguage)
{
    translators.setLanguage(QStringLiteral("de"), rmtest::binDir());
    makeWithInput();
    mt->options(-1);
    const QString other = home.file("Studio B/studio.pjxset");
    {
        // Used only to write the file, in a scope of its own, so nothing of it is shared with the
        // controller.
        MTSettings s;
        s.setLanguage(QStringLiteral("English"));
        s.framesPerSecond = 30.0f;
        s.useSPOOLdb = true;
        s.midi_device = QStringLiteral("Pult");
        ASSERT_EQ(s.save(other), 0);
    }
    trace.clear();
    dialogs.answerPath(other);
    mt->switchEinstellungenAction->trigger();
    settle();

    EXPECT_EQ(dialogs.calls().front().caption, "Wählen Sie eine Einstellungsdatei.");
    // A dialog left open would show the values of the old file and could write them into the new
    // one.
    EXPECT_EQ(mt->settingsDialog(), nullptr) << "the open dialog goes first";
    EXPECT_EQ(settingsFilePath(), other);
    EXPECT_EQ(mt->Settings()->framesPerSecond, 30.0f);
    EXPECT_EQ(framesPerSecond(), 30.0f);
    EXPECT_EQ(translators.language(), "en");
    // The window was built in German, so its existing menus have to be translated in place.
    EXPECT_EQ(mt->menuById(1)->title(), "&Project");
    EXPECT_NE(mt->spooldbServer(), nullptr);
    EXPECT_TRUE(trace.contains("scan"));
    // The new file names no output, so nothing stands after the bar.
    EXPECT_TRUE(trace.contains("input.openMIDIDevices Pult|"));
}

TEST_F(OptionsSwitch, TheDevicesOfTheNewFileReachTheEngineAtTheProjectsRate)
{
    make();
    mt->Settings()->audioDeviceConfig.sampleRate = 44100;
    // Brings the engine to 44100 before the switch, as a project at this rate would.
    mt->applyAudioIOSettings();
    const QString other = home.file("Studio C/studio.pjxset");
    {
        MTSettings s;
        // Only the buffer size is set here; the sample rate of this file is left at its default.
        s.audioDeviceConfig.framesPerBuffer = 1024;
        ASSERT_EQ(s.save(other), 0);
    }
    trace.clear();
    dialogs.answerPath(other);
    mt->switchOptions();
    EXPECT_EQ(mt->Settings()->audioDeviceConfig.framesPerBuffer, 1024);
    // One restart with the new buffer size, still at 44100. Taking the rate from the file would
    // play the open project at the wrong speed.
    EXPECT_EQ(trace.filter("engine.setDeviceConfig"), QStringList({"engine.setDeviceConfig 44100"}));
}

TEST_F(OptionsSwitch, AFileThatIsNoSettingsFileLeavesTheDefaults)
{
    // Starts away from the default of 25, so falling back to the defaults can be told from keeping
    // the old value.
    settings([](MTSettings &s) { s.framesPerSecond = 30.0f; });
    make();
    ASSERT_EQ(mt->Settings()->framesPerSecond, 30.0f);
    const QString broken = home.file("kaputt.pjxset");
    ASSERT_TRUE(rmtest::writeAll(broken, "this is no XML at all \x01\x02"));
    dialogs.answerPath(broken);
    mt->switchOptions();
    // The program stays with the chosen file even though it could not be read. Later saving goes
    // there, which is why its content is kept beside it.
    EXPECT_EQ(settingsFilePath(), broken);
    EXPECT_EQ(mt->Settings()->framesPerSecond, 25.0f);
    EXPECT_EQ(framesPerSecond(), 25.0f);
    EXPECT_TRUE(QFileInfo::exists(broken + ".bak")) << "what the file held is kept";
}

// ---- rmtool settings-export ----

TEST(RmtoolSettingsExport, CopiesInOrderWritesAndRefusesAsTheProgramDoes)
{
    rmtest::TempDir dir;
    const QString settings = dir.file("Einstellungen/mtsettings.pjxset");
    QDir().mkpath(dir.file("Einstellungen"));
    // Written in a mixed order, so the order of the output cannot come from the order of creation.
    for (const char *name : {"z.colors", "b.fade", "a.fade", "k.duck", "x.xfade", "c.cfade"})
        ASSERT_TRUE(rmtest::writeAll(dir.file("Einstellungen/") + name, name));
    // The tool opens the sound layer, whose libraries keep what they loaded until exit.
    qputenv("LSAN_OPTIONS", ("suppressions=" + QDir::cleanPath(rmtest::dataDir() + "/../lsan.supp") + ":print_suppressions=0").toUtf8());
    // Runs the tool and returns its exit code with its lines. The last line reports the time taken
    // and differs from run to run, so it is checked by its beginning and then removed; the rest
    // can be compared exactly.
    const auto run = [](const QStringList &args) {
        const auto r = rmtest::run(rmtest::rmtool(), QStringList{"settings-export"} + args);
        QStringList lines = QString::fromUtf8(r.out).split('\n', Qt::SkipEmptyParts);
        EXPECT_TRUE(!lines.isEmpty() && lines.last().startsWith("seconds: ")) << r.out.toStdString();
        if (!lines.isEmpty())
            lines.removeLast();
        return std::make_pair(r.exitCode, lines);
    };

    // A settings file that does not exist yet exports the defaults.
    const QString target = dir.file("Export Ä/studio");
    auto [code, lines] = run({settings, target});
    EXPECT_EQ(code, 0);
    // Sorted by kind first (fade, xfade, cfade, duck, colors) and by name within a kind, so
    // "a.fade" comes before "b.fade" and "z.colors" last.
    EXPECT_EQ(lines, QStringList({"copied: a.fade", "copied: b.fade", "copied: x.xfade", "copied: c.cfade",
                                  "copied: k.duck", "copied: z.colors", "written: " + target + ".pjxset"}));
    MTSettings reread;
    EXPECT_EQ(reread.load(target + ".pjxset"), 0);

    // Into a folder with templates: "Abbruch" is the default answer.
    std::tie(code, lines) = run({settings, dir.file("Export Ä/zwei.pjxset")});
    // Without an answer on the command line the tool takes the default button, which cancels, and
    // reports this through its exit code.
    EXPECT_EQ(code, 1);
    EXPECT_EQ(lines, QStringList({"Das Verzeichnis enthält bereits Vorlagen. Speichern der Einstellungen in dieses "
                                  "Verzeichnis kann daher zu Konflikten mit anderen exportierten Einstellungen kommen."}));
    EXPECT_FALSE(QFileInfo::exists(dir.file("Export Ä/zwei.pjxset")));
    // The answer is given as the button's text. The same target now goes through, so only the
    // answer made the difference.
    std::tie(code, lines) = run({settings, dir.file("Export Ä/zwei.pjxset"), "--answer", "Speichern"});
    EXPECT_EQ(code, 0);
    EXPECT_EQ(lines.last(), "written: " + dir.file("Export Ä/zwei.pjxset"));

    // Into the settings folder itself: refused.
    std::tie(code, lines) = run({settings, dir.file("Einstellungen/../Einstellungen/drei.pjxset")});
    EXPECT_EQ(code, 1);
    // The dialog breaks this text after "aktuelle"; the tool prints it on one line with a space in
    // that place.
    EXPECT_EQ(lines, QStringList({"Die Einstellungen können nicht in das aktuelle Einstellungsverzeichnis exportiert "
                                  "werden!"}));
    EXPECT_FALSE(QFileInfo::exists(dir.file("Einstellungen/drei.pjxset")));
}

} // namespace
