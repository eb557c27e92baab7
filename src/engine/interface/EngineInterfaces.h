#pragma once
// What the rest of the program sees of the engine: five abstract interfaces. The GUI holds
// them as plain pointers; the engines behind them come with the player and the renders.
// Every operation returns a result code (0 success) unless another result is named.

#include "basic/ref_ptr.h"
#include "basic/types.h"
#include "engine/device/AudioDeviceConfig.h"
#include "engine/level/LevelInfo.h"

#include <cstdint>

class ArrangerDoc;
class ClipDoc;
class IBlockProcessor;
class TimeStretchInterface;
class TrackDoc;
class UIRealtimeEngineInterface;
class WritableClipDoc;

// The device side of one engine object.
class BaseEngineInterface {
public:
    virtual ~BaseEngineInterface() = default;
    virtual int Status() = 0;
    virtual int setDeviceConfig(const AudioDeviceConfig &config) = 0;
    virtual const AudioDeviceConfig &DeviceConfig() = 0;
    // Null outside 0 .. engine count - 1.
    virtual UIRealtimeEngineInterface *UIEngine(int index) = 0;
    virtual int WaveInputLevel(LevelInfos &out) = 0;
    virtual int WaveOutputLevel(LevelInfos &out) = 0;
    virtual int resetMargins() = 0;
    // In frames; false when no stream is open.
    virtual bool StreamLatencies(double &in, double &out) = 0;
};

// Playback of a clip or an arrangement.
class UIPlayerEngineInterface {
public:
    virtual ~UIPlayerEngineInterface() = default;
    virtual int start() = 0;
    virtual int stop() = 0;
    virtual int setInnerRange(LocatorPos start, LocatorDiff length) = 0;
    virtual int setOuterRange(LocatorPos start, LocatorDiff length) = 0;
    virtual int setLoopMode(int mode) = 0;
    virtual int LoopMode() = 0;
    // 0 nearest heard block, 1 interpolated between heard blocks, 2 the read position.
    virtual LocatorPos PlayLocator(int mode) = 0;
    virtual int setLocator(LocatorPos position) = 0;
    virtual int setArrangement(ref_ptr<ArrangerDoc> arrangement) = 0;
    virtual int setExclusiveTrack(ref_ptr<TrackDoc> track) = 0;
    virtual int setClip(ref_ptr<ClipDoc> clip, LocatorPos offset) = 0;
    virtual int setClipGain(float gain) = 0;
    virtual int setClipReadFlags(int flags) = 0;
    // Bit i of the 64 bits silences clip channel i.
    virtual int setChannelMask(uint32_t low, uint32_t high) = 0;
    virtual ref_ptr<ClipDoc> Clip() = 0;
    virtual ref_ptr<ArrangerDoc> Arrangement() = 0;
    virtual void setMuteArmedTracks(bool mute) = 0;
    virtual bool MuteArmedTracks() = 0;
};

// One real-time player: playback plus state, speed, monitoring and levels.
class UIRealtimeEngineInterface : public UIPlayerEngineInterface {
public:
    virtual int State() = 0;
    virtual int setMonitorInput(bool on) = 0;
    virtual int setSpeedIndex(int index) = 0;
    virtual int SpeedIndex() = 0;
    virtual int setSpeed(int index, float factor) = 0;
    virtual float Speed(int index) = 0;
    virtual int setBlockProcessor(IBlockProcessor *processor) = 0;
    virtual int TrackLevel(int track, LevelInfos &out) = 0;
    virtual int ClipLevel(LevelInfos &out) = 0;
    virtual int OutputLevel(LevelInfos &out) = 0;
    virtual int resetMargins() = 0;
    virtual int setTimeStretch(TimeStretchInterface *stretch) = 0;
};

// Recording or rendering into a writable clip.
class UIRecordEngineInterface {
public:
    virtual ~UIRecordEngineInterface() = default;
    virtual int setRecordFile(ref_ptr<WritableClipDoc> clip, LocatorPos filePosition) = 0;
    virtual int setRecordRange(LocatorPos start, LocatorDiff length) = 0;
    // A RecordMode bit set; 0 ends recording.
    virtual int startRecord(int mode) = 0;
    virtual int stopRecord() = 0;
    virtual int pause() = 0;
    virtual int resume() = 0;
};

// An offline render: the record interface plus its progress and two render options.
class UIBounceEngineInterface : public UIRecordEngineInterface {
public:
    virtual LocatorPos Locator() = 0;
    virtual int LastError() = 0;
    // Waits at most ms for the render to end (its range done, a failing block, a stop);
    // true when it has ended. A caller that shows progress looks between two waits and is
    // not kept waiting once the render is over.
    virtual bool waitForEnd(int ms) = 0;
    virtual int setApplyFades(bool on) = 0;
    // What of the clip's own volume processing a clip render applies (ClipDoc's kApply*
    // bits): 0 renders its regions only, -1 everything. Overrides setApplyFades.
    virtual int setClipVolumeFlags(int flags) = 0;
    virtual void setApplyOutputGain(bool on) = 0;
};
