#pragma once
// The controller half of a time view: it owns the rules for the view range, the locators
// and the selection of one TimeViewBase, starts and stops playback through the box
// control's IPlayer, follows the play position while playing, and publishes the time texts.
// The view asks, the control decides and answers through its signals, which the owner
// connects back to the view's slots. Abstract: the document length, the play call and four
// settings come from the derived control. GUI thread only.

#include "basic/types.h"
#include "control/IPlayer.h"

#include <QObject>
#include <QString>

#include <cstdint>

class TimeViewBase;

class TimeViewControl : public QObject {
    Q_OBJECT
public:
    TimeViewControl();
    ~TimeViewControl() override;

    virtual LocatorDiff docLength() const = 0;
    virtual void doSetLocator(LocatorPos pos);
    virtual void doSetEditLocator(LocatorPos pos);
    virtual void doSetXView(LocatorPos start, LocatorDiff length);
    virtual void doSetXViewLocator(LocatorPos pos, LocatorDiff length);
    virtual void updateTimeTexts();
    virtual void doSetSelection(LocatorPos start, LocatorDiff length);
    virtual bool followPlayback() = 0;
    virtual bool fixedHeadScrolling() = 0;
    virtual double leadInSeconds() = 0;
    virtual double leadOutSeconds() = 0;
    virtual void setXViewSeconds(double seconds);
    virtual int playClip(LocatorPos start, LoopSettings &settings) = 0;

    void setTimeView(TimeViewBase *view) { _view = view; }
    TimeViewBase *timeView() const { return _view; }
    void setPlayer(IPlayer *player) { _player = player; }
    IPlayer *player() const { return _player; }
    int isPlaying() const;
    int playMode() const;
    bool playing() const { return _playing; }
    LocatorDiff playEnd() const { return _playEnd; }

    // The view's state as the control reads it; without a view, an empty one.
    LocatorPos ViewStart() const;
    LocatorDiff ViewLength() const;
    LocatorPos Locator() const;
    LocatorPos EditLocator() const;
    LocatorPos SelectionStart() const;
    LocatorDiff SelectionLength() const;

    // The view start that following the play position p gives, from start S and length L
    // (the view's, unless given).
    LocatorPos followStart(LocatorPos p, LocatorPos S, LocatorDiff L);

public slots:
    void timer();
    void setXView(LocatorPos start, LocatorDiff length);
    void setXViewLocator(LocatorPos pos, LocatorDiff length);
    void setXView5Seconds();
    void setXView20Seconds();
    void setXView300Seconds();
    void setXView120Seconds();
    void setXViewSelection();
    void setXViewAll();
    void setSelection(LocatorPos start, LocatorDiff length);
    void setSelectionStart();
    void setSelectionEnd();
    void zoomIn();
    void zoomOut();
    void setLocator(LocatorPos pos);
    void setLocatorFinished(LocatorPos pos);
    void setEditLocator(LocatorPos pos);
    void ScrollBarModeChanged(bool on) { _scrollBarMode = on; }
    void play();
    void playFaster();
    void playLoop();
    void playNotSelection();
    void stop(bool flag);

signals:
    void doUpdate(bool erase);
    void doRepaint(bool erase);
    void stopplaying(bool flag);
    void SelectionChanged(LocatorPos start, LocatorDiff length);
    void XViewChanged(LocatorPos start, LocatorDiff length);
    void LocatorChanged(LocatorPos pos);
    void StopLocatorChanged(LocatorPos pos);
    void EditLocatorChanged(LocatorPos pos);
    void DocLengthChanged(LocatorDiff length);
    void TotalTime(const QString &text);
    void LeftMarkTime(const QString &text);
    void RightMarkTime(const QString &text);
    void SelectedTime(const QString &text);
    void NonSelectedTime(const QString &text);
    void LocatorTime(const QString &text);
    void ClipName(const QString &text);

protected:
    // 0 below 0, the document length above it; in 64 bits so no sum wraps first.
    LocatorPos clampToDoc(int64_t x) const;
    void startPlaying(const LoopSettings &settings);
    // The outer range of playing around the selection: lead-in before, lead-out after.
    void surroundingRange(int64_t &a, int64_t &b) const;

    TimeViewBase *_view = nullptr;
    bool _scrollBarMode = false;
    IPlayer *_player = nullptr;
    LocatorDiff _playEnd = 0;
    bool _playing = false;
};
