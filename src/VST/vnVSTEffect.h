#pragma once
// The effect object of one plug-in loaded by the program's host: its slot in the host and
// the effect slot document that owns it, which hears of parameter changes the plug-in
// reports by itself (a knob turned in its editor).

#include "VST/host/CEffect.h"

#include <atomic>

// What an effect slot offers its effect; the slot document implements it.
class vnVSTEffectOwner {
public:
    virtual void setParamsChanged(bool changed) = 0;

protected:
    ~vnVSTEffectOwner() = default;
};

class vnVSTEffect : public CEffect {
public:
    explicit vnVSTEffect(CVSTHost *host);

    int index() const { return _index; }
    void setIndex(int index) { _index = index; }
    int inputs() const { return _inputs; }
    void setInputs(int inputs) { _inputs = inputs; }
    // Set by the slot after loading, cleared before unloading; read from whichever thread
    // the plug-in reports on.
    vnVSTEffectOwner *owner() const { return _owner.load(std::memory_order_acquire); }
    void setOwner(vnVSTEffectOwner *owner) { _owner.store(owner, std::memory_order_release); }
    int slotValue() const { return _slotValue; }
    void setSlotValue(int value) { _slotValue = value; }

    // A change the plug-in reported: passed back only when the plug-in holds another value
    // (so a plug-in that reports from inside its own setter is not called again), and the
    // owner learns that the parameters changed either way.
    virtual void setParameterAutomated(int index, float value);
    bool onCloseWindow(void *window);

private:
    int _index = -1;
    int _inputs = 0;
    std::atomic<vnVSTEffectOwner *> _owner{nullptr};
    int _slotValue = 0;
};
