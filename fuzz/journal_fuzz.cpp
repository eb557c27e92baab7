// libFuzzer target for journal replay (the arrangement's and the clip pool's journals, as
// a project reopens them after a crash). Whatever replays must undo step by step to the
// journal's starting document and redo to the replayed one.

#include "DocRoundTrip.h"

#include "basic/xml/Input.h"
#include "doc/command/CommandManager.h"

#include <QRegularExpression>

namespace {

// A journal may leave out the uids of objects nobody refers to and a clip's creation time;
// each read makes them afresh then, so the comparison looks at everything but them.
QByteArray withoutUids(const QByteArray &xml)
{
    static const QRegularExpression made(QStringLiteral("<uid>[^<]*</uid>|<Creation>[^<]*</Creation>"));
    return QString::fromUtf8(xml).remove(made).toUtf8();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace fuzzsupport;
    static const bool ready = [] {
        documentFactory();
        registerClipReaders();
        ClipRegion::usePlaceholders = true;
        return true;
    }();
    (void)ready;
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const qsizetype arr = bytes.indexOf("<Arrangement");
    const qsizetype pool = bytes.indexOf("<Clipboard");
    const bool isPool = pool >= 0 && (arr < 0 || pool < arr);
    const JournalDocumentKind kind = isPool ? clipboardJournalKind() : arrangementJournalKind();
    const QString journal = scratchFile(QStringLiteral("journal.xml.log"));
    require(writeBytes(journal, data, size), "journal file");
    setCollectLoadErrors(false);
    clearLoadErrors();

    // The starting document: the journal's first element, read on its own.
    ref_ptr<DocumentObject> start;
    try {
        XML::MemoryInputStream stream(bytes);
        XML::Input input(stream, XML::Input::Fragment);
        input.Process({XML::Handler("*", [&](XML::Element &e) {
            if (!start && e.GetName() == QLatin1String(kind.elementName)) {
                ref_ptr<DocumentObject> d = kind.create();
                d->read(e);
                start = d;
            }
        })});
    } catch (...) {
        // A tail cut by a crash: the document element before it was read whole.
    }

    CommandManager manager;
    int result = 0;
    ReplayContext context;
    const ref_ptr<DocumentObject> doc = manager.replayDocument(journal, kind, &result, &context);
    const bool verbose = std::getenv("RM_FUZZ_VERBOSE") != nullptr;
    if (!doc || !start || result != 0 || manager.depth() != 0) {
        if (verbose)
            std::fprintf(stderr, "journal: not compared (document %d, start %d, result %d, depth %d)\n", int(bool(doc)),
                         int(bool(start)), result, manager.depth());
        return 0;
    }
    const QByteArray replayed = withoutUids(xmlOf(*doc));
    int steps = 0;
    while (manager.canUndo()) {
        if (const int r = manager.undo(); r != 0) {
            // A step the document refuses to undo (a file gone) is no fault here.
            if (verbose)
                std::fprintf(stderr, "journal: undo refused (%d) after %d steps\n", r, steps);
            return 0;
        }
        ++steps;
    }
    if (withoutUids(xmlOf(*doc)) != withoutUids(xmlOf(*start))) {
        std::fprintf(stderr, "undoing %d steps does not give the starting document:\n%s\n----\n%s\n", steps,
                     xmlOf(*doc).constData(), xmlOf(*start).constData());
        std::abort();
    }
    while (manager.canRedo()) {
        if (manager.redoUser() != 0)
            return 0;
    }
    if (withoutUids(xmlOf(*doc)) != replayed) {
        std::fprintf(stderr, "redoing does not give the replayed document:\n%s\n----\n%s\n", xmlOf(*doc).constData(),
                     replayed.constData());
        std::abort();
    }
    // So that a corpus can be checked for reaching the comparison at all.
    if (verbose)
        std::fprintf(stderr, "journal: %d steps undone and redone\n", steps);
    return 0;
}
