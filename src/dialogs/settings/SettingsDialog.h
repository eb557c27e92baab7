#pragma once
// The window "Einstellungen": nine pages of user settings in one tab widget. It copies the
// settings into its controls when it opens (readSettings, readAudioSettings), checks them
// before they are taken (validate) and copies them back only when the main window asks
// (writeSettings, writeAudioSettings); the key, MIDI and colour pages work on copies of
// their lists until then. It never writes the settings file itself.
//
// Pages by subject: SettingsPagesGeneral.cpp (Allgemein, Projekte, Export),
// SettingsPagesAudio.cpp (Audio, MIDI Sync, Effekte), SettingsPagesKeys.cpp (Tastatur,
// MIDI) and SettingsPageColors.cpp (Farben).

#include "basic/HotKey.h"
#include "dialogs/settings/SettingsAccess.h"

#include <QDialog>
#include <QRect>
#include <QStringList>

#include <functional>
#include <memory>

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QStackedWidget;
class QTabWidget;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;
class QtColorTriangle;
class WheelLineEdit;

class SettingsDialog : public QDialog {
    Q_OBJECT

public:
    // How the background picture is chosen: the image chooser with its preview; tests
    // answer in its place.
    std::function<QStringList(QWidget *parent)> choosePictureFiles;

    enum Page { GeneralPage, ProjectsPage, ExportPage, AudioPage, KeysPage, MidiPage, MidiSyncPage, ColorsPage, EffectsPage };

    // host may be null (no program: defaults); it must outlive the dialog.
    SettingsDialog(QWidget *parent, const char *name, bool modal, Qt::WindowFlags flags = {},
                   ISettingsDialogHost *host = nullptr);
    ~SettingsDialog() override;

    void readSettings(ISettingsValues &settings);
    void readAudioSettings(ISettingsValues &settings);
    // False keeps the dialog open with its values (bad paths or numbers, a rate the device
    // cannot serve, a base folder that could not be made).
    bool validate();
    // The reason of the last failed check, in German; empty after a passed one or when the
    // red fields say it.
    const QString &checkFailure() const { return _checkFailure; }
    void writeSettings(ISettingsValues &settings);
    // Stores the device selection; true when the devices changed (the stream must restart).
    bool writeAudioSettings(ISettingsValues &settings);
    void applyPreviewColors(const ColorScheme &colors);
    bool checkNoInputWhenNoDevice();

    bool checkProjectPaths(bool *baseOk = nullptr, bool *nameOk = nullptr, bool *referenceOk = nullptr);
    void updateSampleRateButtons();
    bool readDeviceSelection(AudioDeviceConfig &record) const;
    // The rate check of one button, shared with the new-project dialog.
    static bool checkSampleRateButton(ISettingsDialogHost &host, AudioDeviceConfig record, int rate,
                                      QAbstractButton *button, int *wantedRate, int *firstSupported);

    // Binding search and conflicts of the key and MIDI pages.
    HotKey *findKeyBinding(const QString &text) const;
    HotKey *findMidiBinding(const QString &text) const;
    HotKey *findKeyConflict(const HotKey *binding, const QString &key) const;
    HotKey *findMidiConflict(const HotKey *binding, const QString &key) const;
    static QString keyBindingText(const HotKey &key);
    static QString midiBindingText(const HotKey &key);
    static QString translateMidiCommand(const QString &command);
    // The binding tables as the clipboard gets them.
    QString keysClipboardText() const;
    QString midiClipboardText() const;
    HotKeyList &hotKeys() { return _hotKeys; }
    HotKeyList &midiKeys() { return _midiKeys; }
    const ColorScheme &workingColors() const { return _colors; }
    int colorIndex() const { return _colorIndex; }
    ISettingsDialogHost &host() const { return *_host; }

    // The page shown when the last dialog was destroyed; a new dialog opens on it.
    static inline int lastPage = 0;
    // Each check, apply and preview reports here when a trace is installed (tests).
    static inline QStringList *trace = nullptr;

