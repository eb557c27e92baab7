// The pages "Allgemein", "Projekte" and "Export" of the settings dialog.

#include "dialogs/settings/SettingsDialog.h"

#include "basic/Globals.h"
#include "basic/UserInterface.h"
#include "basic/fileutil.h"
#include "basic/gui/guiscale.h"
#include "basic/vunoSettings.h"
#include "dialogs/settings/SettingsForm.h"
#include "file/AudioFactory.h"
#include "file/AudioFormat.h"
#include "gui/widgets/WheelLineEdit.h"

#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QMenu>
#include <QVBoxLayout>

#include <cmath>

using namespace settingsform;

namespace {

// The bit rates of an MPEG export per channel, in kBit/s: the whole range the settings
// accept, so that no stored rate is silently replaced by the first item.
constexpr int kBitrates[] = {64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384};

// Turns an item such as "192 kBit/s" into 192. Text that is no number gives 0, which matches no
// stored rate above 0. The unit must be spelled as in the items that buildExportPage and
// readGeneralPages create, so a translation of those may not alter it.
int bitrateOfText(const QString &text)
{
    return QString(text).remove(QStringLiteral("kBit/s")).trimmed().toInt();
}

// Overload next to the function of the same name that creates a check box; the QVariant argument
// selects this one. A value that does not exist arrives as an invalid QVariant and unticks the
// box.
void check(QCheckBox *box, const QVariant &v)
{
    box->setChecked(v.toBool());
}

} // namespace

