// rmtool recwin DIR --source file:IN.wav|jack[:SERVER] --seconds S [options]
// Drives the real recording window (offscreen, without the main controller) on an
// application engine fed as "rmtool record" feeds it. DIR is the window's target folder
// (recording outside the project). The options set the window's controls of those names;
// --at T:ACTION calls one of the window's slots when T seconds are recorded. Without
// --channel the window records the first two inputs ("Links+Rechts") of a source that has
// two; a question without --answer takes its last button (the one that changes nothing).
// Prints, in this order: "log: TEXT" per log entry ("error: " before errors), "take: KIND
// POS<TAB>TITLE<TAB>REGIONS<TAB>FRAMES" per take handed on, "take-file: PATH<TAB>FRAMES" per
// region of each take, "file: PATH<TAB>FRAMES" per region left in the recording clip,
// "markers: N", "state: S" (the recorder's state when the time was up), "ring-full: 0|1"
// (whether the recording lost blocks because the disk pass fell behind) and
// "disk-pass-max-ms: MS" (the longest pass that wrote the recording's ring into its files).

#include "DummyJackServer.h"
#include "EngineWait.h"
#include "FileInput.h"
#include "AudioToolSetup.h"
#include "Subcommand.h"

#include "basic/gui/MimeSourceFactory_mtlib.h"
#include "app/engine/MTEngine.h"
#include "app/engine/record/RecordClipDoc.h"
#include "app/engine/record/Recorder.h"
#include "app/engine/record/RecorderPort.h"
#include "basic/AudioConfiguration.h"
#include "basic/Globals.h"
#include "sound/PortAudioLibrary.h"
#include "control/settings/MTSettings.h"
#include "control/settings/TextFormat.h"
#include "doc/clip/WritableClipDoc.h"
#include "doc/markers/TextMarkerList.h"
#include "engine/device/AudioStreamDevice.h"
#include "recording/RecordDialog.h"
#include "recording/RecordingRules.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QThread>
#include <QPointer>
#include <QTimer>

#include "gui/widgets/WheelLineEdit.h"
#include "sound/PortAudioDevice.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <cstdio>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <sched.h>

