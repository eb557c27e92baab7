#pragma once
// The two forms of the effect racks: the three-slot rack panel and the effect window with
// its header above the plug-in's own editor. Controllers find the widgets by these members
// (and by object name, which the window dumps and the click tests go by).

#include <QComboBox>
#include <QDialog>
#include <QFrame>

class QGridLayout;
class QHBoxLayout;
class QLabel;
class QPushButton;
class Q2PixmapButton;

class FXRack : public QFrame {
    Q_OBJECT
public:
    explicit FXRack(QWidget *parent = nullptr);

    QLabel *rackHeader;
    Q2PixmapButton *fxMute[3];
    QPushButton *fxSelect[3];
    Q2PixmapButton *fxEdit[3];

    // Sets the translated texts again (after a language change).
    void languageChange();

protected:
    void changeEvent(QEvent *event) override;
};

// An editable combo box that tells the program's own selections from the user's typing:
// its counter is above 0 while the program selects.
class PresetComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit PresetComboBox(QWidget *parent = nullptr);
    // Selects item n without the text change counting as a rename.
    void setCurrentItem(int n);
    // Empties the box and fills it with names, as the program's own change.
    void fill(const QStringList &names);
    int programCounter() const { return _counter; }

private:
    int _counter = 0;
};

class FXWindow : public QDialog {
    Q_OBJECT
public:
    explicit FXWindow(QWidget *parent = nullptr);
    ~FXWindow() override;

    QFrame *fxHeader;
    Q2PixmapButton *fxBypass;
    QPushButton *fxSelectButton;
    QLabel *textLabel1;
    PresetComboBox *presetSelectBox;
    QPushButton *presetFileMenu;
    QFrame *fxFrame;

    // The header's height as the window is fitted to it (never above 24 pixels).
    int headerHeight() const;
    int headerMinimumWidth() const;
    void languageChange();

protected:
    void changeEvent(QEvent *event) override;

signals:
    // Sent while the window and its frame still exist: a plug-in's editor inside the frame
    // must be closed before its native parent window is gone.
    void windowGoing();
};