// Creates the controls without connecting any of them. readGeneralPages fills them, except for the
// time display: readAudioSettings loads that and writeAudioPages stores it.
QWidget *SettingsDialog::buildGeneralPage()
{
    auto *page = named(new QWidget, "Widget8");

    auto *intl = group(page, "groupBox5", tr("Internationalisierung"));
    languageBox = combo(intl, "languageBox", tr("Liste der verfügbaren Sprachen öffnen."));
    // The list ends at the first empty name even if languageCount is higher, so a gap would hide
    // the languages behind it.
    for (int i = 0; i < languageCount() && !languageName(i).isEmpty(); ++i)
        languageBox->addItem(languageName(i));
    auto *intlLayout = new QHBoxLayout(intl);
    intlLayout->addWidget(label(intl, tr("Sprache"), languageBox));
    intlLayout->addWidget(languageBox, 1);

    auto *clips = group(page, "groupBox6", tr("Clips"));
    dragMovesClip = check(clips, "dragMovesClip", tr("Drag'n'Drop aus dem Clipboard ins Arrangement verschiebt Clip"),
                          tr("Wird ein Clip in das Arrangement eingefügt, so wird es aus dem Clipboard gelöscht."));
    deleteMovesClip = check(clips, "deleteMovesClip", tr("Löschen eines Clips im Arrangement verschiebt ihn ins Clipboard"),
                            tr("Wird ein Clip aus dem Arrangement gelöscht, so wird es automatisch im Clipboard eingefügt."));
    // This box is a child of the clips box and is added to its layout further down, between the
    // check boxes.
    auto *trim = group(clips, "editTrimFadeSingleClipBox", tr("Trimmen und Blenden im Arranger (Die Strg-Taste tauscht das Verhalten)"));
    trim->setToolTip(tr("Trimmen und Blendenänderungen im Arranger gelten entweder für den aktuellen Clip oder für alle selektierten Clips.\nMit gedrückter Strg-Taste ist das hier eingestellte Verhalten umgekehrt."));
    editTrimFadeSingleClip = buttonGroup(this, "editTrimFadeSingleClip");
    auto *allClips = radio(trim, "radioButton14_2", tr("auf allen selektierten Clips"),
                           tr("Trimmen und Blendenänderungen im Arranger gelten für alle selektierten Clips. Mit gedrückter Strg-Taste gilt die Änderung nur für das aktuelle Clip."));
    auto *oneClip = radio(trim, "radioButton14", tr("nur auf dem aktuellen Clip"),
                          tr("Trimmen und Blendenänderungen im Arranger gelten nur für den aktuellen Clip.\nÄnderungen bei einer Mehrfachselektion werden bei gehaltener Strg-Taste auf alle Clips angewendet."));
    editTrimFadeSingleClip->addButton(allClips, 0);
    editTrimFadeSingleClip->addButton(oneClip, 1);
    auto *trimLayout = new QHBoxLayout(trim);
    trimLayout->addWidget(allClips);
    trimLayout->addWidget(oneClip);
    globalUniqueClipName = check(clips, "globalUniqueClipName", tr("Clip-Namen insgesamt eindeutig statt nur jeweils in Arrangement und Clipboard"),
                                 tr("Die Namensgebung für Clips soll eindeutig im gesamten Projekt sein."));
    auto *clipsLayout = new QVBoxLayout(clips);
    for (QWidget *w : {static_cast<QWidget *>(dragMovesClip), static_cast<QWidget *>(deleteMovesClip),
                       static_cast<QWidget *>(trim), static_cast<QWidget *>(globalUniqueClipName)})
        clipsLayout->addWidget(w);

    auto *layoutBox = group(page, "layoutButtonGroupBox", tr("Fensteranordnung"));
    // The three buttons get no ids of their own, so QButtonGroup assigns negative ones. Reading
    // and writing therefore ask the buttons themselves and not checkedId.
    layoutButtonGroup = buttonGroup(this, "layoutButtonGroup");
    globalStoreLayoutButton = radio(layoutBox, "globalStoreLayoutButton", tr("Global speichern"),
                                    tr("Die Fenstergröße und Anordung bleibt für alle Projekte gleichund wird global abgespeichert."));
    storeLayoutButton = radio(layoutBox, "storeLayoutButton", tr("Im Projekt speichern"),
                              tr("Jedes Projekt speichert individuell die Anordnung der Fenster."));
    storeCompleteLayoutButton = radio(layoutBox, "storeCompleteLayoutButton", tr("Im Projekt mit Gesamtgröße speichern"),
                                      tr("Jedes Projekt speichert individuell die Anordnung der Fenster und die Gesamtgröße des Hauptfensters."));
    auto *layoutLayout = new QVBoxLayout(layoutBox);
    for (QRadioButton *b : {globalStoreLayoutButton, storeLayoutButton, storeCompleteLayoutButton}) {
        layoutButtonGroup->addButton(b);
        layoutLayout->addWidget(b);
    }

    auto *look = group(page, "groupBox7", tr("Darstellung"));
    xpStyleCheckBox = check(look, "xpStyleCheckBox", tr("Windows XP Style"), tr("Windows XP Stil für Kontrollelemente benutzen."));
    fixheadScrollingCheckBox = check(look, "fixheadScrollingCheckBox", tr("Wellenform fließend nachführen"),
                                     tr("Mit dieser Einstellung wird der Zeitauschnitt kontinuerlich vorwärtsbewegt. Der Tonkopf steht während dessen fix auf dem Bildschirm. Ansonsten wird der Zeitauschnitt weitergeblättert und der Tonkopf springt optisch."));
    appScaleModeCB = combo(look, "appScaleModeCB");
    // The position, 0 for 100% to 4 for 200%, is what gets stored as appScaleMode. A step inserted
    // in the middle would shift the choices already saved.
    appScaleModeCB->addItems({QStringLiteral("100%"), QStringLiteral("125%"), QStringLiteral("150%"), QStringLiteral("175%"), QStringLiteral("200%")});
    auto *lookLayout = new QGridLayout(look);
    lookLayout->addWidget(xpStyleCheckBox, 0, 0, 1, 2);
    lookLayout->addWidget(fixheadScrollingCheckBox, 1, 0, 1, 2);
    lookLayout->addWidget(label(look, tr("Skalierung"), appScaleModeCB), 2, 0);
    lookLayout->addWidget(appScaleModeCB, 2, 1);

    auto *time = group(page, "timeFormatGroup", tr("Zeitanzeige"));
    // These three radio buttons have no button group; they exclude each other because they share
    // the same parent. Moving one into another container would allow two to be on at once, and
    // writeAudioPages would then store frames before samples and samples before seconds.
    secondsRadioButton = radio(time, "secondsRadioButton", tr("Sekunden und Millisekunden"),
                               tr("Alle Zeitangaben zeigen Stunden, Minuten, Sekunden und Millisekunden"));
    samplesRadioButton = radio(time, "samplesRadioButton", tr("Samples"), tr("Alle Zeitangaben werden in Samples gemacht"));
    frameRadioButton = radio(time, "frameRadioButton", tr("Sekunden und Frames"),
                             tr("Alle Zeitangaben zeigen Stunden, Minuten, Sekunden und Frames"));
    framesSpinBox = spin(time, "framesSpinBox", 2, 99, tr("Anzahl der Frames pro Sekunde"));
    // Stepping up from 99 continues at 2, and stepping down from 2 continues at 99.
    framesSpinBox->setWrapping(true);
    framesSpinBox->setSuffix(tr(" Frames/s"));
    auto *timeLayout = new QVBoxLayout(time);
    timeLayout->addWidget(secondsRadioButton);
    timeLayout->addWidget(samplesRadioButton);
    auto *frameRow = new QHBoxLayout;
    frameRow->addWidget(frameRadioButton);
    frameRow->addWidget(framesSpinBox);
    frameRow->addStretch(1);
    timeLayout->addLayout(frameRow);

    auto *grid = new QGridLayout(page);
    grid->addWidget(intl, 0, 0, 1, 2);
    grid->addWidget(clips, 1, 0, 1, 2);
    grid->addWidget(layoutBox, 2, 0);
    grid->addWidget(look, 2, 1);
    grid->addWidget(time, 3, 0, 1, 2);
    // Row 4 is empty and takes the spare height, so the boxes stay together at the top.
    grid->setRowStretch(4, 1);
    return page;
}