namespace rmtool_recwin {

const char *const kUsage =
    "recwin DIR --source file:IN.wav|jack[:SERVER] --seconds S [--title T] [--channel E] [--max-min M] "
    "[--fixed-min A] [--trigger START STOP SECS] [--gain V] [--plus6] [--format FMT] [--bitrate K] "
    "[--clock yyyy-MM-ddThh:mm:ss.zzz] [--arranger-start FRAMES] [--answer BUTTON] [--at T:ACTION]... "
    "[--block N] [--pace fast|realtime] [--screenshot OUT.png]";

const QStringList kActions = {"marker", "cut", "take-arr", "take-pool", "delete", "stop", "start", "close-place"};

struct Action {
    int64_t frame = 0;
    QString name;
};

// The window's host without the main controller: a recorder on the tool's engine, no
// project, the inputs of the device in use.
class ToolHost : public IRecordingHost {
public:
    ToolHost(MTEngine *engine, int inputs, int rate) : _engine(engine), _inputs(inputs), _rate(rate)
    {
        // No project: the window's own folder is the target.
        _settings.audioInProjectDir = false;
    }
    std::unique_ptr<IRecorder> createRecorder() override { return std::make_unique<RecorderPort>(_engine); }
    QString projectDir() const override { return QString(); }
    MTSettings *settings() const override { return const_cast<MTSettings *>(&_settings); }
    int inputChannelCount() const override { return _inputs; }
    int sampleRate() const override { return _rate; }
    bool clipTitleUsed(const QString &, bool) const override { return false; }

private:
    MTEngine *_engine;
    int _inputs;
    int _rate;
    MTSettings _settings;
};

struct Take {
    QString kind;
    LocatorPos pos = -1;
    ref_ptr<const ClipDoc> clip;
};

// Runs the null device's callbacks in a thread of their own, up to a frame the caller sets,
// so that the window's waits for the disk pass are served as on a sound card, while the
// window's poll and actions still fall on exact frames.
class Feeder {
public:
    // Blocks of block frames; the last one ends at total.
    Feeder(NullStreamDevice *device, MTEngine *engine, rmtool::FileInput *input, int block, bool realtime, int rate,
           int64_t total)
        : _device(device), _engine(engine), _input(input), _block(block), _realtime(realtime), _rate(rate),
          _total(total)
    {
        _waitEvery = std::max<int64_t>(1, (Recorder::kRingFrames / 2) / block);
        // Fast: the feeder hands over to the disk pass once per half ring. Real time: the
        // pass is woken every few blocks, as a sound card's callbacks wake it.
        engine->setCallbacksPerWake(realtime ? 8 : int(_waitEvery));
        _thread = std::thread([this] { run(); });
    }
    ~Feeder() { finish(); }
    void finish()
    {
        {
            std::lock_guard<std::mutex> lock(_mutex);
            _quit = true;
            _quitNow.store(true, std::memory_order_release);
        }
        _cv.notify_all();
        if (_thread.joinable())
            _thread.join();
    }
    // Feeds up to frame target and returns once it is fed; with settle, once a disk pass
    // after the last block has also written it into the files.
    void feedTo(int64_t target, bool settle)
    {
        std::unique_lock<std::mutex> lock(_mutex);
        _target = std::max(_target, target);
        _targetNow.store(_target, std::memory_order_release);
        _settle = settle;
        _cv.notify_all();
        // A tick's blocks take the feeder some tens of microseconds: waiting for them asleep
        // cost two wake-ups of the other thread per tick, 72,000 of them in an hour's
        // recording and a third of its time. The wait spins that long first.
        const int64_t due = std::min(_target, _total);
        lock.unlock();
        spinUntil([&] { return _doneNow.load(std::memory_order_acquire) >= due; });
        lock.lock();
        _cv.wait(lock, [this] { return _fed >= std::min(_target, _total) || _failed || _quit; });
        if (_failed)
            throw rmtool::Failure{"the null device does not run"};
    }
    int64_t fed() const { return _fedNow.load(std::memory_order_acquire); }
    void setTarget(int64_t target)
    {
        {
            std::lock_guard<std::mutex> lock(_mutex);
            _target = target;
            _targetNow.store(_target, std::memory_order_release);
        }
        _cv.notify_all();
    }
    bool failed()
    {
        std::lock_guard<std::mutex> lock(_mutex);
        return _failed;
    }

private:
    void run()
    {
        QElapsedTimer clock;
        clock.start();
        int64_t blocks = 0;
        for (;;) {
            int64_t target = 0, fed = 0;
            bool settle = true;
            // The next tick follows as soon as the window has polled: the feeder spins for it
            // before it sleeps, as the caller does for the feeder.
            spinUntil([this] {
                return _targetNow.load(std::memory_order_acquire) > _doneNow.load(std::memory_order_relaxed) ||
                       _quitNow.load(std::memory_order_acquire);
            });
            {
                std::unique_lock<std::mutex> lock(_mutex);
                _cv.wait(lock, [this] { return _quit || _fed < std::min(_target, _total); });
                if (_quit)
                    return;
                target = _target;
                fed = _fed;
            }
            target = std::min(target, _total);
            while (fed < target) {
                const int n = int(std::min<int64_t>(_block, _total - fed));
                bool ok = true;
                try {
                    ok = _device->pump(_input->block(fed, n), _input->channels(), nullptr, n);
                } catch (const rmtool::Failure &) {
                    ok = false;
                }
                if (!ok) {
                    std::lock_guard<std::mutex> lock(_mutex);
                    _failed = true;
                    _cv.notify_all();
                    return;
                }
                fed += n;
                _fedNow.store(fed, std::memory_order_release);
                if (!_realtime && ++blocks % _waitEvery == 0)
                    _engine->waitForAsyncPass(5000);
                if (_realtime) {
                    const qint64 due = fed * 1000 / _rate;
                    const qint64 now = clock.elapsed();
                    if (due > now)
                        QThread::msleep(quint64(due - now));
                }
                std::lock_guard<std::mutex> lock(_mutex);
                if (_quit)
                    return;
                target = std::min(_target, _total);
                settle = _settle || target >= _total;
            }
            // A pass after the last block where the caller asks for it (an action is due, or
            // the end): what was fed is in the files before it acts. The window's poll alone
            // reads what the passes of the half rings wrote, as "rmtool record" hands over.
            if (!_realtime && settle)
                _engine->waitForAsyncPass(5000);
            {
                std::lock_guard<std::mutex> lock(_mutex);
                _fed = fed;
                _doneNow.store(fed, std::memory_order_release);
            }
            _cv.notify_all();
        }
    }

