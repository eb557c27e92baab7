/*
 * Turns edits in the input and output tables into changes of the global AudioConfiguration, and
 * refills a table when that configuration changes elsewhere. An edit copies the current
 * configuration into a work object, writes the table rows into it and, if something differs,
 * passes it to applyStreamConfig, which publishes and stores it and has the engine reconfigured
 * when channels are lacking. While an edit is applied, _updating keeps notify from refilling the
 * table it came from. Tracks refer to streams by name, so the old name is read before the new
 * configuration goes in.
 */
#include "dialogs/ioconfig/IOConfigDialog.h"

#include "basic/AudioConfiguration.h"
#include "basic/AudioDevices.h"
#include "basic/DeviceIOConfig.h"
#include "basic/Globals.h"
#include "basic/UserInterface.h"
#include "basic/log.h"
#include "control/settings/MTSettings.h"
#include "dialogs/ioconfig/AudioIOTable.h"
#include "doc/command/CommandGroup.h"
#include "doc/command/CommandManager.h"
#include "doc/commands/track/SetTrackInputDeviceCommand.h"
#include "doc/commands/track/SetTrackOutputDeviceCommand.h"
#include "doc/track/ArrangerDoc.h"
#include "gui/templates/Templates.h"
#include "gui/widgets/OwnKeys.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSplitter>

#include <algorithm>
#include <memory>

namespace {

AudioConfiguration &audio() { return Globals::AudioConfig(); }

// The count held in the settings for one side; applyStreamConfig compares it with what the streams
// need before it bothers the engine.
int openedChannels(const MTSettings &settings, bool input)
{
    return input ? settings.audioDeviceConfig.inputChannels : settings.audioDeviceConfig.outputChannels;
}

int settingsDevice(const MTSettings &settings, bool input)
{
    return input ? settings.audioDeviceConfig.inputDevice : settings.audioDeviceConfig.outputDevice;
}

// The position of an entry counts, not just its text: tableToConfig turns index k into channels
// with codeIsStereo and codeFirstChannel. Those expect two single channels followed by their pair,
// so k = 0 and 1 are mono on channels 0 and 1, k = 2 is stereo from 0 and k = 5 is stereo from 2.
QStringList choicesOf(int device, bool input)
{
    return channelNames(device, input, CHANNELS_SINGLE | CHANNELS_PAIRS);
}

} // namespace

// Touches a track only if its name on the chosen side equals the old one exactly; a null track or
// another name gives 0 and adds no command. The change runs through grp, and a non-zero code from
// it is logged and handed back to the caller.
int ChangeTrackIO::process(CommandGroup *grp, ref_ptr<TrackDoc> track)
{
    if (!track)
        return 0;
    if (_input && track->InputDevice() == _oldName) {
        const int rc = grp->execute(new SetTrackInputDeviceCommand(track, _newName));
        if (rc != 0) {
            logMessage("IOConfigDialog.cpp(%d):ChangeTrackIO::process(): grp->execute( new SetTrackInputDeviceCommand( "
                       "track, newName ) ) fails with rc=%d",
                       __LINE__, rc);
            return rc;
        }
    } else if (!_input && track->OutputDevice() == _oldName) {
        const int rc = grp->execute(new SetTrackOutputDeviceCommand(track, _newName));
        if (rc != 0) {
            logMessage("IOConfigDialog.cpp(%d):ChangeTrackIO::process(): grp->execute( new SetTrackOutputDeviceCommand( "
                       "track, newName ) ) fails with rc=%d",
                       __LINE__, rc);
            return rc;
        }
    }
    return 0;
}

