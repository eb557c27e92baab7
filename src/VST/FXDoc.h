#pragma once
// One effect slot: names a VST 2 plug-in from the host's catalogue, loads it, keeps its
// state across saving and loading of the project, runs audio through it, and moves its
// programs to and from ".fxp" and ".fxb" files.
//
// Threads. apply() runs on the engine's threads, everything else on the GUI thread. The
// effect is published to the audio side, taken away from it and reconfigured only while
// holding the slot's guard: the owning stack's mutex while the slot sits in a stack, a
// mutex of the slot's own otherwise. The audio side only ever tries that mutex; a block in
// which the GUI holds it passes through unprocessed, so the callback never waits for the
// GUI, and the GUI never pulls a plug-in out from under a running process call.
// Reading a slot's state for a save takes no part in that: plug-ins hand out their chunk
// while they process (as hosts have always asked of them), so a save during playback is
// never heard as the effects dropping out.

#include "VST/FXDocEvents.h"
#include "VST/vnVSTEffect.h"
#include "basic/DocumentObject.h"

#include <QByteArray>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <atomic>

class SampleBuffer;

class FXDoc : public DocumentObject, public vnVSTEffectOwner {
public:
    // The block size announced to every plug-in and the longest run handed to it at once.
    static constexpr int kBlockSize = 1024;
    // Plug-ins with more inputs or outputs than this are not loaded: the pointer arrays of
    // a process call live on the audio thread's stack.
    static constexpr int kMaxPorts = 64;

    explicit FXDoc(const QString &effectName = QString());
    ~FXDoc() override;

    const char *typeName() const override { return "FX"; }
    void writeContent(XML::Output &out) const override;
    void read(XML::Element &element) override;

    // Names another plug-in: unloads the current one and loads the new one. Always 0; the
    // loaded flag tells whether the plug-in is there.
    int setEffectDll(const QString &name);
    int setName(const QString &name);
    int setBypass(bool bypass);
    void setParamsChanged(bool changed) override;

    // 0; -971 when the catalogue has no such plug-in or it does not load.
    int load(int channels);
    void unload();
    void start();
    void stop();
    int reinit();

    bool isActive() const;
    // Processes count frames of src from srcOffset into dst at dstOffset. 0, or -988 when
    // the range lies outside either buffer. Real-time safe.
    int apply(int count, SampleBuffer &src, int srcOffset, SampleBuffer &dst, int dstOffset);
    int latency() const;
    // -1 when the plug-in does not say, 0 for no tail, else frames.
    int tailSize() const;

    // The state in the slot's chunk format: one program or the whole bank. Empty without a
    // plug-in or when a call into it fails.
    QByteArray stateChunk(bool program);
    // 0; -945 without a plug-in; -971 for a state of another plug-in or a malformed one
    // (nothing is changed then). Up to 8 bytes are no state at all and change nothing.
    int applyStateChunk(const QByteArray &chunk);
    // Stores a state to apply at the next load and applies it now when loaded (undo of a
    // plug-in change brings the earlier plug-in's settings back this way).
    int setStateChunk(const QByteArray &chunk);

    // Names the plug-in's current program (the plug-in cuts what it cannot hold) and keeps
    // the slot's list of program names in step. False without a plug-in.
    bool setCurrentProgramName(const QByteArray &name);

    bool loadPresetFile(const QString &path);
    bool savePresetFile(const QString &path);
    bool loadBankFile(const QString &path);
    bool saveBankFile(const QString &path);

    QString EffectName() const { return _effectName; }
    QString Name() const { return _name; }
    bool Bypass() const { return _bypass.load(); }
    bool Loaded() const { return _loaded.load(); }
    bool Stopped() const { return _stopped.load(); }
    bool Processing() const { return _processing.load(); }
    bool Failed() const;
    bool ParamsChanged() const { return _paramsChanged.load(); }
    int SampleRate() const { return _sampleRate; }
    void setSampleRate(int rate) { _sampleRate = rate; }
    int Channels() const { return _channels.load(); }
    // The plug-in's effect; null while none is loaded. GUI thread only.
    vnVSTEffect *Effect() const { return _effect.load(); }
    const QByteArray &StoredChunk() const { return _chunk; }
    const QStringList &ProgramNames() const { return _programNames; }

    // The stack sets its mutex as the guard while the slot belongs to it (null: the slot's
    // own). Called by the stack while it holds that mutex.
    void setGuard(QMutex *guard);
    // Processing with the guard already held by the caller (the stack's pass). A slot whose
    // bank is being read passes the block through; the others of the stack process it.
    void applyGuarded(int count, SampleBuffer &src, int srcOffset, SampleBuffer &dst, int dstOffset);
    // As applyGuarded, but an offline render waits while the bank is being read rather than
    // leave this slot's effect out of the block.
    void applyGuardedWaiting(int count, SampleBuffer &src, int srcOffset, SampleBuffer &dst, int dstOffset);

private:
    void processHeld(int count, SampleBuffer &src, int srcOffset, SampleBuffer &dst, int dstOffset);
    QMutex *guard() const;
    void readProgramNames(vnVSTEffect &effect);
    int applyStateTo(vnVSTEffect &effect, const QByteArray &chunk);
    QByteArray stateOf(vnVSTEffect &effect, bool program);
    // Copies what the plug-in does not produce, so dst never keeps stale frames.
    static void passThrough(int count, SampleBuffer &src, int srcOffset, SampleBuffer &dst, int dstOffset);
    bool noteFailure(vnVSTEffect &effect);

    QString _effectName;
    QString _name;
    std::atomic<bool> _bypass{false};
    std::atomic<bool> _loaded{false};
    std::atomic<bool> _stopped{false};
    std::atomic<bool> _processing{false};
    std::atomic<bool> _failed{false};
    std::atomic<bool> _paramsChanged{false};
    int _sampleRate;
    std::atomic<vnVSTEffect *> _effect{nullptr};
    std::atomic<int> _channels{0};
    QByteArray _chunk;
    QStringList _programNames;

    QMutex _ownGuard;
    std::atomic<QMutex *> _guard{nullptr};
    // Taken by reading the state and by unloading, never by the audio side: a state read
    // needs the plug-in to stay, not the audio to stop.
    QMutex _stateGuard;
    // Held while the state read switches the plug-in's programs; the audio side only tries
    // it and passes this one slot through meanwhile.
    QMutex _processGuard;
    // Where inputs the buffers cannot feed read silence and outputs nobody wants are written.
    alignas(64) float _silence[kBlockSize] = {};
    alignas(64) float _discard[kBlockSize] = {};
};
