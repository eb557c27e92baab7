#pragma once
// The clip property window: one clip's title, start in the arrangement, gain as a fader, a
// relative dB value and an absolute peak level in dBfs, pan, length, creation time, channel
// count and the audio files of its regions; normalising, copying its files into the project,
// and rendering it into a take file or the database. At most one exists, driven by the pool
// and the main controller; the UI tick refreshes it lazily after changes.
//
// It observes the arrangement it actually attached to (held, so a replaced project never
// leaves it observing a dead one) and re-attaches to the current one on the next setClip.

#include "basic/Observer.h"
#include "basic/ref_ptr.h"
#include "doc/clip/ClipDoc.h"

#include <QDialog>

#include <memory>
#include <vector>

class ArrangerDoc;
class Command;
class CommandGroup;
class CommandManager;
class IClipPropertyHost;
class MTSlider;
class QCheckBox;
class QFrame;
class QLabel;
class QPushButton;
class QTreeWidget;
class WheelLineEdit;

// The form.
class ClipProperties : public QDialog {
    Q_OBJECT

public:
    ClipProperties(QWidget *parent, Qt::WindowFlags flags);

    QLabel *textLabel1 = nullptr;
    WheelLineEdit *titleEdit = nullptr;
    WheelLineEdit *startDisplay = nullptr;
    QLabel *lengthDisplay = nullptr;
    QLabel *ChannelLabel = nullptr;
    WheelLineEdit *absGainEdit = nullptr;
    QPushButton *normalizeButton = nullptr;
    MTSlider *gainSlider = nullptr;
    WheelLineEdit *gainEdit = nullptr;
    MTSlider *panSlider = nullptr;
    WheelLineEdit *panEdit = nullptr;
    QFrame *creationTimeDisplay = nullptr;
    QLabel *creationDate = nullptr;
    QLabel *creationTime = nullptr;
    QTreeWidget *takeList = nullptr;
    QPushButton *makeLocalButton = nullptr;
    QPushButton *take2DBButton = nullptr;
    QPushButton *take2FileButton = nullptr;
    QCheckBox *followClipCB = nullptr;
    QPushButton *closeButton = nullptr;

public slots:
    virtual void languageChange();
};

class ClipPropertyDialog : public ClipProperties, public Observer {
    Q_OBJECT

public:
    // The one window: the existing one, else a new one over parent (not shown).
    static ClipPropertyDialog *instance(IClipPropertyHost &host, QWidget *parent);
    // The existing window or null.
    static ClipPropertyDialog *existing();

    ClipPropertyDialog(IClipPropertyHost &host, QWidget *parent);
    ~ClipPropertyDialog() override;

    ref_ptr<ClipDoc> Clip() const { return _clip; }
    CommandManager *manager() const { return _mgr; }
    // The UI tick: refreshes when something changed since.
    void timer();
    void updateFields();
    int notify(ObservedSubject *subject, Event *event) override;
    // The peak (linear) the last refresh measured.
    float peakLevel() const { return _peak; }
    // The arrangement observed.
    const ref_ptr<ArrangerDoc> &observedArrangement() const { return _observed; }
    // The pool's hand-over: the follow box, and showing with the title selected.
    bool followClip() const;
    bool isOpen() const { return isVisible(); }
    void showAndFocusTitle();

    // The slots with their codes.
    int setClipRc(ref_ptr<ClipDoc> clip, CommandManager *mgr);
    int mergeClip2FileRc();
    int mergeClip2DBRc();
    int makeLocalRc();
    int normalizeRc();
    int titleText(const QString &text);
    int absGainText(const QString &text);
    int gainText(const QString &text);
    int gainValue(int value);
    int panText(const QString &text);
    int panValue(int value);
    int startText(const QString &text);

public slots:
    void setClip(ref_ptr<ClipDoc> clip) { setClipRc(clip, nullptr); }
    void setClip(ref_ptr<ClipDoc> clip, CommandManager *mgr) { setClipRc(clip, mgr); }
    void mergeClip2File() { mergeClip2FileRc(); }
    void mergeClip2DB() { mergeClip2DBRc(); }
    void makeLocal() { makeLocalRc(); }
    void normalize() { normalizeRc(); }
    void titleTextChanged(const QString &text) { titleText(text); }
    void absGainTextChanged(const QString &text) { absGainText(text); }
    void gainTextChanged(const QString &text) { gainText(text); }
    void gainChanged(int value) { gainValue(value); }
    void panTextChanged(const QString &text) { panText(text); }
    void startEditFinished(const QString &text) { startText(text); }
    void startCommandGroup(const QString &name);
    void endCommandGroup(bool cancel = false);
    void startGain();
    void endGain() { endCommandGroup(false); }
    void panChanged(int value) { panValue(value); }
    void startPan();
    void endPan() { endCommandGroup(false); }
    void ensureEndActions();
    void accept() override;
    void reject() override;

protected:
    bool event(QEvent *event) override;

private:
    bool isPoolClip() const;
    // One command in a group of its own; the group is rolled back when the command fails.
    int executeInGroup(const QString &name, Command *cmd);
    void attachArrangement();
    void setEditable(bool on);

    IClipPropertyHost &_host;
    ref_ptr<ClipDoc> _clip;
    CommandManager *_mgr = nullptr;
    ref_ptr<ArrangerDoc> _observed;
    std::vector<std::unique_ptr<CommandGroup>> _groups;
    bool _outOfDate = true;
    bool _levelsOutOfDate = true;
    float _peak = 1.0f;
    bool _titleCheck = false;
    int _tick = 0;
    int _lastWarningTick = -1;
};