// Creates the controls for new projects and project files. The path fields are connected to
// handlers that react to a changed text from code as well as from typing, so they also run while
// readGeneralPages fills the page.
QWidget *SettingsDialog::buildProjectsPage()
{
    auto *page = named(new QWidget, "projectsTabPage");
    const QString searchTip = tr("Dialog zur Verzeichnissuche öffnen.");

    auto *baseBox = group(page, "groupBox8", tr("Basisverzeichnis für Projekte"));
    newProjectLineEdit = lineEdit(baseBox, "newProjectLineEdit", tr("Neue Projekte werden unter diesem Verzeichnis erzeugt."));
    newProjectSearchButton = button(baseBox, "newProjectSearchButton", tr("..."), searchTip);
    auto *baseLayout = new QHBoxLayout(baseBox);
    baseLayout->addWidget(label(baseBox, tr("Basisverzeichnis"), newProjectLineEdit));
    baseLayout->addWidget(newProjectLineEdit, 1);
    baseLayout->addWidget(newProjectSearchButton);

    auto *newBox = group(page, "referenceProjectBox", tr("Einstellungen für neues Projekt"));
    referenceProjectRG = buttonGroup(this, "referenceProjectRG");
    // Name and base directory are two halves of one setting, newProjectDir. readGeneralPages
    // splits the stored path into the two fields and writeGeneralPages joins them again.
    newProjectNameLineEdit = lineEdit(newBox, "newProjectNameLineEdit", tr("Neue Projekte werden mit diesem Namen im Basisverzeichnis erzeugt."));
    noReferenceProjectRB = radio(newBox, "noReferenceProjectRB", tr("leeres Projekt erstellen mit"),
                                 tr("Ein neues Projekt wird mit den nachstehenden Parametern erstellt."));
    referenceProjectRB = radio(newBox, "referenceProjectRB", tr("aus Projektvorlage kopieren"),
                               tr("Das nachstehende Projekt wird als Startzustand für ein neu erzeugtes Projekt kopiert."));
    referenceProjectRG->addButton(noReferenceProjectRB, 0);
    referenceProjectRG->addButton(referenceProjectRB, 1);
    srateGroup = buttonGroup(this, "srateGroup");
    radioButton44 = radio(newBox, "radioButton44", tr("44.1 kHz"), tr("Das neue Projekt wird mit 44.1 kHz erzeugt."));
    radioButton48 = radio(newBox, "radioButton48", tr("48 kHz"), tr("Das neue Projekt wird mit 48 kHz erzeugt."));
    radioButton88 = radio(newBox, "radioButton88", tr("88.2 kHz"), tr("Das neue Projekt wird mit 88.2 kHz erzeugt."));
    radioButton96 = radio(newBox, "radioButton96", tr("96 kHz"), tr("Das neue Projekt wird mit 96 kHz erzeugt."));
    // The ids are kHz without the fraction, so 44 stands for 44.1 and 88 for 88.2. writeAudioPages
    // translates them to Hz; a button with a new id would be stored as 44100 until it is added
    // there.
    srateGroup->addButton(radioButton44, 44);
    srateGroup->addButton(radioButton48, 48);
    srateGroup->addButton(radioButton88, 88);
    srateGroup->addButton(radioButton96, 96);
    // A stored number of tracks outside 2 to 99 is brought into the range when it is read, and the
    // next save stores that changed number.
    newTracksEdit = spin(newBox, "newTracksEdit", 2, 99, tr("Das neue Projekt wird mit dieser Anzahl Spuren erzeugt."));
    referenceProjectLineEdit = lineEdit(newBox, "referenceProjectLineEdit", tr("Dieses Projekt wird als Startzustand in das neue Projekt kopiert"));
    referenceProjectButton = button(newBox, "referenceProjectButton", QStringLiteral("»"),
                                    tr("Das aktuelle Projekt als Projektvorlage festlegen oder nach dem Vorlageverzeichnis suchen"));
    QFont mono(QStringLiteral("Courier New"), 16);
    referenceProjectButton->setFont(mono);
    newProjectDialog = check(newBox, "newProjectDialog", tr("immer Dialog bei Erstellung eines neuem Projekts öffnen"),
                             tr("Diese Parameter werden beim Anlegen eines neuen Projektes erfragt."));
    auto *newLayout = new QGridLayout(newBox);
    newLayout->addWidget(label(newBox, tr("Name"), newProjectNameLineEdit), 0, 0);
    newLayout->addWidget(newProjectNameLineEdit, 0, 1, 1, 5);
    newLayout->addWidget(noReferenceProjectRB, 1, 0, 1, 6);
    newLayout->addWidget(label(newBox, tr("Abtastrate")), 2, 0);
    newLayout->addWidget(radioButton44, 2, 1);
    newLayout->addWidget(radioButton48, 2, 2);
    newLayout->addWidget(radioButton88, 2, 3);
    newLayout->addWidget(radioButton96, 2, 4);
    auto *tracksRow = new QHBoxLayout;
    tracksRow->addWidget(label(newBox, tr("und"), newTracksEdit));
    tracksRow->addWidget(newTracksEdit);
    tracksRow->addWidget(label(newBox, tr("Spuren")));
    tracksRow->addStretch(1);
    newLayout->addLayout(tracksRow, 3, 1, 1, 5);
    newLayout->addWidget(referenceProjectRB, 4, 0, 1, 6);
    newLayout->addWidget(referenceProjectLineEdit, 5, 1, 1, 4);
    newLayout->addWidget(referenceProjectButton, 5, 5);
    newLayout->addWidget(newProjectDialog, 6, 0, 1, 6);

    auto *files = group(page, "groupBox9", tr("Dateien"));
    rddInProjectDir = check(files, "rddInProjectDir", tr("Darstellungsdateien im Projektverzeichnis anlegen"),
                            tr("Darstellungsdateien werden immer im Projektverzeichnis angelegt. Ansonsten werden sie dort angelegt, wo die Audiodatei ist."));
    audioInProjectDir = check(files, "audioInProjectDir", tr("Audiodateien immer in das Projektverzeichnis kopieren"),
                              tr("Beim Import werden Audiodateien immer in das Projektverzeichnis umkopiert. Ansonsten verbleiben Sie wenn möglich an ihrem Ursprungsort."));
    autoSaveSpinBox = spin(files, "autoSaveSpinBox", 0, 999, tr("In dem angegeben Interval werden wiederherstellbare Versionen des Projektes gespeichert"));
    // The special text replaces the number at the minimum of the spin box, so 0 reads "nie". With
    // another minimum the text would move to that value and 0 could no longer be chosen.
    autoSaveSpinBox->setSpecialValueText(tr("nie"));
    auto *autoLabel = label(files, tr("Projekt automatisch speichern alle"), autoSaveSpinBox);
    autoLabel->setToolTip(tr("Es werden in dem angegeben Interval wiederherstellbare Versionen des Projektes gespeichert"));
    auto *filesLayout = new QGridLayout(files);
    filesLayout->addWidget(rddInProjectDir, 0, 0, 1, 4);
    filesLayout->addWidget(audioInProjectDir, 1, 0, 1, 4);
    filesLayout->addWidget(autoLabel, 2, 0);
    filesLayout->addWidget(autoSaveSpinBox, 2, 1);
    filesLayout->addWidget(label(files, tr("min")), 2, 2);
    filesLayout->setColumnStretch(3, 1);

    auto *layout = new QVBoxLayout(page);
    layout->addWidget(baseBox);
    layout->addWidget(newBox);
    layout->addWidget(files);
    layout->addStretch(1);

    // idClicked comes from clicks and not from setChecked, so restoring the stored choice in
    // readGeneralPages does not run this handler.
    connect(referenceProjectRG, &QButtonGroup::idClicked, this, &SettingsDialog::useReferenceProjectChanged);
    // Both halves of the project path lead to the same handler. While the settings are read it can
    // therefore run between the two, with the new name but still the old base directory.
    connect(newProjectLineEdit, &QLineEdit::textChanged, this, &SettingsDialog::newProjectChanged);
    connect(newProjectNameLineEdit, &QLineEdit::textChanged, this, &SettingsDialog::newProjectChanged);
    connect(referenceProjectLineEdit, &QLineEdit::textChanged, this, &SettingsDialog::referenceProjectChanged);
    connect(referenceProjectButton, &QPushButton::clicked, this, &SettingsDialog::referenceProjectPressed);
    connect(newProjectSearchButton, &QPushButton::clicked, this, &SettingsDialog::searchNewProjectPressed);
    // If audio files go into the project directory, the choice for the display files is locked.
    // Only the access is blocked: the tick stays visible and writeGeneralPages stores it
    // unchanged.
    connect(audioInProjectDir, &QCheckBox::toggled, rddInProjectDir, &QWidget::setDisabled);
    return page;
}

