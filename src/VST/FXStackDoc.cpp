/*
 * Sends audio blocks through a list of effect slots, the first slot moving a block from the source
 * to the destination buffer and the later ones working on it there. Slots enter through
 * insertEffect() and leave through removeEffect(), which hook up or release the slot under the
 * mutex and tell observers outside it. The two processing calls hold the same mutex for a whole
 * block, one trying for it and one waiting. Latency and tail are summed over the slots without
 * taking it.
 */
#include "VST/FXStackDoc.h"

#include "basic/log.h"
#include "basic/resultcodes.h"
#include "basic/xml/Input.h"
#include "basic/xml/Output.h"
#include "file/SampleBuffer.h"

#include <QMutexLocker>

#include <algorithm>
#include <cstdint>

FXStackDoc::FXStackDoc(int count) : _mutex(std::make_unique<QMutex>())
{
    for (int i = 0; i < count; ++i)
        insertEffect(i, ref_ptr<FXDoc>(new FXDoc(QString())));
}

FXStackDoc::~FXStackDoc()
{
    // Slots may outlive the stack through other references, so each is detached and loses its
    // guard while the mutex still exists.
    clear();
}

void FXStackDoc::registerUids(UidRegistry *registry)
{
    DocumentObject::registerUids(registry);
    for (const ref_ptr<FXDoc> &slot : _effects)
        slot->registerUids(registry);
}

void FXStackDoc::writeContent(XML::Output &out) const
{
    DocumentObject::writeContent(out);
    for (const ref_ptr<FXDoc> &slot : _effects)
        slot->write(out);
}

void FXStackDoc::read(XML::Element &element)
{
    auto readSlot = [this](XML::Element &e) {
        ref_ptr<FXDoc> slot(new FXDoc(QString()));
        // Read before it is inserted, so observers get a filled slot and reading does not hold the
        // stack's mutex. The slot goes behind those already there; nothing is cleared first.
        slot->read(e);
        insertEffect(_effects.count(), slot);
    };
    element.Process({uidHandler(), XML::Handler("FX", readSlot)});
}

int FXStackDoc::notify(ObservedSubject *subject, Event *event)
{
    // The slot's event stays the slot's: the wrapper only points at it.
    ObservedSubject::notify(new ChildChangedEvent(event, subject));
    return rc::OK;
}

void FXStackDoc::clear()
{
    while (!_effects.isEmpty())
        removeEffect(0);
}

int FXStackDoc::insertEffect(int index, const ref_ptr<FXDoc> &slot)
{
    if (!slot || index < 0 || index > _effects.count())
        return rc::INVALID_ARGUMENT;
    {
        QMutexLocker lock(_mutex.get());
        _effects.insert(index, slot);
        slot->setGuard(_mutex.get());
        slot->attach(this);
    }
    // Sent after the lock is released: an observer that inserts or removes a slot in turn would
    // otherwise wait for a mutex its own thread holds.
    ObservedSubject::notify(new EffectAddedEvent(slot));
    return rc::OK;
}

ref_ptr<FXDoc> FXStackDoc::removeEffect(int index)
{
    if (index < 0 || index >= _effects.count())
        return nullptr;
    ref_ptr<FXDoc> slot = _effects[index];
    ObservedSubject::notify(new EffectRemoveEvent(slot));
    {
        QMutexLocker lock(_mutex.get());
        slot->detach(this);
        slot->setGuard(nullptr);
        // Looked up again because observers ran without the lock after index was checked and may
        // have moved the slot.
        _effects.removeAt(_effects.find(slot));
    }
    ObservedSubject::notify(new EffectRemovedEvent(slot));
    return slot;
}

void FXStackDoc::ensureSlots(int count)
{
    while (_effects.count() < count)
        insertEffect(_effects.count(), ref_ptr<FXDoc>(new FXDoc(QString())));
}