    // Spins up to 200 µs until done says so. Where the feeder, the window and the disk pass
    // each have a processor it spins on its own; with fewer it lets the others run between
    // looks (spinning there took the disk pass's processor and cost more than it saved).
    template <typename Done>
    static void spinUntil(Done done)
    {
        static const bool ownProcessor = [] {
            cpu_set_t set;
            return sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) >= 4;
        }();
        const auto end = std::chrono::steady_clock::now() + std::chrono::microseconds(200);
        for (unsigned i = 1;; ++i) {
            if (done())
                return;
            if (!ownProcessor)
                std::this_thread::yield();
#if defined(__x86_64__) || defined(__i386__)
            else
                __builtin_ia32_pause();
#endif
            if (i % 16 == 0 && std::chrono::steady_clock::now() >= end)
                return;
        }
    }

    NullStreamDevice *_device;
    MTEngine *_engine;
    rmtool::FileInput *_input;
    int _block;
    bool _realtime;
    int _rate;
    int64_t _total;
    int64_t _waitEvery = 1;
    std::thread _thread;
    std::mutex _mutex;
    std::condition_variable _cv;
    int64_t _target = 0;
    int64_t _fed = 0;
    bool _settle = true;
    std::atomic<int64_t> _fedNow{0};
    // _target, _fed (after its pass) and _quit, for the spinning waits.
    std::atomic<int64_t> _targetNow{0};
    std::atomic<int64_t> _doneNow{0};
    std::atomic<bool> _quitNow{false};
    bool _quit = false;
    bool _failed = false;
};

// The window's slot that an action names.
void runAction(RecordDialog *window, const QString &name)
{
    if (name == "marker")
        window->setMarker();
    else if (name == "cut")
        window->cutAudio();
    else if (name == "take-arr")
        window->cutAndPlaceAudio();
    else if (name == "take-pool")
        window->cutAndDropAudio();
    else if (name == "delete")
        window->deleteAudio();
    else if (name == "stop")
        window->stop();
    else if (name == "start")
        window->play();
    else if (name == "close-place")
        window->closeAndPlace();
}

QString withoutAmpersand(QString text)
{
    return text.remove(QLatin1Char('&'));
}

// What the command line asks for, checked.
struct RecwinOptions {
    QString source;
    bool jack = false;
    double seconds = 0;
    QString folder;
    QString title;
    QString channelText, maxMinText, fixedMinText, gainText, formatName, bitrateText, arrStartText;
    bool plus6 = false;
    QString answer;
    QString screenshot;
    int blockFrames = 256;
    QString pace;
    bool trigger = false;
    int startDb = 0, stopDb = 0, stopSeconds = 0;
    std::vector<std::pair<double, QString>> atList;
    QDateTime fixedClock;
};

