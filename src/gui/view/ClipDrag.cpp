#include "gui/view/ClipDrag.h"

#include <QDrag>
#include <QMimeData>

namespace {

ClipDragLookup &lookup()
{
    static ClipDragLookup instance;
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
    if (runner())
        return runner()->run(drag, actions);
    return drag.exec(actions);
}
