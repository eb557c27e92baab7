// libFuzzer target for journal replay (the arrangement's and the clip pool's journals, as
// a project reopens them after a crash). Whatever replays must undo step by step to the
// journal's starting document and redo to the replayed one.

#include "DocRoundTrip.h"

#include "basic/xml/Input.h"
#include "doc/command/CommandManager.h"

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
        start = nullptr;
    }

    CommandManager manager;
    int result = 0;
    ReplayContext context;
    const ref_ptr<DocumentObject> doc = manager.replayDocument(journal, kind, &result, &context);
    if (!doc || !start || result != 0 || manager.depth() != 0)
        return 0;
    const QByteArray replayed = xmlOf(*doc);
    int steps = 0;
    while (manager.canUndo()) {
        if (manager.undo() != 0)
            return 0; // a step the document refuses to undo (a file gone) is no fault here
        ++steps;
    }
    if (xmlOf(*doc) != xmlOf(*start)) {
        std::fprintf(stderr, "undoing %d steps does not give the starting document:\n%s\n----\n%s\n", steps,
                     xmlOf(*doc).constData(), xmlOf(*start).constData());
        std::abort();
    }
    while (manager.canRedo()) {
        if (manager.redoUser() != 0)
            return 0;
    }
    if (xmlOf(*doc) != replayed) {
        std::fprintf(stderr, "redoing does not give the replayed document:\n%s\n----\n%s\n", xmlOf(*doc).constData(),
                     replayed.constData());
        std::abort();
    }
    return 0;
}
