#pragma once
// The VST 2 host: loads plug-ins into numbered slots and answers their requests. Derived
// hosts override the virtual operations to change answers or to create their own effect
// objects. Slots keep their numbers: removing one leaves a hole, so an index handed out
// stays valid for the effect it named.

#include "VST/host/vst2abi.h"

#include <QString>
#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

class CEffect;

class CVSTHost {
public:
    // The index a plug-in's requests carry while its entry point and open run, before it
    // has a slot of its own.
    static constexpr int kLoadingIndex = 1000000;

    CVSTHost();
    virtual ~CVSTHost();
    CVSTHost(const CVSTHost &) = delete;
    CVSTHost &operator=(const CVSTHost &) = delete;

    // Loads the library at the absolute path and opens its plug-in; the slot index (0 or
    // more) or a negative result code. The path is passed in the file system's encoding.
    int LoadPlugin(const QString &path);
    // Closes and unloads the effect in that slot; -971 for an empty or unknown slot.
    int RemoveAt(int index);
    // The effect in a slot (kLoadingIndex: the one being loaded), or null. Lock-free and
    // allocation-free: plug-ins ask from their process call on the audio thread.
    CEffect *GetAt(int index) const;
    // Number of slots ever used (holes included).
    int GetSize() const;
    // Libraries opened since construction (a scan that loads nothing leaves it unchanged).
    int LoadCount() const { return _loadCount.load(std::memory_order_relaxed); }

    void SetSampleRate(float rate) { _sampleRate.store(rate, std::memory_order_relaxed); }
    float GetSampleRate() const { return _sampleRate.load(std::memory_order_relaxed); }
    void SetBlockSize(int frames) { _blockSize.store(frames, std::memory_order_relaxed); }
    int GetBlockSize() const { return _blockSize.load(std::memory_order_relaxed); }

    // Requests of a plug-in (effIndex: its slot or kLoadingIndex). The default answers the
    // common requests and routes automation, can-do and window requests to the operations below.
    virtual intptr_t OnAudioMasterCallback(int effIndex, int32_t opcode, int32_t index, intptr_t value,
                                           void *ptr, float opt);
    virtual bool OnCanDo(const char *text);
    virtual int hostVendorVersion();
    // Buffers given by the plug-in: at most 64 bytes with the terminating zero.
    virtual bool hostVendorString(char *buffer);
    virtual bool hostProductString(char *buffer);
    virtual bool onParameterAutomated(int effIndex, int param, float value);
    virtual bool onCloseWindow(int effIndex, void *window);
    // A new effect object for every plug-in this host loads.
    virtual CEffect *createEffect();

    // The callback every plug-in of this process is given.
    static intptr_t audioMasterEntry(vst2::Effect *effect, int32_t opcode, int32_t index, intptr_t value,
                                     void *ptr, float opt);

protected:
    // Loads done elsewhere on this host's behalf (a scan in another process).
    void countLoads(int n) { _loadCount.fetch_add(n, std::memory_order_relaxed); }

private:
    // The slots as readers see them: never changed once published. Loading and removing
    // publish a new table; a replaced one is freed once no reader is inside any table.
    struct SlotTable {
        std::vector<CEffect *> effects;
    };
    // Under _slotsMutex: publishes a copy of the current slots changed by edit.
    template <class Edit>
    void publishSlots(Edit edit);

    mutable std::mutex _slotsMutex; // serialises the writers only
    std::atomic<const SlotTable *> _slots{nullptr};
    std::vector<std::unique_ptr<const SlotTable>> _tables; // under _slotsMutex: current and replaced
    mutable std::atomic<int> _slotReaders{0};
    std::atomic<CEffect *> _loading{nullptr};
    std::atomic<int> _loadCount{0};
    std::atomic<float> _sampleRate{44100.f};
    std::atomic<int> _blockSize{1024};
};
