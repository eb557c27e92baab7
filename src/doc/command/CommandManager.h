#pragma once
// Runs every undoable edit of one document: the undo list of executed commands and the
// redo list of undone ones, named groups that undo and redo as one step, the merging of
// repeated set commands (a drag leaves one command per target), and the journal that lets
// a project be rebuilt after a crash.
//
// Commands inside an open group wait after the flushed index: they may still merge, and
// the markers of closed inner groups are dropped, until the outermost group ends, a
// command that must not merge arrives, or an undo or redo sends them to the journal.
// Everything here runs on the GUI thread.

#include "basic/DocumentObject.h"
#include "basic/Uid.h"
#include "basic/ref_ptr.h"
#include "doc/command/Command.h"

#include <QDateTime>
#include <QString>
#include <deque>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

namespace XML {
class Element;
}

class ArrangerDoc;
class ClipBoardDoc;
class Command;
class CommandGroup;
class ControlBase;
class CommandLogWriter;
class CommandManager;

using CommandList = std::vector<std::unique_ptr<Command>>;

// The kind of document a journal starts with: its element name and a maker of an empty one.
struct JournalDocumentKind {
    const char *elementName;
    std::function<ref_ptr<DocumentObject>()> create;
};

// What a replay reads: the document, the commands parsed, and whether a crash had cut the
// journal's last element (then completeSize is where its complete part ends).
struct ReplayContext {
    CommandManager *manager = nullptr;
    CommandList commands;
    ref_ptr<DocumentObject> document;
    bool cutTail = false;
    qint64 completeSize = -1;
    // The file the journal's document stood in for (see startLogging); empty for a journal
    // of a document that was read.
    QString standInFor;
};

// The journals of the arrangement ("Arrangement") and of the clip pool ("Clipboard").
JournalDocumentKind arrangementJournalKind();
JournalDocumentKind clipboardJournalKind();

class CommandManager : public UidRegistry {
public:
    CommandManager();
    CommandManager(const CommandManager &) = delete;
    CommandManager &operator=(const CommandManager &) = delete;

    // The virtual operations keep this order.
    virtual ~CommandManager();
    // Takes ownership of cmd in every case: deletes it on failure or after a merge, else
    // keeps it in the undo list.
    virtual int executeCommand(Command *cmd, bool closeAutoGroup = true);
    virtual void beforeUndo();
    virtual void beforeRedo();
    virtual int _undoSingle();
    virtual int _redoSingle();

    // guard: the CommandGroup that asks for an auto group (only at depth 0), or null.
    int startGroup(const QString &name, bool closeAutoGroup = true, CommandGroup *guard = nullptr);
    int endGroup(bool invisible = false);
    // Rolls the innermost open group back; its commands cannot be redone.
    int cancelGroup();

    // The user's undo and redo of one step (a whole group; an invisible group together
    // with the step before it).
    int undo();
    int redoUser();

    int _flushCommands();
    int _optimizeCommandsToFlush();

    // After the single command of an open group: when the group before it has the same
    // name and its command absorbs into this one, the two become one closed group. A
    // positive seconds limits the age of the earlier edit.
    bool swapLastTimedGroups(int seconds);
    // The clock that stamps each executed command (UTC); null is the system clock. Tests
    // and the tools set it to see timed merges without waiting.
    void setClock(std::function<QDateTime()> clock) { _clock = std::move(clock); }

    // Undo and redo menu texts; step n counted from the newest (undo) or next (redo) step.
    // The prev/next forms continue from where the last call stopped.
    QString undoText(int n, QDateTime *time = nullptr, bool includeOpenGroups = false);
    QString prevUndoText(int n, QDateTime *time = nullptr);
    QString redoText(int n, QDateTime *time = nullptr);
    QString nextRedoText(int n, QDateTime *time = nullptr);

    void setMerging(bool on) { _merging = on; }
    bool merging() const { return _merging; }
    // A scratch manager builds a document nobody undoes step by step (a copy made from
    // edits): its groups still roll back, but their ends skip the optimiser, whose walk
    // over the whole open group made a group of n steps cost n squared.
    void setScratch(bool on) { _scratch = on; }
    bool scratch() const { return _scratch; }

