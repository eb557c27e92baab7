/*
 * Runs the recorder window: it carries the user's settings into the widgets and back, passes gain,
 * thresholds and split limits on to the recorder, and keeps the marker list and time displays in
 * step with the clip. The constructor wires the widgets, but the recorder is only created by
 * setRecorderSettings(), so methods that touch it allow for a null one. Keys, MIDI and buttons
 * lead to the same action methods. Split settings are shared with the disk thread through a
 * published plan, and clip state is queried under the recorder's lock.
 */
#include "recording/RecordDialog.h"

#include "basic/Globals.h"
#include "basic/HotKey.h"
#include "basic/fileutil.h"
#include "basic/gui/HotKeyAccel.h"
#include "basic/gui/ShortcutBinding.h"
#include "basic/levels.h"
#include "basic/log.h"
#include "control/settings/MTSettings.h"
#include "control/settings/TextFormat.h"
#include "doc/clip/ClipDocEvents.h"
#include "doc/clip/WritableClipDoc.h"
#include "doc/command/CommandManager.h"
#include "doc/commands/markers/AddMarkerCommand.h"
#include "doc/commands/markers/SetMarkerTextCommand.h"
#include "doc/markers/TextMarkerList.h"
#include "file/AudioFactory.h"
#include "file/AudioFormat.h"
#include "gui/QPixmapButton.h"
#include "gui/QTimeDisplay.h"
#include "gui/widgets/OwnKeys.h"
#include "gui/widgets/VUMeterDisplay.h"
#include "gui/widgets/WheelLineEdit.h"
#include "recording/RecordingRules.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSlider>
#include <QSpinBox>
#include <QSplitter>
#include <QStandardPaths>
#include <QStatusBar>
#include <QStyledItemDelegate>
#include <QTextEdit>
#include <QTimer>
#include <QTreeWidget>

#include <cmath>

// Edits only the description column; an edit that loses the focus is dropped, and the
// window can end the edit in progress, keeping the text.
class MarkerEditDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Remembers the editor the base class makes, so that finish() and eventFilter() can address it
    // later. Returning null for the other columns leaves them read-only, even though the items
    // themselves are flagged editable.
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        if (index.column() != 2)
            return nullptr;
        QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
        // The override has to be const, while the remembered editor is state of the delegate,
        // hence the cast.
        const_cast<MarkerEditDelegate *>(this)->_editor = editor;
        return editor;
    }
    void destroyEditor(QWidget *editor, const QModelIndex &index) const override
    {
        // Forgets the editor only if it is the remembered one, so the late destruction of an older
        // editor can't clear the pointer to a newer one.
        if (editor == _editor)
            const_cast<MarkerEditDelegate *>(this)->_editor = nullptr;
        QStyledItemDelegate::destroyEditor(editor, index);
    }
    bool editing() const { return _editor != nullptr; }
    // Ends the edit in progress; accept keeps the typed text.
    void finish(bool accept)
    {
        QWidget *editor = _editor;
        if (!editor)
            return;
        // The text must be committed before closeEditor, because closing makes the view get rid of
        // the editor and the typed text goes with it.
        if (accept)
            emit commitData(editor);
        emit closeEditor(editor, QAbstractItemDelegate::NoHint);
    }

protected:
    bool eventFilter(QObject *object, QEvent *event) override
    {
        if (event->type() == QEvent::FocusOut && object == _editor) {
            // A description left by a click elsewhere is not taken.
            QWidget *editor = _editor;
            // The close is queued so that the editor isn't taken down while its own focus event is
            // still being delivered. By the time the call runs the edit may have ended or another
            // may have begun, so it acts only if this editor is still the current one.
            QMetaObject::invokeMethod(
                const_cast<MarkerEditDelegate *>(this),
                [this, editor] {
                    if (_editor == editor)
                        emit closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
                },
                Qt::QueuedConnection);
            // Returns without asking the base class, whose own handling of a lost focus would
            // commit the text. False lets the editor still process the event itself.
            return false;
        }
        return QStyledItemDelegate::eventFilter(object, event);
    }

private:
    // A guarded pointer: it turns null by itself if the editor is deleted without passing through
    // destroyEditor().
    QPointer<QWidget> _editor;
};

namespace {

const char *const kModule = QT_TRANSLATE_NOOP("HotKey", "Aufnahme");

// One command of the key table. The command text is also the lookup key in the shortcut settings,
// so it stays untranslated here, and button is the object name of the widget that goes with it, or
// null if there is none.
struct KeyRow {
    const char *command;
    const char *defaultKey;
    const char *button;
};

// The order is the table's: the MIDI table uses the first seven rows.
const KeyRow kKeyRows[] = {
    {QT_TRANSLATE_NOOP("HotKey", "Aufnahme starten"), "Return", "playButton"},
    {QT_TRANSLATE_NOOP("HotKey", "Start/Stopp im Arranger"), "Space", nullptr},
    {QT_TRANSLATE_NOOP("HotKey", "Marker setzen"), "Ctrl+M", "setMarkerButton"},
    {QT_TRANSLATE_NOOP("HotKey", "Aufnahme in Arrangement übernehmen"), "Ctrl+A", "cutAndPlaceButton"},
    {QT_TRANSLATE_NOOP("HotKey", "Aufnahme in Clipboard übernehmen"), "Ctrl+B", "cutAndDropButton"},
    {QT_TRANSLATE_NOOP("HotKey", "neue Aufnahmedatei beginnen"), "Ctrl+T", "cutButton"},
    {QT_TRANSLATE_NOOP("HotKey", "bisherige Aufnahme löschen"), "Ctrl+D", "deleteButton"},
    {QT_TRANSLATE_NOOP("HotKey", "Dialog schließen und Aufnahme ablegen"), "Ctrl+X", "OkButton"},
    {QT_TRANSLATE_NOOP("HotKey", "Dialog schließen und Aufnahme verwerfen"), "Ctrl+Q", "CancelButton"},
};
// Rows 0 to 6, ending with the delete command. The two commands that close the dialog come after
// them and so can't be reached by MIDI. A new row put among the first seven also shifts the cases
// in recorderMidiAction().
constexpr int kMidiRows = 7;

// Splits seconds into hours, minutes and seconds with unpadded hours: 3725 gives 1 hour, 125 left
// over for 2 minutes, and 5 seconds, shown as 1:02:05.
QString hms(qint64 s)
{
    return QString::asprintf("%d:%02d:%02d", int(s / 3600), int(s % 3600 / 60), int(s % 60));
}

// Sample width for the free space estimate. An unknown format name, a missing factory and the
// sample formats not listed all count as two bytes.
int bytesPerSampleOf(const QString &formatName)
{
    AudioFactory *fab = Globals::AudioFab();
    const AudioFormat *f = fab ? fab->formatByName(formatName) : nullptr;
    if (!f)
        return 2;
    switch (f->sampleFormat) {
    case SampleFormatCode::Int8:
        return 1;
    case SampleFormatCode::Int24:
        return 3;
    case SampleFormatCode::Int32:
    case SampleFormatCode::Float32:
        return 4;
    default:
        return 2;
    }
}

} // namespace

