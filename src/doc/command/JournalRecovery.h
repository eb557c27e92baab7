#pragma once
// Opening a document from its journal after the program ended without saving. A journal
// whose last element a crash cut off is replayed up to its last complete element. A
// journal that cannot be replayed for any other reason is never deleted and never lets
// an empty document replace the saved one: it is renamed beside itself, the user is told
// through the load-problem collector, and the saved document file is loaded instead;
// where there is none (the working project lives only in its journals), the journal's
// document with the steps replayed before the damage is kept. An empty journal beside a
// saved file is no journal: the saved file is loaded without a word.
//
// A journal whose document stood in for a saved file that could not be read is replayed
// only while that file still cannot be read. Once the file reads again, the file is the
// document: a journal without steps is deleted, one with steps is kept aside like a damaged
// one and the user told, so that work done on the stand-in is not lost either.

#include "doc/command/CommandManager.h"

#include <QString>

struct JournalRecovery {
    // Null only when neither the journal nor the saved file gave a document.
    ref_ptr<DocumentObject> document;
    // The replay's result (0 also when a cut tail was dropped).
    int replayResult = 0;
    bool cutTail = false;
    // The document came from the saved file; the manager's history is empty then.
    bool fromSavedFile = false;
    // Where the damaged journal was put; empty when it was replayed.
    QString keptAside;
    // The document is a stand-in's journal replayed, because its saved file still cannot
    // be read.
    bool standIn = false;
};

// The journal must exist. savedFile may be empty or name a missing file.
JournalRecovery recoverFromJournal(CommandManager &manager, const QString &journal, const QString &savedFile,
                                   const JournalDocumentKind &kind);

// True for a journal that holds no document yet: no bytes, or only the XML declaration
// (an earlier version could leave such a file when it was ended while starting a journal).
bool journalHoldsNothing(const QString &journal);

// The name under which a damaged journal is kept: the journal's name with ".defekt"
// appended, numbered when that exists already.
QString keptAsideName(const QString &journal);
