// The pages "Audio", "MIDI Sync" and "Effekte" of the settings dialog.

#include "dialogs/settings/SettingsDialog.h"

#include "basic/AudioDevices.h"
#include "basic/UserInterface.h"
#include "basic/gui/guiscale.h"
#include "dialogs/settings/SettingsForm.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>

using namespace settingsform;

namespace {

// Builds the audio, MIDI and effects pages, fills controls from the stored settings and writes
// them back. The device combos hold names while the settings hold indices, so the code converts
// between the two with one shared filter of at least two channels; filling, position lookup and
// storing must agree on it. The pages have to be built before anything is read, and the device
// lists filled before the stored devices are shown. Reading also remembers the frame rate, which
// writing needs later. Some values handled here sit in controls of the general, project and export
// pages, so those must exist as well.
constexpr int kMinChannels = 2;

// Decides which devices the input combo offers. Filling the list, counting positions in it and
// storing the choice all use this test, so that positions and indices stay in step.
bool listsInput(IAudioDeviceInfo &info, int device)
{
    return info.maxInputChannels(device) >= kMinChannels;
}

// Output counterpart of listsInput. A device with one output channel fails here although
// matchingOutputDevice accepts it.
bool listsOutput(IAudioDeviceInfo &info, int device)
{
    return info.maxOutputChannels(device) >= kMinChannels;
}

// The output that belongs to the same hardware as an input: PortAudio names both
// directions of one card alike, and a duplex card is one device.
int matchingOutputDevice(IAudioDeviceInfo &info, int input)
{
    // A device that also plays is its own match, so another device of the same name cannot win
    // over it.
    if (info.maxOutputChannels(input) > 0)
        return input;
    const QString name = info.deviceName(input);
    // The lowest index with the same name and at least one output channel wins. This is looser
    // than the filter of the combo, so the caller still has to ask listsOutput before it selects
    // the result.
    for (int i = 0; i < info.deviceCount(); ++i)
        if (info.maxOutputChannels(i) > 0 && info.deviceName(i) == name)
            return i;
    return -1;
}

// The combo shows a device the list lacks by its name, as its current text.
void showDevice(QComboBox *combo, IAudioDeviceInfo &info, int device)
{
    // An index that fits no present device, such as -1 or a stored 7 with five devices, leaves the
    // combo as it is.
    if (device < 0 || device >= info.deviceCount())
        return;
    const QString name = info.deviceName(device);
    const int item = combo->findText(name);
    if (item < 0) {
        // A device with too few channels for the list still shows under its name; storing
        // finds no listed device of that name and leaves the index as it was.
        combo->addItem(name);
        // The extra name is the last item, so the listed devices before it keep the positions that
        // inputDeviceSelected counts.
        combo->setCurrentIndex(combo->count() - 1);
    } else {
        combo->setCurrentIndex(item);
    }
}

} // namespace