// Creates the controls for takes, MPEG and the database. The bit rate and format lists are not
// final afterwards, since readGeneralPages may add a stored value that they lack.
QWidget *SettingsDialog::buildExportPage()
{
    auto *page = named(new QWidget, "Widget9");
    const QString searchTip = tr("Dialog zur Verzeichnissuche öffnen.");

    auto *takes = group(page, "groupBox10", tr("Take-Erzeugung"));
    expBaseNameLineEdit = named(new WheelLineEdit(takes), "expBaseNameLineEdit",
                                tr("Namensvorlage für Audiodateien\n%p Projektname\n%t Uhrzeit\n%d Datum\n%s Startzeit des Ausschnitts\n%e Endzeit des Ausschnitts\n"));
    exportMarkerCheckBox = check(takes, "exportMarkerCheckBox", tr("Marken beim Export schreiben"),
                                 tr("Arranger und Clipmarken werden in die neu erstellte Audiodatei gespeichert."));
    // The frame bundles label and boxes into one row and carries a common tooltip; each box has a
    // more specific one.
    auto *askFrame = named(new QFrame(takes), "askTakeNameFrame",
                           tr("Es wird immer automatisch ein Name generiert. Mit dieser Einstellung haben Sie die Möglichkeit diesen zu ändern."));
    askTakeNameCheckBox = check(askFrame, "askTakeNameCheckBox", tr("Im Arranger"),
                                tr("Öffnet bei Erstellung eines Takes aus dem Arranger einen Dialog zur Änderung des Namens und anderer Erstellungsparameter."));
    askCutterTakeNameCheckBox = check(askFrame, "askCutterTakeNameCheckBox", tr("Im Cutter"),
                                      tr("Öffnet bei Erstellung eines Takes aus dem Cutter einen Dialog zur Änderung des Namens und anderer Erstellungsparameter."));
    // Without margins the row lines up with the other rows of the box, as the frame is only a
    // container.
    auto *askLayout = new QHBoxLayout(askFrame);
    askLayout->setContentsMargins(0, 0, 0, 0);
    askLayout->addWidget(label(askFrame, tr("Take-Namen vor Erstellung erfragen")));
    askLayout->addWidget(askTakeNameCheckBox);
    askLayout->addWidget(askCutterTakeNameCheckBox);
    askLayout->addStretch(1);
    auto *takesLayout = new QGridLayout(takes);
    takesLayout->addWidget(label(takes, tr("Dateinamenvorlage"), expBaseNameLineEdit), 0, 0);
    takesLayout->addWidget(expBaseNameLineEdit, 0, 1);
    takesLayout->addWidget(exportMarkerCheckBox, 1, 0, 1, 2);
    takesLayout->addWidget(askFrame, 2, 0, 1, 2);

    auto *mpeg = group(page, "groupBox11", tr("MPEG"));
    cbBitrate = combo(mpeg, "cbBitrate", tr("Bitrate pro Kanal"));
    // The item text is also the data: bitrateOfText and writeAudioPages get the number back by
    // removing the unit. Anything else added to the text would turn the result into 0.
    for (int rate : kBitrates)
        cbBitrate->addItem(tr("%1 kBit/s").arg(rate));
    auto *mpegLayout = new QHBoxLayout(mpeg);
    mpegLayout->addWidget(label(mpeg, tr("Bitrate bei MPEG-Export pro Kanal"), cbBitrate));
    mpegLayout->addWidget(cbBitrate);
    mpegLayout->addStretch(1);

    auto *db = group(page, "groupBox12", tr("Datenbank"));
    dbExportAudioFormatcomboBox = combo(db, "dbExportAudioFormatcomboBox", tr("Standardaudioformat zum Export in die Datenbank"));
    // Without a factory the list stays empty, and readGeneralPages then adds a stored format as
    // its only item. Null entries are passed over, and so are formats with bit 0x2 or 0x8 in their
    // flags: 0x1 would be listed, 0x9 would not.
    if (AudioFactory *fab = Globals::AudioFab())
        for (int i = 0; i < fab->formatCount(); ++i)
            if (const AudioFormat *f = fab->formatAt(i); f && !(f->flags & 0x2u) && !(f->flags & 0x8u))
                dbExportAudioFormatcomboBox->addItem(QString::fromUtf8(f->name));
    dbExportAudioFormatSampleRateComboBox = combo(db, "dbExportAudioFormatSampleRateComboBox");
    // The order is fixed by writeAudioPages and readGeneralPages, which translate positions 0, 1
    // and 2 into the rates 0, 44100 and 48000.
    dbExportAudioFormatSampleRateComboBox->addItems({tr("Quelle"), tr("44.1 kHz"), tr("48 kHz")});
    dbExportAudioFormatChannelComboBox = combo(db, "dbExportAudioFormatChannelComboBox");
    // Here the position equals the number of channels, apart from "Quelle" at 0, which is stored
    // as -1.
    dbExportAudioFormatChannelComboBox->addItems({tr("Quelle"), tr("Mono"), tr("Stereo")});
    dbmPathEdit = lineEdit(db, "dbmPathEdit", tr("Vollständiger Dateiname des Datenbankprogrammes zum automatischen Starten der Datenbank"));
    dbmPathSearchButton = button(db, "dbmPathSearchButton", tr("..."), searchTip);
    DigasExportAskTableCheckBox = check(db, "_DigasExportAskTableCheckBox", tr("Tabellen beim Export nach Digas erfragen"),
                                        tr("Tabellen beim Export nach Digas erfragen. Ansonsten wird immer in die aktuelle Tabelle exportiert."));
    spooldbCheckBox = check(db, "spooldbCheckBox", tr("SPOOLdb nutzen"), tr("SPOOLdbschnittstelle aktivieren"));
    // Label, field and button of the export directory share this frame, so one call shows or hides
    // the whole row.
    dbExportFileFrame = named(new QFrame(db), "dbExportFileFrame");
    exportDirLineEdit = lineEdit(dbExportFileFrame, "exportDirLineEdit");
    exportDirSearchButton = button(dbExportFileFrame, "exportDirSearchButton", tr("..."), searchTip);
    auto *frameLayout = new QHBoxLayout(dbExportFileFrame);
    frameLayout->setContentsMargins(0, 0, 0, 0);
    frameLayout->addWidget(label(dbExportFileFrame, tr("Exportverzeichnis für DB"), exportDirLineEdit));
    frameLayout->addWidget(exportDirLineEdit, 1);
    frameLayout->addWidget(exportDirSearchButton);
    // The row starts hidden, but its field is still filled from ExportDir and written back, so
    // saving does not empty that setting.
    dbExportFileFrame->hide();
    auto *dbLayout = new QGridLayout(db);
    dbLayout->addWidget(label(db, tr("Datenbankexport Audioformat"), dbExportAudioFormatcomboBox), 0, 0);
    dbLayout->addWidget(dbExportAudioFormatcomboBox, 0, 1, 1, 2);
    dbLayout->addWidget(label(db, tr("Abtastrate"), dbExportAudioFormatSampleRateComboBox), 1, 0);
    dbLayout->addWidget(dbExportAudioFormatSampleRateComboBox, 1, 1, 1, 2);
    dbLayout->addWidget(label(db, tr("Kanäle"), dbExportAudioFormatChannelComboBox), 2, 0);
    dbLayout->addWidget(dbExportAudioFormatChannelComboBox, 2, 1, 1, 2);
    dbLayout->addWidget(label(db, tr("Datenbank-Programm"), dbmPathEdit), 3, 0);
    dbLayout->addWidget(dbmPathEdit, 3, 1);
    dbLayout->addWidget(dbmPathSearchButton, 3, 2);
    dbLayout->addWidget(DigasExportAskTableCheckBox, 4, 0, 1, 3);
    dbLayout->addWidget(spooldbCheckBox, 5, 0, 1, 3);
    dbLayout->addWidget(dbExportFileFrame, 6, 0, 1, 3);

    auto *layout = new QVBoxLayout(page);
    layout->addWidget(takes);
    layout->addWidget(mpeg);
    layout->addWidget(db);
    layout->addStretch(1);

    connect(dbmPathSearchButton, &QPushButton::clicked, this, &SettingsDialog::searchdbmPathPressed);
    connect(exportDirSearchButton, &QPushButton::clicked, this, &SettingsDialog::searchExportDirPressed);
    return page;
}