    QTabWidget *tabWidget = nullptr;
    QPushButton *buttonOk = nullptr;
    QPushButton *buttonCancel = nullptr;
    QPushButton *buttonApply = nullptr;
    QPushButton *IOConfigButton = nullptr;

public slots:
    void outputEnableChanged(bool);
    void outputDeviceSelected(int);
    void inputDeviceSelected(int item);
    void anyColorChanged();
    void timeout();
    void useReferenceProjectChanged(int);
    void newProjectChanged(const QString &);
    void referenceProjectChanged(const QString &);
    void referenceProjectPressed();
    void searchNewProjectPressed();
    void searchExportDirPressed();
    void searchdbmPathPressed();
    void searchFxPathPressed();
    void MIDICommandSelected(QTreeWidgetItem *item);
    void MIDIAssignedCommandPressed();
    void MIDIKeyUnassignPressed();
    void MIDIKeyAssignPressed();
    void MIDIupdateHotKeyList();
    void MIDIimportKeys();
    void MIDIexportKeys();
    void MIDIsetClipboardFromKeys();
    void MIDIDeviceActivated(int index);
    void CommandSelected(QTreeWidgetItem *item);
    void AssignedCommandPressed();
    void KeyAssignPressed();
    void updateHotKeyList();
    void importKeys();
    void exportKeys();
    void setClipboardFromKeys();
    void colorChanged(int);
    void colorSelected(int index);
    void resetColorPressed();
    void resetAllColorsPressed();
    void colorChanged(const QColor &color);
    void choosePattern();
    void clearPattern();
    void importColors();
    void exportColors();
    void useDelayFromArrangerSelection();

signals:
    void geometryChanged(const QRect &rect);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    static void note(const QString &line);
    void fail(int page, const QString &text);

    QWidget *buildGeneralPage();
    QWidget *buildProjectsPage();
    QWidget *buildExportPage();
    QWidget *buildAudioPage();
    QWidget *buildKeysPage();
    QWidget *buildMidiPage();
    QWidget *buildMidiSyncPage();
    QWidget *buildColorsPage();
    QWidget *buildEffectsPage();
    void fillDeviceLists();

    void readGeneralPages(ISettingsValues &s);
    void writeGeneralPages(ISettingsValues &s);
    void readAudioPages(ISettingsValues &s);
    void writeAudioPages(ISettingsValues &s);
    void readBindings(ISettingsValues &s);
    void writeBindings(ISettingsValues &s);
    bool checkNumberFields();
    void updateOkButton();

    void updateKeyRow(const HotKey *key);
    void updateMidiRow(const HotKey *key);
    void showColor(const QColor &color);
    void showPattern(const QString &path);

    std::unique_ptr<ISettingsDialogHost> _ownHost;
    ISettingsDialogHost *_host = nullptr;
    QString _checkFailure;
    bool _pathsOk = true;

    HotKeyList _hotKeys{true};
    HotKeyList _midiKeys{false};
    QTimer *_midiTimer = nullptr;
    ColorScheme _colors;
    int _colorIndex = 0;

