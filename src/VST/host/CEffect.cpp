/*
 * Loads a plug-in library, calls its entry point and passes requests to the structure that
 * returns. Most requests go through EffDispatch; audio and parameter calls use the plug-in's own
 * function pointers under the same guard. An exception sets the failed flag, which these paths
 * check first and which stays set until the next Load. Load comes first, then EffOpen, then
 * EffStartProcess ahead of audio; Unload winds this down and calls the dispatcher directly.
 */
#include "VST/host/CEffect.h"

#include "VST/host/CVSTHost.h"
#include "basic/log.h"
#include "basic/resultcodes.h"

#include <QFile>
#include <QFileInfo>
#include <cstring>
#include <dlfcn.h>
#include <link.h>

namespace {

// Plug-ins are known to write past the lengths the interface allows them; a generous
// buffer that we terminate ourselves keeps such a write on our own stack frame.
constexpr int kStringBuffer = 1024;
static_assert(kStringBuffer >= vst2::kHostStringBuffer);

// True when the symbol lies in the library itself: "main" looked up through a library
// handle must not find some other object's main.
bool symbolInLibrary(void *library, void *symbol)
{
    // dlsym on a handle also searches the libraries it depends on. dladdr names the object that
    // holds the address, dlinfo the one behind the handle; equal names mean the symbol is the
    // library's own.
    Dl_info info{};
    if (!dladdr(symbol, &info) || !info.dli_fname)
        return false;
    link_map *map = nullptr;
    if (dlinfo(library, RTLD_DI_LINKMAP, &map) != 0 || !map || !map->l_name)
        return false;
    return std::strcmp(info.dli_fname, map->l_name) == 0;
}

} // namespace

CEffect::CEffect(CVSTHost *host) : _host(host) {}

CEffect::~CEffect()
{
    Unload();
}

int CEffect::Load(const QString &path)
{
    // Must run before _path changes: if the earlier plug-in throws while closing, the message
    // names _path.
    Unload();
    _path = path;
    _failed.store(false, std::memory_order_relaxed);
    // Paths reach dlopen in the file system's encoding, so names with umlauts load.
    const QByteArray native = QFile::encodeName(QFileInfo(path).absoluteFilePath());
    // RTLD_NOW makes a missing symbol fail here rather than at some later call, perhaps during
    // audio. RTLD_LOCAL keeps the plug-in's symbols from being used to resolve those of libraries
    // loaded later.
    _library = dlopen(native.constData(), RTLD_NOW | RTLD_LOCAL);
    if (!_library) {
        const char *err = dlerror();
        logMessage("VST: cannot open %s: %s", native.constData(), err ? err : "?");
        return rc::FILE_OPEN;
    }
    void *entry = dlsym(_library, "VSTPluginMain");
    if (!entry) {
        entry = dlsym(_library, "main");
        if (entry && !symbolInLibrary(_library, entry))
            entry = nullptr;
    }
    if (!entry) {
        logMessage("VST: %s has no plug-in entry point", native.constData());
        Unload();
        return rc::NO_ENTRY_POINT;
    }
    vst2::Effect *effect = nullptr;
    try {
        effect = reinterpret_cast<vst2::EntryFn>(entry)(&CVSTHost::audioMasterEntry);
    } catch (...) {
        effect = nullptr;
        logMessage("VST: the entry point of %s threw", native.constData());
    }
    // Checked before the pointer is stored in pEffect, so the Unload below only closes the library
    // and never calls through an invalid structure.
    if (!effect || effect->magic != vst2::kMagic || !effect->dispatcher) {
        logMessage("VST: %s gave no valid plug-in", native.constData());
        Unload();
        return rc::INVALID_ARGUMENT;
    }
    pEffect = effect;
    // Leads from the plug-in's structure back to this object. It is set only after the entry point
    // has returned, so callbacks made during that call cannot rely on it.
    pEffect->hostReserved1 = reinterpret_cast<intptr_t>(this);
    return rc::OK;
}