RecordDialog::RecordDialog(const QString &caption, QWidget *parent, const char *name, Qt::WindowFlags flags)
    : AudioRecorder(parent, name, flags), _caption(caption)
{
    // A tool window of the main window: its key table comes before the main window's.
    keepOwnKeys(this);
    // The caption the main controller gives names the window in the German interface.
    if (!caption.isEmpty())
        setWindowTitle(caption);
    _accel = new HotKeyAccel(this);
    _accel->setObjectName(QStringLiteral("recordKeys"));
    connect(_accel, &HotKeyAccel::activated, this, &RecordDialog::keyAction);
    _timer = new QTimer(this);
    _timer->setObjectName(QStringLiteral("recordTimer"));
    connect(_timer, &QTimer::timeout, this, &RecordDialog::timer);
    _timer->start(50);

    // The view doesn't take ownership of a delegate set on it, so the view is made its parent to
    // have it deleted along with it.
    _markerDelegate = new MarkerEditDelegate(markerListView);
    markerListView->setItemDelegate(_markerDelegate);
    markerListView->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);

    fillFormats();

    connect(RecordOutsideProjectCheckBox, &QCheckBox::toggled, this, &RecordDialog::RecordOutSideProjectChanged);
    connect(deviceSetupButton, &QPushButton::clicked, this, &RecordDialog::deviceSetupSelected);
    // activated is sent for a choice by the user only, not for a change made by code. That is why
    // setRecorderSettings() calls formatChanged() itself after restoring the format.
    connect(FormatComboBox, qOverload<int>(&QComboBox::activated), this, &RecordDialog::formatChanged);
    connect(moreOptionsButton, &QPushButton::toggled, this, &RecordDialog::optionsToggled);
    connect(markerButton, &QPushButton::toggled, this, &RecordDialog::markersToggled);
    connect(channelComboBox, qOverload<int>(&QComboBox::activated), this, &RecordDialog::channelActivated);
    connect(PfadPushButton, &QPushButton::clicked, this, &RecordDialog::selectPathSelected);
    connect(monitorInput, &QCheckBox::toggled, this, &RecordDialog::monitorInputToggled);
    connect(playButton, &QPushButton::clicked, this, &RecordDialog::play);
    connect(stopButton, &QPushButton::clicked, this, &RecordDialog::stopButtonClicked);
    connect(setMarkerButton, &QPushButton::clicked, this, &RecordDialog::setMarker);
    connect(cutButton, &QPushButton::clicked, this, &RecordDialog::cutAudio);
    connect(cutAndPlaceButton, &QPushButton::clicked, this, &RecordDialog::cutAndPlaceAudio);
    connect(cutAndDropButton, &QPushButton::clicked, this, &RecordDialog::cutAndDropAudio);
    connect(deleteButton, &QPushButton::clicked, this, &RecordDialog::deleteAudio);
    connect(OkButton, &QPushButton::clicked, this, &RecordDialog::closeAndPlace);
    connect(CancelButton, &QPushButton::clicked, this, &RecordDialog::closeAndCancel);
    connect(sliderInput, &QSlider::valueChanged, this, &RecordDialog::gainSliderChanged);
    connect(PegelSteuerungCheckBox, &QCheckBox::stateChanged, this, &RecordDialog::pegelValueChanged);
    for (QSpinBox *box : {PegelStartLevelSpinBox, PegelStopLevelSpinBox, PegelStopTimeSpinBox}) {
        connect(box, qOverload<int>(&QSpinBox::valueChanged), this, &RecordDialog::pegelValueChanged);
        connect(PegelSteuerungCheckBox, &QCheckBox::toggled, box, &QWidget::setEnabled);
    }
    // itemChanged also fires when updateMarkerList() writes the cells. The flag keeps those writes
    // from coming back as renames, and only the description column counts as one.
    connect(markerListView, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *item, int column) {
        if (!_fillingMarkers && column == 2)
            markerRenamed(item, column, item->text(2));
    });
    connect(destinationGroup, &QButtonGroup::idClicked, this, &RecordDialog::fileDestinationClicked);
    connect(Plus6dBButton, &QPushButton::clicked, this, &RecordDialog::Plus6dBButtonClicked);
    // The split settings cross to the disk thread: every change is published at once.
    connect(splitGroup, &QButtonGroup::idToggled, this, [this] { publishSplitSettings(); });
    connect(maxFileLenSpinBox, qOverload<int>(&QSpinBox::valueChanged), this, [this] { publishSplitSettings(); });
    connect(fixedTimesComboBox, qOverload<int>(&QComboBox::currentIndexChanged), this,
            [this] { publishSplitSettings(); });
    recordPlayback->hide();

    for (double dB : {0.0, -2.0, -9.0, -20.0, -60.0})
        vuMeterInDisplay->addLabelAt(dB);

    // The button is of use only if one of the two programs that deviceSetupSelected() can start is
    // installed.
    if (!QStandardPaths::findExecutable(QStringLiteral("pavucontrol")).isEmpty() ||
        !QStandardPaths::findExecutable(QStringLiteral("qjackctl")).isEmpty())
        deviceSetupButton->setEnabled(true);
    else
        deviceSetupButton->setEnabled(false);
    titleEdit->setText(tr("Aufnahme %D %T"));
    stop();
}