    // What readSettings found where a control cannot show it exactly.
    float _readFramesPerSecond = 25.0f;
    int _readFramesSpin = 25;
    float _readNormalizeLevel = -3.0f;
    int _readInnerOuterPlayTime = 3;

public:
    // ---- page "Allgemein" ----
    QComboBox *languageBox = nullptr;
    QCheckBox *dragMovesClip = nullptr;
    QCheckBox *deleteMovesClip = nullptr;
    QButtonGroup *editTrimFadeSingleClip = nullptr;
    QCheckBox *globalUniqueClipName = nullptr;
    QButtonGroup *layoutButtonGroup = nullptr;
    QRadioButton *globalStoreLayoutButton = nullptr;
    QRadioButton *storeLayoutButton = nullptr;
    QRadioButton *storeCompleteLayoutButton = nullptr;
    QCheckBox *xpStyleCheckBox = nullptr;
    QCheckBox *fixheadScrollingCheckBox = nullptr;
    QComboBox *appScaleModeCB = nullptr;
    QRadioButton *secondsRadioButton = nullptr;
    QRadioButton *samplesRadioButton = nullptr;
    QRadioButton *frameRadioButton = nullptr;
    QSpinBox *framesSpinBox = nullptr;
    // ---- page "Projekte" ----
    QLineEdit *newProjectLineEdit = nullptr;
    QLineEdit *newProjectNameLineEdit = nullptr;
    QPushButton *newProjectSearchButton = nullptr;
    QButtonGroup *referenceProjectRG = nullptr;
    QRadioButton *noReferenceProjectRB = nullptr;
    QRadioButton *referenceProjectRB = nullptr;
    QLineEdit *referenceProjectLineEdit = nullptr;
    QPushButton *referenceProjectButton = nullptr;
    QButtonGroup *srateGroup = nullptr;
    QRadioButton *radioButton44 = nullptr;
    QRadioButton *radioButton48 = nullptr;
    QRadioButton *radioButton88 = nullptr;
    QRadioButton *radioButton96 = nullptr;
    QSpinBox *newTracksEdit = nullptr;
    QCheckBox *newProjectDialog = nullptr;
    QCheckBox *rddInProjectDir = nullptr;
    QCheckBox *audioInProjectDir = nullptr;
    QSpinBox *autoSaveSpinBox = nullptr;
    // ---- page "Export" ----
    WheelLineEdit *expBaseNameLineEdit = nullptr;
    QCheckBox *exportMarkerCheckBox = nullptr;
    QCheckBox *askTakeNameCheckBox = nullptr;
    QCheckBox *askCutterTakeNameCheckBox = nullptr;
    QComboBox *cbBitrate = nullptr;
    QComboBox *dbExportAudioFormatcomboBox = nullptr;
    QComboBox *dbExportAudioFormatSampleRateComboBox = nullptr;
    QComboBox *dbExportAudioFormatChannelComboBox = nullptr;
    QLineEdit *dbmPathEdit = nullptr;
    QPushButton *dbmPathSearchButton = nullptr;
    QCheckBox *DigasExportAskTableCheckBox = nullptr;
    QCheckBox *spooldbCheckBox = nullptr;
    QWidget *dbExportFileFrame = nullptr;
    QLineEdit *exportDirLineEdit = nullptr;
    QPushButton *exportDirSearchButton = nullptr;
    // ---- page "Audio" ----
    QComboBox *inputDeviceComboBox = nullptr;
    QComboBox *outputDeviceComboBox = nullptr;
    QCheckBox *noInputDevice = nullptr;
    QCheckBox *individualAudioOut = nullptr;
    QSpinBox *trackRecordDelaySpinBox = nullptr;
    QPushButton *useSelectionButton = nullptr;
    QButtonGroup *problemGroup = nullptr;
    QButtonGroup *pitchingGroup = nullptr;
    QLineEdit *normalizeLineEdit = nullptr;
    QLineEdit *preplayTimeLineEdit = nullptr;
    // ---- page "Tastatur" ----
    QTreeWidget *CommandlistBox = nullptr;
    QListWidget *KeylistBox = nullptr;
    QLabel *NewKeyText = nullptr;
    QPushButton *AssignKeyBtn = nullptr;
    QPushButton *AssignedCommandBtn = nullptr;
    QPushButton *keysToClipboardButton = nullptr;
    QPushButton *keysExportButton = nullptr;
    QPushButton *keysImportButton = nullptr;
    // ---- page "MIDI" ----
    QComboBox *MIDIInputDevice = nullptr;
    QTreeWidget *MIDICommandlistBox = nullptr;
    QListWidget *MIDIKeylistBox = nullptr;
    QLabel *MIDINewKeyText = nullptr;
    QPushButton *MIDIAssignKeyBtn = nullptr;
    QPushButton *MIDIUnassignKeyBtn = nullptr;
    QPushButton *MIDIAssignedCommandBtn = nullptr;
    QPushButton *MIDIkeysImportButton = nullptr;
    QPushButton *MIDIkeysExportButton = nullptr;
    QPushButton *MIDIkeysToClipboardButton = nullptr;
    // ---- page "MIDI Sync" ----
    QComboBox *MIDIOutputDevice = nullptr;
    QComboBox *cbMTCMode = nullptr;
    // ---- page "Farben" ----
    QListWidget *colorList = nullptr;
    QtColorTriangle *colorTriangle = nullptr;
    QStackedWidget *colorPatternStack = nullptr;
    QSpinBox *redEdit = nullptr;
    QSpinBox *greenEdit = nullptr;
    QSpinBox *blueEdit = nullptr;
    QSpinBox *alphaEdit = nullptr;
    QPushButton *choosePatternButton = nullptr;
    QPushButton *clearPatternButton = nullptr;
    QLabel *pixmapPattern = nullptr;
    QPushButton *resetOneColor = nullptr;
    QPushButton *resetAllColors = nullptr;
    QPushButton *importColorsButton = nullptr;
    QPushButton *exportColorsButton = nullptr;
    // ---- page "Effekte" ----
    QLineEdit *fxPathEdit = nullptr;
    QPushButton *fxPathSearchButton = nullptr;
    QCheckBox *fxOnByDefault = nullptr;
    QCheckBox *fxAddTail = nullptr;
    QCheckBox *fxWhileStopped = nullptr;
};
