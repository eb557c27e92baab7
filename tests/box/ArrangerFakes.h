#pragma once
// Fakes around the arranger's controller: an engine that records the transport calls and
// keeps a speed table, a track recorder whose state the test sets, a box player that drives
// the fake engine as the box's player does, and the host that hands them out.

#include "arranger/MTArrangerControl.h"
#include "basic/Globals.h"
#include "box/MTBoxBase.h"
#include "control/ClipRing.h"
#include "control/IArrangerHost.h"
#include "control/IPlayer.h"
#include "control/settings/MTSettings.h"
#include "doc/command/CommandManager.h"
#include "engine/interface/EngineInterfaces.h"
#include "doc/clip/FadeClipDoc.h"
#include "doc/track/ArrangerDoc.h"
#include "doc/track/TrackDoc.h"
#include "engine/level/LevelInfo.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include <algorithm>
#include <climits>
#include <map>
#include <tuple>
#include <memory>
#include <vector>

namespace arrfake {

class FakeEngine : public UIRealtimeEngineInterface {
public:
    std::map<int, LevelInfos> levels;
    int start() override { return 0; }
    int stop() override { return 0; }
    // One line per transport call ("setOuterRange 2736000 768000").
    QStringList calls;
    int state = 2; // 1 while playing
    int speedIndex = 1;
    float speeds[4] = {1.0f, 1.0f, 1.5f, 2.0f};
    int loopMode = 0;
    int setInnerRange(LocatorPos s, LocatorDiff l) override { return note("setInnerRange", s, l); }
    int setOuterRange(LocatorPos s, LocatorDiff l) override { return note("setOuterRange", s, l); }
    int setLoopMode(int m) override
    {
        loopMode = m;
        return note("setLoopMode", m);
    }
    int LoopMode() override { return loopMode; }
    LocatorPos PlayLocator(int) override { return 0; }
    int setLocator(LocatorPos p) override { return note("setLocator", p); }
    int setArrangement(ref_ptr<ArrangerDoc>) override { return 0; }
    // The exclusive track of each call (null: all tracks heard) and each mute of armed tracks.
    std::vector<TrackDoc *> exclusive;
    std::vector<bool> muteArmed;
    int setExclusiveTrack(ref_ptr<TrackDoc> t) override
    {
        exclusive.push_back(t.get());
        return 0;
    }
    int setClip(ref_ptr<ClipDoc>, LocatorPos) override { return 0; }
    int setClipGain(float) override { return 0; }
    int setClipReadFlags(int) override { return 0; }
    int setChannelMask(uint32_t, uint32_t) override { return 0; }
    ref_ptr<ClipDoc> Clip() override { return nullptr; }
    ref_ptr<ArrangerDoc> Arrangement() override { return nullptr; }
    void setMuteArmedTracks(bool on) override { muteArmed.push_back(on); }
    bool MuteArmedTracks() override { return !muteArmed.empty() && muteArmed.back(); }
    int State() override { return state; }
    int setMonitorInput(bool) override { return 0; }
    int setSpeedIndex(int i) override
    {
        speedIndex = i;
        return 0;
    }
    int SpeedIndex() override { return speedIndex; }
    // Entry 0 is the entry in use; normal speed keeps its factor.
    int setSpeed(int i, float f) override
    {
        const int e = i == 0 ? speedIndex : i;
        if (e < 1 || e > 3)
            return -971;
        if (e != 1)
            speeds[e] = std::clamp(f, 0.1f, 4.0f);
        return 0;
    }
    float Speed(int i) override { return speeds[i == 0 ? speedIndex : std::clamp(i, 1, 3)]; }
    int setBlockProcessor(IBlockProcessor *) override { return 0; }
    int TrackLevel(int track, LevelInfos &out) override
    {
        const auto it = levels.find(track);
        if (it == levels.end())
            return -991;
        out = it->second;
        return 0;
    }
    int ClipLevel(LevelInfos &) override { return 0; }
    int OutputLevel(LevelInfos &) override { return 0; }
    int resetMargins() override { return 0; }
    int setTimeStretch(TimeStretchInterface *) override { return 0; }

private:
    int note(const char *call, long a, long b = LONG_MIN)
    {
        QString line = QString::fromLatin1(call) + ' ' + QString::number(a);
        if (b != LONG_MIN)
            line += ' ' + QString::number(b);
        calls << line;
        return 0;
    }
};

// Plays the arrangement on the fake engine as the box's player does: stop, ranges, loop
// mode, locator, start; the speed mode selects the engine's speed entry.
class FakeBoxPlayer : public IPlayer {
public:
    explicit FakeBoxPlayer(FakeEngine &engine) : _engine(engine) {}
    int playClip(ref_ptr<ClipDoc>, LocatorPos, LoopSettings &) override { return -945; }
    int playArranger(LocatorPos start, LoopSettings &loop) override
    {
        plays.push_back(loop);
        if (startResult != 0)
            return startResult;
        _engine.setOuterRange(loop.rangeStart, loop.rangeLength);
        _engine.setInnerRange(loop.loopStart, loop.loopLength);
        _engine.setLoopMode(loop.mode);
        _engine.setLocator(start);
        _engine.calls << QStringLiteral("start");
        _engine.state = 1;
        position = start;
        return 0;
    }
    int setSpeedMode(int mode) override
    {
        if (mode < 1)
            return -971;
        _engine.speedIndex = (mode - 1) % 3 + 1;
        return 0;
    }
    int stop(bool) override
    {
        ++stops;
        if (_engine.state == 1)
            _engine.calls << QStringLiteral("stop");
        _engine.state = 2;
        return 0;
    }
    LocatorPos playPosition() override { return position; }
    int LoopMode() override { return _engine.loopMode; }
    int speedMode() override { return _engine.speedIndex; }
    int playState() override { return _engine.state == 1 ? 1 : 0; }
    PlayingDoc playingDoc() override { return {}; }
    UIRealtimeEngineInterface *Engine() override { return &_engine; }