RecwinOptions takeRecwinOptions(QStringList args)
{
    RecwinOptions o;
    const QString usage = QLatin1String(kUsage);
    o.source = rmtool::takeOption(args, "--source");
    const QString secondsText = rmtool::takeOption(args, "--seconds");
    o.title = rmtool::takeOption(args, "--title", "Aufnahme %D %T");
    o.channelText = rmtool::takeOption(args, "--channel");
    o.maxMinText = rmtool::takeOption(args, "--max-min");
    o.fixedMinText = rmtool::takeOption(args, "--fixed-min");
    o.gainText = rmtool::takeOption(args, "--gain");
    o.plus6 = rmtool::takeFlag(args, "--plus6");
    o.formatName = rmtool::takeOption(args, "--format");
    o.bitrateText = rmtool::takeOption(args, "--bitrate");
    const QString clockText = rmtool::takeOption(args, "--clock");
    o.arrStartText = rmtool::takeOption(args, "--arranger-start");
    o.answer = rmtool::takeOption(args, "--answer");
    o.screenshot = rmtool::takeOption(args, "--screenshot");
    o.blockFrames = rmtool::wholeArg(rmtool::takeOption(args, "--block", "256"), "--block");
    o.pace = rmtool::takeOption(args, "--pace", "fast");
    if (const int i = int(args.indexOf("--trigger")); i >= 0) {
        if (i + 3 >= args.size())
            throw rmtool::Failure{"--trigger needs START STOP SECS"};
        o.startDb = rmtool::wholeArg(args.at(i + 1), "--trigger");
        o.stopDb = rmtool::wholeArg(args.at(i + 2), "--trigger");
        o.stopSeconds = rmtool::wholeArg(args.at(i + 3), "--trigger");
        args.remove(i, 4);
        o.trigger = true;
    }
    for (QString at = rmtool::takeOption(args, "--at"); !at.isEmpty(); at = rmtool::takeOption(args, "--at")) {
        const int colon = int(at.lastIndexOf(':'));
        const QString action = colon > 0 ? at.mid(colon + 1) : QString();
        if (!kActions.contains(action))
            throw rmtool::Failure{"--at takes T:ACTION, ACTION one of " + kActions.join(", ") + ", not \"" + at + "\""};
        const double t = rmtool::numberArg(at.left(colon), "--at");
        if (t < 0)
            throw rmtool::Failure{"--at takes a time of 0 or more seconds"};
        o.atList.emplace_back(t, action);
    }
    rmtool::expectArgs(args, 1, usage);
    o.folder = QFileInfo(args.at(0)).absoluteFilePath();
    if (o.source.isEmpty() || secondsText.isEmpty())
        throw rmtool::Failure{"usage: rmtool " + usage};
    o.seconds = rmtool::numberArg(secondsText, "--seconds");
    if (!(o.seconds > 0))
        throw rmtool::Failure{"--seconds takes a positive number"};
    if (o.pace != "fast" && o.pace != "realtime")
        throw rmtool::Failure{"--pace takes fast or realtime"};
    if (o.blockFrames < 1 || o.blockFrames > 65536)
        throw rmtool::Failure{"--block takes 1 to 65536"};
    if (!clockText.isEmpty()) {
        o.fixedClock = QDateTime::fromString(clockText, Qt::ISODateWithMs);
        if (!o.fixedClock.isValid())
            throw rmtool::Failure{"--clock takes yyyy-MM-ddThh:mm:ss.zzz, not \"" + clockText + "\""};
    }

    o.jack = o.source == "jack" || o.source.startsWith("jack:");
    if (!o.jack && !o.source.startsWith("file:"))
        throw rmtool::Failure{"--source takes file:IN.wav or jack[:SERVER]"};
    return o;
}

// The configuration that opens every input of the device's "system" (JACK) or "null" device
// and two outputs.
AudioDeviceConfig recwinDeviceConfig(AudioStreamDevice *dev, bool jack, int rate, int blockFrames)
{
    int index = -1;
    for (int d = 0; d < dev->deviceCount(); ++d)
        if (dev->deviceName(d) == (jack ? QStringLiteral("system") : QStringLiteral("null")))
            index = d;
    if (index < 0)
        throw rmtool::Failure{jack ? "the JACK server offers no device \"system\"" : "no null device"};
    AudioDeviceConfig config;
    config.inputDevice = index;
    config.outputDevice = index;
    config.inputChannels = dev->maxInputChannels(index);
    config.outputChannels = std::min(2, dev->maxOutputChannels(index));
    config.mixChannels = 2;
    config.sampleRate = rate;
    config.framesPerBuffer = jack ? 1024 : blockFrames;
    return config;
}

