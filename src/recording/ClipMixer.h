#pragma once
// The clip mixer: one strip per clip sent from the arranger, the summed level of the shown
// clips measured by an offline render, their normalisation in one undo step, and the
// renders of the range they cover. It observes the current arrangement only while it shows
// strips, so a placement muted in the arranger updates its strip.

#include "basic/Observer.h"
#include "basic/ref_ptr.h"
#include "basic/types.h"
#include "control/IMixdownTools.h"
#include "doc/track/ClipBoardDoc.h"
#include "recording/ClipChannelStrip.h"

#include <QDialog>

#include <memory>
#include <vector>

class ArrangerDoc;
class IClipMixerHost;
class QFrame;
class QHBoxLayout;
class QLineEdit;
class QPushButton;

// A fresh arrangement with the placements of the listed clips only (same tracks, same
// positions and mutes), with the earliest start and the latest end; null when none of the
// clips lies in the arrangement. For hosts that have no arranger of their own (rmtool).
ref_ptr<ArrangerDoc> arrangementOfClips(const ArrangerDoc &arrangement, const ClipDocList &clips, LocatorPos &start,
                                        LocatorPos &end);

// The form: the strips' frame on the left, the button column on the right.
class SampleMixer : public QDialog {
    Q_OBJECT

public:
    SampleMixer(QWidget *parent, const char *name, Qt::WindowFlags flags);

    QFrame *channelFrame = nullptr;
    QHBoxLayout *channelLayout = nullptr;
    QFrame *frame22 = nullptr;
    QPushButton *detectPeakButton = nullptr;
    QLineEdit *peakLevel = nullptr;
    QLineEdit *normLevel = nullptr;
    QPushButton *normalizeButton = nullptr;
    QPushButton *merge2ClipButton = nullptr;
    QPushButton *merge2DBButton = nullptr;
    QPushButton *merge2FileButton = nullptr;
    QPushButton *closeButton = nullptr;

public slots:
    virtual void languageChange();
};

class ClipMixer : public SampleMixer, public Observer, public IClipMixerWindow {
    Q_OBJECT

public:
    ClipMixer(IClipMixerHost &host, QWidget *parent, const char *name = "Clip Mixer",
              Qt::WindowFlags flags = Qt::Dialog | Qt::Tool);
    ~ClipMixer() override;

    // Adds a strip for each clip that none shows yet, in list order.
    void addStrip(const ClipDocList &clips);
    // Removes the strips of the listed clips.
    void setClips(const ClipDocList &clips);
    void clearStrips();

    // IClipMixerWindow.
    QObject *windowObject() override { return this; }
    void addStrips(const ClipDocList &clips) override { addStrip(clips); }
    void removeStrips(const ClipDocList &clips) override { setClips(clips); }
    void showActive() override;
    void enableDatabase(bool on) override;

    int stripCount() const { return int(_channels.size()); }
    ClipChannelStrip *strip(int i) const { return _channels.at(size_t(i)).get(); }
    // The arrangement observed (the current one while strips exist).
    const ref_ptr<ArrangerDoc> &observedArrangement() const { return _observed; }

    int notify(ObservedSubject *subject, Event *event) override;

    // The slots with their codes.
    int detectPeakRc();
    int normalizeRc();
    int changeAllGainRelative(ref_ptr<ClipDoc> reference, double gain);
    int changeAllGain(double gain);
    int changeAllPanRelative(ref_ptr<ClipDoc> reference, double pan);
    int changeAllPan(double pan);

public slots:
    void merge2DB();
    void merge2File();
    void merge2Clip();
    void detectPeak() { detectPeakRc(); }
    void normalize() { normalizeRc(); }
    void changeAllChannelsGain(ref_ptr<ClipDoc> reference, double gain) { changeAllGainRelative(reference, gain); }
    void changeAllChannelsGain(double gain) { changeAllGain(gain); }
    void changeAllChannelsPan(ref_ptr<ClipDoc> reference, double pan) { changeAllPanRelative(reference, pan); }
    void changeAllChannelsPan(double pan) { changeAllPan(pan); }
    void normLevelTextChanged(const QString &) {}
    void ensureEndActions();

protected:
    bool event(QEvent *event) override;

private:
    // The copy of the arrangement with only the shown clips, and its range.
    ref_ptr<ArrangerDoc> clipsRange(LocatorPos &start, LocatorPos &end);
    void refreshObserved();
    // Cancels and reopens the mixer's own open group, else opens one; *opened tells whether
    // the caller must end it.
    int beginAll(const QString &name, bool *opened);
    void endAll(bool opened);

    IClipMixerHost &_host;
    ref_ptr<ArrangerDoc> _observed;
    std::vector<std::unique_ptr<ClipChannelStrip>> _channels;
    MixerGroup _group;
    // The linear peak of the last successful measurement.
    float _lastPeak = 0.0f;
};