// The timer stops first so that no tick meets a half dismantled dialog. The settings are read from
// the widgets, which still exist at this point, and the clip is no longer observed by the time the
// recorder goes.
RecordDialog::~RecordDialog()
{
    _timer->stop();
    storeRecorderSettings();
    observeClip(false);
    _recorder.reset();
}

void RecordDialog::languageChange()
{
    AudioRecorder::languageChange();
    // The base class sets the translated texts again, so the caption given to the constructor has
    // to be put back afterwards.
    if (!_caption.isEmpty())
        setWindowTitle(_caption);
}

// ---- set-up ----------------------------------------------------------------------------

void RecordDialog::fillFormats()
{
    FormatComboBox->clear();
    AudioFactory *fab = Globals::AudioFab();
    // Without a factory the list stays empty. Formats flagged as unsuitable for the save dialog,
    // or for dialogs in general, are left out below.
    if (!fab)
        return;
    for (int i = 0; i < fab->formatCount(); ++i) {
        const AudioFormat *f = fab->formatAt(i);
        if (f && !(f->flags & (AudioFormatFlags::NotInSaveDialog | AudioFormatFlags::NeverInDialog)))
            FormatComboBox->addItem(QString::fromUtf8(f->name));
    }
}

// Connects the dialog to its host and settings, restores the widgets and then calls record(). Both
// pointers are kept, not copied, so the settings object must outlive the dialog, whose destructor
// writes to it. An existing recorder is kept on a repeated call.
void RecordDialog::setRecorderSettings(IRecordingHost *host, RecorderSettings *settings)
{
    _host = host;
    _recorderSettings = settings;
    if (_host && !_recorder)
        _recorder = _host->createRecorder();

    // No command has the id -1, so this call runs through the rows and then sets up the
    // accelerator from the shortcut list.
    recorderKeyAction(-1);
    recorderMidiAction(-1);

    if (RecorderSettings *r = _recorderSettings) {
        // A stored gain outside 0 to 9999 is replaced by 2000, so 12000 or -1 both start the
        // slider there.
        sliderInput->setValue(r->inputGain >= 0 && r->inputGain <= 9999 ? r->inputGain : 2000);
        titleEdit->setText(r->title.isEmpty() ? tr("Aufnahme %D %T") : r->title);
        if (QAbstractButton *b = destinationGroup->button(1))
            b->setChecked(r->recordToFile);
        RecordOutsideProjectCheckBox->setChecked(r->recordOutsideProjectDir);
        // The check box only signals a change. If it already had the stored state no slot would
        // run, so the path field is brought up to date by a direct call.
        RecordOutSideProjectChanged(r->recordOutsideProjectDir);
        cbBitrate->setCurrentIndex(0);
        for (int i = 0; i < cbBitrate->count(); ++i) {
            // Compares numbers and not texts: an entry "128 kBit/s" is cut down to 128 first. If
            // none matches, the first entry set above stays selected.
            if (cbBitrate->itemText(i).remove(QStringLiteral("kBit/s")).trimmed().toInt() == r->mpegBitrate) {
                cbBitrate->setCurrentIndex(i);
                break;
            }
        }
        // Rebuilds the channel list, which loses its selection, so the stored channel can only be
        // restored after this call. An index beyond the current list is ignored, for instance when
        // fewer inputs are present than last time.
        deviceActivated(0);
        if (r->channel >= 0 && r->channel < channelComboBox->count())
            channelComboBox->setCurrentIndex(r->channel);
        monitorInput->setChecked(r->monitorInput);
        recordPlayback->setChecked(r->recordPlayback);
        PegelSteuerungCheckBox->setChecked(r->pegelSteuerung);
        for (QSpinBox *box : {PegelStartLevelSpinBox, PegelStopLevelSpinBox, PegelStopTimeSpinBox})
            box->setEnabled(r->pegelSteuerung);
        PegelStartLevelSpinBox->setValue(r->startThreshold);
        PegelStopLevelSpinBox->setValue(r->stopThreshold);
        PegelStopTimeSpinBox->setValue(r->stopTime);
        // A stored format that is no longer offered gives -1 and leaves the current selection
        // alone.
        const int format = FormatComboBox->findText(r->recordFormat);
        if (format >= 0)
            FormatComboBox->setCurrentIndex(format);
        (r->splitByTime ? fixedTimesButton : maxFileLenButton)->setChecked(true);
        maxFileLenSpinBox->setValue(r->splitFileLength);
        const int split = fixedTimesComboBox->findText(recording::splitIntervalText(r->splitFileTime));
        if (split >= 0)
            fixedTimesComboBox->setCurrentIndex(split);
        Plus6dBButton->setChecked(r->plus6dB);
        _optionsFrameWidth = r->optionsFrameWidth;
        _markerFrameHeight = r->markerFrameHeight;

        move(r->windowLeft, r->windowTop);
        adjustSize();
        resize(r->windowWidth, r->windowHeight);
        if (!r->optionsShown) {
            // The frame is hidden before its button is unchecked. optionsToggled() then finds it
            // hidden already and neither changes the window width nor overwrites the stored frame
            // width. The marker panel below follows the same order.
            optionsFrame->hide();
            moreOptionsButton->setChecked(false);
        }
        if (!r->markersShown) {
            AdditionalInfo->hide();
            // Without the marker panel the window has a fixed height. markersToggled() lifts this
            // limit again when the panel is opened.
            setFixedHeight(r->windowHeight);
            markerButton->setChecked(false);
        } else {
            logSplitter->setSizes({r->logSplitL, r->logSplitR});
        }
        fitMinimumSize();
        optionSplitter->setSizes({r->optionSplitL, r->optionSplitR});
        if (r->windowMinimized)
            setWindowState(windowState() | Qt::WindowMinimized);
    } else {
        deviceActivated(0);
    }
    formatChanged(FormatComboBox->currentIndex());
    gainSliderChanged(sliderInput->value());
    publishSplitSettings();
    updateSplitControls();
    // Up to here deviceActivated() and channelActivated() don't start the recorder by themselves.
    // From now on each of them calls record() again after a change.
    _ready = true;
    record();
}