// Fills the general, project and export pages, which must all be built. Sample rate, MPEG bit rate
// and the database format with its rate and channels are read here but stored by writeAudioPages,
// so a change of their mapping has to be made in both places. The time display is loaded by
// readAudioSettings.
void SettingsDialog::readGeneralPages(ISettingsValues &s)
{
    const bool fromProject = s.value(QStringLiteral("restoreLayoutFromProject")).toBool();
    // The size flag counts only if the layout comes from the project. With false and true stored,
    // the global button is selected all the same.
    const bool withSize = s.value(QStringLiteral("restoreWindowSizeFromProject")).toBool();
    (!fromProject ? globalStoreLayoutButton : withSize ? storeCompleteLayoutButton : storeLayoutButton)->setChecked(true);
    selectComboText(languageBox, s.value(QStringLiteral("language")).toString());

    // writeGeneralPages builds this path with a slash at the end, and QFileInfo finds no file name
    // in such a path. It therefore passes through cleanDirPath before it is split.
    const QString projectDir = cleanDirPath(s.toDriveIndependentPath(s.value(QStringLiteral("newProjectDir")).toString()));
    const QFileInfo project(projectDir);
    newProjectNameLineEdit->setText(project.fileName());
    // The directory part becomes the base directory: "/audio/Show" gives the name "Show" and the
    // base "/audio".
    const QFileInfo parent(project.path());
    // canonicalFilePath resolves links but returns an empty string for a directory that does not
    // exist. A missing base directory is therefore shown as it was stored, and an empty setting
    // gives an empty field.
    newProjectLineEdit->setText(projectDir.isEmpty() ? QString()
                                : parent.exists() ? parent.canonicalFilePath() : parent.filePath());
    // The path is set before the radio button. Whatever referenceProjectChanged does in response
    // to the new text, the stored choice is applied after it.
    referenceProjectLineEdit->setText(s.toDriveIndependentPath(s.value(QStringLiteral("referenceProjectPath")).toString()));
    (s.value(QStringLiteral("useReferenceProject")).toBool() ? referenceProjectRB : noReferenceProjectRB)->setChecked(true);
    exportDirLineEdit->setText(s.toDriveIndependentPath(s.value(QStringLiteral("ExportDir")).toString()));
    dbmPathEdit->setText(s.value(QStringLiteral("dbmPath")).toString());
    check(spooldbCheckBox, s.value(QStringLiteral("useSPOOLdb")));
    check(newProjectDialog, s.value(QStringLiteral("newProjectDialog")));
    check(deleteMovesClip, s.value(QStringLiteral("deleteMovesClip")));
    check(dragMovesClip, s.value(QStringLiteral("dragMovesClip")));
    check(globalUniqueClipName, s.value(QStringLiteral("globalUniqueClipNames")));
    newTracksEdit->setValue(s.value(QStringLiteral("newProjectTracks")).toInt());
    autoSaveSpinBox->setValue(s.value(QStringLiteral("autoSaveMinutes")).toInt());
    expBaseNameLineEdit->setText(s.value(QStringLiteral("mergeFileBase")).toString());

    // Only an exact match selects one of the higher rates. Any other number, 32000 for example,
    // appears as 44.1 kHz and becomes 44100 with the next save.
    const int rate = s.value(QStringLiteral("sampleRate")).toInt();
    (rate == 96000 ? radioButton96 : rate == 88200 ? radioButton88 : rate == 48000 ? radioButton48 : radioButton44)->setChecked(true);

    check(DigasExportAskTableCheckBox, s.value(QStringLiteral("digasExportAskTable")));
    check(rddInProjectDir, s.value(QStringLiteral("rddInProjectDir")));
    check(audioInProjectDir, s.value(QStringLiteral("audioInProjectDir")));
    // The connection made in buildProjectsPage fires only when the tick changes. If the stored
    // value equals the initial state nothing is emitted, so the lock is set here explicitly.
    rddInProjectDir->setDisabled(audioInProjectDir->isChecked());
    const QString dbFormat = s.value(QStringLiteral("digasExportAudioFormat")).toString();
    // A format no plug-in registers now (or none loaded yet) stays the stored one.
    if (!dbFormat.isEmpty() && dbExportAudioFormatcomboBox->findText(dbFormat) < 0)
        dbExportAudioFormatcomboBox->addItem(dbFormat);
    // This has to follow the insertion above, otherwise a format missing from the list could not
    // be selected.
    selectComboText(dbExportAudioFormatcomboBox, dbFormat);
    // Every rate but 48000 and 44100 is shown as "Quelle", including the stored 0.
    const int dbRate = s.value(QStringLiteral("digasExportAudioFormatSampleRate")).toInt();
    dbExportAudioFormatSampleRateComboBox->setCurrentIndex(dbRate == 48000 ? 2 : dbRate == 44100 ? 1 : 0);
    // The stored -1 for "Quelle" is not a position, so it is mapped to 0 along with every other
    // number except 1 and 2.
    const int dbChannels = s.value(QStringLiteral("digasExportAudioFormatChannels")).toInt();
    dbExportAudioFormatChannelComboBox->setCurrentIndex(dbChannels == 2 ? 2 : dbChannels == 1 ? 1 : 0);
    check(xpStyleCheckBox, s.value(QStringLiteral("xpStyle")));
    // Stored positions outside the list are pulled to its ends: with five items, -1 becomes 0 and
    // 7 becomes 4. The limit follows the number of items.
    appScaleModeCB->setCurrentIndex(std::clamp(s.value(QStringLiteral("appScaleMode")).toInt(), 0, appScaleModeCB->count() - 1));
    check(askTakeNameCheckBox, s.value(QStringLiteral("askForTakeName")));
    check(askCutterTakeNameCheckBox, s.value(QStringLiteral("askForCutterTakeName")));
    check(exportMarkerCheckBox, s.value(QStringLiteral("exportMarker")));
    check(fixheadScrollingCheckBox, s.value(QStringLiteral("fixheadScrolling")));
    editTrimFadeSingleClip->button(s.value(QStringLiteral("arrangerTrimSingleClip")).toBool() ? 0 : 1)->setChecked(true);

    // The sample rate falls back to a default if it is unknown, but a bit rate is looked up and
    // added to the list if necessary.
    const int bitrate = s.value(QStringLiteral("mpegBitrate")).toInt();
    int item = -1;
    // The search goes through the items and not through kBitrates, so a rate inserted by an
    // earlier call is found and not added twice. It ends at the first match.
    for (int i = 0; i < cbBitrate->count() && item < 0; ++i)
        if (bitrateOfText(cbBitrate->itemText(i)) == bitrate)
            item = i;
    if (item < 0 && bitrate > 0) {
        // A rate the list lacks stays what it is instead of becoming the first item.
        int at = 0;
        // Counts the smaller rates to keep the list ascending. For 144 it passes 64, 80, 96, 112
        // and 128 and stops at position 5, in front of 160. A rate above the last item is
        // appended.
        while (at < cbBitrate->count() && bitrateOfText(cbBitrate->itemText(at)) < bitrate)
            ++at;
        cbBitrate->insertItem(at, tr("%1 kBit/s").arg(bitrate));
        item = at;
    }
    // A stored rate of 0 or below matches nothing and is not inserted either. The combo then keeps
    // its current item, which is the first one in a newly built list, and saving stores that rate.
    if (item >= 0)
        cbBitrate->setCurrentIndex(item);
}

