/*
 * Pairs a name with a factory for each journal kind; each factory call makes a new document.
 */
#include "doc/DocumentJournals.h"

#include "doc/ArrangerDoc.h"
#include "doc/ClipBoardDoc.h"

JournalDocumentKind arrangementJournalKind()
{
    return {"Arrangement", [] { return ref_ptr<DocumentObject>(new ArrangerDoc(0)); }};
}

JournalDocumentKind clipboardJournalKind()
{
    return {"Clipboard", [] { return ref_ptr<DocumentObject>(new ClipBoardDoc); }};
}