// Sets the window's controls the options name, each as a user would set it.
void setControls(RecordDialog *window, const RecwinOptions &o)
{
    if (!o.channelText.isEmpty()) {
        const int entry = rmtool::wholeArg(o.channelText, "--channel");
        if (entry < 0 || entry >= window->channelComboBox->count())
            throw rmtool::Failure{QStringLiteral("--channel takes 0 to %1").arg(window->channelComboBox->count() - 1)};
        window->channelComboBox->setCurrentIndex(entry);
        window->channelActivated(entry);
    }
    if (!o.formatName.isEmpty()) {
        const int f = window->FormatComboBox->findText(o.formatName);
        if (f < 0)
            throw rmtool::Failure{"no recording format \"" + o.formatName + "\""};
        window->FormatComboBox->setCurrentIndex(f);
        window->formatChanged(f);
    }
    if (!o.bitrateText.isEmpty()) {
        const int k = rmtool::wholeArg(o.bitrateText, "--bitrate");
        int found = -1;
        for (int i = 0; i < window->cbBitrate->count(); ++i)
            if (window->cbBitrate->itemText(i).remove(QStringLiteral("kBit/s")).trimmed().toInt() == k)
                found = i;
        if (found < 0)
            throw rmtool::Failure{QStringLiteral("--bitrate: the window offers no %1 kBit/s").arg(k)};
        window->cbBitrate->setCurrentIndex(found);
    }
    if (!o.maxMinText.isEmpty()) {
        window->maxFileLenButton->setChecked(true);
        window->maxFileLenSpinBox->setValue(rmtool::wholeArg(o.maxMinText, "--max-min"));
    }
    if (!o.fixedMinText.isEmpty()) {
        const int minutes = rmtool::wholeArg(o.fixedMinText, "--fixed-min");
        const int entry = window->fixedTimesComboBox->findText(recording::splitIntervalText(minutes));
        if (entry < 0)
            throw rmtool::Failure{
                QStringLiteral("--fixed-min: the window offers no interval of %1 minutes").arg(minutes)};
        window->fixedTimesButton->setChecked(true);
        window->fixedTimesComboBox->setCurrentIndex(entry);
    }
    if (o.trigger) {
        window->PegelSteuerungCheckBox->setChecked(true);
        window->PegelStartLevelSpinBox->setValue(o.startDb);
        window->PegelStopLevelSpinBox->setValue(o.stopDb);
        window->PegelStopTimeSpinBox->setValue(o.stopSeconds);
    }
    if (!o.gainText.isEmpty())
        window->sliderInput->setValue(rmtool::wholeArg(o.gainText, "--gain"));
    if (o.plus6) {
        window->Plus6dBButton->setChecked(true);
        window->Plus6dBButtonClicked();
    }
}

// Answers the window's questions with the button --answer names and collects the takes it
// hands on.
void attachToWindow(RecordDialog *window, const QString &answer, std::vector<Take> &takes)
{
    window->setAnswerer([answer](const QString &text, const QStringList &buttons) {
        std::fprintf(stderr, "question: %s\n", QString(text).replace('\n', ' ').toUtf8().constData());
        for (int i = 0; i < buttons.size(); ++i)
            if (withoutAmpersand(buttons[i]) == answer)
                return i;
        // Unanswered, a question takes its last button: the one that leaves things as they are.
        return int(buttons.size()) - 1;
    });
    QObject::connect(window, &RecordDialog::addToArrangement, [&takes](ref_ptr<const ClipDoc> c, LocatorPos p) {
        takes.push_back({"arr", p, c});
    });
    QObject::connect(window, &RecordDialog::addToClipBoard, [&takes](ref_ptr<const ClipDoc> c, bool, bool) {
        takes.push_back({"pool", -1, c});
    });
    QObject::connect(window, &RecordDialog::dropToArrangement, [&takes](ref_ptr<const ClipDoc> c) {
        takes.push_back({"drop", -1, c});
    });
}