// Creates and connects the controls but loads no stored value. The device combos stay empty until
// fillDeviceLists runs.
QWidget *SettingsDialog::buildAudioPage()
{
    auto *page = named(new QWidget, "audioTabPage");

    auto *devices = group(page, "groupBox13", tr("Audio-Geräte"));
    inputDeviceComboBox = combo(devices, "inputDeviceComboBox", tr("Liste der verfügbaren Eingabegeräte."));
    outputDeviceComboBox = combo(devices, "outputDeviceComboBox", tr("Liste der verfügbaren Ausgabegeräte."));
    noInputDevice = check(devices, "noInputDevice", tr("ohne Aufnahme"),
                          tr("Deaktiviert das Audio-Eingabegerät, um den Betrieb allein mit einem Ausgabegerät zu ermöglichen"));
    individualAudioOut = check(devices, "individualAudioOut", tr("individuell konfigurieren"),
                               tr("Ermöglicht das individuelle Setzen des Ausgabegerätes. Achtung! Ein- und Ausgabegeräte sollten müssen synchronisiert sein."));
    IOConfigButton = button(devices, "IOConfigButton", tr("Audiokanäle konfigurieren"), tr("Dialog zur Einstellung der Audiokanäle öffnen."));
    // Both signs are needed because useDelayFromArrangerSelection enters a negated length. Its
    // clamp repeats these limits, so change them together.
    trackRecordDelaySpinBox = spin(devices, "trackRecordDelaySpinBox", -99999, 99999,
                                   tr("Aufgenommene Clips werden mit der hier angegeben Verzögerung zur Wiedergabe in den Spuren abgelegt"));
    useSelectionButton = button(devices, "useSelectionButton", tr("aus Selektion"),
                                tr("Es wird die Länge des selektierten Zeitbereichs im Arranger eingestellt"));
    auto *devLayout = new QGridLayout(devices);
    devLayout->addWidget(label(devices, tr("Eingabegerät"), inputDeviceComboBox), 0, 0);
    devLayout->addWidget(inputDeviceComboBox, 0, 1, 1, 3);
    devLayout->addWidget(noInputDevice, 0, 4);
    devLayout->addWidget(label(devices, tr("Ausgabegerät"), outputDeviceComboBox), 1, 0);
    devLayout->addWidget(outputDeviceComboBox, 1, 1, 1, 3);
    devLayout->addWidget(individualAudioOut, 1, 4);
    devLayout->addWidget(IOConfigButton, 2, 1);
    auto *delayLabel = label(devices, tr("Korrektur bei gleichzeitiger Aufnahme und Wiedergabe"), trackRecordDelaySpinBox);
    delayLabel->setWordWrap(true);
    devLayout->addWidget(delayLabel, 3, 0, 1, 2);
    devLayout->addWidget(trackRecordDelaySpinBox, 3, 2);
    devLayout->addWidget(label(devices, tr("Abtastpunkte")), 3, 3);
    devLayout->addWidget(useSelectionButton, 3, 4);
    devLayout->setColumnStretch(1, 1);

    auto *play = group(page, "groupBox14", tr("Wiedergabe"));
    problemGroup = buttonGroup(this, "problemGroup");
    auto *ignore = radio(play, "radioButtonSKTroubleIgnore", tr("ignorieren"));
    auto *ask = radio(play, "radioButtonSKTroubleAsk", tr("nachfragen"));
    auto *automatic = radio(play, "radioButtonSKTroubleAuto", tr("automatisch"));
    // The ids are the very values stored as soundProblemMode; renumbering them would change what
    // saved settings mean.
    problemGroup->addButton(ignore, 0);
    problemGroup->addButton(ask, 1);
    problemGroup->addButton(automatic, 2);
    pitchingGroup = buttonGroup(this, "pitchingGroup");
    auto *resampling = radio(play, "radioButtonResampling", tr("Resampling"));
    auto *stretching = radio(play, "radioButtonTimeStretching", tr("Timeshifting"));
    // The ids are the stored playFasterMethod and run against the visual order: Resampling stands
    // first but is 1, Timeshifting is 0.
    pitchingGroup->addButton(resampling, 1);
    pitchingGroup->addButton(stretching, 0);
    auto *playLayout = new QGridLayout(play);
    playLayout->addWidget(label(play, tr("Verhalten bei Soundkartenproblemen")), 0, 0);
    playLayout->addWidget(ignore, 0, 1);
    playLayout->addWidget(ask, 0, 2);
    playLayout->addWidget(automatic, 0, 3);
    playLayout->addWidget(label(play, tr("Methode beim schnellen Abspielen")), 1, 0);
    playLayout->addWidget(resampling, 1, 1);
    playLayout->addWidget(stretching, 1, 2);
    playLayout->setColumnStretch(4, 1);

    auto *edit = group(page, "groupBox15", tr("Bearbeiten"));
    normalizeLineEdit = lineEdit(edit, "normalizeLineEdit", tr("Standardpegel zur Normalisierung von Clips."));
    preplayTimeLineEdit = lineEdit(edit, "preplayTimeLineEdit",
                                   tr("Zeitrahmen der um einen zu überspringen Bereich gelegt wird. Dies wird für die Loop Wiedergabe sowie für den Schnitt genutzt."));
    for (QLineEdit *e : {normalizeLineEdit, preplayTimeLineEdit})
        e->setMaximumWidth(80);
    auto *editLayout = new QGridLayout(edit);
    editLayout->addWidget(label(edit, tr("Normalisierungspegel (-30 dB - 0 dB)"), normalizeLineEdit), 0, 0);
    editLayout->addWidget(normalizeLineEdit, 0, 1);
    editLayout->addWidget(label(edit, tr("dB")), 0, 2);
    editLayout->addWidget(label(edit, tr("Spielzeit vor/hinter dem übersprungenen Zeitbereich"), preplayTimeLineEdit), 1, 0);
    editLayout->addWidget(preplayTimeLineEdit, 1, 1);
    editLayout->addWidget(label(edit, tr("Sekunden")), 1, 2);
    editLayout->setColumnStretch(3, 1);

    auto *layout = new QVBoxLayout(page);
    layout->addWidget(devices);
    layout->addWidget(play);
    layout->addWidget(edit);
    layout->addStretch(1);

    // Without an input there is nothing for the output to follow, so the individual option is
    // locked and outputEnableChanged opens the output combo. Unticking reverses all of this.
    connect(noInputDevice, &QCheckBox::toggled, this, [this](bool on) {
        individualAudioOut->setDisabled(on);
        inputDeviceComboBox->setDisabled(on);
        outputEnableChanged(on);
    });
    connect(individualAudioOut, &QCheckBox::toggled, this, &SettingsDialog::outputEnableChanged);
    // The activated signal comes from choices of the user only. Setting the index in code, as
    // showDevice and inputDeviceSelected do, therefore runs neither of these handlers.
    connect(inputDeviceComboBox, &QComboBox::activated, this, &SettingsDialog::inputDeviceSelected);
    connect(outputDeviceComboBox, &QComboBox::activated, this, &SettingsDialog::outputDeviceSelected);
    connect(useSelectionButton, &QPushButton::clicked, this, &SettingsDialog::useDelayFromArrangerSelection);
    // A number that is no number turns its field red at once and blocks OK.
    connect(normalizeLineEdit, &QLineEdit::textChanged, this, &SettingsDialog::updateOkButton);
    connect(preplayTimeLineEdit, &QLineEdit::textChanged, this, &SettingsDialog::updateOkButton);
    return page;
}

