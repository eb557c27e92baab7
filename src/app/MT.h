#pragma once
// The main window and main controller of the editor. There is exactly one; the program
// entry creates it after the application object. It owns the user settings and the status
// bar, couples the tool bars with their show actions and applies language and GUI scale.
// Project, engine, box and the controllers join it as they are built.

#include "app/MTMainWindow.h"

#include <QSize>
#include <QTimer>

class ClickLabel;
class MTSettings;
class QLabel;

class MT : public MTMainWindow {
    Q_OBJECT

public:
    explicit MT(QWidget *parent = nullptr, const char *name = nullptr, Qt::WindowFlags flags = {});
    ~MT() override;

    // After the plug-in scan: the screen's GUI scale, then the window is shown (maximised
    // when the settings say so), unless it is visible already.
    void finishStartup();

    MTSettings *Settings() const { return _settings; }
    QLabel *versionLabel() const { return _versionLabel; }

    // Scales widgets, application font and icon sizes from the last applied factor to the
    // factor of mode; relayout also takes back the screen's scale from the fonts.
    bool applyScale(int mode, bool relayout);
    float lastScaleFactor() const { return _lastScaleFactor; }

    // " v1.45.2223 (Jul 13 2019) " from the version text.
    static QString applicationText();

public slots:
    void updateApplicationText();
    // Switches the translators to the language of the settings when it differs.
    void applyLanguageSettings();
    // Another start with "-Single" asked this instance to come to the front.
    void activateFromOtherInstance();
    void fileExit() override;

protected slots:
    void languageChange() override;

private:
    void connectToolbarActions();
    void updateCaption();

    QTimer _uiTimer;
    MTSettings *_settings = nullptr;
    ClickLabel *_diskSpaceLabel = nullptr;
    QLabel *_versionLabel = nullptr;
    ClickLabel *_soundProblemLabel = nullptr;
    QLabel *_modifiedLabel = nullptr;
    QSize _iconSize;
    float _lastScaleFactor = 1.0f;
};
