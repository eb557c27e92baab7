#include "VST/host/CVSTHost.h"

#include "VST/host/CEffect.h"
#include "basic/resultcodes.h"

#include <cstring>

namespace {
// The effect whose entry point or open is running on this thread. Its requests arrive
// before it has a slot, some with a null structure pointer.
thread_local CEffect *tlsLoading = nullptr;

void copyString(char *buffer, const char *text, size_t capacity)
{
    if (!buffer || capacity == 0)
        return;
    std::strncpy(buffer, text, capacity - 1);
    buffer[capacity - 1] = 0;
}
} // namespace

CVSTHost::CVSTHost() = default;

CVSTHost::~CVSTHost()
{
    for (size_t i = 0; i < _effects.size(); ++i)
        RemoveAt(int(i));
}

CEffect *CVSTHost::createEffect()
{
    return new CEffect(this);
}

int CVSTHost::LoadPlugin(const QString &path)
{
    CEffect *effect = createEffect();
    if (!effect)
        return rc::NO_OBJECT;
    CEffect *const outer = tlsLoading;
    tlsLoading = effect;
    {
        std::lock_guard lock(_slotsMutex);
        _loading = effect;
    }
    _loadCount.fetch_add(1, std::memory_order_relaxed);
    int result = effect->Load(path);
    if (result == rc::OK) {
        effect->EffOpen();
        effect->EffSetSampleRate(GetSampleRate());
        effect->EffSetBlockSize(GetBlockSize());
        if (effect->IsFailed())
            result = rc::INVALID_ARGUMENT;
    }
    tlsLoading = outer;
    if (result != rc::OK) {
        {
            std::lock_guard lock(_slotsMutex);
            _loading = nullptr;
        }
        // Outside the lock: closing may call back into the host.
        delete effect;
        return result;
    }
    std::lock_guard lock(_slotsMutex);
    _loading = nullptr;
    _effects.push_back(effect);
    effect->_hostIndex = int(_effects.size()) - 1;
    return effect->_hostIndex;
}

int CVSTHost::RemoveAt(int index)
{
    CEffect *effect = nullptr;
    {
        std::lock_guard lock(_slotsMutex);
        if (index < 0 || size_t(index) >= _effects.size() || !_effects[size_t(index)])
            return rc::INVALID_ARGUMENT;
        effect = _effects[size_t(index)];
        _effects[size_t(index)] = nullptr;
    }
    delete effect;
    return rc::OK;
}

CEffect *CVSTHost::GetAt(int index) const
{
    std::lock_guard lock(_slotsMutex);
    if (index == kLoadingIndex)
        return _loading;
    if (index < 0 || size_t(index) >= _effects.size())
        return nullptr;
    return _effects[size_t(index)];
}

int CVSTHost::GetSize() const
{
    std::lock_guard lock(_slotsMutex);
    return int(_effects.size());
}

intptr_t CVSTHost::audioMasterEntry(vst2::Effect *effect, int32_t opcode, int32_t index, intptr_t value,
                                    void *ptr, float opt)
{
    CEffect *owner = nullptr;
    int effIndex = kLoadingIndex;
    if (tlsLoading && (!effect || !tlsLoading->pEffect || tlsLoading->pEffect == effect)) {
        owner = tlsLoading;
    } else if (effect && effect->hostReserved1) {
        owner = reinterpret_cast<CEffect *>(effect->hostReserved1);
        effIndex = owner->HostIndex();
    }
    if (!owner) {
        // Nobody to ask: a plug-in calling from a thread of its own before it is placed.
        return opcode == vst2::hostop::Version ? vst2::kHostInterfaceVersion : 0;
    }
    return owner->Host()->OnAudioMasterCallback(effIndex, opcode, index, value, ptr, opt);
}

intptr_t CVSTHost::OnAudioMasterCallback(int effIndex, int32_t opcode, int32_t index, intptr_t value,
                                         void *ptr, float opt)
{
    switch (opcode) {
    case vst2::hostop::Automate:
        return onParameterAutomated(effIndex, index, opt) ? 1 : 0;
    case vst2::hostop::Version:
        return vst2::kHostInterfaceVersion;
    case vst2::hostop::GetSampleRate:
        return intptr_t(GetSampleRate());
    case vst2::hostop::GetBlockSize:
        return GetBlockSize();
    case vst2::hostop::GetVendorString:
        return hostVendorString(static_cast<char *>(ptr)) ? 1 : 0;
    case vst2::hostop::GetProductString:
        return hostProductString(static_cast<char *>(ptr)) ? 1 : 0;
    case vst2::hostop::GetVendorVersion:
        return hostVendorVersion();
    case vst2::hostop::CanDo:
        return ptr && OnCanDo(static_cast<const char *>(ptr)) ? 1 : 0;
    case vst2::hostop::GetLanguage:
        return 2; // German
    case vst2::hostop::CloseWindow:
        return onCloseWindow(effIndex, ptr) ? 1 : 0;
    case vst2::hostop::GetAutomationState:
        return 1; // automation off: we neither read nor write it
    case vst2::hostop::GetCurrentProcessLevel:
    case vst2::hostop::GetTime: // no transport: plug-ins must cope with a null time info
    case vst2::hostop::CurrentId:
    case vst2::hostop::Idle:
    case vst2::hostop::UpdateDisplay:
    case vst2::hostop::BeginEdit:
    case vst2::hostop::EndEdit:
    default:
        return 0;
    }
}

bool CVSTHost::OnCanDo(const char *)
{
    // We send no events, resize no windows and offer no file selector.
    return false;
}

int CVSTHost::hostVendorVersion()
{
    return 1;
}

bool CVSTHost::hostVendorString(char *buffer)
{
    copyString(buffer, "reelMonarch", vst2::kVendorStringMax);
    return buffer != nullptr;
}

bool CVSTHost::hostProductString(char *buffer)
{
    copyString(buffer, "reelMonarch", vst2::kVendorStringMax);
    return buffer != nullptr;
}

bool CVSTHost::onParameterAutomated(int, int, float)
{
    return false;
}

bool CVSTHost::onCloseWindow(int, void *)
{
    return false;
}