// The order is stop, power off, close, and dlclose last, because the dispatcher's code lives in
// the library. Both pointers are cleared, so a second call finds nothing to do.
void CEffect::Unload()
{
    if (pEffect) {
        // A failed plug-in still gets the chance to free what it holds.
        try {
            // EffDispatch would return early for a failed plug-in, so these requests go to the
            // dispatcher directly.
            if (_running) {
                pEffect->dispatcher(pEffect, vst2::op::StopProcess, 0, 0, nullptr, 0.f);
                pEffect->dispatcher(pEffect, vst2::op::MainsChanged, 0, 0, nullptr, 0.f);
            }
            // The plug-in frees itself on close; without an open it is still the one to do it.
            pEffect->dispatcher(pEffect, vst2::op::Close, 0, 0, nullptr, 0.f);
        } catch (...) {
            logMessage("VST: %s threw while closing", qPrintable(_path));
        }
        pEffect = nullptr;
        _opened = false;
        _running = false;
    }
    if (_library) {
        dlclose(_library);
        _library = nullptr;
    }
}

// Zero can also be the plug-in's own answer; a caller that must tell the two apart has to ask
// IsFailed afterwards.
intptr_t CEffect::EffDispatch(int32_t opcode, int32_t index, intptr_t value, void *ptr, float opt)
{
    if (!pEffect || IsFailed())
        return 0;
    try {
        return pEffect->dispatcher(pEffect, opcode, index, value, ptr, opt);
    } catch (...) {
        SetFailed();
        logMessage("VST: %s threw in request %d", qPrintable(_path), int(opcode));
        return 0;
    }
}

void CEffect::EffOpen()
{
    if (_opened)
        return;
    EffDispatch(vst2::op::Open);
    _opened = !IsFailed();
}

// Closes the library too and clears pEffect, so a new Load is needed before the effect can be used
// again.
void CEffect::EffClose()
{
    Unload();
}

// Works channel by channel: with one input and two outputs, output 0 gets input 0 and output 1 is
// cleared. Null channel pointers are allowed; a null output is skipped and a null input counts as
// silence.
void CEffect::passThrough(float **inputs, float **outputs, int frames)
{
    if (!outputs || frames <= 0)
        return;
    const int outs = pEffect ? pEffect->numOutputs : 0;
    const int ins = pEffect ? pEffect->numInputs : 0;
    for (int c = 0; c < outs; ++c) {
        if (!outputs[c])
            continue;
        if (inputs && c < ins && inputs[c]) {
            // When processing in place, both pointers are the same and the samples are already
            // there. memmove also copes with buffers that partly overlap.
            if (inputs[c] != outputs[c])
                std::memmove(outputs[c], inputs[c], sizeof(float) * size_t(frames));
        } else {
            std::memset(outputs[c], 0, sizeof(float) * size_t(frames));
        }
    }
}

namespace {
// One counter per thread, so a plug-in busy on the audio thread does not make other threads look
// as if they were inside it. It counts rather than flags, so the end of a nested call does not
// hide the outer one.
thread_local int tlsProcessDepth = 0;

// The destructor lowers the count even when the plug-in throws.
struct PluginProcessScope {
    PluginProcessScope() { ++tlsProcessDepth; }
    ~PluginProcessScope() { --tlsProcessDepth; }
};
} // namespace

bool CEffect::InProcessCall()
{
    return tlsProcessDepth > 0;
}

void CEffect::EffProcessReplacing(float **inputs, float **outputs, int frames)
{
    if (!pEffect || frames <= 0)
        return;
    if (IsFailed() || !pEffect->processReplacing) {
        passThrough(inputs, outputs, frames);
        return;
    }
    try {
        const PluginProcessScope inProcess;
        pEffect->processReplacing(pEffect, inputs, outputs, frames);
    } catch (...) {
        // No logging here: this runs on the audio thread.
        SetFailed();
        // Unwinding has already lowered the depth. This block is filled here; later ones take the
        // pass-through branch above.
        passThrough(inputs, outputs, frames);
    }
}