// Stores the general, project and export pages, except for what writeAudioPages takes from them:
// sample rate, bit rate, database format and time display. Both methods have to run for these
// pages to be stored completely.
void SettingsDialog::writeGeneralPages(ISettingsValues &s)
{
    // The three buttons become two flags: global gives false and false, in the project true and
    // false, with the total size true and true. As only one button can be on, the size flag is not
    // stored without the layout flag.
    s.setValue(QStringLiteral("restoreLayoutFromProject"), !globalStoreLayoutButton->isChecked());
    s.setValue(QStringLiteral("restoreWindowSizeFromProject"), storeCompleteLayoutButton->isChecked());
    // The language is stored by its displayed name and looked up by the same text when read.
    // Renaming an entry would leave older settings without a match.
    s.setValue(QStringLiteral("language"), languageBox->currentText());
    s.setValue(QStringLiteral("xpStyle"), xpStyleCheckBox->isChecked());
    s.setValue(QStringLiteral("appScaleMode"), appScaleModeCB->currentIndex());
    s.setValue(QStringLiteral("askForTakeName"), askTakeNameCheckBox->isChecked());
    s.setValue(QStringLiteral("askForCutterTakeName"), askCutterTakeNameCheckBox->isChecked());
    s.setValue(QStringLiteral("exportMarker"), exportMarkerCheckBox->isChecked());
    s.setValue(QStringLiteral("fixheadScrolling"), fixheadScrollingCheckBox->isChecked());
    s.setValue(QStringLiteral("arrangerTrimSingleClip"), editTrimFadeSingleClip->checkedId() == 0);
    s.setValue(QStringLiteral("digasExportAskTable"), DigasExportAskTableCheckBox->isChecked());
    // A disabled box is stored too, so the earlier choice is back once audio files are no longer
    // copied into the project directory.
    s.setValue(QStringLiteral("rddInProjectDir"), rddInProjectDir->isChecked());
    s.setValue(QStringLiteral("audioInProjectDir"), audioInProjectDir->isChecked());
    s.setValue(QStringLiteral("newProjectDialog"), newProjectDialog->isChecked());
    s.setValue(QStringLiteral("deleteMovesClip"), deleteMovesClip->isChecked());
    s.setValue(QStringLiteral("dragMovesClip"), dragMovesClip->isChecked());
    s.setValue(QStringLiteral("globalUniqueClipNames"), globalUniqueClipName->isChecked());
    s.setValue(QStringLiteral("newProjectTracks"), newTracksEdit->value());
    s.setValue(QStringLiteral("autoSaveMinutes"), autoSaveSpinBox->value());
    // Joins what readGeneralPages has split: "/audio" and "Show" are combined to "/audio/Show",
    // and a slash marks the result as a directory before it goes through toValidFileName.
    s.setValue(QStringLiteral("newProjectDir"),
               toValidFileName(cleanDirPath(newProjectLineEdit->text() + QLatin1Char('/') + newProjectNameLineEdit->text())
                                   + QLatin1Char('/'),
                               false));
    // A template without a path cannot be copied. An empty field therefore stores false for
    // useReferenceProject even if the template button is still selected, and the next dialog opens
    // with the empty project chosen.
    const QString reference = referenceProjectLineEdit->text();
    if (reference.isEmpty()) {
        s.setValue(QStringLiteral("referenceProjectPath"), QString());
        s.setValue(QStringLiteral("useReferenceProject"), false);
    } else {
        s.setValue(QStringLiteral("referenceProjectPath"), toValidFileName(cleanDirPath(reference) + QLatin1Char('/'), false));
        // Compares the buttons themselves, so the result does not depend on the ids given in
        // buildProjectsPage.
        s.setValue(QStringLiteral("useReferenceProject"), referenceProjectRG->checkedButton() == referenceProjectRB);
    }
    s.setValue(QStringLiteral("ExportDir"), exportDirLineEdit->text());
    s.setValue(QStringLiteral("dbmPath"), dbmPathEdit->text());
    s.setValue(QStringLiteral("useSPOOLdb"), spooldbCheckBox->isChecked());
    s.setValue(QStringLiteral("mergeFileBase"), expBaseNameLineEdit->text());
}

