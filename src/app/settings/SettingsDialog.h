#pragma once
// The settings dialog as the main controller drives it: the window "settings" with its OK,
// Cancel, Apply and audio-channel buttons and the tab widget of its nine pages. It edits a
// copy of what it read and stores it only when asked: writeSettings for the pages,
// writeAudioSettings for the audio page, which also tells whether the devices changed.
//
// The pages' own widgets are not built yet. What the user changed on them is held as
// edits (one function per change) that writeSettings replays onto the settings, so the
// flows of OK, Apply, Cancel, the colour preview and the geometry run for real.

#include "app/ColorSettings.h"
#include "engine/device/AudioDeviceConfig.h"

#include <QDialog>
#include <QRect>
#include <QStringList>

#include <functional>
#include <vector>

class MTSettings;
class QLabel;
class QPushButton;
class QTabWidget;

class SettingsDialog : public QDialog {
    Q_OBJECT

public:
    enum Page { GeneralPage, ProjectsPage, ExportPage, AudioPage, KeysPage, MidiPage, MidiSyncPage, ColorsPage, EffectsPage };

    SettingsDialog(QWidget *parent, const char *name, bool modal, Qt::WindowFlags flags = {});
    ~SettingsDialog() override;

    void readSettings(const MTSettings &settings);
    void readAudioSettings(const MTSettings &settings);
    // False keeps the dialog open with its values: a sample rate the device layer does not
    // offer, or a project folder that neither exists nor can be made.
    bool validate();
    // The reason of the last failed check, in German; empty after a passed one.
    const QString &checkFailure() const { return _checkFailure; }
    void writeSettings(MTSettings &settings);
    // Stores the audio page; true when the device choice changed (the stream must restart).
    bool writeAudioSettings(MTSettings &settings);
    void applyPreviewColors(const ColorSettings &colors);
    // Ticks "ohne Aufnahme" when no input device exists.
    void checkNoInputWhenNoDevice();

    QPushButton *buttonOk = nullptr;
    QPushButton *buttonCancel = nullptr;
    QPushButton *buttonApply = nullptr;
    QPushButton *buttonIOConfig = nullptr;
    QTabWidget *tabWidget = nullptr;
    QLabel *colorPreview = nullptr;

    // ---- what the pages show and the user changes ----
    QString projectDir;       // the projects page's folder of new projects
    AudioDeviceConfig audio;  // the audio page's devices and options
    ColorSettings colors;     // the colour page's scheme
    std::vector<std::function<void(MTSettings &)>> edits;

    // The colour page's live preview: the main window shows colors at once.
    void previewColors() { emit colorsPreviewed(colors); }

    // Each check, apply and preview reports here when a trace is installed (tests).
    static inline QStringList *trace = nullptr;

signals:
    void geometryChanged(const QRect &rect);
    void colorsPreviewed(const ColorSettings &colors);

protected:
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    static void note(const QString &line);
    QString _checkFailure;
};
