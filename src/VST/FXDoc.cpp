/*
 * Runs one plug-in slot around a single effect pointer. load() prepares the effect, publishes it
 * under the guard and starts it; unload() stops it, withdraws the pointer and then returns it to
 * the host. Audio blocks come in through apply() or the two guarded variants and end in
 * processHeld(), which passes them through when the slot is inactive. State chunks are built by
 * stateOf() and put back by applyStateTo(), the latter also during load(). A plug-in failure is
 * latched in _failed until the next load.
 */
#include "VST/FXDoc.h"

#include "VST/FXStateChunk.h"
#include "VST/host/FxPresetIO.h"
#include "VST/vnVSTHost.h"
#include "basic/Globals.h"
#include "basic/log.h"
#include "basic/resultcodes.h"
#include "file/SampleBuffer.h"

#include <QMutexLocker>
#include <QThread>
#include <algorithm>
#include <cstring>

namespace {

// Remembers the mutex it locked, so the destructor releases that same one even if setGuard() has
// named another meanwhile.
class GuardLock {
public:
    explicit GuardLock(QMutex *mutex) : _mutex(mutex) { _mutex->lock(); }
    ~GuardLock() { _mutex->unlock(); }
    GuardLock(const GuardLock &) = delete;
    GuardLock &operator=(const GuardLock &) = delete;

private:
    QMutex *_mutex;
};

QString programName(const QByteArray &bytes)
{
    // What the plug-in left untouched reads as in the effect window's program list.
    return bytes.isEmpty() ? QStringLiteral("not set") : QString::fromUtf8(bytes);
}

// Source channel c of a buffer as the buffer copy reads it: a mono source feeds channel 1.
const float *sourceChannel(const SampleBuffer &src, int c)
{
    if (c < src.Channels())
        return src.channel(c);
    if (c == 1 && src.Channels() == 1)
        return src.channel(0);
    // No source for this channel: processHeld() feeds silence to a plug-in input and zeroes an
    // output channel in this case.
    return nullptr;
}

} // namespace

FXDoc::FXDoc(const QString &effectName) : _sampleRate(sampleRate())
{
    // An empty name equals the initial _effectName, so the call returns at once, with no event and
    // no look at the catalogue.
    setEffectDll(effectName);
}

FXDoc::~FXDoc()
{
    // The effect holds a pointer to this slot as its owner; unload() clears it before the slot
    // goes.
    unload();
}

QMutex *FXDoc::guard() const
{
    // Loaded once, so the null test and the returned pointer agree even if setGuard() runs in
    // between.
    QMutex *g = _guard.load();
    return g ? g : const_cast<QMutex *>(&_ownGuard);
}

void FXDoc::setGuard(QMutex *guard)
{
    _guard.store(guard);
}

// Copies the effect's failure into the slot, where it outlives the effect. Callers ask once after
// a batch of plug-in calls instead of after each call.
bool FXDoc::noteFailure(vnVSTEffect &effect)
{
    if (!effect.IsFailed())
        return false;
    _failed.store(true);
    return true;
}

bool FXDoc::Failed() const
{
    if (_failed.load())
        return true;
    // Catches a failure that has not been copied into _failed yet, for example one from the call
    // in tailSize().
    const vnVSTEffect *e = _effect.load();
    return e && e->IsFailed();
}

int FXDoc::setEffectDll(const QString &name)
{
    if (name == _effectName)
        return rc::OK;
    if (Effect()) {
        notify(new FXUnloadDLLEvent);
        unload();
    }
    // Set before load(), which looks the plug-in up by this name.
    _effectName = name;
    notify(new FXDocChangedEvent);
    bool loaded = false;
    // An empty slot needs no host: racks full of empty slots must not read the catalogue.
    if (!name.isEmpty() && !vstHost()->dllNameOf(name).isEmpty()) {
        notify(new FXLoadDLLEvent);
        loaded = load(2) == rc::OK;
    }
    _loaded.store(loaded);
    // Sent for an empty or uncatalogued name too, then carrying false.
    notify(new FXLoadedDLLEvent(loaded));
    return rc::OK;
}

int FXDoc::setName(const QString &name)
{
    _name = name;
    notify(new FXDocChangedEvent);
    return rc::OK;
}

int FXDoc::setBypass(bool bypass)
{
    _bypass.store(bypass);
    notify(new FXDocChangedEvent);
    return rc::OK;
}

void FXDoc::setParamsChanged(bool changed)
{
    _paramsChanged.store(changed);
}