void RecordDialog::storeRecorderSettings()
{
    RecorderSettings *r = _recorderSettings;
    if (!r)
        return;
    r->recorderTitle = _caption;
    r->inputGain = sliderInput->value();
    r->title = titleEdit->text();
    // When the project directory is in force the field shows that directory, and storing it would
    // overwrite the user's own choice. The text is therefore taken only if the field was open to
    // the user, or if there is no host.
    if (!_host || (RecordOutsideProjectCheckBox->isChecked() && PfadLineEdit->isEnabled()))
        r->diskDir = PfadLineEdit->text();
    r->mpegBitrate = cbBitrate->currentText().remove(QStringLiteral("kBit/s")).trimmed().toInt();
    r->channel = channelComboBox->currentIndex();
    r->monitorInput = monitorInput->isChecked();
    r->recordPlayback = recordPlayback->isChecked();
    r->pegelSteuerung = PegelSteuerungCheckBox->isChecked();
    r->startThreshold = PegelStartLevelSpinBox->value();
    r->stopThreshold = PegelStopLevelSpinBox->value();
    r->stopTime = PegelStopTimeSpinBox->value();
    r->recordFormat = FormatComboBox->currentText();
    r->splitByTime = fixedTimesButton->isChecked();
    r->splitFileLength = maxFileLenSpinBox->value();
    r->splitFileTime = recording::splitIntervalMinutes(fixedTimesComboBox->currentText());
    r->plus6dB = Plus6dBButton->isChecked();
    r->windowLeft = x();
    r->windowTop = y();
    r->windowWidth = width();
    r->windowHeight = height();
    const QList<int> opt = optionSplitter->sizes();
    if (opt.size() == 2) {
        r->optionSplitL = opt[0];
        r->optionSplitR = opt[1];
    }
    // With the panel hidden its split isn't read, and the values from the last time it was open
    // are kept.
    if (!AdditionalInfo->isHidden()) {
        const QList<int> logs = logSplitter->sizes();
        if (logs.size() == 2) {
            r->logSplitL = logs[0];
            r->logSplitR = logs[1];
        }
    }
    r->optionsShown = moreOptionsButton->isChecked();
    r->markersShown = markerButton->isChecked();
    r->windowMinimized = isMinimized();
    // These two sizes come from the members, not from the widgets, since they are the sizes the
    // panels get back when they are next opened.
    r->optionsFrameWidth = _optionsFrameWidth;
    r->markerFrameHeight = _markerFrameHeight;
}

void RecordDialog::showAndActivate()
{
    show();
    raise();
    titleEdit->setFocus();
    titleEdit->selectAll();
    activateWindow();
}

bool RecordDialog::hasRecording() const
{
    if (!_recorder)
        return false;
    ref_ptr<WritableClipDoc> clip = _recorder->Clip();
    return clip && clip->Length() > 0;
}

// Gives 1 when no recording runs, which includes a recorder that is merely attached, 2 when it
// records but the clip isn't writing, and 3 when the clip is writing or its lock couldn't be had.
// closeEvent() relies on 2 and above meaning that a recording runs.
int RecordDialog::recordState() const
{
    if (!_recorder || _recorder->State() != IRecorder::Recording)
        return 1;
    ref_ptr<WritableClipDoc> clip = _recorder->Clip();
    return clip && isWritingLocked(*clip) ? 3 : 2;
}

bool RecordDialog::isWritingLocked(const WritableClipDoc &clip) const
{
    // The disk pass opens and closes the clip's files under the recorder's lock. While a
    // stalled pass holds it, the clip counts as writing: nothing is taken from it then.
    std::unique_lock<QMutex> lock = _recorder->tryLockClip(kClipLockWaitMs);
    // The order matters: isWriting() is asked only once the lock is held. The wait is limited, so
    // a stalled disk pass can't freeze the window.
    return !lock.owns_lock() || clip.isWriting();
}

// ---- keys and MIDI ---------------------------------------------------------------------

QStringList RecordDialog::keyCommands()
{
    QStringList out;
    for (const KeyRow &row : kKeyRows)
        out << QString::fromUtf8(row.command);
    return out;
}

// Looks up the position of the command in the shortcut list, because that position is the id
// keyAction() works with. A command without an entry there does nothing.
void RecordDialog::runKeyCommand(const QString &command)
{
    MTSettings *settings = _host ? _host->settings() : nullptr;
    if (settings) {
        const HotKeyList &keys = settings->ShortCuts();
        for (int i = 0; i < keys.count(); ++i) {
            const HotKey *k = keys.at(i);
            if (k && k->Module() == QLatin1String(kModule) && k->Command() == command) {
                keyAction(i);
                return;
            }
        }
    }
}

