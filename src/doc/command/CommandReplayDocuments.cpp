// The two documents the project keeps journals of.

#include "doc/track/ArrangerDoc.h"
#include "doc/track/ClipBoardDoc.h"
#include "doc/command/CommandManager.h"

// Pairs a document name with a factory that makes a new document of one class. Each replay method
// hands its pair to replayDocument and casts the result back, so callers get the concrete class
// without casting themselves.
JournalDocumentKind arrangementJournalKind()
{
    return {"Arrangement", [] { return ref_ptr<DocumentObject>(new ArrangerDoc(0)); }};
}

JournalDocumentKind clipboardJournalKind()
{
    return {"Clipboard", [] { return ref_ptr<DocumentObject>(new ClipBoardDoc); }};
}

ref_ptr<ArrangerDoc> CommandManager::replayArrangement(const QString &fileName)
{
    return ref_ptr_cast<ArrangerDoc>(replayDocument(fileName, arrangementJournalKind()));
}

ref_ptr<ClipBoardDoc> CommandManager::replayClipboard(const QString &fileName)
{
    return ref_ptr_cast<ClipBoardDoc>(replayDocument(fileName, clipboardJournalKind()));
}
