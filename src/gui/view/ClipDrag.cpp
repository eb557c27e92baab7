/*
 * Runs clip drags and finds out where they started. runDrag records the source for as long as the
 * drag runs, dragSourceOf falls back on that record for events without a source of their own, and
 * draggedClips hands the source to the registered lookup. Lookup, runner and active source are
 * single instances shared by the whole program. DeliveringDragRunner replaces the window system by
 * sending the events itself.
 */
#include "gui/view/ClipDrag.h"

#include "doc/clip/ClipDoc.h"

#include <QCoreApplication>
#include <QDrag>
#include <QDropEvent>
#include <QMimeData>
#include <QPointer>
#include <QWidget>

namespace {

ClipDragLookup &lookup()
{
    static ClipDragLookup instance;
    return instance;
}

QPointer<QObject> &activeSource()
{
    // A QPointer turns null when the object is deleted, so a source that dies during its drag
    // leaves no dangling pointer.
    static QPointer<QObject> instance;
    return instance;
}

IDragRunner *&runner()
{
    static IDragRunner *instance = nullptr;
    return instance;
}

} // namespace

QString clipMimeType()
{
    return QStringLiteral("snip/clip");
}

QByteArray clipDragPayload(const QString &title)
{
    QByteArray bytes = title.toUtf8();
    bytes.append('\0');
    return bytes;
}

bool canDecodeClipDrag(const QMimeData *mime)
{
    return mime && mime->hasFormat(clipMimeType());
}

ClipDragLookup setClipDragLookup(ClipDragLookup next)
{
    ClipDragLookup previous = std::move(lookup());
    lookup() = std::move(next);
    return previous;
}

ClipDocList draggedClips(const QMimeData *mime, QObject *source)
{
    if (!canDecodeClipDrag(mime) || !source || !lookup())
        return {};
    return lookup()(source);
}

IDragRunner *setDragRunner(IDragRunner *next)
{
    IDragRunner *previous = runner();
    runner() = next;
    return previous;
}

Qt::DropAction runDrag(QDrag &drag, Qt::DropActions actions)
{
    // Saved and put back so that a drag started inside another one leaves the outer source in
    // place.
    const QPointer<QObject> previous = activeSource();
    activeSource() = drag.source();
    const Qt::DropAction result = runner() ? runner()->run(drag, actions) : drag.exec(actions);
    activeSource() = previous;
    return result;
}

QObject *dragSourceOf(const QDropEvent *e)
{
    if (!e)
        return nullptr;
    if (QObject *source = e->source())
        return source;
    return activeSource().data();
}

Qt::DropAction DeliveringDragRunner::run(QDrag &drag, Qt::DropActions actions)
{
    return deliver(drag.mimeData(), actions);
}

Qt::DropAction DeliveringDragRunner::deliver(const QMimeData *mime, Qt::DropActions actions)
{
    // Reset first, so that an early return does not show the answers of the delivery before.
    _enterAccepted = false;
    _dropAccepted = false;
    if (!_target || !mime)
        return Qt::IgnoreAction;
    const QPointF at(_at);
    QDragEnterEvent enter(_at, actions, mime, Qt::LeftButton, _modifiers);
    QCoreApplication::sendEvent(_target, &enter);
    _enterAccepted = enter.isAccepted();
    if (!_enterAccepted) {
        QDragLeaveEvent leave;
        QCoreApplication::sendEvent(_target, &leave);
        return Qt::IgnoreAction;
    }
    QDragMoveEvent move(_at, actions, mime, Qt::LeftButton, _modifiers);
    QCoreApplication::sendEvent(_target, &move);
    // The drop follows whatever the target answered to the move; only a refused enter stops the
    // sequence.
    QDropEvent drop(at, actions, mime, Qt::LeftButton, _modifiers);
    QCoreApplication::sendEvent(_target, &drop);
    _dropAccepted = drop.isAccepted();
    return _dropAccepted ? drop.dropAction() : Qt::IgnoreAction;
}
