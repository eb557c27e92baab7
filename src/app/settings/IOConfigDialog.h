#pragma once
// The audio channel window as the main controller keeps it: a window of its own, owned by
// the main window and deleted when closed, that follows the main window's audio-channel
// action. Its routing editor is not built yet; its buttons apply the channel configuration
// of the settings to the engine and open the settings on the audio page, as the editor's
// will, and its check box is "ioAdjustTrackNames".

#include <QDialog>

class MT;
class QCheckBox;
class QPushButton;

class IOConfigDialog : public QDialog {
    Q_OBJECT

public:
    explicit IOConfigDialog(MT *mainWindow);
    ~IOConfigDialog() override;

    QPushButton *applyButton = nullptr;
    QPushButton *audioSettingsButton = nullptr;
    QCheckBox *updateTrackCB = nullptr;

public slots:
    void setShown(bool on) { setVisible(on); }
    // Stores the check box and gives the channel configuration to the engine.
    void apply();

private:
    MT *_mt;
};