// Offers the id to each row in turn and runs the first that applies. Returns true if an action
// ran, false for an id that belongs to no row or when there are no settings.
bool RecordDialog::recorderKeyAction(int id)
{
    MTSettings *settings = _host ? _host->settings() : nullptr;
    if (!settings)
        return false;
    for (const KeyRow &row : kKeyRows) {
        QWidget *button = row.button ? findChild<QWidget *>(QLatin1String(row.button)) : nullptr;
        if (!applyShortcut(*settings, id, QLatin1String(kModule), QString::fromUtf8(row.command),
                           QLatin1String(row.defaultKey), button))
            continue;
        // The comparison uses the untranslated text of the table, so a changed command text has to
        // be changed here as well. A text that matches none of the branches ends up in the last
        // one, which closes the dialog.
        const QByteArray command(row.command);
        if (command == "Aufnahme starten") {
            if (_recorder && _recorder->State() == IRecorder::Recording)
                stop();
            else
                play();
        } else if (command == "Start/Stopp im Arranger") {
            emit startStopArrangement();
        } else if (command == "Marker setzen") {
            setMarker();
        } else if (command == "Aufnahme in Arrangement übernehmen") {
            cutAndPlaceAudio();
        } else if (command == "Aufnahme in Clipboard übernehmen") {
            cutAndDropAudio();
        } else if (command == "neue Aufnahmedatei beginnen") {
            cutAudio();
        } else if (command == "bisherige Aufnahme löschen") {
            deleteAudio();
        } else if (command == "Dialog schließen und Aufnahme ablegen") {
            closeAndPlace();
        } else {
            closeAndCancel();
        }
        return true;
    }
    // Reached only when no row claimed the id, as in the set-up call with -1.
    if (id < 0)
        _accel->setup(QLatin1String(kModule), this, settings->ShortCuts());
    return false;
}

bool RecordDialog::recorderMidiAction(int id)
{
    MTSettings *settings = _host ? _host->settings() : nullptr;
    if (!settings)
        return false;
    for (int i = 0; i < kMidiRows; ++i) {
        // The MIDI assignment is looked up under the same module and command texts as the keys,
        // but with an empty default, unlike the keys, which bring one along.
        if (!settings->matchAction(id, QLatin1String(kModule), QString::fromUtf8(kKeyRows[i].command), QString()))
            continue;
        // The cases are row positions in kKeyRows, so reordering the table changes what they do.
        // The default case is the last MIDI row, the delete command.
        switch (i) {
        case 0:
            if (_recorder && _recorder->State() == IRecorder::Recording)
                stop();
            else
                play();
            break;
        case 1:
            emit startStopArrangement();
            break;
        case 2:
            setMarker();
            break;
        case 3:
            cutAndPlaceAudio();
            break;
        case 4:
            cutAndDropAudio();
            break;
        case 5:
            cutAudio();
            break;
        default:
            deleteAudio();
            break;
        }
        return true;
    }
    return false;
}

// Entry for every accelerator of the window. Return and Enter need a look at the focus first, and
// other ids go straight to recorderKeyAction().
void RecordDialog::keyAction(int id)
{
    if (id == _accel->returnId() || id == _accel->enterId()) {
        // Return first ends a marker description being typed, and while recording it
        // belongs to the title field, so a title edit never stops the recording.
        if (_markerDelegate->editing()) {
            _markerDelegate->finish(true);
            return;
        }
        if (_recorder && _recorder->State() == IRecorder::Recording && focusWidget() == titleEdit) {
            _accel->forwardReturn(id, this);
            // Focus leaves the title field, so the next Return no longer meets the condition above
            // and works as a normal shortcut again.
            setFocus();
            return;
        }
    }
    recorderKeyAction(id);
}

void RecordDialog::midiAction(int id, float)
{
    recorderMidiAction(id);
}

// ---- log -------------------------------------------------------------------------------

void RecordDialog::LogEntry(const QString &text)
{
    LogEntry(text, false);
}

void RecordDialog::LogEntry(const QString &text, bool error)
{
    // The log decides whether an entry is taken. One it turns down appears neither in the status
    // bar nor in the text field.
    if (!_log.add(text, error))
        return;
    if (error)
        statusBar()->showMessage(text);
    const QString stamp = QDateTime::currentDateTime().toString(Qt::TextDate);
    LogTextEdit->append(recording::RecordLog::formatLine(stamp, text, error));
}

void RecordDialog::clearLog()
{
    LogTextEdit->clear();
    // The log object is replaced too, so whatever it uses to turn down entries starts afresh along
    // with the empty field.
    _log = recording::RecordLog();
}

// ---- simple slots ----------------------------------------------------------------------

void RecordDialog::RecordOutSideProjectChanged(bool on)
{
    if (_recorderSettings)
        _recorderSettings->recordOutsideProjectDir = on;
    MTSettings *settings = _host ? _host->settings() : nullptr;
    // The user's own directory applies if there is no host, or if the box is ticked and the
    // settings don't force audio into the project directory. In the other cases the field shows
    // the project directory and is locked.
    const bool own = !_host || (on && !(settings && settings->audioInProjectDir));
    if (own) {
        PfadLineEdit->setText(_recorderSettings ? _recorderSettings->diskDir : PfadLineEdit->text());
    } else {
        PfadLineEdit->setText(_host->projectDir());
    }
    PfadLineEdit->setEnabled(own);
    PfadPushButton->setEnabled(own);
}

void RecordDialog::fileDestinationClicked(int id)
{
    if (_recorderSettings) {
        _recorderSettings->recordToFile = id == 1;
        PfadLineEdit->setText(_recorderSettings->diskDir);
    }
}