    std::vector<LoopSettings> plays;
    LocatorPos position = 0;
    int stops = 0;
    int startResult = 0;

private:
    FakeEngine &_engine;
};

// A recorder whose state the test sets or the calls move as the real one's do; each call is
// one line in calls ("startRecord 48000 48000 96000").
class FakeRecording : public ITrackRecording {
public:
    FakeRecording(int *state, QStringList *calls) : _state(state), _calls(calls) {}
    int state() const override { return *_state; }
    int setArrangement(const ref_ptr<ArrangerDoc> &) override { return 0; }
    int setPosition(LocatorPos p) override { return note(QStringLiteral("setPosition %1").arg(p), 0); }
    bool inputLevel(const TrackDoc *, double[4]) override { return false; }
    int prepareRecord() override { return move(QStringLiteral("prepareRecord"), 0, 1); }
    int unprepareRecord() override
    {
        *_state = 0;
        return note(QStringLiteral("unprepareRecord"), 0);
    }
    int startRecord(CommandManager *, LocatorPos playStart, LocatorPos loopStart, int loopLength, const QString &,
                    const QString &) override
    {
        return move(QStringLiteral("startRecord %1 %2 %3").arg(playStart).arg(loopStart).arg(loopLength), 1, 2);
    }
    int stopRecord() override { return move(QStringLiteral("stopRecord"), 2, 1); }

private:
    int note(const QString &line, int rc)
    {
        if (_calls)
            *_calls << line;
        return rc;
    }
    // -989 unless in state from, as the recorder refuses.
    int move(const QString &line, int from, int to)
    {
        if (*_state != from)
            return note(line, -989);
        *_state = to;
        return note(line, 0);
    }
    int *_state;
    QStringList *_calls;
};

class FakeHost : public IArrangerHost {
public:
    MTSettings s;
    CommandManager mgr;
    FakeEngine engine;
    bool due = false;
    int recorderState = 0;
    QStringList recorderCalls;
    int cutterSnap = -1;
    int recordDialogs = 0;
    IPlayer *boxPlayerToHand = nullptr;
    std::vector<LocatorPos> cutterSyncs;
    std::vector<int> markerDialogs;
    ClipRing ring;

    MTSettings &settings() override { return s; }
    CommandManager *arrangerCmdMgr() override { return &mgr; }
    UIRealtimeEngineInterface *player() override { return &engine; }
    IPlayer *boxPlayer() override { return boxPlayerToHand; }
    bool tickDue(qint64) const override { return due; }
    void syncCutterLocators(LocatorPos p) override { cutterSyncs.push_back(p); }
    void setCutterSnapMarker(bool on) override { cutterSnap = on; }
    QStringList inputChannelNames(int) override { return {QStringLiteral("In 1")}; }
    QStringList outputChannelNames(int) override { return {QStringLiteral("Out 1")}; }
    void openRecordDialog() override { ++recordDialogs; }
    void openMarkerDialog(const ref_ptr<TextMarkerList> &, int index) override { markerDialogs.push_back(index); }
    ClipRing *clipRing() override { return &ring; }
    ICdDialog *openDialog = nullptr;
    ICdDialog *openCdDialog() override { return openDialog; }
    QString uniqueName(const QString &title, bool, bool, bool) override { return title; }
    int addTakesFromClip(const ref_ptr<ClipDoc> &) override { return 0; }
    std::unique_ptr<ITrackRecording> createTrackRecorder() override
    {
        return std::make_unique<FakeRecording>(&recorderState, &recorderCalls);
    }
};

constexpr int kTransportRate = 48000;

// A box form with the arranger control over five minutes of content on two tracks.
class ControlFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        Globals::AudioConfig().setSampleRate(kTransportRate);
        host.boxPlayerToHand = &player;
        form = std::make_unique<MTBoxBase>();
        form->setAttribute(Qt::WA_DontShowOnScreen);
        form->resize(1105, 1000);
        form->show();
        QApplication::processEvents();
        control = std::make_unique<MTArrangerControl>(&host, form.get());
        // Five minutes of content on two tracks.
        arr = ref_ptr<ArrangerDoc>(new ArrangerDoc(2));
        ASSERT_GE(arr->Track(0)->_addClip(ref_ptr<ClipDoc>(new FadeClipDoc(300 * kTransportRate)), 0), 0);
        control->setDoc(arr);
        QApplication::processEvents();
    }
    void TearDown() override
    {
        control.reset();
        form.reset();
    }
    bool called(const QString &line) const { return host.engine.calls.contains(line); }
    // Binds a new arrangement of n tracks; clips (track, start, length) placed on it.
    void rebind(int n, std::initializer_list<std::tuple<int, int32_t, int32_t>> clips)
    {
        arr = ref_ptr<ArrangerDoc>(new ArrangerDoc(n));
        for (const auto &[t, start, length] : clips)
            EXPECT_GE(arr->Track(t)->_addClip(ref_ptr<ClipDoc>(new FadeClipDoc(length)), start), 0);
        control->setDoc(arr);
        QApplication::processEvents();
    }

    arrfake::FakeHost host;
    arrfake::FakeBoxPlayer player{host.engine};
    std::unique_ptr<MTBoxBase> form;
    std::unique_ptr<MTArrangerControl> control;
    ref_ptr<ArrangerDoc> arr;
};

} // namespace arrfake
