/*
 * Holds working copies of the settings and moves them in and out on request. The read methods fill
 * projectDir, colors and audio, validate judges those copies, and the write methods put them back.
 * No button is connected here and no write method calls validate, so the caller must run the check
 * first. Moves and resizes are passed on as signals, and one static trace is shared by all
 * dialogs.
 */
#include "app/settings/SettingsDialog.h"

#include "app/MTSettings.h"
#include "basic/AudioDevices.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

namespace {

// The rates the audio page offers.
constexpr std::array<int, 11> kRates{8000, 11025, 16000, 22050, 32000, 44100, 48000, 88200, 96000, 176400, 192000};

// The nearest existing folder above path, or empty.
QString existingAncestor(QString path)
{
    // Absolute and cleaned, the path has no ".." and no trailing slash, so each cut at the last
    // slash drops exactly one folder. With only /home/u present, /home/u/a/b is cut to /home/u/a
    // and then to /home/u, which is returned.
    path = QDir::cleanPath(QDir(path).absolutePath());
    while (!path.isEmpty()) {
        const QFileInfo info(path);
        // The first entry that exists decides: below a file no folder can be made, so the result
        // is then empty.
        if (info.exists())
            return info.isDir() ? path : QString();
        const int at = path.lastIndexOf(QLatin1Char('/'));
        if (at <= 0)
            return QStringLiteral("/");
        path.truncate(at);
    }
    return QString();
}

} // namespace

SettingsDialog::SettingsDialog(QWidget *parent, const char *name, bool modal, Qt::WindowFlags flags)
    : QDialog(parent, flags)
{
    setObjectName(QLatin1String(name ? name : "SettingsDialog"));
    setModal(modal);
    setWindowTitle(tr("Einstellungen"));
    tabWidget = new QTabWidget(this);
    tabWidget->setObjectName(QStringLiteral("tabWidget"));
    // The titles must keep the order of enum Page, since pages are looked up by it below: Audio is
    // index 3, Farben index 7.
    for (const QString &title : {tr("Allgemein"), tr("Projekte"), tr("Export"), tr("Audio"), tr("Tasten"), tr("MIDI"),
                                 tr("MIDI-Sync"), tr("Farben"), tr("Effekte")})
        tabWidget->addTab(new QWidget(tabWidget), title);
    colorPreview = new QLabel(tr("Vorschau"), tabWidget->widget(ColorsPage));
    colorPreview->setObjectName(QStringLiteral("colorPreview"));
    colorPreview->setAutoFillBackground(true);

    buttonOk = new QPushButton(tr("&OK"), this);
    buttonOk->setObjectName(QStringLiteral("buttonOk"));
    buttonCancel = new QPushButton(tr("&Abbruch"), this);
    buttonCancel->setObjectName(QStringLiteral("buttonCancel"));
    buttonApply = new QPushButton(tr("Ü&bernehmen"), this);
    buttonApply->setObjectName(QStringLiteral("buttonApply"));
    buttonIOConfig = new QPushButton(tr("Audiokanäle ..."), tabWidget->widget(AudioPage));
    buttonIOConfig->setObjectName(QStringLiteral("buttonIOConfig"));

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton *b : {buttonOk, buttonCancel, buttonApply})
        buttons->addWidget(b);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(tabWidget, 1);
    layout->addLayout(buttons);
}

SettingsDialog::~SettingsDialog() = default;

void SettingsDialog::note(const QString &line)
{
    if (trace)
        trace->append(QStringLiteral("settingsDialog.") + line);
}

void SettingsDialog::readSettings(const MTSettings &settings)
{
    projectDir = settings.newProjectDir;
    colors = settings.colorSettings;
    note(QStringLiteral("readSettings"));
}

void SettingsDialog::readAudioSettings(const MTSettings &settings)
{
    audio = settings.audioDeviceConfig;
    note(QStringLiteral("readAudioSettings"));
}

bool SettingsDialog::validate()
{
    _checkFailure.clear();
    if (std::find(kRates.begin(), kRates.end(), audio.sampleRate) == kRates.end())
        _checkFailure = tr("Die Samplerate %1 Hz wird vom Audiogerät nicht unterstützt.").arg(audio.sampleRate);
    else if (!projectDir.isEmpty() && !QFileInfo(projectDir).isDir()) {
        // A missing folder passes if its nearest existing ancestor is writable; nothing is created
        // here. An empty projectDir is not checked.
        const QString base = existingAncestor(projectDir);
        if (base.isEmpty() || !QFileInfo(base).isWritable())
            _checkFailure = tr("Das Projektverzeichnis %1 existiert nicht und kann nicht erstellt werden.").arg(projectDir);
    }
    note(QStringLiteral("validate ") + (_checkFailure.isEmpty() ? QStringLiteral("ok") : QStringLiteral("failed")));
    return _checkFailure.isEmpty();
}

void SettingsDialog::writeSettings(MTSettings &settings)
{
    settings.newProjectDir = projectDir;
    settings.colorSettings = colors;
    // Edits run last and in list order, so a later one overrides an earlier one and the two fields
    // stored above.
    for (const auto &edit : edits)
        edit(settings);
    note(QStringLiteral("writeSettings"));
}

bool SettingsDialog::writeAudioSettings(MTSettings &settings)
{
    // A reference into settings, so the comparison must come before the assignment below;
    // afterwards both sides would be equal. Channel counts are stored too but do not count as a
    // change.
    const AudioDeviceConfig &now = settings.audioDeviceConfig;
    const bool changed = now.inputDevice != audio.inputDevice || now.outputDevice != audio.outputDevice
                         || now.disableInput != audio.disableInput || now.sampleRate != audio.sampleRate
                         || now.framesPerBuffer != audio.framesPerBuffer;
    settings.audioDeviceConfig = audio;
    note(QStringLiteral("writeAudioSettings ") + (changed ? QStringLiteral("changed") : QStringLiteral("same")));
    return changed;
}

void SettingsDialog::applyPreviewColors(const ColorSettings &c)
{
    // Starting from the label's own palette keeps its other colour roles.
    QPalette p = colorPreview->palette();
    p.setColor(QPalette::Window, c.color(6));
    p.setColor(QPalette::WindowText, c.color(7));
    colorPreview->setPalette(p);
    note(QStringLiteral("applyPreviewColors"));
}

void SettingsDialog::checkNoInputWhenNoDevice()
{
    IAudioDeviceInfo &info = audioDeviceInfo();
    bool anyInput = false;
    for (int i = 0; i < info.deviceCount() && !anyInput; ++i)
        anyInput = info.maxInputChannels(i) > 0;
    // Only ever set here, so finding an input device does not undo the user's choice. With no
    // devices at all the loop does not run and input is disabled too.
    if (!anyInput)
        audio.disableInput = true;
}

void SettingsDialog::moveEvent(QMoveEvent *event)
{
    QDialog::moveEvent(event);
    emit geometryChanged(geometry());
}

void SettingsDialog::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    emit geometryChanged(geometry());
}