void RecordDialog::digasTableActivated(int)
{
    if (_recorderSettings)
        PfadLineEdit->setText(_recorderSettings->diskDir);
}

void RecordDialog::formatChanged(int)
{
    // Reads the combo box and not the index, so it can be called from anywhere. Formats with
    // "Linear" in their name have no use for a bit rate.
    cbBitrate->setEnabled(!FormatComboBox->currentText().contains(QLatin1String("Linear")));
}

void RecordDialog::monitorInputToggled(bool on)
{
    if (_recorder)
        _recorder->setMonitor(on);
}

void RecordDialog::deviceSetupSelected()
{
    // No driver panel here: the sound server's own mixer or patch bay stands in.
    for (const char *program : {"pavucontrol", "qjackctl"}) {
        const QString path = QStandardPaths::findExecutable(QLatin1String(program));
        if (!path.isEmpty()) {
            // Started detached, so the program keeps running when the dialog is closed.
            QProcess::startDetached(path, {});
            return;
        }
    }
    deviceSetupButton->setEnabled(false);
}

void RecordDialog::deviceActivated(int)
{
    // A running recording is left untouched, list included. A recorder that is only attached is
    // stopped first and started again by record() below with the new inputs.
    if (_recorder && _recorder->State() == IRecorder::Recording)
        return;
    if (_recorder && _recorder->State() == IRecorder::Attached)
        _recorder->stop();
    channelComboBox->clear();
    const int inputs = _host ? _host->inputChannelCount() : 0;
    channelComboBox->addItems(recording::channelEntries(inputs));
    if (_ready)
        record();
}

void RecordDialog::channelActivated(int)
{
    if (_recorder && _recorder->State() == IRecorder::Recording)
        return;
    // The channel choice takes effect only on a fresh start, so an attached recorder is stopped
    // and record() called again.
    if (_recorder && _recorder->State() == IRecorder::Attached)
        _recorder->stop();
    if (_ready)
        record();
}

void RecordDialog::sampleRateActivated(int index)
{
    channelActivated(index);
}

void RecordDialog::selectPathSelected()
{
    const QString dir = QFileDialog::getExistingDirectory(this, tr("Wählen Sie das Verzeichnis für Aufnahmen."),
                                                          targetPath(), QFileDialog::ShowDirsOnly);
    // Cancelling the dialog returns an empty text, and the old path stays.
    if (!dir.isEmpty())
        PfadLineEdit->setText(dir);
}

double RecordDialog::currentGain() const
{
    return recording::gainForSlider(sliderInput->value(), Plus6dBButton->isChecked());
}

void RecordDialog::gainSliderChanged(int)
{
    sliderInput->setToolTip(tr("Aufnahmepegel [%1 dB]").arg(linearToDb(float(currentGain())), 0, 'f', 1));
    updateRecorder();
}

void RecordDialog::Plus6dBButtonClicked()
{
    gainSliderChanged(sliderInput->value());
}

void RecordDialog::pegelValueChanged(int)
{
    updateRecorder();
}

// Hands over the complete set of values each time, whichever widget changed, so the callers
// needn't know which one matters. Before the recorder exists it does nothing, and the widgets keep
// the values.
void RecordDialog::updateRecorder()
{
    if (!_recorder)
        return;
    _recorder->setGain(float(currentGain()));
    // Zero or less means no automatic stop: 1e20 is a time that never runs out.
    const double stopTime = PegelStopTimeSpinBox->value() <= 0 ? 1e20 : double(PegelStopTimeSpinBox->value());
    _recorder->setVoiceActivation(PegelSteuerungCheckBox->isChecked(),
                                  std::pow(10.0, PegelStartLevelSpinBox->value() / 20.0),
                                  std::pow(10.0, PegelStopLevelSpinBox->value() / 20.0), stopTime);
    _recorder->setMonitor(monitorInput->isChecked());
    _recorder->setRecordPlayback(recordPlayback->isChecked());
}

// Widens or narrows the window by the width of the frame, so the rest keeps its size: 600 plus a
// frame of 200 becomes 800 and goes back to 600. Calls that match the present state do nothing.
void RecordDialog::optionsToggled(bool on)
{
    if (on && optionsFrame->isHidden()) {
        optionsFrame->show();
        fitMinimumSize();
        resize(std::max(minimumWidth(), width() + _optionsFrameWidth), height());
    } else if (!on && !optionsFrame->isHidden()) {
        _optionsFrameWidth = optionsFrame->width();
        optionsFrame->hide();
        // The minimum is worked out again before resizing, since the old one still includes the
        // frame and would hold the window too wide.
        fitMinimumSize();
        resize(std::max(minimumWidth(), width() - _optionsFrameWidth), height());
    }
}

void RecordDialog::markersToggled(bool on)
{
    if (on && AdditionalInfo->isHidden()) {
        const int h = height();
        setMinimumHeight(h + 50);
        const QScreen *screen = this->screen();
        // The closed state fixes the height, upper limit included. Without raising that limit the
        // window couldn't grow to make room for the panel.
        setMaximumHeight(screen ? screen->availableGeometry().height() - 60 : QWIDGETSIZE_MAX);
        AdditionalInfo->show();
        fitMinimumSize();
        resize(width(), std::max(minimumHeight(), h + _markerFrameHeight));
    } else if (!on && !AdditionalInfo->isHidden()) {
        _markerFrameHeight = AdditionalInfo->height();
        AdditionalInfo->hide();
        // Takes the panel's height off and pins the result: 700 with a panel of 250 becomes 450,
        // and opening adds the stored 250 again. The lower bound of 1 keeps the height positive.
        setFixedHeight(std::max(1, height() - _markerFrameHeight));
        fitMinimumSize();
    }
}

void RecordDialog::faderChanged(int input, int state)
{
    if (input == 6 && state == 0)
        setMarker();
}

