#pragma once
// What the recording window needs of the program around it: a recorder on the running
// engine, the project folder, the settings and the title checks of the arrangement and the
// pool. The main controller answers these; a tool without it answers them itself.

#include "basic/ref_ptr.h"
#include "basic/types.h"

#include <QDateTime>
#include <QMutex>
#include <QString>

#include <memory>
#include <mutex>

class MTSettings;
class WritableClipDoc;

class IRecorder {
public:
    virtual ~IRecorder() = default;
    enum State : int { Idle = 0, Attached = 1, Recording = 2 };

    virtual bool attach(int firstChannel, int channelCount, int sampleRate) = 0;
    virtual bool open(const QString &folder, const QString &title, const QString &formatName, int bitrate,
                      bool continueClip) = 0;
    virtual bool start() = 0;
    virtual bool stop() = 0;
    // With wait: false also when the disk pass has not closed the current file in time.
    virtual bool requestUpdate(bool wait) = 0;
    virtual void setGain(float gain) = 0;
    virtual void setVoiceActivation(bool on, double startLevel, double stopLevel, double stopTime) = 0;
    virtual void setMonitor(bool on) = 0;
    virtual void setRecordPlayback(bool on) = 0;
    virtual int InputLevel(double &level1, double &hold1, double &level2, double &hold2) = 0;
    virtual ref_ptr<WritableClipDoc> Clip() = 0;
    virtual int State() const = 0;
    virtual int LastError() const = 0;
    // Why the recording stopped, in words for the user (the disk full, in German); empty
    // when the system gave no reason.
    virtual QString LastErrorText() const = 0;
    virtual LocatorPos StartPosition() const = 0;
    virtual void setStartPosition(LocatorPos position) = 0;
    // Held while regions of the recording clip are removed and its files deleted or renamed:
    // the disk pass writes the clip under the same lock.
    virtual std::unique_lock<QMutex> lockClip() = 0;
    // The same lock, waited for at most timeoutMs: a lock that does not own its mutex when
    // the disk pass held it all that time.
    virtual std::unique_lock<QMutex> tryLockClip(int timeoutMs) = 0;
    // The clock the recording's names are made from.
    virtual QDateTime now() const = 0;
};

class IRecordingHost {
public:
    virtual ~IRecordingHost() = default;
    // Null when there is no engine to record from.
    virtual std::unique_ptr<IRecorder> createRecorder() = 0;
    // The open project's folder ("/" separators, trailing "/"), empty without a project.
    virtual QString projectDir() const = 0;
    // Null when the program runs without settings.
    virtual MTSettings *settings() const = 0;
    virtual int inputChannelCount() const = 0;
    virtual int sampleRate() const = 0;
    // Whether a clip of that title exists in the arrangement (else in the pool).
    virtual bool clipTitleUsed(const QString &title, bool inArrangement) const = 0;
};
