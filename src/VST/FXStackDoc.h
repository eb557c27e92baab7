#pragma once
// An ordered chain of effect slots through which a player or a render sends its audio: the
// project's master stack and one per cutter. The stack owns the order of its slots, runs
// blocks through all of them, passes its slots' events on to its own observers and sums
// the latency and tail the engine compensates and lets ring out.
//
// Its mutex makes a processing pass and every change of the slot list or of a slot's
// plug-in exclude each other (each slot uses it as its guard while it belongs here). The
// audio side only tries it: a block that finds the stack busy passes through unprocessed.

#include "VST/FXDoc.h"
#include "basic/DocumentObject.h"
#include "basic/vnVector.h"

#include <QMutex>
#include <memory>

class SampleBuffer;

// The stack's changes of its slot list; each carries the slot concerned.
class FXStackSlotEvent : public Event {
public:
    explicit FXStackSlotEvent(const ref_ptr<FXDoc> &slot) : _slot(slot) {}
    const ref_ptr<FXDoc> &slot() const { return _slot; }

private:
    ref_ptr<FXDoc> _slot;
};

class EffectAddedEvent : public FXStackSlotEvent {
public:
    using FXStackSlotEvent::FXStackSlotEvent;
};
class EffectRemoveEvent : public FXStackSlotEvent {
public:
    using FXStackSlotEvent::FXStackSlotEvent;
};
class EffectRemovedEvent : public FXStackSlotEvent {
public:
    using FXStackSlotEvent::FXStackSlotEvent;
};

class FXStackDoc : public DocumentObject, public Observer {
public:
    // The slots of an effect rack: a project's stacks hold at least these, so that every
    // slot the rack shows has one to put a plug-in into.
    static constexpr int kRackSlots = 3;

    explicit FXStackDoc(int count = 0);
    ~FXStackDoc() override;

    void registerUids(UidRegistry *registry) override;
    const char *typeName() const override { return "FXStack"; }
    void writeContent(XML::Output &out) const override;
    void read(XML::Element &element) override;
    int notify(ObservedSubject *subject, Event *event) override;
    virtual void clear();

    const vnMemVector<ref_ptr<FXDoc>> &Effects() const { return _effects; }

    // 0; -971 for an index beyond the end or no slot.
    int insertEffect(int index, const ref_ptr<FXDoc> &slot);
    // The removed slot, or null for an index out of range.
    ref_ptr<FXDoc> removeEffect(int index);
    // Appends empty slots until the stack holds count; the slots it has stay as they are.
    void ensureSlots(int count);

    // count frames of src from srcOffset through every slot into dst at dstOffset. 0, or
    // -988 for a range outside either buffer. Real-time safe; never waits for the mutex.
    int apply(int count, SampleBuffer &src, int srcOffset, SampleBuffer &dst, int dstOffset);
    // The same for offline renders: waits for the mutex (and for a slot whose bank is being
    // read) instead of passing the block through, so a take never loses its effects for a
    // block. Never on the audio thread.
    int applyWaiting(int count, SampleBuffer &src, int srcOffset, SampleBuffer &dst, int dstOffset);
    int reinit();
    bool hasActiveEffect() const;
    int latency() const;
    int tailSize() const;
    bool paramsChanged() const;
    void setParamsChanged(bool changed);

    // The slots' guard; exposed for the engine's and the tests' coordination.
    QMutex *mutex() const { return _mutex.get(); }

    using ObservedSubject::notify;

private:
    vnMemVector<ref_ptr<FXDoc>> _effects;
    std::unique_ptr<QMutex> _mutex;
};