// The form has to be built before updateTables writes to its tables and labels, and the window
// attaches as observer only after that, so notify cannot meet widgets that do not exist yet.
IOConfigDialog::IOConfigDialog(QWidget *parent, IIOConfigHost *host)
    : QDialog(parent, Qt::Tool | Qt::Dialog), _host(host)
{
    // A tool window of the main window, whose own keys (Alt+S) come first.
    keepOwnKeys(this);
    setObjectName(QStringLiteral("IOConfigDialog"));
    // Closing deletes the window and thereby runs the destructor that stores the check box, so the
    // window has to be created with new.
    setAttribute(Qt::WA_DeleteOnClose);
    buildForm();
    // Opens with at least 502 by 505 pixels, and larger where the layout's minimum asks for it, as
    // long button texts can.
    resize(size().expandedTo(QSize(502, 505)).expandedTo(minimumSizeHint()));

    _updating = false;
    updateTables(true, true);
    audio().attach(this);
    connect(inDelButton, &QPushButton::clicked, this, &IOConfigDialog::inDelChannelPressed);
    connect(inAddButton, &QPushButton::clicked, this, &IOConfigDialog::inAddChannelPressed);
    connect(outDelButton, &QPushButton::clicked, this, &IOConfigDialog::outDelChannelPressed);
    connect(outAddButton, &QPushButton::clicked, this, &IOConfigDialog::outAddChannelPressed);
    connect(listBoxInputs, &AudioIOTable::valueChanged, this, &IOConfigDialog::inChannelChanged);
    connect(listBoxOutputs, &AudioIOTable::valueChanged, this, &IOConfigDialog::outChannelChanged);
    connect(templateButton, &QPushButton::clicked, this, &IOConfigDialog::templateConfig);
    connect(AudioDeviceButton, &QPushButton::clicked, this, [this] { _host->openAudioSettings(); });
    connect(createFromProjektButton, &QPushButton::clicked, this, &IOConfigDialog::createFromProject);
    connect(buttonClose, &QPushButton::clicked, this, &QWidget::close);
    updateTrackCB->setChecked(_host->settings().ioAdjustTrackNames);
}

// The check box is still readable here, since Qt deletes child widgets in the base class
// destructor, which runs after this body. Without the detach the configuration would keep a
// pointer to a destroyed observer.
IOConfigDialog::~IOConfigDialog()
{
    audio().detach(this);
    _host->settings().ioAdjustTrackNames = updateTrackCB->isChecked();
}