    // Ends the journal (without writing) and the undo history.
    int clear();
    // Sends the waiting commands to the journal, then clear.
    int closeLog();

    // The uid map exists only during a replay.
    void newUidMap();
    void deleteUidMap();
    bool hasUidMap() const { return _uidMap != nullptr; }
    void registerObject(const ref_ptr<DocumentObject> &object) override;
    void registerObjectAs(const ref_ptr<DocumentObject> &object, const Uid &uid);
    ref_ptr<DocumentObject> findObject(const Uid &uid) const;

    // Journal: starts a new journal with the document's element, or continues an existing
    // one (append). -984 when the file cannot be written; the manager keeps its state.
    // standInFor names the file of a document that could not be read, for which the
    // document given stands in: a journal started new says so in front of its document, so
    // that its replay never passes for the file once that reads again.
    int startLogging(const QString &fileName, const DocumentObject *document, bool append,
                     const QString &standInFor = QString());
    bool isLogging() const { return _log != nullptr; }
    // A journal that failed while writing; the edits went on without it.
    bool journalBroken() const;

    // Rebuilds a document from a journal. 0; -947 syntax error; -982 file missing or
    // unreadable; -959 a second document element; -953 an unregistered element; -952
    // inconsistent markers; -954 an unresolved uid; or the code of a failing read or
    // execute. The commands executed before a failure stay executed on the document.
    int replay(const QString &fileName, const JournalDocumentKind &kind, ReplayContext &context);
    // Clears the manager and replays; the document with all commands executed, or null on
    // failure (result gets the code; the partial document stays in context).
    ref_ptr<DocumentObject> replayDocument(const QString &fileName, const JournalDocumentKind &kind,
                                           int *result = nullptr, ReplayContext *context = nullptr);
    // The project's two journals; null on failure.
    ref_ptr<ArrangerDoc> replayArrangement(const QString &fileName);
    ref_ptr<ClipBoardDoc> replayClipboard(const QString &fileName);
    int _executeCommandList(CommandList &commands);

    // State, for the menus, the application and the tests.
    int depth() const { return _depth; }
    void setDepth(int depth) { _depth = depth; }
    int flushedIndex() const { return _flushedIndex; }
    int flushedDepth() const { return _flushedDepth; }
    int undoCount() const { return int(_undo.size()); }
    int redoCount() const { return int(_redo.size()); }
    Command *undoCommand(int index) const { return _undo[size_t(index)]; }
    Command *redoCommand(int index) const { return _redo[size_t(index)]; }
    bool canUndo() const { return !_undo.empty(); }
    bool canRedo() const { return !_redo.empty(); }

    // The controller that runs its edits through this manager; not owned. A controller
    // that goes away resets it, so the manager never refers to a destroyed one.
    ControlBase *Control() const { return _control; }
    void setControl(ControlBase *control) { _control = control; }

private:
    friend class CommandGroup;
    void forgetPendingAutoGroup(CommandGroup *guard);
    void eraseUndo(int index);
    void clearRedo();
    void optimizePasses();
    // Merges the run of target-naming commands that ends at last; the run's first index.
    int mergeTargetRun(int last);
    int matchingOpenStart() const;
    QString countUndoSteps(int n, QDateTime *time);
    void writeTail();
    void endJournalBatch();
    bool isJournalled(const Command *cmd) const;
    int replayParse(const QString &fileName, const JournalDocumentKind &kind, ReplayContext &context);

    std::vector<Command *> _undo; // owned, oldest first
    std::deque<Command *> _redo;  // owned, next to redo first
    int _depth = 0;
    int _flushedIndex = 0;
    int _flushedDepth = 0;
    bool _merging = true;
    std::vector<std::pair<const void *, int>> _runScratch;
    std::function<QDateTime()> _clock;
    bool _scratch = false;
    std::unique_ptr<CommandLogWriter> _log;
    std::unique_ptr<std::unordered_map<Uid, ref_ptr<DocumentObject>>> _uidMap;
    CommandGroup *_pendingAutoGroup = nullptr;
    ControlBase *_control = nullptr;
    int _undoIter = -1;
    int _redoIter = -1;
    // Where the last replay found a crash-cut tail, so that continuing that journal first
    // drops it.
    QString _cutJournal;
    qint64 _cutJournalSize = -1;
};