QByteArray CEffect::EffGetChunk(bool isPreset)
{
    void *data = nullptr;
    // The plug-in points data at memory of its own and returns the byte count. The bytes are
    // copied below, so the result does not depend on how long the plug-in keeps them.
    const intptr_t size = EffDispatch(vst2::op::GetChunk, isPreset ? 1 : 0, 0, &data);
    if (size <= 0 || !data || size > intptr_t(INT32_MAX))
        return {};
    try {
        return QByteArray(static_cast<const char *>(data), qsizetype(size));
    } catch (...) {
        // Reached when the copy cannot be allocated; the caller sees an empty state, as when the
        // plug-in gives none.
        return {};
    }
}

intptr_t CEffect::EffSetChunk(const QByteArray &data, bool isPreset)
{
    // The plug-in gets a buffer of its own: some keep the pointer a while.
    QByteArray copy(data);
    // Copies of a QByteArray share their bytes until one is changed. Detaching keeps a plug-in
    // that writes into the buffer from altering the caller's data.
    copy.detach();
    return EffDispatch(vst2::op::SetChunk, isPreset ? 1 : 0, intptr_t(copy.size()), copy.data());
}

float CEffect::EffGetParameter(int index)
{
    // The range check uses the count the plug-in publishes; an index outside it gives 0, just as a
    // failure does.
    if (!pEffect || IsFailed() || !pEffect->getParameter || index < 0 || index >= pEffect->numParams)
        return 0.f;
    try {
        return pEffect->getParameter(pEffect, index);
    } catch (...) {
        SetFailed();
        return 0.f;
    }
}

void CEffect::EffSetParameter(int index, float value)
{
    if (!pEffect || IsFailed() || !pEffect->setParameter || index < 0 || index >= pEffect->numParams)
        return;
    try {
        pEffect->setParameter(pEffect, index, value);
    } catch (...) {
        SetFailed();
    }
}

int CEffect::EffGetProgram()
{
    return int(EffDispatch(vst2::op::GetProgram));
}

void CEffect::EffSetProgram(int program)
{
    if (!pEffect || program < 0 || program >= pEffect->numPrograms)
        return;
    // The program number travels in value; index stays 0.
    EffDispatch(vst2::op::SetProgram, 0, program);
}

QByteArray CEffect::stringCall(int32_t opcode, int32_t index, intptr_t value)
{
    // Zeroed first, so a plug-in that writes nothing yields an empty string. The result ends at
    // the first zero byte.
    char buffer[kStringBuffer];
    std::memset(buffer, 0, sizeof buffer);
    EffDispatch(opcode, index, value, buffer);
    buffer[kStringBuffer - 1] = 0;
    return QByteArray(buffer);
}

QByteArray CEffect::EffGetProgramName()
{
    return stringCall(vst2::op::GetProgramName, 0, 0);
}

void CEffect::EffSetProgramName(const QByteArray &name)
{
    // Example: 22 plain letters and a two-byte character make 24 bytes. The limit gives 23, but
    // byte 23 is the character's second half, so len drops to 22 and the character is left out
    // whole.
    int len = int(qMin<qsizetype>(name.size(), vst2::kProgramNameMax - 1));
    // Step back over UTF-8 continuation bytes so a cut never splits a character.
    if (len < name.size())
        while (len > 0 && (uchar(name.at(len)) & 0xC0) == 0x80)
            --len;
    char buffer[kStringBuffer];
    std::memset(buffer, 0, sizeof buffer);
    std::memcpy(buffer, name.constData(), size_t(len));
    EffDispatch(vst2::op::SetProgramName, 0, 0, buffer);
}

