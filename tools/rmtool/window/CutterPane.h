#pragma once
// What the subcommands that drive a cutter controller share: a player that plays nothing,
// the host's action plumbing, the two-track arrangement with its journal, and the pane
// itself, focused in an offscreen window as the box shows it.

#include "basic/ref_ptr.h"
#include "basic/types.h"
#include "control/ICutterHost.h"
#include "control/IPlayer.h"

#include <QObject>
#include <QString>

#include <map>
#include <memory>

class ArrangerDoc;
class ClipDoc;
class CommandManager;
class MTClipEditControl;
class MTClipEditor;
class QAction;
class QWidget;

namespace rmtool {

// A player that plays nothing: playing stays on until stopped.
class QuietPlayer : public IPlayer {
public:
    int playClip(ref_ptr<ClipDoc> clip, LocatorPos, LoopSettings &s) override;
    int playArranger(LocatorPos, LoopSettings &s) override;
    int setSpeedMode(int mode) override;
    int stop(bool) override;
    LocatorPos playPosition() override { return 0; }
    int LoopMode() override { return _loop; }
    int speedMode() override { return _speed; }
    int playState() override { return _state; }
    PlayingDoc playingDoc() override { return _doc; }
    UIRealtimeEngineInterface *Engine() override { return nullptr; }

private:
    int _state = 0;
    int _loop = 0;
    int _speed = 1;
    PlayingDoc _doc;
};

// The actions a cutter asks its host for: one per text, kept for the run. A box action
// prints "box: TEXT" when triggered.
class CutterActions {
public:
    QAction *hotKey(const CutterHotKeyAction &a, QObject *receiver, const char *slot);
    QAction *box(const QString &text);

private:
    QObject _owner;
    std::map<QString, QAction *> _hotKeys;
    std::map<QString, QAction *> _box;
};

// Two tracks, clip on track 1 unless placeClip is false, the journal in dir.
ref_ptr<ArrangerDoc> cutterArrangement(CommandManager &mgr, const ref_ptr<ClipDoc> &clip, bool placeClip,
                                       const QString &dir);

// Cutter index (0 or 1) over host, shown offscreen and focused; hostControl is set before the
// pane gets the focus, so the host answers for it from then on. The control goes before the
// window.
class CutterPane {
public:
    CutterPane(ICutterHost &host, int index, MTClipEditControl *&hostControl);
    ~CutterPane();
    MTClipEditControl &control() { return *_control; }
    MTClipEditor *pane() const { return _pane; }
    QWidget *window() const { return _top.get(); }
    // The control and the window, now (before the host and the dialogs go).
    void close();

private:
    std::unique_ptr<QWidget> _top;
    MTClipEditor *_pane = nullptr;
    std::unique_ptr<MTClipEditControl> _control;
    MTClipEditControl **_hostControl;
};

} // namespace rmtool
