/*
 * Runs the frame shared by the settings pages: it builds the window, moves values between a
 * settings object and the controls, and decides whether OK may be pressed. The constructor creates
 * the controls that the other methods use, so readSettings can follow directly. Edits of the
 * project paths end in checkProjectPaths, which marks wrong fields red and keeps its verdict in
 * _pathsOk for updateOkButton. validate repeats that check, adds the sample rate and the number
 * fields, and turns to the page with the first failure.
 */
#include "dialogs/settings/SettingsDialog.h"

#include "basic/UserInterface.h"
#include "basic/fileutil.h"
#include "basic/gui/guiscale.h"
#include "basic/vunoSettings.h"
#include "dialogs/settings/SettingsForm.h"

using settingsform::cleanDirPath;
#include "engine/core/BaseEngine.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLocale>
#include <QSizeGrip>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

// ---- host defaults ----

int ISettingsDialogHost::isFormatSupported(const AudioDeviceConfig &config)
{
    // A result of 0 means that the device can serve the format; checkSampleRateButton relies on
    // this.
    return BaseEngine::isFormatSupported(config);
}

QString ISettingsDialogHost::settingsDir() const
{
    // The colour import and export dialogs start in this folder.
    return settingsDirectory();
}

namespace settingsform {

QString cleanDirPath(const QString &path)
{
    // For example "D:/a//b/../c" becomes "D:/a/c", and a trailing slash is dropped, which lets
    // checkProjectPaths compare two folders as text.
    return path.isEmpty() ? path : QDir::cleanPath(path);
}

double readNumber(const QString &text, bool *ok)
{
    const QString t = text.trimmed();
    bool good = false;
    // German must come first: "1.500" is then 1500 with a group separator, while the C form would
    // make it 1.5. "-3,5" gives -3.5. "1.5" is no valid German grouping, so it falls through to
    // the C form.
    double v = QLocale(QLocale::German).toDouble(t, &good);
    if (!good)
        v = QLocale::c().toDouble(t, &good);
    if (ok)
        *ok = good;
    return good ? v : 0.0;
}

int readInteger(const QString &text, bool *ok)
{
    const QString t = text.trimmed();
    bool good = false;
    int v = QLocale(QLocale::German).toInt(t, &good);
    if (!good)
        v = QLocale::c().toInt(t, &good);
    // The flag is the only way to tell a typed 0 from a failure, since both return 0. A number too
    // large for an int fails in both forms too.
    if (ok)
        *ok = good;
    return good ? v : 0;
}

} // namespace settingsform

namespace {

void setBackground(QWidget *w, const QColor &color)
{
    // Only the widget's own palette changes, and only the role behind the text, so the text colour
    // stays readable from the theme.
    QPalette p = w->palette();
    p.setColor(QPalette::Base, color);
    w->setPalette(p);
}

} // namespace

SettingsDialog::SettingsDialog(QWidget *parent, const char *name, bool modal, Qt::WindowFlags flags, ISettingsDialogHost *host)
    : QDialog(parent, flags), _host(host)
{
    // Without a host the dialog owns a default one, so the code below can use _host without
    // testing it for null.
    if (!_host) {
        _ownHost = std::make_unique<ISettingsDialogHost>();
        _host = _ownHost.get();
    }
    setObjectName(QLatin1String(name ? name : "SettingsDialog"));
    setModal(modal);
    setWindowTitle(tr("Einstellungen"));
    setSizeGripEnabled(true);

    _colors = _host->defaultColors();

    // The tabs must be added in the order of the enum Page, because fail passes those values on as
    // tab indexes.
    tabWidget = settingsform::named(new QTabWidget(this), "tabWidget");
    tabWidget->addTab(buildGeneralPage(), tr("Allgemein"));
    tabWidget->addTab(buildProjectsPage(), tr("Projekte"));
    tabWidget->addTab(buildExportPage(), tr("Export"));
    tabWidget->addTab(buildAudioPage(), tr("Audio"));
    tabWidget->addTab(buildKeysPage(), tr("Tastatur"));
    tabWidget->addTab(buildMidiPage(), tr("MIDI"));
    tabWidget->addTab(buildMidiSyncPage(), tr("MIDI Sync"));
    tabWidget->addTab(buildColorsPage(), tr("Farben"));
    tabWidget->addTab(buildEffectsPage(), tr("Effekte"));

    // The buttons are made after the pages, so buttonOk is still null while the pages are built;
    // updateOkButton tests for that.
    buttonOk = settingsform::button(this, "buttonOk", tr("&OK"));
    buttonOk->setDefault(true);
    buttonOk->setAutoDefault(true);
    buttonCancel = settingsform::button(this, "buttonCancel", tr("&Abbrechen"));
    buttonCancel->setShortcut(QKeySequence(Qt::Key_Escape));
    buttonCancel->setAutoDefault(false);
    buttonApply = settingsform::button(this, "buttonApply", tr("Übernehmen"));
    buttonApply->setAutoDefault(false);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton *b : {buttonOk, buttonCancel, buttonApply})
        buttons->addWidget(b);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(tabWidget, 1);
    layout->addLayout(buttons);

    fillDeviceLists();
    // Fills the colour page from the default scheme copied above, so it needs both that copy and
    // the finished page.
    colorSelected(0);

    _midiTimer = new QTimer(this);
    connect(_midiTimer, &QTimer::timeout, this, &SettingsDialog::timeout);
    _midiTimer->start(50);

    scaleWidgetTree(this);
    const QSize hint = minimumSizeHint();
    // The hint is taken after scaling, so it counts the scaled controls. A hint of 700 by 400
    // opens the window at 700 by 517.
    resize(std::max(549, hint.width()), std::max(517, hint.height()));
    tabWidget->setCurrentIndex(std::clamp(lastPage, 0, tabWidget->count() - 1));
    // Learning a MIDI message must not also trigger what it is bound to.
    _host->setMIDIActionsEnabled(false);
}