// Offers the open project or a search as the template. The choice only goes into the text field,
// where it triggers referenceProjectChanged; it is stored later by writeGeneralPages.
void SettingsDialog::referenceProjectPressed()
{
    // Puts together the directory that the new project would get from the current, still unsaved
    // fields, with a slash at the end as in writeGeneralPages.
    const QString full = cleanDirPath(cleanDirPath(newProjectLineEdit->text()) + QLatin1Char('/') + newProjectNameLineEdit->text()) + QLatin1Char('/');
    // Fetched once before the menu opens, so the path that was checked is also the one entered
    // below.
    const QString open = _host->openProjectDir();
    MenuItem current;
    current.text = tr("Aktuelles Projekt nehmen");
    current.id = 1;
    // The new project must not be its own template, so the entry is offered only if a project is
    // open and lies elsewhere. The paths are compared as they are and again after cleanDirPath,
    // which catches two spellings of one directory. Case is ignored in both comparisons.
    current.enabled = !open.isEmpty() && open.compare(full, Qt::CaseInsensitive) != 0
                      && cleanDirPath(open).compare(cleanDirPath(full), Qt::CaseInsensitive) != 0;
    MenuItem search;
    search.text = tr("Projekt suchen...");
    search.id = 2;
    // The ids 1 and 2 given above come back as the answer; any other value, as when nothing is
    // chosen, leaves the field unchanged.
    const int id = userDialogs().chooseMenu({current, search});
    if (id == 1) {
        referenceProjectLineEdit->setText(open);
    } else if (id == 2) {
        // The search starts from the template entered so far. An empty answer must not replace it,
        // since an empty field would switch the template off when saving.
        const QString dir = userDialogs().existingDirectory(tr("Verzeichnis der Projektvorlage wählen"), referenceProjectLineEdit->text());
        if (!dir.isEmpty())
            referenceProjectLineEdit->setText(dir);
    }
}

