/*
 * Shows the track-name option and two buttons, reading the option once when built and writing it
 * back only on apply, so closing the window drops an unapplied change.
 */
#include "app/settings/IOConfigDialog.h"

#include "app/MT.h"
#include "control/settings/MTSettings.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

IOConfigDialog::IOConfigDialog(MT *mainWindow) : QDialog(mainWindow), _mt(mainWindow)
{
    setObjectName(QStringLiteral("IOConfigDialog"));
    // Closing destroys the window, so a plain pointer kept to it would dangle afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(tr("Audiokanäle konfigurieren"));
    updateTrackCB = new QCheckBox(tr("Spurnamen anpassen"), this);
    updateTrackCB->setObjectName(QStringLiteral("updateTrackCB"));
    updateTrackCB->setChecked(_mt->Settings()->ioAdjustTrackNames);
    applyButton = new QPushButton(tr("Ü&bernehmen"), this);
    applyButton->setObjectName(QStringLiteral("applyButton"));
    audioSettingsButton = new QPushButton(tr("Audioeinstellungen..."), this);
    audioSettingsButton->setObjectName(QStringLiteral("audioSettingsButton"));
    connect(applyButton, &QPushButton::clicked, this, &IOConfigDialog::apply);
    // Goes straight to the main window without passing through apply, so the check box is not
    // stored.
    connect(audioSettingsButton, &QPushButton::clicked, _mt, &MT::openAudioSettings);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(audioSettingsButton);
    buttons->addStretch(1);
    buttons->addWidget(applyButton);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(updateTrackCB);
    layout->addLayout(buttons);
}

IOConfigDialog::~IOConfigDialog() = default;

void IOConfigDialog::apply()
{
    // Stored before the call below, so whatever that call reads from the settings is already
    // current.
    _mt->Settings()->ioAdjustTrackNames = updateTrackCB->isChecked();
    _mt->applyAudioIOSettings();
}