QWidget *SettingsDialog::buildMidiSyncPage()
{
    auto *page = named(new QWidget, "MIDISyncPage");
    auto *box = group(page, "groupBox17", tr("MIDI Sync"));
    MIDIOutputDevice = combo(box, "MIDIOutputDevice");
    // This entry has to stay first, because writeAudioPages recognises it by index 0 and not by
    // its translated text.
    MIDIOutputDevice->addItem(tr("keine MIDI-Ausgabe"));
    MIDIOutputDevice->addItems(_host->midiOutputNames());
    cbMTCMode = combo(box, "cbMTCMode");
    // The position is stored as mtcmode, from 0 for off to 5 for 30 frames. Inserting or moving an
    // entry would shift saved choices.
    cbMTCMode->addItems({tr("Aus"), tr("24 Frames/Sekunde"), tr("25 Frames/Sekunde"), tr("29.97 Frames/Sekunde mit Drop-Frames"),
                         tr("29.97 Frames/Sekunde"), tr("30 Frames/Sekunde")});
    auto *grid = new QGridLayout(box);
    grid->addWidget(label(box, tr("MIDI-Ausgabegerät"), MIDIOutputDevice), 0, 0);
    grid->addWidget(MIDIOutputDevice, 0, 1);
    grid->addWidget(label(box, tr("MTC Format"), cbMTCMode), 1, 0);
    grid->addWidget(cbMTCMode, 1, 1);
    grid->setColumnStretch(1, 1);
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(box);
    layout->addStretch(1);
    return page;
}

