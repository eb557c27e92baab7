// libFuzzer target for what a drag brings along: the first byte chooses how the payload
// comes (bit 0: a database entry list, else a text of file URIs; bit 1: the text as
// "text/uri-list" instead of plain text), the rest is the payload, where "@/" stands for the
// scratch folder with its two WAV files. The entries are decoded, and a payload that names
// only files of the scratch folder is dropped on the arranger view and on the clip pool
// list, whose queues are then worked off. Nothing may crash or hang, and no view queues
// more than the payload named.

#include "WidgetSupport.h"

#include "arranger/ArrangerEdit.h"
#include "arranger/DropDecode.h"
#include "basic/AudioConfiguration.h"
#include "box/ClipBoardView.h"
#include "doc/clip/ClipReaders.h"
#include "doc/track/ArrangerDoc.h"
#include "gui/view/ClipDrag.h"

#include <QDir>
#include <QMimeData>

namespace {

struct Targets {
    ref_ptr<ArrangerDoc> arrangement{new ArrangerDoc(4)};
    ArrangerEdit view;
    ClipBoardView pool;
    Targets()
    {
        view.resize(800, 200);
        view.setArrangement(arrangement);
        view.setView(0, 48000 * 60);
        view.setTrackView(0, 4000);
        view.setDropSampleRate(48000);
        pool.resize(300, 200);
    }
};

Targets &targets()
{
    static Targets *t = [] {
        fuzzsupport::ensureWidgetApplication();
        fuzzsupport::documentFactory();
        registerClipReaders();
        Globals::AudioConfig().setSampleRate(48000);
        return new Targets;
    }();
    return *t;
}

bool inScratch(const QString &path)
{
    const QString dir = QDir::cleanPath(fuzzsupport::scratchDir()) + QLatin1Char('/');
    return QDir::cleanPath(path).startsWith(dir);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace fuzzsupport;
    if (size < 1)
        return 0;
    Targets &t = targets();
    QByteArray payload(reinterpret_cast<const char *>(data) + 1, qsizetype(size - 1));
    payload.replace("@/", QFile::encodeName(scratchDir()) + '/');
    const bool sections = (data[0] & 1) != 0;

    QMimeData mime;
    QString text;
    if (sections) {
        mime.setData(sectionStringFormat(), payload);
        require(sectionStringText(&mime, text), "a payload within the limit");
    } else {
        mime.setData((data[0] & 2) ? QStringLiteral("text/uri-list") : QStringLiteral("text/plain"), payload);
        require(dropText(&mime, text), "a payload within the limit");
    }
    const QList<DroppedFile> entries = sections ? sectionStringEntries(text) : fileListEntries(text);
    const QString key = sections ? QStringLiteral("[FILENAME]") : QStringLiteral("file://");
    require(entries.size() <= text.count(key, Qt::CaseInsensitive) + (sections ? 0 : 1), "more entries than keys");
    for (const DroppedFile &e : entries)
        if (!inScratch(e.file) && !e.file.isEmpty())
            return 0;

    DeliveringDragRunner onView(&t.view, QPoint(400, 10), (data[0] & 4) ? Qt::ShiftModifier : Qt::NoModifier);
    onView.deliver(&mime, Qt::CopyAction | Qt::MoveAction);
    require(t.view.previewClips().isEmpty(), "a preview left after the drop");
    for (int i = 0; i < t.view.dropQueueLength(); ++i)
        require(t.view.queuedDrop(i)->clips.count() <= entries.size(), "more clips than entries");
    while (t.view.dropQueueLength() > 0)
        t.view.processDropQueue();

    DeliveringDragRunner onPool(t.pool.board(), QPoint(10, 10));
    onPool.deliver(&mime, Qt::CopyAction);
    require(qsizetype(t.pool.board()->dropQueue().size()) <= entries.size(), "more queued files than entries");
    while (!t.pool.board()->dropQueue().empty())
        t.pool.processDrop();
    return 0;
}
