#pragma once
// What every operation of the clip pool's controller stands on: the link to the main
// controller, the command manager its commands run on and the player its preview plays
// through. Both are looked up on every call, so a project opened later, or an engine set
// up anew, is served without binding again. It has no widget and no document of its own.

class CommandManager;
class IClipBoardHost;
class UIRealtimeEngineInterface;

class MTBoxControlBase {
public:
    explicit MTBoxControlBase(IClipBoardHost *mt = nullptr) : _mt(mt) {}
    virtual ~MTBoxControlBase() = default;
    MTBoxControlBase(const MTBoxControlBase &) = delete;
    MTBoxControlBase &operator=(const MTBoxControlBase &) = delete;

    // The main controller hands itself over once it is built.
    void setHost(IClipBoardHost *mt) { _mt = mt; }
    IClipBoardHost *host() const { return _mt; }

    // The manager the control's commands run on: here the current project's arrangement
    // manager; null without a main controller or a project.
    virtual CommandManager *CmdMgr() const;
    // The player the control plays through; null while there is none.
    virtual UIRealtimeEngineInterface *Player() const = 0;

protected:
    IClipBoardHost *_mt;
};