// The --at actions in the order of their frames, run on the window once their frame was
// recorded.
class ActionQueue {
public:
    ActionQueue(const std::vector<std::pair<double, QString>> &atList, int rate, RecordDialog *window,
                const QPointer<RecordDialog> &guard)
        : _window(window), _guard(guard)
    {
        for (const auto &[t, name] : atList)
            _actions.push_back({std::llround(t * rate), name});
        std::stable_sort(_actions.begin(), _actions.end(),
                         [](const Action &a, const Action &b) { return a.frame < b.frame; });
    }
    // An action falls due by frame.
    bool dueBy(int64_t frame) const { return _next < _actions.size() && _actions[_next].frame <= frame; }
    void runDue(int64_t frame)
    {
        while (_guard && dueBy(frame)) {
            const int64_t before = clipLength();
            runAction(_window, _actions[_next++].name);
            _taken += std::max<int64_t>(0, before - clipLength());
        }
    }
    // Frames taken from the recording clip by takes and deletions: the recorded time on a
    // sound server goes on counting them.
    int64_t taken() const { return _taken; }

private:
    int64_t clipLength() const
    {
        ref_ptr<WritableClipDoc> c = _guard && _guard->recorder() ? _guard->recorder()->Clip() : nullptr;
        return c ? int64_t(c->Length()) : 0;
    }

    std::vector<Action> _actions;
    std::size_t _next = 0;
    int64_t _taken = 0;
    RecordDialog *_window;
    const QPointer<RecordDialog> &_guard;
};

// Feeds the file faster than real time, a tick of the window's timer at a time: the window
// polls after every tick, on exact frames.
void recordFast(NullStreamDevice *null, MTEngine &engine, rmtool::FileInput *input, const RecwinOptions &o,
                int rate, int64_t total, ActionQueue &actions, const QPointer<RecordDialog> &guard,
                std::atomic<int64_t> &clockFrames)
{
    const int64_t tickFrames = std::max<int64_t>(1, rate / 20);
    Feeder feeder(null, &engine, input, o.blockFrames, false, rate, total);
    for (int64_t at = 0; at < total && guard;) {
        at = std::min(total, at + tickFrames);
        feeder.feedTo(at, actions.dueBy(at));
        clockFrames.store(feeder.fed(), std::memory_order_release);
        actions.runDue(feeder.fed());
        if (guard)
            guard->timer();
        QCoreApplication::processEvents();
    }
    feeder.finish();
}

// Records in real time, the file fed at its pace or a sound server's callbacks, with the
// window's own timer; until the time is recorded, the window is gone or the stream is lost.
void recordRealtime(NullStreamDevice *null, MTEngine &engine, rmtool::FileInput *input, const RecwinOptions &o,
                    int rate, int64_t total, ActionQueue &actions, const QPointer<RecordDialog> &guard,
                    rmtool::StreamWatch &watch)
{
    std::unique_ptr<Feeder> feeder;
    if (null) {
        feeder = std::make_unique<Feeder>(null, &engine, input, o.blockFrames, true, rate, total);
        feeder->setTarget(total);
    }
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        // On a sound server the recorded time is what the recording holds.
        ref_ptr<WritableClipDoc> recording = guard && guard->recorder() ? guard->recorder()->Clip() : nullptr;
        const int64_t done = feeder ? feeder->fed() : (recording ? int64_t(recording->Length()) : 0) + actions.taken();
        if (done >= total || !guard || (feeder && feeder->failed()) || (!feeder && watch.lost()))
            break;
        actions.runDue(done);
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(2);
        if (clock.elapsed() > int64_t(o.seconds * 1000) * 3 + 10000)
            throw rmtool::Failure{"the device stopped delivering callbacks"};
    }
    if (feeder)
        feeder->finish();
}