int FXDoc::load(int channels)
{
    // A loaded effect keeps its channel count: the argument is not looked at in this case.
    if (Effect())
        return rc::OK;
    // A negative count keeps the one set before.
    if (channels >= 0)
        _channels.store(channels);
    _failed.store(false);
    vnVSTEffect *effect = nullptr;
    // An exception from the host ends like a null result, but also marks the slot as failed.
    try {
        effect = vstHost()->loadEffectByName(_effectName);
    } catch (...) {
        _failed.store(true);
        effect = nullptr;
    }
    if (!effect)
        return rc::INVALID_ARGUMENT;
    // processHeld() indexes arrays of kMaxPorts pointers with these counts, so a plug-in with 65
    // inputs has to be turned away here.
    if (effect->NumInputs() > kMaxPorts || effect->NumOutputs() > kMaxPorts || effect->NumInputs() < 0 ||
        effect->NumOutputs() < 0) {
        logMessage("VST: %s has %d inputs and %d outputs, more than a slot can connect", qPrintable(_effectName),
                   effect->NumInputs(), effect->NumOutputs());
        vstHost()->unloadEffect(effect);
        return rc::INVALID_ARGUMENT;
    }
    // Set up before the audio side can see the effect, so none of this needs the guard.
    if (!_chunk.isEmpty()) {
        // A state that does not fit is logged and the load goes on with the plug-in's own
        // settings.
        const int r = applyStateTo(*effect, _chunk);
        if (r != rc::OK)
            logMessage("VST: the stored state of slot \"%s\" does not fit %s (rc=%d)", qPrintable(_name),
                       qPrintable(_effectName), r);
    }
    readProgramNames(*effect);
    effect->setOwner(this);
    {
        // The scope ends before start(), which locks the same non-recursive mutex and would
        // deadlock if it were still held.
        GuardLock lock(guard());
        _effect.store(effect);
    }
    start();
    return rc::OK;
}

void FXDoc::unload()
{
    // Waits for a running stateChunk(), which uses the effect without the guard. Locks nest in the
    // order _stateGuard, guard(), _processGuard; taking them the other way round could deadlock.
    QMutexLocker state(&_stateGuard);
    vnVSTEffect *effect = Effect();
    if (!effect)
        return;
    effect->setOwner(nullptr);
    // stop() takes the guard itself, so it has to come before the lock below.
    stop();
    {
        GuardLock lock(guard());
        _effect.store(nullptr);
    }
    // The audio side can no longer reach the effect: the library may go now.
    vstHost()->unloadEffect(effect);
}

void FXDoc::start()
{
    vnVSTEffect *effect = Effect();
    if (!effect)
        return;
    GuardLock lock(guard());
    // Rate and block size go in before processing starts, since VST 2 plug-ins expect them to
    // change only while suspended.
    effect->EffSetSampleRate(float(_sampleRate));
    effect->EffSetBlockSize(kBlockSize);
    for (int i = 0; i < 10; ++i)
        effect->EffIdle();
    effect->EffStartProcess();
    // Cleared with the guard still held, so a block that gets the guard afterwards finds the
    // plug-in started.
    _stopped.store(false);
    noteFailure(*effect);
}

void FXDoc::stop()
{
    vnVSTEffect *effect = Effect();
    if (!effect)
        return;
    // Set first, so that later blocks pass through and the wait below, about 100 ms at the
    // longest, is for the block already running.
    _stopped.store(true);
    for (int i = 0; i < 100 && _processing.load(); ++i)
        QThread::msleep(1);
    // A process call that outlasts the wait still holds the guard: the plug-in is stopped
    // only once it has returned.
    GuardLock lock(guard());
    effect->EffStopProcess();
    noteFailure(*effect);
}

// setSampleRate() only stores the rate; a loaded plug-in learns of it in start(), so a new rate
// reaches it through this call.
int FXDoc::reinit()
{
    stop();
    start();
    return rc::OK;
}

// processHeld() asks this once per call, so a bypass, stop or failure turns into pass-through from
// the next call on.
bool FXDoc::isActive() const
{
    return _effect.load() && !Failed() && !_stopped.load() && !_bypass.load();
}

int FXDoc::latency() const
{
    const vnVSTEffect *e = _effect.load();
    // The delay is reported for a bypassed or stopped slot as well.
    return e ? e->InitialDelay() : 0;
}