void IOConfigDialog::buildForm()
{
    setWindowTitle(tr("Audiokanäle konfigurieren"));
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(11, 11, 11, 11);
    grid->setSpacing(6);

    splitter1 = new QSplitter(Qt::Vertical, this);
    splitter1->setObjectName(QStringLiteral("splitter1"));
    // Keeps the user from dragging the splitter until one of the two tables vanishes.
    splitter1->setChildrenCollapsible(false);
    // Builds the box of one direction. The reference parameters carry the new widgets back into
    // the members, which hold no value until both calls below have run; the widgets belong to
    // their Qt parents and need no delete.
    auto side = [this](bool input, QGroupBox *&box, QLabel *&label, AudioIOTable *&table, QPushButton *&add,
                       QPushButton *&del) {
        box = new QGroupBox(splitter1);
        box->setObjectName(input ? QStringLiteral("IOListGroup") : QStringLiteral("IOListGroup_2"));
        box->setFlat(true);
        auto *g = new QGridLayout(box);
        g->setContentsMargins(4, 4, 4, 4);
        g->setSpacing(6);
        label = new QLabel(box);
        label->setObjectName(input ? QStringLiteral("inputLabel") : QStringLiteral("outputLabel"));
        table = new AudioIOTable(box);
        table->setObjectName(input ? QStringLiteral("listBoxInputs") : QStringLiteral("listBoxOutputs"));
        table->setToolTip(input ? tr("Liste der Eingangskanäle") : tr("Liste der Ausgangskanäle"));
        add = new QPushButton(tr("Hinzufügen"), box);
        add->setObjectName(input ? QStringLiteral("inAddButton") : QStringLiteral("outAddButton"));
        add->setToolTip(input ? tr("Eingangskanal hinzufügen") : tr("Ausgangskanal hinzufügen"));
        del = new QPushButton(tr("Löschen"), box);
        del->setObjectName(input ? QStringLiteral("inDelButton") : QStringLiteral("outDelButton"));
        del->setToolTip(input ? tr("Eingangskanal entfernen.") : tr("Ausgangskanal entfernen."));
        g->addWidget(label, 0, 0, 1, 2);
        // The expanding spacer takes the spare height of column 0, which keeps both buttons at the
        // bottom beside a table spanning all three rows.
        g->addItem(new QSpacerItem(20, 20, QSizePolicy::Minimum, QSizePolicy::Expanding), 1, 0);
        g->addWidget(add, 2, 0);
        g->addWidget(del, 3, 0);
        g->addWidget(table, 1, 1, 3, 1);
        splitter1->addWidget(box);
    };
    side(true, IOListGroup, inputLabel, listBoxInputs, inAddButton, inDelButton);
    side(false, IOListGroup_2, outputLabel, listBoxOutputs, outAddButton, outDelButton);
    grid->addWidget(splitter1, 0, 0, 1, 5);

    updateTrackCB = new QCheckBox(tr("Spuren automatisch anpassen"), this);
    updateTrackCB->setObjectName(QStringLiteral("updateTrackCB"));
    updateTrackCB->setToolTip(tr("Kanalnamen in den Arranger-Spuren automatisch anpassen."));
    grid->addWidget(updateTrackCB, 1, 0, 1, 4);

    createFromProjektButton = new QPushButton(tr("Aus Projekt erstellen"), this);
    createFromProjektButton->setObjectName(QStringLiteral("createFromProjektButton"));
    createFromProjektButton->setToolTip(tr("Fehlende Kanäle aus dem aktuellen Projekts erzeugen"));
    templateButton = new QPushButton(tr("Vorlagen ..."), this);
    templateButton->setObjectName(QStringLiteral("templateButton"));
    templateButton->setToolTip(tr("Kanalkonfiguration speichern oder laden."));
    AudioDeviceButton = new QPushButton(tr("Audio-Geräte ändern"), this);
    AudioDeviceButton->setObjectName(QStringLiteral("AudioDeviceButton"));
    AudioDeviceButton->setToolTip(tr("Einstellungsdialog für Audiogeräte öffnen"));
    buttonClose = new QPushButton(tr("&Schliessen"), this);
    buttonClose->setObjectName(QStringLiteral("buttonClose"));
    buttonClose->setShortcut(QKeySequence(tr("Alt+S")));
    buttonClose->setAutoDefault(true);
    grid->addWidget(createFromProjektButton, 2, 0);
    grid->addWidget(templateButton, 2, 1);
    grid->addWidget(AudioDeviceButton, 2, 2);
    grid->addItem(new QSpacerItem(20, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 2, 3);
    grid->addWidget(buttonClose, 2, 4);
}

int IOConfigDialog::notify(ObservedSubject *, Event *event)
{
    // The window's own edit is already visible in its table; a refill now would replace the rows
    // while their handler is still working with them.
    if (_updating)
        return 0;
    // The cast yields null for other kinds of event, which are ignored. A matching one refills
    // just the side it names, so the selection in the other table survives.
    if (auto *changed = dynamic_cast<ChangedDeviceIOConfigEvent *>(event))
        updateTables(changed->isInput(), !changed->isInput());
    return 0;
}

// Does not look at _updating, so it can be called directly for a forced refill. A side without a
// configuration keeps the contents it had.
void IOConfigDialog::updateTables(bool inputs, bool outputs)
{
    for (const bool input : {true, false}) {
        if (!(input ? inputs : outputs))
            continue;
        const DeviceStreamConfig *config = audio().streamConfig(input);
        if (!config)
            continue;
        AudioIOTable *t = table(input);
        const QSignalBlocker quiet(t);
        t->setDeviceChannels(choicesOf(settingsDevice(_host->settings(), input), input));
        // setChannels ignores lists of different length, so the texts are padded to the stream
        // count: three streams and no device give three empty texts beside three names.
        QStringList texts = config->streamChannelNames();
        // Without the device the streams still show, with no channel text.
        while (texts.size() < config->StreamCount())
            texts << QString();
        t->setChannels(input ? tr("Eingang") : tr("Ausgang"), texts, config->streamNames());
        (input ? inputLabel : outputLabel)
            ->setText((input ? tr("Eingabegerät: ") : tr("Ausgabegerät: ")) + config->Device());
    }
}

// Matches rows and streams by position: row i is written into stream i, missing streams are added
// and surplus ones cut off at the end. A moved row therefore shows up as changed contents at
// several positions. The result says whether config was altered.
bool IOConfigDialog::tableToConfig(DeviceStreamConfig &config, const AudioIOTable *table)
{
    const QStringList choices = choicesOf(config.deviceIndex(), config.isInput());
    // Leaves out the "Neu" row. A table without rows gives -1, which skips the loop and, through
    // the count >= 0 test, the removal below as well.
    const int count = table->rowCount() - 1;
    bool changed = false;
    for (int i = 0; i < count; ++i) {
        // A text not among the device's choices gives -1, and the row is passed over instead of
        // being put on an arbitrary channel.
        const int k = int(choices.indexOf(table->channelText(i)));
        if (k < 0)
            continue;
        const bool stereo = AudioIOTable::codeIsStereo(k);
        const int first = AudioIOTable::codeFirstChannel(k);
        if (i >= config.StreamCount()) {
            if (!config.insertStream(-1, DeviceIOStream()))
                continue;
            changed = true;
        }
        // Skipped rows can let i run ahead of the stream count. With two streams, row 2 skipped
        // and row 3 inserted, i is 3 but the new stream is the last one at index 2, which the
        // minimum picks.
        DeviceIOStream *s = config.Stream(std::min(i, config.StreamCount() - 1));
        const QString name = table->name(i);
        // The test for zero channels catches a freshly inserted stream, which must be set even if
        // its first channel, stereo flag and name happen to agree with the row.
        if (s->FirstChannel() != first || s->isStereo() != stereo || s->ChannelCount() == 0 || s->Name() != name) {
            s->setChannels(first, stereo);
            s->setName(name);
            changed = true;
        }
    }
    // The same index is removed again and again because later streams move down: five streams and
    // three rows remove index 3 twice. The break prevents an endless loop when a removal fails.
    while (count >= 0 && config.StreamCount() > count) {
        if (!config.removeStream(count))
            break;
        changed = true;
    }
    return changed;
}

// Null stands both for a side without configuration and for a table that changes nothing, so
// callers just stop on it. Otherwise the pointer is the live configuration, still in its old
// state, while work holds the new one.
DeviceStreamConfig *IOConfigDialog::configFromTable(bool input, DeviceStreamConfig &work)
{
    DeviceStreamConfig *current = audio().streamConfig(input);
    if (!current)
        return nullptr;
    work.assign(*current);
    return tableToConfig(work, table(input)) ? current : nullptr;
}

// Stores what the global configuration holds after the change, not the argument itself. Callers
// that must not have their table refilled set _updating first.
void IOConfigDialog::applyStreamConfig(bool input, const DeviceStreamConfig &config)
{
    audio().setStreamConfig(input, &config);
    // Channels count from 0, so a stereo stream on channels 2 and 3 needs four. The engine is
    // reconfigured only when it has fewer; a smaller need leaves it as it is.
    const int needed = config.maxChannel() + 1;
    const int opened = openedChannels(_host->settings(), input);
    _host->settings().storeDeviceStreamConfig(audio().streamConfig(input));
    if (opened < needed)
        _host->applyAudioIOSettings();
}

// Callers test the command manager for null before they come here; the code of processTracks is
// passed on for them to log.
int IOConfigDialog::renameTracks(bool input, const QString &oldName, const QString &newName)
{
    ChangeTrackIO change(oldName, newName, input);
    return processTracks(_host->commandManager(), input ? tr("Eingangname ändern") : tr("Ausgangname ändern"),
                         _host->arrangement(), change);
}

int IOConfigDialog::ioDelChannelPressed(bool input)
{
    AudioIOTable *t = table(input);
    const int row = t->currentRow();
    // Refuses when no row is current, when just one stream is left besides "Neu" (rowCount() is
    // 2), and when "Neu" itself is selected.
    if (row < 0 || t->rowCount() <= 2 || row >= t->rowCount() - 1)
        return 0;
    const int col = t->currentColumn();
    {
        // With signals blocked, the removal is not taken for an edit and handled a second time by
        // channelChanged. The same row number then selects the following stream, or "Neu" after
        // the last one was removed.
        const QSignalBlocker quiet(t);
        t->removeRow(row);
        t->setCurrentCell(row, col);
    }
    DeviceStreamConfig work(input);
    DeviceStreamConfig *current = configFromTable(input, work);
    if (!current)
        return 0;
    _updating = true;
    CommandManager *cmdmgr = _host->commandManager();
    // The group exists only with a command manager; without one the streams still change, but no
    // track is renamed.
    std::unique_ptr<CommandGroup> grp;
    if (cmdmgr)
        grp = std::make_unique<CommandGroup>(*cmdmgr, input ? tr("Eingang löschen") : tr("Ausgang löschen"));
    // Read while current still has its old state. Tracks of the deleted stream go to the first one
    // left: deleting "B" from "A", "B", "C" moves them to "A".
    const QString oldName = row < current->StreamCount() ? current->streamName(row) : QString();
    const QString newName = work.StreamCount() > 0 ? work.streamName(0) : QString();
    applyStreamConfig(input, work);
    if (updateTrackCB->isChecked() && cmdmgr) {
        const int rc = renameTracks(input, oldName, newName);
        if (rc != 0) {
            logMessage("IOConfigDialog.cpp(%d):IOConfigDialog::ioDelChannelPressed(): processTracks( "
                       "_mt->MTCtrl()->ArrangerCtrl()->CmdMgr(), input ? tr (\"Eingangname ändern\") : tr "
                       "(\"Ausgangname ändern\"), _mt->MTCtrl()->ArrangerCtrl()->Doc(), changeTrackIOName ) fails "
                       "with rc=%d",
                       __LINE__, rc);
            _updating = false;
            return rc;
        }
    }
    if (grp)
        grp->end();
    _updating = false;
    return 0;
}

int IOConfigDialog::ioAddChannelPressed(bool input)
{
    AudioIOTable *t = table(input);
    // The new stream goes in front of the current row, or to the top when no cell is current and
    // currentRow() is -1.
    const int row = std::max(0, t->currentRow());
    const int col = t->currentColumn();
    {
        const QSignalBlocker quiet(t);
        t->insertRow(row);
        // Starts on the first channel choice and uses its text as the name, with a counter if
        // another stream has it already. Without choices the row stays empty.
        const QStringList choices = t->deviceChannels();
        if (!choices.isEmpty())
            t->setRow(row, choices.first(), t->uniqueName(choices.first(), row));
        else
            t->setRow(row, QString(), QString());
        t->setCurrentCell(row, col);
    }
    DeviceStreamConfig work(input);
    if (!configFromTable(input, work))
        return 0;
    _updating = true;
    applyStreamConfig(input, work);
    _updating = false;
    return 0;
}

// Handles three kinds of signal alike, since the whole table is compared each time: a picked
// channel (col 0), a finished name (col 1) and a moved row (col -1).
int IOConfigDialog::channelChanged(AudioIOTable *t, int row, int col)
{
    const bool input = t == listBoxInputs;
    DeviceStreamConfig work(input);
    DeviceStreamConfig *current = configFromTable(input, work);
    if (!current)
        return 0;
    _updating = true;
    // Taken before applyStreamConfig replaces the configuration. A row just made from "Neu" has no
    // stream there yet and gives an empty name.
    const QString oldName = row >= 0 && row < current->StreamCount() ? current->streamName(row) : QString();
    CommandManager *cmdmgr = _host->commandManager();
    std::unique_ptr<CommandGroup> grp;
    if (cmdmgr)
        grp = std::make_unique<CommandGroup>(*cmdmgr, input ? tr("Eingangskonfiguration ändern")
                                                            : tr("Ausgangskonfiguration ändern"));
    applyStreamConfig(input, work);
    // Only a name edit concerns the tracks, because they refer to streams by name and not by place
    // or channel. An empty old name is left out, as it would match every track with no name set on
    // this side.
    if (col == 1 && updateTrackCB->isChecked() && cmdmgr && !oldName.isEmpty()) {
        const int rc = renameTracks(input, oldName, t->name(row));
        if (rc != 0) {
            logMessage("IOConfigDialog.cpp(%d):IOConfigDialog::channelChanged(): processTracks( "
                       "_mt->MTCtrl()->ArrangerCtrl()->CmdMgr(), changeInput ? tr (\"Eingangname ändern\") : tr "
                       "(\"Ausgangname ändern\"), _mt->MTCtrl()->ArrangerCtrl()->Doc(), changeTrackIOName ) fails "
                       "with rc=%d",
                       __LINE__, rc);
            _updating = false;
            return rc;
        }
    }
    if (grp) {
        const int rc = grp->end();
        if (rc != 0) {
            logMessage("IOConfigDialog.cpp(%d):IOConfigDialog::channelChanged(): grp.end() fails with rc=%d", __LINE__,
                       rc);
            _updating = false;
            return rc;
        }
    }
    _updating = false;
    return 0;
}

// names is a copy that gets used up: each existing stream strikes out one equal entry, and
// whatever remains is missing and gets a new stream.
void IOConfigDialog::addMissingStreams(const DeviceStreamConfig *current, DeviceStreamConfig &work,
                                       QStringList names, bool remove) const
{
    if (!current || current->StreamCount() == 0) {
        const int device = settingsDevice(_host->settings(), work.isInput());
        work.setDevice(device);
        work.resetStreams(device);
    } else {
        work.assign(*current);
    }
    for (int i = 0; i < work.StreamCount();) {
        // removeOne stands first so that it also runs when remove is false; otherwise existing
        // streams would be added again. After a removal i stays, since the next stream has moved
        // to that index. With remove set, a second stream of the same name goes too if names has
        // it once.
        if (names.removeOne(work.streamName(i)) || !remove) {
            ++i;
            continue;
        }
        work.removeStream(i);
    }
    for (const QString &name : std::as_const(names)) {
        // k is a position in the channel choices, as in the tables; 0, the first single channel,
        // applies if bestChannelName leaves it alone.
        int k = 0;
        work.bestChannelName(name, k);
        DeviceIOStream stream;
        stream.setName(name);
        stream.setChannels(AudioIOTable::codeFirstChannel(k), AudioIOTable::codeIsStereo(k));
        work.insertStream(-1, stream);
    }
}

// Collects each non-empty device name of the tracks once per side and adds streams for the missing
// ones, keeping all others. _updating stays clear here, so a change event may refill the tables,
// which do not yet show the new streams.
void IOConfigDialog::createFromProject()
{
    const ref_ptr<ArrangerDoc> arranger = _host->arrangement();
    if (!arranger)
        return;
    QStringList inputs, outputs;
    for (int i = 0; i < arranger->TrackCount(); ++i) {
        const ref_ptr<TrackDoc> track = arranger->Track(i);
        if (!track)
            continue;
        if (!track->InputDevice().isEmpty() && !inputs.contains(track->InputDevice()))
            inputs << track->InputDevice();
        if (!track->OutputDevice().isEmpty() && !outputs.contains(track->OutputDevice()))
            outputs << track->OutputDevice();
    }
    for (const bool input : {true, false}) {
        const QStringList &names = input ? inputs : outputs;
        if (names.isEmpty())
            continue;
        DeviceStreamConfig work(input);
        addMissingStreams(audio().streamConfig(input), work, names, false);
        applyStreamConfig(input, work);
    }
}
