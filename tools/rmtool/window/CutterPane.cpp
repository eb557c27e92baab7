/*
 * Gives cutter subcommands a host side without sound: a player that only keeps its settings,
 * cached actions, a journaled arrangement and a cutter pane in an offscreen window. CutterPane
 * builds the window, then the pane, then the control over it, and publishes the control to the
 * host before focus events run. close() undoes this in the opposite order, and the destructor goes
 * through it too.
 */
#include "CutterPane.h"

#include "Subcommand.h"

#include "basic/WriteFailure.h"
#include "cutter/MTClipEdit.h"
#include "cutter/MTClipEditControl.h"
#include "cutter/MTClipEditor.h"
#include "doc/clip/ClipDoc.h"
#include "doc/command/CommandManager.h"
#include "doc/track/ArrangerDoc.h"
#include "doc/track/TrackDoc.h"

#include <QAction>
#include <QApplication>
#include <QVBoxLayout>
#include <QWidget>

#include <cstdio>

namespace rmtool {

int QuietPlayer::playClip(ref_ptr<ClipDoc> clip, LocatorPos, LoopSettings &s)
{
    _state = 1;
    _loop = s.mode;
    _doc.clip = clip;
    return 0;
}

int QuietPlayer::playArranger(LocatorPos, LoopSettings &s)
{
    _state = 1;
    _loop = s.mode;
    return 0;
}

int QuietPlayer::setSpeedMode(int mode)
{
    if (mode < 1)
        return -971;
    // Modes wrap into 1 to 3: mode 3 stays 3, mode 4 gives (4 - 1) % 3 + 1 = 1. Anything below 1
    // is refused and leaves the speed as it was.
    _speed = (mode - 1) % 3 + 1;
    return 0;
}

int QuietPlayer::stop(bool)
{
    _state = 0;
    _doc = PlayingDoc{};
    return 0;
}

QAction *CutterActions::hotKey(const CutterHotKeyAction &a, QObject *receiver, const char *slot)
{
    QAction *&action = _hotKeys[a.text];
    if (!action)
        action = new QAction(a.text, &_owner);
    // The action is shared by its text, so repeated requests reach this line; UniqueConnection
    // keeps the same receiver and slot from being called twice per trigger, while another receiver
    // still gets its own connection.
    QObject::connect(action, SIGNAL(triggered()), receiver, slot, Qt::UniqueConnection);
    return action;
}

QAction *CutterActions::box(const QString &text)
{
    QAction *&a = _box[text];
    if (!a) {
        a = new QAction(text, &_owner);
        QObject::connect(a, &QAction::triggered, &_owner,
                         [text] { std::printf("box: %s\n", text.toUtf8().constData()); });
    }
    return a;
}

ref_ptr<ArrangerDoc> cutterArrangement(CommandManager &mgr, const ref_ptr<ClipDoc> &clip, bool placeClip,
                                       const QString &dir)
{
    ref_ptr<ArrangerDoc> arr(new ArrangerDoc(2));
    if (placeClip && arr->Track(0)->_addClip(clip, 0) != 0)
        throw Failure{"cannot place the clip on a track"};
    // Clears any earlier failure, so that the reason added to the message below belongs to this
    // journal.
    clearWriteFailure();
    if (mgr.startLogging(dir + "/arranger.journal", arr.get(), false) != 0)
        throw Failure{withFailureReason("cannot write the journal in " + dir).replace(QLatin1Char('\n'), QStringLiteral(": "))};
    return arr;
}

CutterPane::CutterPane(ICutterHost &host, int index, MTClipEditControl *&hostControl)
    : _top(std::make_unique<QWidget>()), _hostControl(&hostControl)
{
    auto *layout = new QVBoxLayout(_top.get());
    _pane = new MTClipEditor(_top.get(), index == 0 ? "clipEditor1" : "clipEditor2");
    _pane->setFocusPolicy(Qt::StrongFocus);
    layout->addWidget(_pane);
    _control = std::make_unique<MTClipEditControl>(&host, _pane, index);
    hostControl = _control.get();
    _top->resize(800, 500);
    _top->setAttribute(Qt::WA_DontShowOnScreen);
    _top->show();
    _top->activateWindow();
    QApplication::setActiveWindow(_top.get());
    _pane->clipEdit->setFocus(Qt::OtherFocusReason);
    // Delivers the pending show and focus events now, so the caller gets a pane that has already
    // handled them.
    QApplication::processEvents();
}

CutterPane::~CutterPane()
{
    close();
}

// May run twice, by hand and from the destructor. The second run still writes through
// _hostControl, so the host's pointer must outlive this object. The pane goes with the window,
// hence the control that works on it is destroyed first.
void CutterPane::close()
{
    *_hostControl = nullptr;
    _control.reset();
    _top.reset();
}

} // namespace rmtool