int FXStackDoc::apply(int count, SampleBuffer &src, int srcOffset, SampleBuffer &dst, int dstOffset)
{
    // Added in 64 bits: offset 2147483647 with count 1 would overflow an int, but is compared here
    // as 2147483648.
    if (count < 0 || srcOffset < 0 || dstOffset < 0 || qint64(srcOffset) + count > src.Length() ||
        qint64(dstOffset) + count > dst.Length())
        return rc::OUT_OF_RANGE;
    const bool inPlace = &src == &dst && srcOffset == dstOffset;
    if (!_mutex->tryLock()) {
        // The GUI is changing the slots: this block goes through as it came.
        if (!inPlace)
            dst.copyFrom(dstOffset, src, srcOffset, count);
        return rc::OK;
    }
    if (_effects.isEmpty()) {
        // Without slots dst must still hold the input: renders read their effect buffer.
        if (!inPlace)
            dst.copyFrom(dstOffset, src, srcOffset, count);
    } else {
        // Failures are not logged here: this runs on the audio thread. The range checked
        // above is the only one a slot reports.
        _effects[0]->applyGuarded(count, src, srcOffset, dst, dstOffset);
        for (int i = 1; i < _effects.count(); ++i)
            _effects[i]->applyGuarded(count, dst, dstOffset, dst, dstOffset);
    }
    // No locker frees this mutex, so a return added between tryLock() and here would leave it
    // locked: later blocks would pass unprocessed and slot changes would wait forever.
    _mutex->unlock();
    return rc::OK;
}

int FXStackDoc::applyWaiting(int count, SampleBuffer &src, int srcOffset, SampleBuffer &dst, int dstOffset)
{
    if (count < 0 || srcOffset < 0 || dstOffset < 0 || qint64(srcOffset) + count > src.Length() ||
        qint64(dstOffset) + count > dst.Length())
        return rc::OUT_OF_RANGE;
    QMutexLocker lock(_mutex.get());
    if (_effects.isEmpty()) {
        if (&src != &dst || srcOffset != dstOffset)
            dst.copyFrom(dstOffset, src, srcOffset, count);
        return rc::OK;
    }
    _effects[0]->applyGuardedWaiting(count, src, srcOffset, dst, dstOffset);
    for (int i = 1; i < _effects.count(); ++i)
        _effects[i]->applyGuardedWaiting(count, dst, dstOffset, dst, dstOffset);
    return rc::OK;
}

int FXStackDoc::reinit()
{
    for (int i = 0; i < _effects.count(); ++i) {
        const int r = _effects[i]->reinit();
        // Stops at the first failure: slots before it are reinitialised already, those behind it
        // are not touched.
        if (r != rc::OK) {
            RM_LOG_FAILURE("Effects()[i]->reinit()", r);
            return r;
        }
    }
    return rc::OK;
}

bool FXStackDoc::hasActiveEffect() const
{
    for (const ref_ptr<FXDoc> &slot : _effects)
        if (slot->isActive())
            return true;
    return false;
}

// A bypassed or failed slot passes its audio through as it came: neither its delay nor its
// tail is heard, so the engine must not compensate them.
static bool passesThrough(const FXDoc &slot)
{
    return slot.Bypass() || slot.Failed();
}

int FXStackDoc::latency() const
{
    // Plug-ins report what they like: the sums never wrap.
    int64_t sum = 0;
    for (const ref_ptr<FXDoc> &slot : _effects)
        if (!passesThrough(*slot))
            sum += std::max(slot->latency(), 0);
    // Two slots of 2000000000 each give 4000000000, reported as 2147483647.
    return int(std::min<int64_t>(sum, INT32_MAX));
}

int FXStackDoc::tailSize() const
{
    int64_t sum = 0;
    for (const ref_ptr<FXDoc> &slot : _effects) {
        if (passesThrough(*slot))
            continue;
        const int tail = slot->tailSize();
        // One negative tail decides for the stack: 100, -1 and 50 give -1, not 149. A bypassed or
        // failed slot was skipped above, so its tail cannot do this.
        if (tail < 0)
            return -1;
        sum += tail;
    }
    return int(std::min<int64_t>(sum, INT32_MAX));
}

bool FXStackDoc::paramsChanged() const
{
    for (const ref_ptr<FXDoc> &slot : _effects)
        if (slot->ParamsChanged())
            return true;
    return false;
}

void FXStackDoc::setParamsChanged(bool changed)
{
    for (const ref_ptr<FXDoc> &slot : _effects)
        slot->setParamsChanged(changed);
}
