#pragma once
// Drags of clips between the program's own widgets. A clip drag carries the clip's title
// only to tell other programs what it is; targets inside the program find the dragged clips
// through the widget the drag started on, which only the clip lists know. They register a
// lookup here, so that views below them (the arranger) can ask without knowing the lists.
//
// Running a drag is a modal loop: it goes through a replaceable runner, so that tests and
// tools decide the drag's result without a window system.

#include "doc/track/ClipBoardDoc.h"

#include <QtCore/qnamespace.h>

#include <QPoint>
#include <QString>

#include <functional>

class QDrag;
class QDropEvent;
class QMimeData;
class QObject;
class QWidget;

// The MIME type of a clip drag.
QString clipMimeType();
// The payload of a clip drag: the title as UTF-8 and one zero byte.
QByteArray clipDragPayload(const QString &title);
bool canDecodeClipDrag(const QMimeData *mime);

// The clips a clip drag from source brings: the selected rows of the source's list, or the
// source row's clip when none is selected. Empty for any other source and without one.
using ClipDragLookup = std::function<ClipDocList(QObject *source)>;
ClipDragLookup setClipDragLookup(ClipDragLookup lookup);
ClipDocList draggedClips(const QMimeData *mime, QObject *source);

class IDragRunner {
public:
    virtual ~IDragRunner() = default;
    virtual Qt::DropAction run(QDrag &drag, Qt::DropActions actions) = 0;
};
// Installs a runner (not owned; null restores QDrag::exec) and returns the previous one.
IDragRunner *setDragRunner(IDragRunner *runner);
Qt::DropAction runDrag(QDrag &drag, Qt::DropActions actions);
// The widget a drop event's drag started on: Qt's own answer, else the source of the drag
// this program is running (a runner that delivers the events itself); null for drags from
// other programs.
QObject *dragSourceOf(const QDropEvent *e);

// Replays a drag on one widget without a window system: enter, move and drop at a point,
// as the window system would deliver them. The tools and the tests drive drops with it.
class DeliveringDragRunner : public IDragRunner {
public:
    DeliveringDragRunner(QWidget *target, const QPoint &at, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
        : _target(target), _at(at), _modifiers(modifiers)
    {
    }
    Qt::DropAction run(QDrag &drag, Qt::DropActions actions) override;
    // Delivers the three events for mime data of any origin (no drag running): the drop's
    // action, Qt::IgnoreAction when the target refused the enter or the drop.
    Qt::DropAction deliver(const QMimeData *mime, Qt::DropActions actions);
    bool enterAccepted() const { return _enterAccepted; }
    bool dropAccepted() const { return _dropAccepted; }

private:
    QWidget *_target;
    QPoint _at;
    Qt::KeyboardModifiers _modifiers;
    bool _enterAccepted = false;
    bool _dropAccepted = false;
};