// ---- paths, space, splitting ------------------------------------------------------------

QString RecordDialog::targetPath() const
{
    logMessage("RecordDialog::_targetPath PfadLineEdit->text(): %s", PfadLineEdit->text().toUtf8().constData());
    QString path = PfadLineEdit->text();
    // A relative path is meant relative to the project. The two parts are joined without a
    // separator, so projectDir() has to end with one.
    if (_host && QDir::isRelativePath(path) && !_host->projectDir().isEmpty())
        path = _host->projectDir() + path;
    return path;
}

bool RecordDialog::checkTargetDir(const QString &folder)
{
    if (!folder.isEmpty() && QFileInfo(folder).isDir())
        return true;
    const int answer = ask(windowTitle(),
                           tr("Das Verzeichnis %1 existiert nicht.\nSoll es jetzt angelegt werden?").arg(folder),
                           {tr("Ja"), tr("Nein")}, 0);
    if (answer != 0)
        return false;
    // The directory is checked again after creation, so success means that it is really there. An
    // empty name can't be created and ends in the error entry below.
    if (!folder.isEmpty() && makePath(folder) && QFileInfo(folder).isDir())
        return true;
    LogEntry(tr("Das Verzeichnis %1 konnte nicht angelegt werden.\n").arg(folder), true);
    return false;
}

// Shows a question and returns the index of the chosen button: with "Ja" and "Nein", 0 or 1. If an
// answerer is set it replies instead and no box opens.
int RecordDialog::ask(const QString &caption, const QString &text, const QStringList &buttons, int defaultButton)
{
    if (_answerer)
        return _answerer(text, buttons);
    QMessageBox box(QMessageBox::Warning, caption, text, QMessageBox::NoButton, this);
    QList<QAbstractButton *> made;
    for (int i = 0; i < buttons.size(); ++i)
        made << box.addButton(buttons[i], i == buttons.size() - 1 && buttons.size() > 1 ? QMessageBox::RejectRole
                                                                                          : QMessageBox::AcceptRole);
    if (defaultButton >= 0 && defaultButton < made.size())
        box.setDefaultButton(qobject_cast<QPushButton *>(made[defaultButton]));
    // With several buttons the last one is the refusal, and Escape or closing the box counts as
    // pressing it. Callers therefore have to put the negative answer last.
    if (made.size() > 1)
        box.setEscapeButton(made.last());
    box.exec();
    return int(made.indexOf(box.clickedButton()));
}

int RecordDialog::channelCountOfEntry() const
{
    // An empty list has the index -1, which is treated as the first entry.
    return recording::channelOfEntry(std::max(0, channelComboBox->currentIndex())).count;
}

double RecordDialog::freeRecordSeconds() const
{
    const QString folder = targetPath();
    // A free space function, if set, replaces the query to the file system.
    const qint64 bytes = _freeSpace ? _freeSpace(folder) : diskFreeSpace(folder);
    const QString format = FormatComboBox->currentText();
    const int bitrate = _recorderSettings ? _recorderSettings->mpegBitrate
                                          : cbBitrate->currentText().remove(QStringLiteral("kBit/s")).trimmed().toInt();
    return recording::freeRecordSeconds(bytes, format, channelCountOfEntry(), _host ? _host->sampleRate() : sampleRate(),
                                        bytesPerSampleOf(format), bitrate);
}

void RecordDialog::showFreeTime()
{
    const double x = freeRecordSeconds();
    // 360000 seconds are 100 hours, more than the display is meant to show. Below that, adding 0.5
    // rounds to the nearest second, so 59.5 shows as 0:01:00.
    if (x >= 360000)
        timeDisplayFree->setTime(QStringLiteral(">99:59:59"));
    else
        timeDisplayFree->setTime(hms(qint64(x + 0.5)));
}

void RecordDialog::showWallClock()
{
    const qint64 ms = _wallClock ? _wallClock() : QDateTime::currentMSecsSinceEpoch();
    // Local time turns over on whole seconds only: within one the date and time stay, and
    // the time zone is not asked again (it costs a look at the zone file).
    const qint64 second = ms >= 0 ? ms / 1000 : -((999 - ms) / 1000);
    if (second == _shownClockSecond)
        return;
    _shownClockSecond = second;
    const QDateTime now = QDateTime::fromMSecsSinceEpoch(second * 1000);
    timeDisplayCurrent->setHeader(QLocale().toString(now.date(), QLocale::ShortFormat));
    timeDisplayCurrent->setTime(now.time().toString(QStringLiteral("hh:mm:ss")));
}

void RecordDialog::showRecordLength()
{
    ref_ptr<WritableClipDoc> clip = _recorder ? _recorder->Clip() : nullptr;
    const int rate = _host ? _host->sampleRate() : sampleRate();
    // Without a clip or a valid rate the display shows zero instead of dividing by it. For
    // example, 66150 frames at 44100 Hz are 1.5 seconds and appear as 2.
    const double seconds = clip && rate > 0 ? double(clip->Length()) / rate : 0.0;
    timeDisplayRecordLength->setTime(hms(qint64(seconds + 0.5)));
}

void RecordDialog::publishSplitSettings()
{
    recording::SplitSettings s;
    s.fixedTimes = fixedTimesButton->isChecked();
    // At least one minute, so that an entry that yields no number can't publish an interval of
    // zero.
    s.intervalMinutes = std::max(1, recording::splitIntervalMinutes(fixedTimesComboBox->currentText()));
    s.maxFileMinutes = maxFileLenSpinBox->value();
    s.sampleRate = _host ? _host->sampleRate() : sampleRate();
    _splitPlan.publish(s);
}