QWidget *SettingsDialog::buildEffectsPage()
{
    auto *page = named(new QWidget, "fxPage");
    auto *box = group(page, "groupBox18", tr("Effekte"));
    fxPathEdit = lineEdit(box, "fxPathEdit", tr("Verzeichnis, in dem nach VST Effekten gesucht werden soll"));
    fxPathSearchButton = button(box, "fxPathSearchButton", tr("Suchen..."));
    fxOnByDefault = check(box, "fxOnByDefault", tr("beim Exportieren in Datei Master-Effekte standardmäßig einberechnen"),
                          tr("Bei Erstellung von Takes die Master-Effekte einrechnen."));
    fxAddTail = check(box, "fxAddTail", tr("Effekt-Ausklang in exportierte Datei automatisch übernehmen"),
                      tr("Den Ausklang von Effekten, wie z.B. Nachhall, mit exportieren."));
    fxWhileStopped = check(box, "fxWhileStopped", tr("Effekte im Stopp-Zustand weiterlaufen lassen"), tr("Effekte nach Stopp ausklingen lassen."));
    // The box is hidden but still read and written by readAudioPages and writeAudioPages, so a
    // stored value survives saving.
    fxWhileStopped->hide();
    auto *grid = new QGridLayout(box);
    grid->addWidget(label(box, tr("VST-Plugin-Verzeichnis"), fxPathEdit), 0, 0);
    grid->addWidget(fxPathEdit, 0, 1);
    grid->addWidget(fxPathSearchButton, 0, 2);
    grid->addWidget(fxOnByDefault, 1, 0, 1, 3);
    grid->addWidget(fxAddTail, 2, 0, 1, 3);
    grid->addWidget(fxWhileStopped, 3, 0, 1, 3);
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(box);
    layout->addStretch(1);
    connect(fxPathSearchButton, &QPushButton::clicked, this, &SettingsDialog::searchFxPathPressed);
    return page;
}

// Appends the names in index order, the order inputDeviceSelected counts in. Nothing is cleared
// first, so a second call would list the devices twice. A card with two channels in both
// directions appears in both combos.
void SettingsDialog::fillDeviceLists()
{
    IAudioDeviceInfo &info = audioDeviceInfo();
    for (int i = 0; i < info.deviceCount(); ++i) {
        if (listsInput(info, i))
            inputDeviceComboBox->addItem(info.deviceName(i));
        if (listsOutput(info, i))
            outputDeviceComboBox->addItem(info.deviceName(i));
    }
}

// Loads the device choice and the time display. It needs filled device lists and also the general
// page, which owns the time format buttons and the frame spin box.
void SettingsDialog::readAudioSettings(ISettingsValues &s)
{
    IAudioDeviceInfo &info = audioDeviceInfo();
    const AudioDeviceConfig &config = s.audioDeviceConfig();
    showDevice(inputDeviceComboBox, info, config.inputDevice);
    showDevice(outputDeviceComboBox, info, config.outputDevice);
    noInputDevice->setChecked(config.disableInput);
    individualAudioOut->setChecked(s.value(QStringLiteral("individualAudioOut")).toBool());
    // setChecked emits toggled only if the state changes. When noInputDevice already had the
    // stored state, the connected lambda did not run, so the dependent states are set here
    // directly.
    individualAudioOut->setDisabled(noInputDevice->isChecked());
    inputDeviceComboBox->setDisabled(noInputDevice->isChecked());
    // The argument has no effect; the call derives the state of the output combo from the two
    // boxes just set.
    outputEnableChanged(true);

    // 1 selects samples, 2 selects frames, and 0 or an unknown value falls back to seconds.
    const int format = s.value(QStringLiteral("timeFormat")).toInt();
    (format == 1 ? samplesRadioButton : format == 2 ? frameRadioButton : secondsRadioButton)->setChecked(true);
    _readFramesPerSecond = s.value(QStringLiteral("framesPerSecond")).toFloat();
    framesSpinBox->setValue(int(_readFramesPerSecond));
    // Read back from the spin box because it holds a whole number within its own range. With 29.97
    // stored it shows 29; as long as it still shows 29, writeAudioPages stores 29.97 again.
    _readFramesSpin = framesSpinBox->value();
    note(QStringLiteral("readAudioSettings"));
}

void SettingsDialog::readAudioPages(ISettingsValues &s)
{
    // QButtonGroup::button returns null for an unknown id, so a stored value outside 0 to 2 is
    // limited before the pointer is used.
    problemGroup->button(std::clamp(s.value(QStringLiteral("soundProblemMode")).toInt(), 0, 2))->setChecked(true);
    pitchingGroup->button(s.value(QStringLiteral("playFasterMethod")).toInt() != 0 ? 1 : 0)->setChecked(true);
    _readNormalizeLevel = s.value(QStringLiteral("normalizeLevel")).toFloat();
    // The %g format drops trailing zeros: -3.0 appears as -3, -0.5 stays -0.5. Changing the text
    // also runs updateOkButton at once, through textChanged.
    normalizeLineEdit->setText(QString::asprintf("%g", double(_readNormalizeLevel)));
    _readInnerOuterPlayTime = s.value(QStringLiteral("innerOuterPlayTime")).toInt();
    preplayTimeLineEdit->setText(QString::asprintf("%d", _readInnerOuterPlayTime));
    fxPathEdit->setText(s.value(QStringLiteral("vstPluginDir")).toString());
    fxOnByDefault->setChecked(s.value(QStringLiteral("fxMergeDefault")).toBool());
    fxAddTail->setChecked(s.value(QStringLiteral("fxAddTail")).toBool());
    fxWhileStopped->setChecked(s.value(QStringLiteral("fxWhileStopped")).toBool());
    trackRecordDelaySpinBox->setValue(s.value(QStringLiteral("recordDelayCorrection")).toInt());
}