SettingsDialog::~SettingsDialog()
{
    // The child widgets are deleted only after this body, so the timer and the tab widget can
    // still be used here.
    _midiTimer->stop();
    lastPage = tabWidget->currentIndex();
    _host->setMIDIActionsEnabled(true);
}

void SettingsDialog::note(const QString &line)
{
    if (trace)
        trace->append(QStringLiteral("settingsDialog.") + line);
}

void SettingsDialog::readSettings(ISettingsValues &s)
{
    // The scheme is copied first because the pattern and the selected colour below are shown from
    // _colors. The path check comes after the pages are filled, since it reads the line edits.
    _colors = s.colors();
    applyPreviewColors(_colors);
    readGeneralPages(s);
    readAudioPages(s);
    readBindings(s);
    showPattern(_colors.backgroundImage);
    colorSelected(_colorIndex);
    checkProjectPaths();
    updateSampleRateButtons();
    note(QStringLiteral("readSettings"));
}

// Nothing is checked here; the values go out as the controls hold them, so validate has to come
// first.
void SettingsDialog::writeSettings(ISettingsValues &s)
{
    s.setColors(_colors);
    writeGeneralPages(s);
    writeAudioPages(s);
    writeBindings(s);
    note(QStringLiteral("writeSettings"));
}

void SettingsDialog::fail(int page, const QString &text)
{
    // An empty text is allowed and means that the red field itself tells the reason.
    _checkFailure = text;
    tabWidget->setCurrentIndex(page);
}

bool SettingsDialog::checkProjectPaths(bool *baseOkOut, bool *nameOkOut, bool *referenceOkOut)
{
    const QString baseText = newProjectLineEdit->text();
    const QString nameText = newProjectNameLineEdit->text();
    const QString base = cleanDirPath(baseText);
    // With the base "D:/Audio" and the name "Neu" this is "D:/Audio/Neu". A reference of
    // "d:/audio/neu/" is then refused below, because a new project cannot be its own reference.
    const QString full = cleanDirPath(base + QLatin1Char('/') + nameText);
    const QString reference = cleanDirPath(referenceProjectLineEdit->text());
    // The normal colour comes from the dialog, not from the field, whose own palette may still be
    // red from the last check.
    const QColor normal = palette().color(QPalette::Active, QPalette::Base);

    const bool baseOk = !baseText.isEmpty() && isValidFileName(base, false) && QFileInfo(base).isDir();
    setBackground(newProjectLineEdit, baseOk ? normal : QColor(Qt::red));
    const bool nameOk = !nameText.trimmed().isEmpty() && isValidFileName(nameText, true);
    setBackground(newProjectNameLineEdit, nameOk ? normal : QColor(Qt::red));
    bool referenceOk = true;
    if (referenceProjectRG->checkedButton() == referenceProjectRB)
        referenceOk = !reference.isEmpty() && full.compare(reference, Qt::CaseInsensitive) != 0
                      && QFileInfo(reference).isDir();
    setBackground(referenceProjectLineEdit, referenceOk ? normal : QColor(Qt::red));

    // _pathsOk must be set before updateOkButton, which reads it.
    _pathsOk = baseOk && nameOk && referenceOk;
    updateOkButton();
    if (baseOkOut)
        *baseOkOut = baseOk;
    if (nameOkOut)
        *nameOkOut = nameOk;
    if (referenceOkOut)
        *referenceOkOut = referenceOk;
    return _pathsOk;
}

