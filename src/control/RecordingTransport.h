#pragma once
// A transport that plays nothing and tells what it was asked: an engine that keeps every
// transport call as a line ("setOuterRange 2736000 768000") and hands it to a listener,
// with a speed table, a play position and output levels set from outside; and a player
// that drives it as the box's player does (stop, ranges, loop mode, locator, start). The
// arranger's tests and the tool's fake engine run the arranger's transport on it.

#include "control/IPlayer.h"
#include "engine/interface/EngineInterfaces.h"
#include "engine/level/LevelInfo.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <vector>

class RecordingEngine : public UIRealtimeEngineInterface {
public:
    // Per track, the levels TrackLevel answers (-991 for a track not in it).
    std::map<int, LevelInfos> levels;
    // What OutputLevel answers.
    LevelInfos output;
    QStringList calls;
    // Called with each line as it is kept.
    std::function<void(const QString &)> listener;
    int state = 2; // 1 while playing
    int speedIndex = 1;
    float speeds[4] = {1.0f, 1.0f, 1.5f, 2.0f};
    int loopMode = 0;
    LocatorPos position = 0;

    void record(const QString &line);
    int start() override { return 0; }
    int stop() override { return 0; }
    int setInnerRange(LocatorPos s, LocatorDiff l) override;
    int setOuterRange(LocatorPos s, LocatorDiff l) override;
    int setLoopMode(int m) override;
    int LoopMode() override { return loopMode; }
    LocatorPos PlayLocator(int) override { return position; }
    int setLocator(LocatorPos p) override;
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
    int setSpeedIndex(int i) override;
    int SpeedIndex() override { return speedIndex; }
    // Entry 0 is the entry in use; normal speed keeps its factor; 0.1 .. 4 as the engine.
    int setSpeed(int i, float f) override;
    float Speed(int i) override;
    int setBlockProcessor(IBlockProcessor *) override { return 0; }
    int TrackLevel(int track, LevelInfos &out) override;
    int ClipLevel(LevelInfos &) override { return 0; }
    int OutputLevel(LevelInfos &out) override
    {
        out = output;
        return 0;
    }
    int resetMargins() override { return 0; }
    int setTimeStretch(TimeStretchInterface *) override { return 0; }
};

class RecordingBoxPlayer : public IPlayer {
public:
    explicit RecordingBoxPlayer(RecordingEngine &engine) : _engine(engine) {}
    int playClip(ref_ptr<ClipDoc>, LocatorPos, LoopSettings &) override { return -945; }
    int playArranger(LocatorPos start, LoopSettings &loop) override;
    int setSpeedMode(int mode) override;
    int stop(bool) override;
    LocatorPos playPosition() override { return position; }
    int LoopMode() override { return _engine.loopMode; }
    int speedMode() override { return _engine.speedIndex; }
    int playState() override { return _engine.state == 1 ? 1 : 0; }
    PlayingDoc playingDoc() override { return {}; }
    UIRealtimeEngineInterface *Engine() override { return &_engine; }

    std::vector<LoopSettings> plays;
    LocatorPos position = 0;
    int stops = 0;
    // What playArranger answers instead of starting (0: it starts).
    int startResult = 0;

private:
    RecordingEngine &_engine;
};
