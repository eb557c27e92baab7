#pragma once
// One loaded VST 2 plug-in: the shared object, the plug-in's structure and guarded calls
// into it. Every call catches whatever the plug-in throws: the effect is then marked failed,
// later calls do nothing and processing copies its input to its output, so a broken plug-in
// can neither take the program down with an exception nor silence the chain.

#include "VST/host/vst2abi.h"

#include <QByteArray>
#include <QString>
#include <atomic>

class CVSTHost;

class CEffect {
public:
    explicit CEffect(CVSTHost *host);
    virtual ~CEffect();
    CEffect(const CEffect &) = delete;
    CEffect &operator=(const CEffect &) = delete;

    // Opens the library and creates the plug-in through its entry point; 0 or
    // -982 (library does not open), -986 (no entry point), -971 (the entry point gave no
    // valid plug-in or threw). The host calls it; it does not open the plug-in.
    int Load(const QString &path);
    // Closes the plug-in (when it was opened) and the library.
    void Unload();

    vst2::Effect *pEffect = nullptr;
    CVSTHost *Host() const { return _host; }
    QString Path() const { return _path; }
    // Index in the host, -1 until the host has placed it.
    int HostIndex() const { return _hostIndex; }

    bool IsFailed() const { return _failed.load(std::memory_order_relaxed); }
    void SetFailed() { _failed.store(true, std::memory_order_relaxed); }

    // The published fields; 0 without a plug-in.
    int UniqueId() const { return pEffect ? pEffect->uniqueID : 0; }
    int Version() const { return pEffect ? pEffect->version : 0; }
    int Flags() const { return pEffect ? pEffect->flags : 0; }
    int NumPrograms() const { return pEffect ? pEffect->numPrograms : 0; }
    int NumParams() const { return pEffect ? pEffect->numParams : 0; }
    int NumInputs() const { return pEffect ? pEffect->numInputs : 0; }
    int NumOutputs() const { return pEffect ? pEffect->numOutputs : 0; }
    int InitialDelay() const { return pEffect ? pEffect->initialDelay : 0; }
    bool HasProgramChunks() const { return (Flags() & vst2::flag::ProgramChunks) != 0; }

    // A guarded dispatcher call: 0 without a plug-in, after a failure, or when it throws.
    intptr_t EffDispatch(int32_t opcode, int32_t index = 0, intptr_t value = 0, void *ptr = nullptr,
                         float opt = 0.f);

    void EffOpen();
    void EffClose();
    // Runs frames through the plug-in; a failed or missing plug-in copies inputs to outputs
    // (outputs without an input are cleared). Real-time safe: allocates nothing.
    void EffProcessReplacing(float **inputs, float **outputs, int frames);
    // True on a thread inside a plug-in's process call: what the plug-in asks of the host
    // from there must neither wait nor call back into it.
    static bool InProcessCall();

    // The plug-in's state as its own opaque bytes (one program or the whole bank); empty
    // when it gives none.
    QByteArray EffGetChunk(bool isPreset);
    intptr_t EffSetChunk(const QByteArray &data, bool isPreset);

    float EffGetParameter(int index);
    void EffSetParameter(int index, float value);
    int EffGetProgram();
    void EffSetProgram(int program);
    QByteArray EffGetProgramName();
    // The plug-in may hold only 23 bytes and a zero: the name is cut there (between UTF-8
    // characters, never inside one).
    void EffSetProgramName(const QByteArray &name);
    // False when the plug-in does not answer the indexed request.
    bool EffGetProgramNameIndexed(int category, int index, QByteArray &name);
    QByteArray EffGetParamName(int index);

    void EffSetSampleRate(float rate);
    void EffSetBlockSize(int frames);
    void EffMainsChanged(bool on);
    void EffIdle();
    // Switches the plug-in on for processing (power on, then start) and off again.
    void EffStartProcess();
    void EffStopProcess();
    // The raw answer: 0 not given, 1 no tail, otherwise frames.
    int EffGetTailSize();
    int EffGetPlugCategory();
    // Next plug-in id of a shell, 0 when there are no more; name receives its name.
    int EffGetNextShellPlugin(QByteArray &name);
    QByteArray EffGetEffectName();
    QByteArray EffGetVendorString();
    QByteArray EffGetProductString();
    int EffGetVendorVersion();
    int EffCanDo(const char *text);

    void EffEditIdle();
    bool EffEditOpen(void *window);
    void EffEditClose();
    bool EffEditGetRect(int &top, int &left, int &bottom, int &right);

private:
    friend class CVSTHost;
    QByteArray stringCall(int32_t opcode, int32_t index, intptr_t value);
    void passThrough(float **inputs, float **outputs, int frames);

    CVSTHost *_host;
    QString _path;
    void *_library = nullptr;
    int _hostIndex = -1;
    bool _opened = false;
    bool _running = false;
    std::atomic<bool> _failed{false};
};