// Replaces the base directory only. The project name stays, so the target becomes the chosen
// directory plus that name, and newProjectChanged runs through textChanged.
void SettingsDialog::searchNewProjectPressed()
{
    const QString dir = userDialogs().existingDirectory(tr("Verzeichnis für neues Projekt wählen"), newProjectLineEdit->text());
    if (!dir.isEmpty())
        newProjectLineEdit->setText(dir);
}

// Works on the field in the frame that buildExportPage hides at first. The current text is the
// starting point, and an empty result keeps it.
void SettingsDialog::searchExportDirPressed()
{
    const QString dir = userDialogs().existingDirectory(tr("Verzeichnis für Datenbankexport wählen"), exportDirLineEdit->text());
    if (!dir.isEmpty())
        exportDirLineEdit->setText(dir);
}

void SettingsDialog::searchdbmPathPressed()
{
    // The program to look for depends on the box as it is ticked now, not on the saved setting:
    // Spooldb.exe with SPOOLdb, DBM.EXE without it. Ticking the box afterwards does not change a
    // path already entered.
    const QString filter = spooldbCheckBox->isChecked() ? QStringLiteral("Spooldb.exe") : QStringLiteral("DBM.EXE");
    // Asks for a file, unlike the other search buttons, because dbmPath names the program itself
    // and not its directory.
    const QString file = userDialogs().openFileName(tr("DBM.exe suchen"), dbmPathEdit->text(), filter);
    if (!file.isEmpty())
        dbmPathEdit->setText(file);
}
