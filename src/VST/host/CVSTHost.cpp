/*
 * Loads plug-ins into an append-only slot table and routes the requests they make back to the host
 * that owns them. A plug-in being loaded is known through tlsLoading on its own thread and through
 * _loading to others; once open, it gets a slot and its requests carry that index. Writers take
 * _slotsMutex and publish a fresh copy of the table, while GetAt and GetSize read without the lock
 * and announce themselves in _slotReaders. Effects are deleted outside the lock because closing
 * one can re-enter the host.
 */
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
    // A null buffer is tolerated here, and the callers report it by returning false. Otherwise
    // strncpy fills the rest with zeros, so the buffer must really hold capacity bytes, however
    // short the text is.
    if (!buffer || capacity == 0)
        return;
    std::strncpy(buffer, text, capacity - 1);
    buffer[capacity - 1] = 0;
}
} // namespace

CVSTHost::CVSTHost()
{
    // Publishing an empty table up front lets RemoveAt use the current table without a null check.
    std::lock_guard lock(_slotsMutex);
    publishSlots([](std::vector<CEffect *> &) {});
}

CVSTHost::~CVSTHost()
{
    // Removal leaves holes and never shrinks the table, so the size can be read once; holes just
    // return an error that is ignored. Derived parts are already destroyed here, so requests made
    // while closing get this class's answers.
    for (int i = 0, n = GetSize(); i < n; ++i)
        RemoveAt(i);
}

template <class Edit>
void CVSTHost::publishSlots(Edit edit)
{
    // Readers may be inside the current table, so the edit works on a copy. After loading A and B
    // and removing slot 0, the tables were {A}, {A, B} and {null, B}: B keeps index 1.
    auto table = std::make_unique<SlotTable>();
    if (const SlotTable *current = _slots.load(std::memory_order_relaxed))
        table->effects = current->effects;
    edit(table->effects);
    _slots.store(table.get(), std::memory_order_seq_cst);
    // A reader that is not counted now can only find the new table: the older ones go. The
    // current one is always the last.
    if (_slotReaders.load(std::memory_order_seq_cst) == 0)
        _tables.clear();
    // Added after the clear, which would otherwise free the table just published. If readers were
    // counted, the older tables wait for a later publish that finds none.
    _tables.push_back(std::move(table));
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
    // The previous value is kept so that a load nested inside another on this thread gives the
    // outer one its place back.
    CEffect *const outer = tlsLoading;
    tlsLoading = effect;
    _loading.store(effect, std::memory_order_release);
    // Counted before the attempt, so failed loads count too.
    _loadCount.fetch_add(1, std::memory_order_relaxed);
    int result = effect->Load(path);
    if (result == rc::OK) {
        effect->EffOpen();
        effect->EffSetSampleRate(GetSampleRate());
        effect->EffSetBlockSize(GetBlockSize());
        // Opening and the two setup calls return nothing used here; a failure in them shows up
        // only through IsFailed and turns the load into an error.
        if (effect->IsFailed())
            result = rc::INVALID_ARGUMENT;
    }
    tlsLoading = outer;
    if (result != rc::OK) {
        _loading.store(nullptr, std::memory_order_release);
        // Closing may call back into the host.
        delete effect;
        return result;
    }
    std::lock_guard lock(_slotsMutex);
    _loading.store(nullptr, std::memory_order_release);
    publishSlots([&](std::vector<CEffect *> &effects) {
        effects.push_back(effect);
        // The index is set before the table is published, so a reader that finds the effect in a
        // slot also finds its number.
        effect->_hostIndex = int(effects.size()) - 1;
    });
    return effect->_hostIndex;
}

int CVSTHost::RemoveAt(int index)
{
    CEffect *effect = nullptr;
    {
        std::lock_guard lock(_slotsMutex);
        const SlotTable *current = _slots.load(std::memory_order_relaxed);
        if (index < 0 || size_t(index) >= current->effects.size() || !current->effects[size_t(index)])
            return rc::INVALID_ARGUMENT;
        effect = current->effects[size_t(index)];
        // The slot is emptied before the effect is deleted, so later lookups get null instead of a
        // dying object.
        publishSlots([&](std::vector<CEffect *> &effects) { effects[size_t(index)] = nullptr; });
    }
    // Outside the lock: closing may call back into the host.
    delete effect;
    return rc::OK;
}

CEffect *CVSTHost::GetAt(int index) const
{
    if (index == kLoadingIndex)
        return _loading.load(std::memory_order_acquire);
    // The count must go up before the table is loaded; in the other order a writer could see zero
    // readers and free the table between the load and its use.
    _slotReaders.fetch_add(1, std::memory_order_seq_cst);
    const SlotTable *table = _slots.load(std::memory_order_seq_cst);
    CEffect *effect =
        table && index >= 0 && size_t(index) < table->effects.size() ? table->effects[size_t(index)] : nullptr;
    _slotReaders.fetch_sub(1, std::memory_order_release);
    return effect;
}

int CVSTHost::GetSize() const
{
    _slotReaders.fetch_add(1, std::memory_order_seq_cst);
    const SlotTable *table = _slots.load(std::memory_order_seq_cst);
    const int size = table ? int(table->effects.size()) : 0;
    _slotReaders.fetch_sub(1, std::memory_order_release);
    return size;
}

intptr_t CVSTHost::audioMasterEntry(vst2::Effect *effect, int32_t opcode, int32_t index, intptr_t value,
                                    void *ptr, float opt)
{
    CEffect *owner = nullptr;
    int effIndex = kLoadingIndex;
    // Until the entry point has returned, pEffect is null and a request on this thread is credited
    // to the loading effect. Afterwards only a null or matching structure is, so another plug-in
    // calling during this load is still found through hostReserved1.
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
        // The fraction is cut off: 44100.0 is answered as 44100.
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
        // A null text counts as "cannot" and never reaches OnCanDo.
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