int FXDoc::tailSize() const
{
    vnVSTEffect *e = _effect.load();
    if (!e)
        return 0;
    // VST 2 answers 0 for "not supported" and 1 for "no tail": 0 becomes -1, 1 becomes 0, and
    // 44100 stays 44100.
    const int tail = e->EffGetTailSize();
    if (tail == 0)
        return -1;
    if (tail == 1)
        return 0;
    return tail;
}

int FXDoc::apply(int count, SampleBuffer &src, int srcOffset, SampleBuffer &dst, int dstOffset)
{
    // The sums are 64-bit because an int would overflow: 2147483000 + 1024 is 2147484024, above
    // INT_MAX. The guarded variants do not check, so their callers must pass a valid range.
    if (count < 0 || srcOffset < 0 || dstOffset < 0 || qint64(srcOffset) + count > src.Length() ||
        qint64(dstOffset) + count > dst.Length())
        return rc::OUT_OF_RANGE;
    // Kept in a local so that the unlock below hits the mutex that was locked, whatever setGuard()
    // does.
    QMutex *g = guard();
    if (!g->tryLock()) {
        // The GUI is changing the plug-in: this block goes through as it came.
        passThrough(count, src, srcOffset, dst, dstOffset);
        return rc::OK;
    }
    applyGuarded(count, src, srcOffset, dst, dstOffset);
    g->unlock();
    return rc::OK;
}

void FXDoc::passThrough(int count, SampleBuffer &src, int srcOffset, SampleBuffer &dst, int dstOffset)
{
    // In place, the frames are already where they belong.
    if (&src == &dst && srcOffset == dstOffset)
        return;
    dst.copyFrom(dstOffset, src, srcOffset, count);
}

void FXDoc::applyGuarded(int count, SampleBuffer &src, int srcOffset, SampleBuffer &dst, int dstOffset)
{
    // Fails while stateOf() walks the bank; trying instead of locking keeps the audio thread from
    // waiting for that.
    if (!_processGuard.tryLock()) {
        passThrough(count, src, srcOffset, dst, dstOffset);
        return;
    }
    processHeld(count, src, srcOffset, dst, dstOffset);
    _processGuard.unlock();
}

void FXDoc::applyGuardedWaiting(int count, SampleBuffer &src, int srcOffset, SampleBuffer &dst, int dstOffset)
{
    QMutexLocker hold(&_processGuard);
    processHeld(count, src, srcOffset, dst, dstOffset);
}

void FXDoc::processHeld(int count, SampleBuffer &src, int srcOffset, SampleBuffer &dst, int dstOffset)
{
    // Raised before the effect is looked at and lowered on both ways out, since stop() polls it to
    // learn when the block is over.
    _processing.store(true);
    vnVSTEffect *effect = _effect.load();
    if (!effect || !isActive()) {
        passThrough(count, src, srcOffset, dst, dstOffset);
        _processing.store(false);
        return;
    }
    const int inputs = effect->NumInputs();
    const int outputs = effect->NumOutputs();
    const int channels = _channels.load();
    const bool inPlace = &src == &dst && srcOffset == dstOffset;
    // dst channels the plug-in writes; the others carry the input on.
    const int written = std::min({outputs, channels, int(dst.Channels())});
    float *in[kMaxPorts];
    float *out[kMaxPorts];
    int done = 0;
    while (done < count) {
        // _silence and _discard hold kBlockSize frames, so a longer run would leave them: 2500
        // frames go as 1024, 1024 and 452.
        const int n = std::min(kBlockSize, count - done);
        for (int i = 0; i < inputs; ++i) {
            // Inputs beyond the slot's channel count get silence even if src has such a channel.
            const float *s = i < channels ? sourceChannel(src, i) : nullptr;
            in[i] = s ? const_cast<float *>(s) + srcOffset + done : _silence;
        }
        for (int i = 0; i < outputs; ++i)
            out[i] = i < written ? dst.channel(i) + dstOffset + done : _discard;
        effect->EffProcessReplacing(in, out, n);
        done += n;
        if (effect->IsFailed()) {
            // The failing block went through unprocessed; so does the rest.
            _failed.store(true);
            // done already includes the failing run, so the copy starts right behind it.
            if (done < count)
                passThrough(count - done, src, srcOffset + done, dst, dstOffset + done);
            break;
        }
    }
    // In place, the channels the plug-in did not write still hold the input.
    if (!inPlace) {
        for (int c = written; c < dst.Channels(); ++c) {
            float *d = dst.channel(c) + dstOffset;
            if (const float *s = sourceChannel(src, c))
                std::memmove(d, s + srcOffset, sizeof(float) * size_t(count));
            else
                std::memset(d, 0, sizeof(float) * size_t(count));
        }
    }
    _processing.store(false);
}

