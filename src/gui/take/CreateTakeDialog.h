#pragma once
// The dialog that asks how a selection becomes a take: channels, effects, a new duration,
// the name, and where the take goes (arranger, clipboard, or back into the cutter). The
// buttons end it with the target as result: 0 cancelled, 1 arranger, 2 clipboard, 3 cutter.

#include "basic/types.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QShowEvent;

class CreateTakeDialog : public QDialog {
    Q_OBJECT

public:
    enum Result { Cancelled = 0, ToArranger = 1, ToClipboard = 2, ToCutter = 3 };
    // Items of cbChannels, in order.
    enum ChannelItem { ItemStereo = 0, ItemMono = 1, ItemLeft = 2, ItemRight = 3 };

    explicit CreateTakeDialog(QWidget *parent = nullptr, Qt::WindowFlags flags = {});

    QLabel *textLabel1 = nullptr;
    QComboBox *cbChannels = nullptr;
    QCheckBox *enableFX = nullptr;
    QFrame *timeStretchFrame = nullptr;
    QCheckBox *timeStretchEnable = nullptr;
    QLineEdit *timeStretchDest = nullptr;
    QLabel *textLabel1_2 = nullptr;
    QCheckBox *showAgain = nullptr;
    QFrame *takeNameFrame = nullptr;
    QLabel *textLabel = nullptr;
    QLineEdit *textEdit = nullptr;
    QPushButton *buttonCancel = nullptr;
    QPushButton *buttonOkClipboard = nullptr;
    QPushButton *buttonOkArranger = nullptr;
    QPushButton *buttonOkCutter = nullptr;

    // What the caller knows before the dialog opens.
    struct Setup {
        QString name;              // the proposed take name
        int channels = 2;          // of the clip
        // The effects box: hidden when there is no effect stack; otherwise enabled only
        // while the stack has an active effect.
        bool hasFXStack = false;
        bool fxActive = false;
        LocatorPos length = 0;     // of the range to render
        int rate = 0;              // for the time text; 0 the configured rate
        bool asCutter = false;     // offers only "into the cutter" and cancel
        QString cutterCaption;     // the caption in the cutter variant
    };
    void prepare(const Setup &setup);

    // The channel selection of the merge tools: -1 all, 0 mono mix, 1 left, 2 right. A clip
    // with one channel always renders that channel.
    int channelSelection(int clipChannels) const;
    // The tempo ratio of the render: range length / the wanted duration, when the stretch
    // is on and its text was changed to a positive duration; 1.0 otherwise.
    double tempoRatio(LocatorPos length, int rate = 0) const;
    // The text proposed in timeStretchDest by prepare().
    QString proposedTimeText() const { return _proposedTime; }

public slots:
    virtual void languageChange();
    void dropToArranger();
    void dropToClipboard();
    void dropToCutter();

protected:
    void showEvent(QShowEvent *event) override;

private:
    // "&Abbrechen" and "In &Arranger" share Alt+A: while both are offered the key belongs to
    // the arranger (as its tip says) and Escape cancels.
    void updateCancelKey();

    QString _proposedTime;
};
