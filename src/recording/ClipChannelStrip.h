#pragma once
// One strip of the clip mixer: the clip's title, pan slider and field, the mute of its
// placement, the gain fader with its scale and dB field. A drag of either slider is one
// undo step from press to release; a single step by key, wheel or page click is one step of
// its own. With Shift the strip hands the change to the mixer as a change of all strips by
// the same difference, with Control as the same value for all.

#include "basic/Observer.h"
#include "basic/ref_ptr.h"
#include "doc/clip/ClipDoc.h"

#include <QFrame>

class CommandManager;
class IClipMixerHost;
class MTSlider;
class Q2PixmapButton;
class QLabel;
class WheelLineEdit;

// The undo group the mixer's own sliders opened on the shared command manager: its depth
// right after opening, 0 when none of the mixer's is open. The manager is shared with the
// arranger and the cutters, so only a group of this depth may be cancelled and reopened.
struct MixerGroup {
    int depth = 0;
};

class ClipChannelStrip : public QFrame, public Observer {
    Q_OBJECT

public:
    ClipChannelStrip(IClipMixerHost &host, MixerGroup &group, QWidget *parent, const char *name = nullptr);
    ~ClipChannelStrip() override;

    void setClip(ref_ptr<ClipDoc> clip);
    ref_ptr<ClipDoc> Clip() const { return _clip; }
    int notify(ObservedSubject *subject, Event *event) override;

    // A slider value as the slots handle it, with the modifiers given (Shift 0x100,
    // Control 0x200): the result of the command or of the mixer's change of all strips.
    int gainSliderMoved(int value, int modifiers);
    int panSliderMoved(int value, int modifiers);
    int gainText(const QString &text);
    int panText(const QString &text);
    int muteToggled(bool on);
    bool dragging() const { return _dragging; }

    MTSlider *clipPan = nullptr;
    Q2PixmapButton *clipMute = nullptr;
    WheelLineEdit *clipPanEdit = nullptr;
    MTSlider *clipGain = nullptr;
    QFrame *dbScala = nullptr;
    WheelLineEdit *clipGainDB = nullptr;
    QLabel *clipTitle = nullptr;
    QLabel *textLabel1 = nullptr;

signals:
    // The change-all requests return their code through the mixer's slots.
    void changeAllChannelsGain(ref_ptr<ClipDoc> reference, double gain);
    void changeAllChannelsPan(ref_ptr<ClipDoc> reference, double pan);
    void changeAllChannelsGain(double gain);
    void changeAllChannelsPan(double pan);

public slots:
    void languageChange();
    void panSliderPressed();
    void panSliderReleased();
    void panSliderChanged(int value);
    void gainSliderPressed();
    void gainSliderReleased();
    void gainSliderChanged(int value);
    void clipMuteToggled(bool on);
    void clipGainTextChanged(const QString &text);
    void clipPanTextChanged(const QString &text);
    void ensureEndActions();
    void updateClip();

private:
    void press(const QString &name);
    void release();
    // Opens the group of a single step (none during a drag); true when one was opened.
    bool openStep(const QString &name);
    void closeStep(bool opened);
    int sliderMoved(bool gain, int value, int modifiers);

    IClipMixerHost &_host;
    MixerGroup &_group;
    ref_ptr<ClipDoc> _clip;
    bool _dragging = false;
};