bool SettingsDialog::checkNumberFields()
{
    const QColor normal = palette().color(QPalette::Active, QPalette::Base);
    bool levelOk = false;
    // Both fields are read before the results are joined, so each gets its colour even when the
    // other is wrong. Only the form of the number is checked, not its range.
    settingsform::readNumber(normalizeLineEdit->text(), &levelOk);
    setBackground(normalizeLineEdit, levelOk ? normal : QColor(Qt::red));
    bool timeOk = false;
    settingsform::readInteger(preplayTimeLineEdit->text(), &timeOk);
    setBackground(preplayTimeLineEdit, timeOk ? normal : QColor(Qt::red));
    return levelOk && timeOk;
}

void SettingsDialog::updateOkButton()
{
    if (buttonOk)
        buttonOk->setEnabled(_pathsOk && checkNumberFields());
}

bool SettingsDialog::checkSampleRateButton(ISettingsDialogHost &host, AudioDeviceConfig record, int rate,
                                           QAbstractButton *button, int *wantedRate, int *firstSupported)
{
    // The record is a copy, so trying a rate leaves the caller's selection alone.
    record.sampleRate = rate;
    const bool supported = host.isFormatSupported(record) == 0;
    if (button)
        button->setEnabled(supported);
    // Called for one rate after another, this keeps the first that works; -1 means none yet. If
    // 44100 is wanted but only 48000 is served, wantedRate ends as -1 and firstSupported as 48000.
    if (supported && firstSupported && *firstSupported == -1)
        *firstSupported = rate;
    if (!supported && wantedRate && *wantedRate == rate)
        *wantedRate = -1;
    return supported;
}

void SettingsDialog::updateSampleRateButtons()
{
    AudioDeviceConfig record;
    readDeviceSelection(record);
    const std::pair<int, QRadioButton *> rates[] = {
        {44100, radioButton44}, {48000, radioButton48}, {88200, radioButton88}, {96000, radioButton96}};
    // Only the enabled state changes. A checked rate that the device cannot serve stays checked
    // but disabled, and validate looks for just that pair.
    for (const auto &[rate, button] : rates)
        checkSampleRateButton(*_host, record, rate, button, nullptr, nullptr);
}

bool SettingsDialog::validate()
{
    _checkFailure.clear();
    bool baseOk = false;
    bool nameOk = false;
    const bool pathsOk = checkProjectPaths(&baseOk, &nameOk);
    bool ok = true;
    if (pathsOk) {
        for (QAbstractButton *b : srateGroup->buttons())
            if (b->isChecked() && !b->isEnabled()) {
                fail(ProjectsPage, tr("Das gewählte Audiogerät kann die aktuelle Abtastrate nicht bedienen.\nBitte wählen Sie eine gültige Abtastrate aus."));
                userDialogs().critical(tr("Abtastrate ungültig"), _checkFailure);
                ok = false;
                break;
            }
        if (ok && !checkNumberFields()) {
            // The red field says what is wrong; the stored value stays until it is a number.
            fail(AudioPage, QString());
            ok = false;
        }
    } else {
        fail(ProjectsPage, QString());
        ok = false;
        if (!baseOk) {
            const QString base = QDir(cleanDirPath(newProjectLineEdit->text())).absolutePath();
            MessageRequest ask;
            ask.kind = MessageKind::Warning;
            ask.title = tr("Der angegebene Projektpfad existiert nicht.");
            ask.text = tr("Soll der Pfad '%0' angelegt werden?").replace(QLatin1String("%0"), base);
            ask.buttons = {tr("OK"), tr("Abbrechen")};
            ask.escapeButton = 1;
            // An empty field is not offered for creation, because its absolute path would be the
            // current working directory. Button 0 is OK, the first in the list above.
            if (!newProjectLineEdit->text().isEmpty() && userDialogs().message(ask).button == 0) {
                if (isValidFileName(base, false) && makePath(base) && QFileInfo(base).isDir()) {
                    note(QStringLiteral("validate created ") + base);
                    // Starts over with the new folder, so the name, the reference, the rate and
                    // the numbers still have to pass.
                    return validate();
                }
                _checkFailure = tr("Der Pfad konnte nicht erzeugt werden.");
                userDialogs().critical(tr("Der angegebene Projektpfad existiert nicht."), _checkFailure);
            }
        }
    }
    note(QStringLiteral("validate ") + (ok ? QStringLiteral("ok") : QStringLiteral("failed")));
    return ok;
}

// The argument of these three slots is not needed, since checkProjectPaths reads the current state
// of all the fields itself.
void SettingsDialog::useReferenceProjectChanged(int)
{
    checkProjectPaths();
}

void SettingsDialog::newProjectChanged(const QString &)
{
    checkProjectPaths();
}

void SettingsDialog::referenceProjectChanged(const QString &)
{
    checkProjectPaths();
}

void SettingsDialog::moveEvent(QMoveEvent *event)
{
    QDialog::moveEvent(event);
    // Sent after the base class has handled the event; the rectangle leaves out the window frame.
    emit geometryChanged(geometry());
}

void SettingsDialog::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    emit geometryChanged(geometry());
}