QByteArray FXDoc::stateChunk(bool program)
{
    // Saving must not be heard: the stack's guard stays free, so every slot of the stack
    // goes on processing while a plug-in takes its time over its state. The state guard
    // only keeps the plug-in loaded meanwhile.
    QMutexLocker state(&_stateGuard);
    vnVSTEffect *effect = Effect();
    if (!effect)
        return {};
    return stateOf(*effect, program);
}

QByteArray FXDoc::stateOf(vnVSTEffect &effect, bool program)
{
    // A plug-in that has failed is not called again for its state.
    if (effect.IsFailed()) {
        _failed.store(true);
        return {};
    }
    fxchunk::State s;
    s.uniqueId = effect.UniqueId();
    s.currentProgram = effect.EffGetProgram();
    s.flags = program ? fxchunk::OneProgram : 0;
    if (effect.HasProgramChunks()) {
        s.flags |= fxchunk::Opaque;
        s.opaque = effect.EffGetChunk(program);
        // An empty chunk is reported as no state; applyStateTo() would refuse it anyway.
        if (s.opaque.isEmpty()) {
            noteFailure(effect);
            return {};
        }
    } else {
        s.paramCount = std::max(0, effect.NumParams());
        // Reads whichever program is current, so the bank loop has to switch before calling it.
        auto take = [&] {
            fxchunk::Program p;
            p.name = effect.EffGetProgramName();
            p.values.resize(size_t(s.paramCount));
            for (int i = 0; i < s.paramCount; ++i)
                p.values[size_t(i)] = effect.EffGetParameter(i);
            s.programs.push_back(std::move(p));
        };
        const int programs = effect.NumPrograms();
        if (program || programs <= 0) {
            // A plug-in without programs still has parameters: they go as its one program.
            take();
        } else {
            // Reading the bank walks the plug-in through its programs: meanwhile this slot
            // alone passes its blocks through, rather than process them with a program the
            // user did not choose.
            QMutexLocker hold(&_processGuard);
            for (int i = 0; i < programs; ++i) {
                effect.EffSetProgram(i);
                take();
            }
            // Put back before hold is released, so the next block is processed with the user's
            // program.
            effect.EffSetProgram(s.currentProgram);
        }
    }
    // A failure at any point discards the whole state, so a half-read bank is not handed out.
    if (noteFailure(effect))
        return {};
    return fxchunk::encode(s);
}

int FXDoc::applyStateChunk(const QByteArray &chunk)
{
    vnVSTEffect *effect = Effect();
    if (!effect)
        return rc::NO_OBJECT;
    // With the guard held, audio blocks pass through while the settings change. load() calls
    // applyStateTo() directly, as its effect is not published yet.
    GuardLock lock(guard());
    return applyStateTo(*effect, chunk);
}

int FXDoc::applyStateTo(vnVSTEffect &effect, const QByteArray &chunk)
{
    if (chunk.size() <= 8)
        return rc::OK;
    int32_t id = 0;
    // The id and the decoding are checked before the first setter call, so a refused chunk leaves
    // the plug-in as it was.
    if (!fxchunk::peekUniqueId(chunk, id) || id != effect.UniqueId())
        return rc::INVALID_ARGUMENT;
    fxchunk::State s;
    if (fxchunk::decode(chunk, s) != rc::OK)
        return rc::INVALID_ARGUMENT;
    if (s.isOpaque()) {
        if (effect.HasProgramChunks()) {
            if (s.opaque.isEmpty())
                return rc::INVALID_ARGUMENT;
            effect.EffSetChunk(s.opaque, s.isOneProgram());
        }
    } else {
        // Sets what both sides have: 10 stored values on a plug-in with 8 parameters set 8, and on
        // one with 12 leave the last 4 alone.
        const int params = std::min(s.paramCount, std::max(0, effect.NumParams()));
        auto put = [&](const fxchunk::Program &p) {
            effect.EffSetProgramName(p.name);
            for (int j = 0; j < params; ++j)
                effect.EffSetParameter(j, p.values[size_t(j)]);
        };
        const int programs = effect.NumPrograms();
        // A single program goes into the plug-in's current one. A plug-in without programs takes
        // the first stored one, matching how stateOf() writes it.
        if (s.isOneProgram() || programs <= 0) {
            if (!s.programs.empty())
                put(s.programs.front());
        } else {
            // Programs beyond the plug-in's own would land on whichever program is current.
            const int m = std::min(int(s.programs.size()), programs);
            for (int i = 0; i < m; ++i) {
                effect.EffSetProgram(i);
                put(s.programs[size_t(i)]);
            }
        }
    }
    // The loop above leaves the last written program selected, so a bank has to reselect its
    // stored one. A one-program state keeps the present selection.
    if (!s.isOneProgram() && s.currentProgram != effect.EffGetProgram())
        effect.EffSetProgram(s.currentProgram);
    // A failure in these calls shows in Failed(), not in the result.
    noteFailure(effect);
    return rc::OK;
}

