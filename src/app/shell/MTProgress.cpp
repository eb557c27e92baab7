// The main controller's answers to an offline merge: a progress window with a cancel
// button, the database export format and target, and the project directory.

#include "app/shell/MT.h"

#include "control/IDigasServer.h"
#include "basic/UserInterface.h"
#include "dde/DigasSaveDialog.h"
#include "app/project/MTDoc.h"
#include "control/settings/MTSettings.h"
#include "basic/AudioConfiguration.h"
#include "basic/Globals.h"
#include "file/AudioFormat.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <cstring>

namespace {

// The form "TakeProgress": the bar over the whole width, the text and the cancel button
// below it.
QDialog *makeTakeProgress(QWidget *parent)
{
    auto *dialog = new QDialog(parent, Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::Tool);
    dialog->setObjectName(QStringLiteral("tp"));
    dialog->setWindowTitle(QCoreApplication::translate("TakeProgress", "Take speichern..."));
    auto *grid = new QGridLayout(dialog);
    grid->setObjectName(QStringLiteral("takeProgressLayout"));
    grid->setContentsMargins(11, 11, 11, 11);
    grid->setSpacing(6);
    auto *bar = new QProgressBar(dialog);
    bar->setObjectName(QStringLiteral("progressBar"));
    bar->setRange(0, 100);
    bar->setValue(0);
    grid->addWidget(bar, 0, 0, 1, 2);
    auto *label = new QLabel(QStringLiteral("takeName"), dialog);
    label->setObjectName(QStringLiteral("takeLabel"));
    grid->addWidget(label, 1, 0);
    auto *cancel = new QPushButton(QCoreApplication::translate("TakeProgress", "Abbrechen"), dialog);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    cancel->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    grid->addWidget(cancel, 1, 1);
    const QSize hint = dialog->minimumSizeHint();
    dialog->resize(std::max(596, hint.width()), std::max(103, hint.height()));
    dialog->setWindowModality(Qt::ApplicationModal);
    return dialog;
}

} // namespace

bool MT::startProgress(const QString &text, const QString &caption)
{
    if (_progress)
        return false;
    QWidget *active = QApplication::activeWindow();
    QWidget *parent = active ? active : this;
    _progress = makeTakeProgress(parent);
    connect(_progress->findChild<QPushButton *>(QStringLiteral("cancelButton")), &QPushButton::clicked, this,
            &MT::cancelProgress);
    _progressCancelled = 0;
    setProgressText(text, caption);
    _progress->show();
    if (parent == active)
        _progress->activateWindow();
    return true;
}

void MT::stopProgress()
{
    delete _progress.data();
    _progress = nullptr;
}

bool MT::setProgress(int percent)
{
    if (_progress)
        _progress->findChild<QProgressBar *>(QStringLiteral("progressBar"))->setValue(percent);
    return _progressCancelled == 0;
}

void MT::setProgressText(const QString &text, const QString &caption)
{
    if (!_progress)
        return;
    _progress->findChild<QLabel *>(QStringLiteral("takeLabel"))->setText(text);
    if (!caption.isEmpty())
        _progress->setWindowTitle(caption);
}

AudioFormat *MT::dbExportFormat()
{
    const QByteArray name = _settings->digasExportAudioFormat.toUtf8();
    if (_exportFormat && std::strcmp(_exportFormat->name, name.constData()) != 0)
        _exportFormat.reset();
    if (!_exportFormat)
        _exportFormat = std::make_unique<AudioFormat>(name.constData(), Globals::AudioConfig().sampleRate(), 1, 1, 0);
    _exportFormat->channels = _settings->digasExportAudioFormatChannels;
    _exportFormat->sampleRate = _settings->digasExportAudioFormatSampleRate > 0
                                    ? _settings->digasExportAudioFormatSampleRate
                                    : Globals::AudioConfig().sampleRate();
    return _exportFormat.get();
}

int MT::registerFile2DB(const QString &path, const QString &title)
{
    // Without a database server the hand-over has nobody to go to.
    IDigasServer *digas = digasLink();
    return digas ? digas->createSection(path, title, QString()) : 0;
}

QString MT::dbExportTarget()
{
    IDigasServer *digas = digasLink();
    if (!digas)
        return _settings->ExportDir;
    if (_settings->digasExportAskTable) {
        // A database that cannot list its tables still names its folder below.
        bool cancelled = false;
        selectDBTable(cancelled);
        if (cancelled)
            return QString();
    }
    QString path;
    if (digas->getActualPath(path) == 0)
        return path;
    return _settings->ExportDir;
}

int MT::selectDBTable(bool &cancelled)
{
    IDigasServer *digas = digasLink();
    if (!digas)
        return 0;
    QStringList tables, directories;
    if (const int rc = digas->getTables(tables, directories))
        return logFailure("selectDBTable", "_digasserver->getTables( tables, directories )", rc);
    if (tables.size() <= 1) {
        _lastTableUsed = 0;
    } else {
        // The table chosen last may be gone from a shorter list: offer the first then.
        const int current = _lastTableUsed < tables.size() ? _lastTableUsed : 0;
        DigasSaveDialog dialog(this, nullptr, true);
        dialog.tables()->addItems(tables);
        dialog.tables()->setCurrentIndex(current);
        if (userDialogs().execDialog(dialog) != QDialog::Accepted || dialog.tables()->currentIndex() < 0) {
            cancelled = true;
            return 0;
        }
        _lastTableUsed = dialog.tables()->currentIndex();
        cancelled = false;
    }
    if (const int rc = digas->setTable(_lastTableUsed))
        return logFailure("selectDBTable", "_digasserver->setTable( _lastTableUsed )", rc);
    return 0;
}

QString MT::projectDir()
{
    return _doc->ProjectDir();
}

int MT::mpegBitrate()
{
    return _settings->mpegBitrate;
}