// Stores more than the pages built here: sample rate, MPEG bit rate, database export format and
// time display come from the other pages. The device choice is left to writeAudioSettings.
void SettingsDialog::writeAudioPages(ISettingsValues &s)
{
    bool ok = false;
    // Text that is no number leaves the stored level untouched. The same flag then serves the play
    // time, so each check has to follow its own conversion.
    const double level = readNumber(normalizeLineEdit->text(), &ok);
    if (ok)
        s.setValue(QStringLiteral("normalizeLevel"), float(level));
    const int playTime = readInteger(preplayTimeLineEdit->text(), &ok);
    if (ok)
        s.setValue(QStringLiteral("innerOuterPlayTime"), playTime);
    s.setValue(QStringLiteral("soundProblemMode"), problemGroup->checkedId());
    // The ids are shortened kHz values. With no button checked the id is -1, which ends at 44100
    // just as 44 does.
    const int rate = srateGroup->checkedId();
    s.setValue(QStringLiteral("sampleRate"), rate == 96 ? 96000 : rate == 88 ? 88200 : rate == 48 ? 48000 : 44100);
    s.setValue(QStringLiteral("playFasterMethod"), pitchingGroup->checkedId() == 1 ? 1 : 0);
    // An item "128 kBit/s" becomes "128" and is stored as 128. Text without a number would be
    // stored as 0.
    const QString bitrate = QString(cbBitrate->currentText()).remove(QStringLiteral("kBit/s")).trimmed();
    s.setValue(QStringLiteral("mpegBitrate"), bitrate.toInt());
    // The first item is no device: the settings name none by an empty name.
    s.setValue(QStringLiteral("midi_out_device"), MIDIOutputDevice->currentIndex() > 0 ? MIDIOutputDevice->currentText() : QString());
    s.setValue(QStringLiteral("mtcmode"), cbMTCMode->currentIndex());
    // Position 1 means 44100 and 2 means 48000; "Quelle", or no selection, is stored as 0.
    const int dbRate = dbExportAudioFormatSampleRateComboBox->currentIndex();
    s.setValue(QStringLiteral("digasExportAudioFormat"), dbExportAudioFormatcomboBox->currentText());
    s.setValue(QStringLiteral("digasExportAudioFormatSampleRate"), dbRate == 2 ? 48000 : dbRate == 1 ? 44100 : 0);
    // For the channels "Quelle" is stored as -1, not 0 as for the rate. readGeneralPages maps
    // anything but 1 and 2 back to it.
    const int dbChannels = dbExportAudioFormatChannelComboBox->currentIndex();
    s.setValue(QStringLiteral("digasExportAudioFormatChannels"), dbChannels == 2 ? 2 : dbChannels == 1 ? 1 : -1);
    s.setValue(QStringLiteral("vstPluginDir"), fxPathEdit->text());
    s.setValue(QStringLiteral("fxMergeDefault"), fxOnByDefault->isChecked());
    s.setValue(QStringLiteral("fxAddTail"), fxAddTail->isChecked());
    s.setValue(QStringLiteral("fxWhileStopped"), fxWhileStopped->isChecked());
    s.setValue(QStringLiteral("recordDelayCorrection"), trackRecordDelaySpinBox->value());
    s.setValue(QStringLiteral("timeFormat"), frameRadioButton->isChecked() ? 2 : samplesRadioButton->isChecked() ? 1 : 0);
    // A rate with a fraction (29.97) the spin box cannot show stays as it is unless the user
    // chose another.
    s.setValue(QStringLiteral("framesPerSecond"),
               framesSpinBox->value() == _readFramesSpin ? _readFramesPerSecond : float(framesSpinBox->value()));
}