bool CEffect::EffGetProgramNameIndexed(int category, int index, QByteArray &name)
{
    char buffer[kStringBuffer];
    std::memset(buffer, 0, sizeof buffer);
    // Index is the program and value the category. An answer of 0 leaves name untouched.
    const intptr_t ok = EffDispatch(vst2::op::GetProgramNameIndexed, index, category, buffer);
    buffer[kStringBuffer - 1] = 0;
    if (!ok)
        return false;
    name = QByteArray(buffer);
    return true;
}

QByteArray CEffect::EffGetParamName(int index)
{
    return stringCall(vst2::op::GetParamName, index, 0);
}

void CEffect::EffSetSampleRate(float rate)
{
    EffDispatch(vst2::op::SetSampleRate, 0, 0, nullptr, rate);
}

void CEffect::EffSetBlockSize(int frames)
{
    EffDispatch(vst2::op::SetBlockSize, 0, frames);
}

void CEffect::EffMainsChanged(bool on)
{
    EffDispatch(vst2::op::MainsChanged, 0, on ? 1 : 0);
}

void CEffect::EffIdle()
{
    EffDispatch(vst2::op::Idle);
}

void CEffect::EffStartProcess()
{
    if (_running || !pEffect)
        return;
    // Power comes on before the start request. If either throws, _running stays false and no stop
    // is sent later.
    EffMainsChanged(true);
    EffDispatch(vst2::op::StartProcess);
    _running = !IsFailed();
}

void CEffect::EffStopProcess()
{
    if (!_running)
        return;
    // The reverse of starting. _running is cleared even if the plug-in throws here.
    EffDispatch(vst2::op::StopProcess);
    EffMainsChanged(false);
    _running = false;
}

int CEffect::EffGetTailSize()
{
    return int(EffDispatch(vst2::op::GetTailSize));
}

int CEffect::EffGetPlugCategory()
{
    return int(EffDispatch(vst2::op::GetPlugCategory));
}

int CEffect::EffGetNextShellPlugin(QByteArray &name)
{
    char buffer[kStringBuffer];
    std::memset(buffer, 0, sizeof buffer);
    // The request carries no position: the plug-in moves on through its list by itself, so callers
    // repeat the call until it gives 0.
    const intptr_t id = EffDispatch(vst2::op::ShellGetNextPlugin, 0, 0, buffer);
    buffer[kStringBuffer - 1] = 0;
    name = QByteArray(buffer);
    return int(id);
}

QByteArray CEffect::EffGetEffectName()
{
    return stringCall(vst2::op::GetEffectName, 0, 0);
}

QByteArray CEffect::EffGetVendorString()
{
    return stringCall(vst2::op::GetVendorString, 0, 0);
}

QByteArray CEffect::EffGetProductString()
{
    return stringCall(vst2::op::GetProductString, 0, 0);
}

int CEffect::EffGetVendorVersion()
{
    return int(EffDispatch(vst2::op::GetVendorVersion));
}

int CEffect::EffCanDo(const char *text)
{
    // The dispatcher takes a writable pointer, so it gets a copy; null text becomes an empty
    // string.
    QByteArray copy(text ? text : "");
    return int(EffDispatch(vst2::op::CanDo, 0, 0, copy.data()));
}

void CEffect::EffEditIdle()
{
    EffDispatch(vst2::op::EditIdle);
}

bool CEffect::EffEditOpen(void *window)
{
    return EffDispatch(vst2::op::EditOpen, 0, 0, window) != 0;
}

void CEffect::EffEditClose()
{
    EffDispatch(vst2::op::EditClose);
}

bool CEffect::EffEditGetRect(int &top, int &left, int &bottom, int &right)
{
    vst2::Rect *rect = nullptr;
    EffDispatch(vst2::op::EditGetRect, 0, 0, &rect);
    // The pointer decides, not the dispatcher's answer. The rectangle stays the plug-in's, so its
    // fields are copied out; without one the arguments keep their values.
    if (!rect)
        return false;
    top = rect->top;
    left = rect->left;
    bottom = rect->bottom;
    right = rect->right;
    return true;
}
