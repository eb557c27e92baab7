#pragma once
// The recording window's recorder on the application engine: the window speaks to the
// recorder through IRecorder, so it needs nothing of the engine's own headers.

#include "app/engine/record/RecordClipDoc.h"
#include "app/engine/record/Recorder.h"
#include "control/IRecordingHost.h"

class MTEngine;

class RecorderPort : public IRecorder {
public:
    explicit RecorderPort(MTEngine *engine) : _engine(engine) {}

    bool attach(int firstChannel, int channelCount, int sampleRate) override;
    bool open(const QString &folder, const QString &title, const QString &formatName, int bitrate,
              bool continueClip) override;
    bool start() override { return _recorder.start(); }
    bool stop() override { return _recorder.stop(); }
    bool requestUpdate(bool wait) override { return _recorder.requestUpdate(wait); }
    void setGain(float gain) override { _recorder.setGain(gain); }
    void setVoiceActivation(bool on, double startLevel, double stopLevel, double stopTime) override
    {
        _recorder.setVoiceActivation(on, startLevel, stopLevel, stopTime);
    }
    void setMonitor(bool on) override { _recorder.setMonitor(on); }
    void setRecordPlayback(bool on) override { _recorder.setRecordPlayback(on); }
    int InputLevel(double &level1, double &hold1, double &level2, double &hold2) override
    {
        return _recorder.InputLevel(level1, hold1, level2, hold2);
    }
    ref_ptr<WritableClipDoc> Clip() override;
    int State() const override { return _recorder.State(); }
    int LastError() const override { return _recorder.LastError(); }
    QString LastErrorText() const override { return _recorder.LastErrorText(); }
    LocatorPos StartPosition() const override { return _recorder.StartPosition(); }
    void setStartPosition(LocatorPos position) override { _recorder.setStartPosition(position); }
    std::unique_lock<QMutex> lockClip() override { return _recorder.lockClip(); }
    std::unique_lock<QMutex> tryLockClip(int timeoutMs) override { return _recorder.tryLockClip(timeoutMs); }
    QDateTime now() const override;

    Recorder &recorder() { return _recorder; }

private:
    MTEngine *_engine;
    Recorder _recorder;
    // The recorder's clip as its last open made it: only open, in this thread, changes it, so
    // the window can ask for it also while it holds the recorder's lock.
    ref_ptr<RecordClipDoc> _clip;
};
