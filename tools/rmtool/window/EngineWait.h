#pragma once
// The null device's after-callback of the subcommands that drive an engine faster than real
// time: each block waits for the async pass, so the reads and writes keep up with the device.

#include "engine/core/BaseEngine.h"
#include "engine/device/EngineState.h"

#include <QElapsedTimer>
#include <QString>

namespace rmtool {

inline void waitForAsyncPass(void *engine)
{
    static_cast<BaseEngine *>(engine)->waitForAsyncPass(5000);
}

// Watches a stream on a sound server while the caller waits for it: asks the engine's
// status word at most every 50 ms, and keeps the word that said the stream is lost. A stream
// the device reports stopped is lost at once (the server is gone: PortAudio says so within a
// fraction of a second). One that merely stands still is lost only after 3 s in a row, the
// grace the editor gives a stalled stream too: a machine under load holds a sound server's
// threads up for a second and more, and its callbacks come back.
class StreamWatch {
public:
    static constexpr qint64 kStallGraceMs = 3000;

    explicit StreamWatch(BaseEngine &engine) : _engine(engine) { _since.start(); }
    // True once the stream was found lost.
    bool lost()
    {
        if (!_lostStatus && _since.elapsed() >= 50) {
            _since.restart();
            const int status = _engine.Status();
            if (!(status & EngineStatus::CallbackStalled)) {
                _stalled.invalidate();
            } else if (!_engine.device().isActive()) {
                _lostStatus = status;
            } else if (!_stalled.isValid()) {
                _stalled.start();
            } else if (_stalled.elapsed() >= kStallGraceMs) {
                _lostStatus = status;
            }
        }
        return _lostStatus != 0;
    }
    int lostStatus() const { return _lostStatus; }
    QString reason() const
    {
        return QStringLiteral("the sound server stopped delivering callbacks (engine status 0x%1)")
            .arg(_lostStatus, 0, 16);
    }

private:
    BaseEngine &_engine;
    QElapsedTimer _since;
    QElapsedTimer _stalled; // since when the stream stands still; invalid while it runs
    int _lostStatus = 0;
};

} // namespace rmtool