void RecordDialog::setNextSplit()
{
    // May run on the disk thread: reads only the published split settings and the clock.
    IRecorder *recorder = _recorder.get();
    // Uses the observed clip and doesn't ask the recorder for its current one. The local reference
    // keeps the clip alive for the rest of the call.
    ref_ptr<WritableClipDoc> clip = _observed;
    if (!recorder || !clip)
        return;
    const int64_t frames = _splitPlan.nextSplitFrames(recorder->now());
    // The clip takes a 32-bit frame count, so the limit is clamped before the cast: 900 minutes at
    // 48000 Hz would be 2592000000 frames, above the maximum of 2147483647. The lower bound of 1
    // rules out empty files.
    clip->setMaxLenPerFile(int32_t(std::clamp<int64_t>(frames, 1, INT32_MAX)));
}

// These controls are locked while a recording runs and whenever the scheduler is in use.
void RecordDialog::updateSplitControls()
{
    const bool on = !(_recorder && _recorder->State() == IRecorder::Recording) &&
                    !(_recorderSettings && _recorderSettings->useScheduler);
    splitFileButtonGroup->setEnabled(on);
    channelComboBox->setEnabled(on);
    fixedTimesComboBox->setEnabled(on);
}

// ---- markers ---------------------------------------------------------------------------

void RecordDialog::endMarkerRename()
{
    _markerDelegate->finish(true);
}

void RecordDialog::setMarker()
{
    // Text still being typed is committed first, so the numbering below already takes it into
    // account.
    endMarkerRename();
    ref_ptr<WritableClipDoc> clip = _recorder ? _recorder->Clip() : nullptr;
    if (!clip)
        return;
    const ref_ptr<TextMarkerList> &list = clip->TextMarkers();
    int largest = 0;
    for (int i = 0; list && i < list->Count(); ++i)
        largest = std::max(largest, list->Marker(i)->Text().toInt());
    CommandManager *manager = Globals::CmdMgr();
    if (!list || !manager)
        return;
    // The marker sits at the present end of the clip, which is the current recording position. It
    // is added through the command manager, as renames are.
    manager->executeCommand(new AddMarkerCommand(list, clip->Length(), QString::number(largest + 1)), true);
    // Only flags are set here, and the list widget is not refilled by this method.
    _renameNewMarker = true;
    _markersChanged = true;
    LogEntry(tr("Marker gesetzt."));
}

void RecordDialog::updateMarkerList()
{
    // Must come before the flag is set: the committed text has to reach markerRenamed(), and the
    // flag would suppress it.
    endMarkerRename();
    _fillingMarkers = true;
    ref_ptr<WritableClipDoc> clip = _recorder ? _recorder->Clip() : nullptr;
    if (!clip) {
        markerListView->clear();
        _fillingMarkers = false;
        return;
    }
    const ref_ptr<TextMarkerList> &list = clip->TextMarkers();
    const int count = list ? list->Count() : 0;
    const int rate = _host ? _host->sampleRate() : sampleRate();
    for (int i = 0; i < count; ++i) {
        // Existing rows are reused and only missing ones created, so a refill doesn't throw away
        // the selection.
        QTreeWidgetItem *item = markerListView->topLevelItem(i);
        if (!item) {
            item = new QTreeWidgetItem(markerListView);
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
        }
        const TextMarker *m = list->Marker(i);
        // markerRenamed() reads this number back to find the marker, so it has to stay the
        // position plus one.
        item->setText(0, QString::asprintf("%4d", i + 1));
        // A marker is shown as time of day: frame 96000 at 48000 Hz is 2 seconds in, so a clip
        // created at 10:00:00 gives 10:00:02.
        const qint64 secs = rate > 0 ? qint64(std::llround(double(m->Locator()) / rate)) : 0;
        item->setText(1, clip->CreationTime().addSecs(secs).toString(QStringLiteral("hh:mm:ss")));
        item->setText(2, m->Text());
    }
    // Removes the rows left over when there are fewer markers than before. Taking an item out
    // hands it to the caller, so it has to be deleted here.
    while (markerListView->topLevelItemCount() > count)
        delete markerListView->takeTopLevelItem(count);
    _fillingMarkers = false;
}

void RecordDialog::markerRenamed(QTreeWidgetItem *item, int, const QString &text)
{
    ref_ptr<WritableClipDoc> clip = _recorder ? _recorder->Clip() : nullptr;
    if (!clip || !item)
        return;
    const ref_ptr<TextMarkerList> &list = clip->TextMarkers();
    // The first column is padded and counts from 1, so "   3" becomes index 2. Text without a
    // number gives -1 and is turned down below.
    const int index = item->text(0).trimmed().toInt() - 1;
    CommandManager *manager = Globals::CmdMgr();
    // An unchanged text is skipped, so an edit that changes nothing doesn't create a command.
    if (!list || !manager || index < 0 || index >= list->Count() || list->Marker(index)->Text() == text)
        return;
    manager->executeCommand(new SetMarkerTextCommand(list, index, text), true);
}

// ---- closing ---------------------------------------------------------------------------

void RecordDialog::closeAndCancel()
{
    // Goes through closeEvent(), so the question about a running or unplaced recording is asked on
    // this path too.
    close();
}

// Asks before closing while a recording runs or when the clip holds audio, and closes at once
// otherwise. An answer other than the first button keeps the window open.
void RecordDialog::closeEvent(QCloseEvent *event)
{
    const int state = recordState();
    QString question;
    if (state >= 2)
        question = tr("Die Aufnahme läuft noch. Soll der Rekorder trotzdem beendet werden?");
    else if (hasRecording())
        question = tr("Es gibt noch eine nicht abgelegte Aufnahme.\nSoll der Rekorder trotzdem beendet werden?");
    if (!question.isEmpty() && ask(tr("Rekorder beenden"), question, {tr("Ja"), tr("Nein")}, 0) != 0) {
        event->ignore();
        return;
    }
    event->accept();
}