// The log, the takes and the files, what the recording clip holds and how the engine fared.
void printResults(const QStringList &logLines, const std::vector<Take> &takes, const ref_ptr<WritableClipDoc> &clip,
                  int state, MTEngine &engine)
{
    for (const QString &line : logLines)
        std::printf("log: %s\n", QString(line).replace('\n', ' ').toUtf8().constData());
    for (const Take &t : takes)
        std::printf("take: %s %lld\t%s\t%d\t%d\n", t.kind.toUtf8().constData(), static_cast<long long>(t.pos),
                    t.clip->Title().toUtf8().constData(), t.clip->RegionCount(), t.clip->Length());
    for (const Take &t : takes)
        for (int i = 0; i < t.clip->RegionCount(); ++i)
            std::printf("take-file: %s\t%d\n", t.clip->Region(i)->Filename().toUtf8().constData(),
                        t.clip->Region(i)->Length());
    for (int i = 0; clip && i < clip->RegionCount(); ++i)
        std::printf("file: %s\t%d\n", clip->Region(i)->Filename().toUtf8().constData(), clip->Region(i)->Length());
    std::printf("markers: %d\n", clip && clip->TextMarkers() ? clip->TextMarkers()->Count() : 0);
    std::printf("state: %d\n", state);
    // Blocks the disk pass could not take in time are lost from the recording (-995).
    std::printf("ring-full: %d\n", (engine.Status() & EngineStatus::RecordRingFull) ? 1 : 0);
    // The longest disk pass against the time the ring holds (65536 frames, 1365 ms at 48 kHz).
    std::printf("disk-pass-max-ms: %.3f\n", double(engine.longestDiskPassUs()) / 1000.0);
    std::fflush(stdout);
}