int FXDoc::setStateChunk(const QByteArray &chunk)
{
    // Kept even if applying it now is refused; the next load() tries it again.
    _chunk = chunk;
    if (!Effect())
        return rc::OK;
    return applyStateChunk(chunk);
}

// May switch programs, so it has to run where audio cannot reach the effect: before publication in
// load(), under the guard in loadBankFile().
void FXDoc::readProgramNames(vnVSTEffect &effect)
{
    _programNames.clear();
    const int current = effect.EffGetProgram();
    bool switched = false;
    for (int i = 0; i < effect.NumPrograms(); ++i) {
        QByteArray name;
        // If the plug-in cannot name a program by index, that program has to be made current to
        // read its name.
        if (!effect.EffGetProgramNameIndexed(-1, i, name)) {
            effect.EffSetProgram(i);
            switched = true;
            name = effect.EffGetProgramName();
        }
        _programNames.append(programName(name));
    }
    // Without a switch the selection is untouched and needs no restoring.
    if (switched)
        effect.EffSetProgram(current);
    noteFailure(effect);
}

bool FXDoc::setCurrentProgramName(const QByteArray &name)
{
    vnVSTEffect *effect = Effect();
    if (!effect)
        return false;
    effect->EffSetProgramName(name);
    const int current = effect->EffGetProgram();
    // The index comes from the plug-in and may lie outside the list. The name is read back so the
    // list shows what the plug-in kept.
    if (current >= 0 && current < _programNames.size())
        _programNames[current] = programName(effect->EffGetProgramName());
    return !noteFailure(*effect);
}

bool FXDoc::loadPresetFile(const QString &path)
{
    vnVSTEffect *effect = Effect();
    if (!effect)
        return false;
    GuardLock lock(guard());
    const int r = fxpreset::loadProgramFile(*effect, path);
    // noteFailure() stands first so that the failure is recorded even when r is an error too.
    if (noteFailure(*effect) || r != rc::OK)
        return false;
    // A preset replaces one program, so a single list entry is refreshed.
    const int current = effect->EffGetProgram();
    if (current >= 0 && current < _programNames.size())
        _programNames[current] = programName(effect->EffGetProgramName());
    return !noteFailure(*effect);
}

bool FXDoc::savePresetFile(const QString &path)
{
    vnVSTEffect *effect = Effect();
    if (!effect)
        return false;
    // Unlike stateChunk(), this holds the guard, so blocks pass through until the file is written.
    GuardLock lock(guard());
    const int r = fxpreset::saveProgramFile(*effect, path);
    return !noteFailure(*effect) && r == rc::OK;
}

bool FXDoc::loadBankFile(const QString &path)
{
    vnVSTEffect *effect = Effect();
    if (!effect)
        return false;
    {
        GuardLock lock(guard());
        const int r = fxpreset::loadBankFile(*effect, path);
        // Leaves before the names are read again, so the list and the observers stay as they were.
        if (noteFailure(*effect) || r != rc::OK)
            return false;
        readProgramNames(*effect);
    }
    // Sent after the guard is released: an observer calling back into a method that locks it would
    // deadlock otherwise.
    notify(new FXDocChangedEvent);
    // readProgramNames() returns nothing, so a failure during it is picked up here.
    return !Failed();
}

bool FXDoc::saveBankFile(const QString &path)
{
    vnVSTEffect *effect = Effect();
    if (!effect)
        return false;
    GuardLock lock(guard());
    const int r = fxpreset::saveBankFile(*effect, path);
    // A plug-in failure gives false even if the file was written.
    return !noteFailure(*effect) && r == rc::OK;
}