// The result tells the caller whether a device index or the input switch changed. A change of
// individualAudioOut alone is stored but does not count.
bool SettingsDialog::writeAudioSettings(ISettingsValues &s)
{
    s.setValue(QStringLiteral("individualAudioOut"), individualAudioOut->isChecked());
    const bool changed = readDeviceSelection(s.audioDeviceConfig());
    note(QStringLiteral("writeAudioSettings ") + (changed ? QStringLiteral("changed") : QStringLiteral("same")));
    return changed;
}

// Turns the shown names back into indices and updates the record in place; const covers only the
// dialog.
bool SettingsDialog::readDeviceSelection(AudioDeviceConfig &record) const
{
    IAudioDeviceInfo &info = audioDeviceInfo();
    int in = record.inputDevice;
    int out = record.outputDevice;
    const QString inName = inputDeviceComboBox->currentText();
    const QString outName = outputDeviceComboBox->currentText();
    for (int i = 0; i < info.deviceCount(); ++i) {
        if (listsInput(info, i) && info.deviceName(i) == inName)
            in = i;
        if (listsOutput(info, i) && info.deviceName(i) == outName)
            out = i;
    }
    const bool disable = noInputDevice->isChecked();
    // The comparison has to come before the assignments below, otherwise it would find no
    // difference.
    const bool changed = in != record.inputDevice || out != record.outputDevice || disable != record.disableInput;
    record.inputDevice = in;
    record.outputDevice = out;
    record.disableInput = disable;
    return changed;
}

// Belongs after the lists are filled, since an unfilled combo looks the same as a machine without
// inputs. Ticking the box also runs the toggled lambda, which adapts the other device controls.
// The result is true in both cases.
bool SettingsDialog::checkNoInputWhenNoDevice()
{
    if (inputDeviceComboBox->count() == 0)
        noInputDevice->setChecked(true);
    return true;
}

// Two check boxes with different meanings lead here, so the passed state is ignored and both are
// asked. The output combo is open without an input or with individual configuration; otherwise the
// output follows the input.
void SettingsDialog::outputEnableChanged(bool)
{
    outputDeviceComboBox->setEnabled(noInputDevice->isChecked() || individualAudioOut->isChecked());
    updateSampleRateButtons();
}

void SettingsDialog::inputDeviceSelected(int item)
{
    if (!individualAudioOut->isChecked()) {
        IAudioDeviceInfo &info = audioDeviceInfo();
        int device = -1;
        // The item counts listed inputs only: if devices 1, 3 and 4 are listed, item 1 means
        // device 3. A name that showDevice appended lies beyond that count, so device stays -1 and
        // the output is left alone.
        for (int i = 0, seen = 0; i < info.deviceCount() && device < 0; ++i)
            if (listsInput(info, i) && seen++ == item)
                device = i;
        const int output = device >= 0 ? matchingOutputDevice(info, device) : -1;
        // A match with a single output channel has no item in the combo, so the selected output
        // stays.
        if (output >= 0 && listsOutput(info, output)) {
            int position = 0;
            // The listed outputs below the match give its position: with 0, 2 and 5 listed, device
            // 5 is at position 2.
            for (int i = 0; i < output; ++i)
                position += listsOutput(info, i) ? 1 : 0;
            outputDeviceComboBox->setCurrentIndex(position);
        }
    }
    updateSampleRateButtons();
}

void SettingsDialog::outputDeviceSelected(int)
{
    updateSampleRateButtons();
}

void SettingsDialog::useDelayFromArrangerSelection()
{
    const int64_t length = _host->arrangerSelectionLength();
    if (length < 0)
        return;
    // The selection length is entered as a negative delay: 4800 becomes -4800, 200000 is cut to
    // -99999. Limiting happens in 64 bits, before the cast to int could lose digits.
    trackRecordDelaySpinBox->setValue(int(std::clamp<int64_t>(-length, -99999, 99999)));
}

void SettingsDialog::searchFxPathPressed()
{
    const QString dir = userDialogs().existingDirectory(tr("Verzeichnis für VST-Plugins wählen"), fxPathEdit->text());
    // An empty result keeps the path that was there.
    if (!dir.isEmpty())
        fxPathEdit->setText(dir);
}