int recwin(const QStringList &argsIn)
{
    const RecwinOptions o = takeRecwinOptions(argsIn);
    std::unique_ptr<rmtool::DummyJackServer> server;
    if (o.jack) {
        if (o.source.startsWith("jack:"))
            qputenv("JACK_DEFAULT_SERVER", o.source.mid(5).toUtf8());
        else
            server = std::make_unique<rmtool::DummyJackServer>(1024);
    }

    AudioFactory &fab = rmtool::audioFactoryWithFormats();
    std::unique_ptr<rmtool::FileInput> input;
    int rate = 48000;
    int deviceInputs = 2;
    std::unique_ptr<AudioStreamDevice> device;
    NullStreamDevice *null = nullptr;
    if (o.jack) {
        const rmtool::JackClientOpening opening;
        device = makePortAudioDevice();
    } else {
        const QString path = o.source.mid(5);
        if (!QFileInfo(path).isFile())
            throw rmtool::Failure{"no input file " + path};
        input = std::make_unique<rmtool::FileInput>(fab, path);
        rate = input->rate();
        deviceInputs = input->channels();
        auto d = std::make_unique<NullStreamDevice>(deviceInputs, 2);
        null = d.get();
        device = std::move(d);
    }
    Globals::AudioConfig().setSampleRate(rate);

    AudioStreamDevice *dev = device.get();
    MTEngine engine(nullptr, ref_ptr<MTDoc>(), std::move(device));
    const AudioDeviceConfig config = recwinDeviceConfig(dev, o.jack, rate, o.blockFrames);
    if (const int rc = engine.setDeviceConfig(config))
        throw rmtool::Failure{QStringLiteral("the device cannot be opened (rc=%1)").arg(rc)};
    deviceInputs = config.inputChannels;

    const bool fast = o.pace == "fast" && null;
    // The clock of the names and the fixed split times: with --clock it runs with the audio
    // fed (fast) or with the wall clock (real time).
    std::atomic<int64_t> clockFrames{0};
    QElapsedTimer wall;
    wall.start();
    // The clock is process-wide: it must not outlive this run, also when it fails.
    struct Restore {
        ~Restore() { RecordClipDoc::setClock(nullptr); }
    } restore;
    if (o.fixedClock.isValid()) {
        RecordClipDoc::setClock([fixedClock = o.fixedClock, fast, rate, &clockFrames, &wall] {
            const qint64 ms = fast ? clockFrames.load(std::memory_order_acquire) * 1000 / rate : wall.elapsed();
            return fixedClock.addMSecs(ms);
        });
    }

    ToolHost host(&engine, deviceInputs, rate);
    RecorderSettings settings;
    settings.diskDir = o.folder;
    settings.recordOutsideProjectDir = true;
    settings.title = o.title;
    // As "rmtool record": the first two inputs where there are two, else the first.
    settings.channel = deviceInputs >= 2 ? 2 : 0;

    // The transport buttons find their pictures by name, as in the editor.
    installMtLibImages();
    auto owned = std::make_unique<RecordDialog>(QStringLiteral("Aufnahme"), nullptr, "recordDialog", Qt::Window);
    RecordDialog *window = owned.get();
    QPointer<RecordDialog> guard(window);
    if (auto *own = window->findChild<QTimer *>(QStringLiteral("recordTimer")); own && fast)
        own->stop();
    std::vector<Take> takes;
    attachToWindow(window, o.answer, takes);
    window->setRecorderSettings(&host, &settings);
    window->PfadLineEdit->setText(o.folder);
    window->titleEdit->setText(o.title);
    setControls(window, o);

    ActionQueue actions(o.atList, rate, window, guard);
    window->show();
    window->play();
    IRecorder *recorder = guard ? guard->recorder() : nullptr;
    if (!recorder || recorder->State() != IRecorder::Recording) {
        for (const auto &e : window->log().entries())
            std::printf("log: %s%s\n", e.error ? "error: " : "", e.text.trimmed().toUtf8().constData());
        std::fflush(stdout);
        throw rmtool::Failure{"the recording does not start"};
    }
    if (!o.arrStartText.isEmpty())
        recorder->setStartPosition(rmtool::wholeArg(o.arrStartText, "--arranger-start"));

    const int64_t total = std::llround(o.seconds * rate);
    int state = IRecorder::Idle;
    rmtool::StreamWatch watch(engine);
    if (fast)
        recordFast(null, engine, input.get(), o, rate, total, actions, guard, clockFrames);
    else
        recordRealtime(null, engine, input.get(), o, rate, total, actions, guard, watch);
    actions.runDue(total);
    if (guard && guard->recorder())
        state = guard->recorder()->State();
    if (guard) {
        if (!o.screenshot.isEmpty()) {
            guard->timer();
            if (!guard->grab().save(o.screenshot))
                throw rmtool::Failure{"cannot write " + o.screenshot};
        }
        guard->stop();
    }

    // The log entries and what the window still holds, before it goes.
    QStringList logLines;
    ref_ptr<WritableClipDoc> clip;
    if (guard) {
        for (const auto &e : guard->log().entries())
            logLines << (e.error ? QStringLiteral("error: ") : QString()) + e.text.trimmed();
        if (guard->recorder())
            clip = guard->recorder()->Clip();
    }
    printResults(logLines, takes, clip, state, engine);

    clip = nullptr;
    takes.clear();
    owned.reset();
    engine.shutdown();
    if (server) {
        // The device lists keep PortAudio until the process ends, which is after this
        // server stops here: PortAudio is left to the end of the process without a
        // termination that would fail on the vanished server.
        portaudio::markAbandoned();
        server.reset();
    }
    if (watch.lostStatus())
        throw rmtool::Failure{watch.reason()};
    return 0;
}

} // namespace rmtool_recwin

RMTOOL_GUI_SUBCOMMAND(QStringLiteral("recwin"), QLatin1String(rmtool_recwin::kUsage), rmtool_recwin::recwin);
