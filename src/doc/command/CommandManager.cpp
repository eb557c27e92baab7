#include "doc/command/CommandManager.h"

#include "basic/log.h"
#include "basic/resultcodes.h"
#include "doc/command/Command.h"
#include "doc/command/CommandGroup.h"
#include "doc/command/CommandLogWriter.h"
#include "doc/command/CommandRegistry.h"
#include "doc/command/GroupCommands.h"

#include <QFileInfo>
#include <algorithm>
#include <typeinfo>
#include <vector>

namespace {

// The markers have no subclasses: comparing the exact type spares the optimiser, which
// looks at every command of an open group at each inner group's end, a cast search.
StartGroupCommand *asStart(Command *c)
{
    return c && typeid(*c) == typeid(StartGroupCommand) ? static_cast<StartGroupCommand *>(c) : nullptr;
}
EndGroupCommand *asEnd(Command *c)
{
    return c && typeid(*c) == typeid(EndGroupCommand) ? static_cast<EndGroupCommand *>(c) : nullptr;
}

} // namespace

CommandManager::CommandManager() = default;

CommandManager::~CommandManager()
{
    if (_pendingAutoGroup)
        _pendingAutoGroup->_detached = true;
    _log.reset();
    _uidMap.reset();
    for (Command *c : _undo)
        delete c;
    for (Command *c : _redo)
        delete c;
}

void CommandManager::forgetPendingAutoGroup(CommandGroup *guard)
{
    if (_pendingAutoGroup == guard)
        _pendingAutoGroup = nullptr;
}

void CommandManager::eraseUndo(int index)
{
    delete _undo[size_t(index)];
    _undo.erase(_undo.begin() + index);
}

void CommandManager::clearRedo()
{
    for (Command *c : _redo)
        delete c;
    _redo.clear();
}

bool CommandManager::isJournalled(const Command *cmd) const
{
    return cmd && cmdRegistry().isCommandRegistered(*cmd);
}

bool CommandManager::journalBroken() const { return _log && _log->journalBroken(); }

// ---------------------------------------------------------------------------------------
// Executing

int CommandManager::executeCommand(Command *cmd, bool closeAutoGroup)
{
    std::unique_ptr<Command> owned(cmd);
    if (!cmd)
        return rc::INVALID_ARGUMENT;

    if (closeAutoGroup && _pendingAutoGroup && _depth == 1) {
        CommandGroup *guard = _pendingAutoGroup;
        _pendingAutoGroup = nullptr;
        if (endGroup(false) == 0)
            guard->_ended = true;
    }

    cmd->setManager(this);
    const int r = cmd->execute();
    if (r != 0)
        return r;
    // UTC: the local clock would make every command read the time zone file again.
    cmd->setTime(_clock ? _clock() : QDateTime::currentDateTimeUtc());
    clearRedo();

    if (_merging && cmd->mergeable() && _depth > 0 && (!_log || _flushedIndex < undoCount()) && !_undo.empty()
        && cmd->absorb(_undo.back())) {
        delete _undo.back();
        _undo.pop_back();
    }
    _undo.push_back(owned.release());

    if ((_merging && !cmd->mergeable()) || _depth <= 0)
        _flushCommands();
    return rc::OK;
}

// ---------------------------------------------------------------------------------------
// The journal side

int CommandManager::_flushCommands()
{
    RM_CHECK(_optimizeCommandsToFlush());
    writeTail();
    return rc::OK;
}

// The flushed index also advances without a journal: the commands before it are settled,
// so a later group's optimiser neither merges two finished top-level steps into one nor
// walks the whole history again (a replay of many groups would take quadratic time).
void CommandManager::writeTail()
{
    const int n = undoCount();
    if (_flushedIndex >= n) {
        _flushedDepth = _depth;
        return;
    }
    for (int p = _flushedIndex; p < n; ++p) {
        _flushedIndex = p + 1;
        if (_log)
            _log->writeCommand(*_undo[size_t(p)]);
    }
    _flushedDepth = _depth;
    if (_log)
        endJournalBatch();
}

// Every batch reaches the operating system at once; a batch that completes an undo step
// (nothing left open) also reaches the disk before the step is over. The commands of an
// open group are not synced one by one: until the group closes they are no step.
void CommandManager::endJournalBatch()
{
    if (_depth <= 0)
        _log->sync();
    else
        _log->flush();
}

int CommandManager::_optimizeCommandsToFlush()
{
    if (!_scratch && undoCount() > _flushedIndex && _depth >= 1)
        optimizePasses();
    return rc::OK;
}

void CommandManager::optimizePasses()
{
    // Pass 1: the markers of closed inner groups go; their commands become members of the
    // enclosing open group. A closed group followed by an open sibling merges into it.
    {
        int counter = _depth;
        int end = -1;
        int start = -1;
        for (int p = undoCount() - 1; p >= _flushedIndex; --p) {
            Command *c = _undo[size_t(p)];
            if (asEnd(c)) {
                ++counter;
                end = p;
            } else if (asStart(c)) {
                --counter;
                if (counter <= 0) {
                    start = end = -1;
                    continue;
                }
                start = p;
            }
            if (start >= 0 && end >= 0) {
                eraseUndo(std::max(start, end));
                eraseUndo(std::min(start, end));
                start = end = -1;
            }
        }
    }
    if (!_merging)
        return;
    // Pass 2: each command absorbs earlier ones of its kind and target, looking past the
    // commands it does not depend on. Markers stop every search.
    for (int p = undoCount() - 1; p >= _flushedIndex + 1; --p) {
        Command *c = _undo[size_t(p)];
        if (c->mergeTarget()) {
            p = mergeTargetRun(p);
            continue;
        }
        for (int q = p - 1; q >= _flushedIndex + 1; --q) {
            Command *prev = _undo[size_t(q)];
            if (c->absorb(prev)) {
                eraseUndo(q);
                --p;
            } else if (!c->independentOf(prev)) {
                break;
            }
        }
    }
}

int CommandManager::mergeTargetRun(int last)
{
    // The run: the commands of last's class down to the first of another one. A command's
    // search never leaves it (the next one down is neither absorbed nor looked past), and
    // inside it only commands of the same target meet. So each target's commands merge
    // among themselves as the search one by one would: the latest absorbs earlier ones
    // until one refuses, which then searches on itself.
    Command *c = _undo[size_t(last)];
    int first = last;
    while (first - 1 >= _flushedIndex + 1) {
        const Command *prev = _undo[size_t(first - 1)];
        if (typeid(*prev) != typeid(*c))
            break;
        --first;
    }
    // The run's commands ordered by target, each target's in list order.
    std::vector<std::pair<const void *, int>> &byTarget = _runScratch;
    byTarget.clear();
    for (int i = first; i <= last; ++i)
        byTarget.emplace_back(_undo[size_t(i)]->mergeTarget(), i);
    std::sort(byTarget.begin(), byTarget.end());
    std::vector<char> absorbed(size_t(last - first + 1), 0);
    bool any = false;
    for (size_t from = 0; from < byTarget.size();) {
        size_t to = from + 1;
        while (to < byTarget.size() && byTarget[to].first == byTarget[from].first)
            ++to;
        const auto command = [&](int k) { return _undo[size_t(byTarget[size_t(k)].second)]; };
        int i = int(to) - 1;
        while (i > int(from)) {
            int j = i - 1;
            while (j >= int(from) && command(i)->absorb(command(j))) {
                absorbed[size_t(byTarget[size_t(j)].second - first)] = 1;
                any = true;
                --j;
            }
            i = j;
        }
        from = to;
    }
    if (any) {
        int out = first;
        for (int i = first; i <= last; ++i) {
            if (absorbed[size_t(i - first)])
                delete _undo[size_t(i)];
            else
                _undo[size_t(out++)] = _undo[size_t(i)];
        }
        _undo.erase(_undo.begin() + out, _undo.begin() + last + 1);
    }
    // The outer search goes on below the run.
    return first;
}

// ---------------------------------------------------------------------------------------
// Groups

int CommandManager::startGroup(const QString &name, bool closeAutoGroup, CommandGroup *guard)
{
    if (guard && _depth > 0)
        return rc::GROUP_OPEN;
    RM_CHECK(executeCommand(new StartGroupCommand(name), closeAutoGroup));
    if (guard && _depth == 1)
        _pendingAutoGroup = guard;
    return rc::OK;
}

int CommandManager::endGroup(bool invisible)
{
    if (_depth <= 0)
        return rc::NO_GROUP;
    _optimizeCommandsToFlush();
    int r;
    if (undoCount() > _flushedIndex && asStart(_undo.back())) {
        // An empty group leaves nothing behind, not even in the journal.
        r = _undoSingle();
        clearRedo();
    } else {
        auto *end = new EndGroupCommand(false, invisible);
        if (invisible) {
            const int start = matchingOpenStart();
            if (start > 0) {
                Command *before = _undo[size_t(start - 1)];
                end->setWrittenVisible(!asStart(before) && !asEnd(before) && !isJournalled(before));
            }
        }
        r = executeCommand(end, false);
    }
    if (_depth == 0)
        _pendingAutoGroup = nullptr;
    return r;
}

// The StartGroupCommand of the innermost open group, or -1.
int CommandManager::matchingOpenStart() const
{
    int counter = 0;
    for (int p = undoCount() - 1; p >= 0; --p) {
        Command *c = _undo[size_t(p)];
        if (asEnd(c)) {
            ++counter;
        } else if (asStart(c)) {
            if (counter == 0)
                return p;
            --counter;
        }
    }
    return -1;
}

int CommandManager::cancelGroup()
{
    if (_depth <= 0)
        return rc::NO_GROUP;
    // The journal needs one cancel marker per group it has seen opened and that goes now.
    // Counting the journalled starts and ends undone here gives that number; the depth the
    // journal last saw does not: a closed inner group whose end is still waiting is open
    // in the journal, and a cancel marker for it would remove it on replay.
    const int journalled = _flushedIndex;
    const int journalDepth = _flushedDepth;
    int journalOpen = 0;
    const int target = _depth - 1;
    int undone = 0;
    int r = 0;
    while (_depth != target) {
        Command *last = _undo.empty() ? nullptr : _undo.back();
        const bool inJournal = undoCount() - 1 < journalled;
        r = _undoSingle();
        if (r != 0)
            break;
        ++undone;
        if (inJournal && asStart(last))
            ++journalOpen;
        else if (inJournal && asEnd(last))
            --journalOpen;
    }
    if (r != 0) {
        // Half a rollback would leave the document, the lists and the journal telling
        // three different stories: the group is put back as it was and stays open.
        RM_LOG_FAILURE("_undoSingle()", r);
        for (; undone > 0; --undone) {
            const int back = _redoSingle();
            if (back != 0) {
                RM_LOG_FAILURE("_redoSingle()", back);
                break;
            }
        }
        return r;
    }
    for (int i = 0; i < journalOpen; ++i) {
        if (_log) {
            EndGroupCommand marker(true, false);
            marker.setManager(this);
            _log->writeCommand(marker);
            _log->flush();
        }
    }
    if (_log && journalOpen > 0)
        endJournalBatch();
    _flushedDepth = journalDepth - std::max(journalOpen, 0);
    clearRedo();
    if (_depth == 0)
        _pendingAutoGroup = nullptr;
    return rc::OK;
}

// ---------------------------------------------------------------------------------------
// Undo and redo

int CommandManager::_undoSingle()
{
    if (_undo.empty())
        return rc::NOTHING_TO_UNDO;
    Command *last = _undo.back();
    const int r = last->undo();
    if (r != 0)
        return r;
    _undo.pop_back();
    _redo.push_front(last);
    if (undoCount() < _flushedIndex) {
        _flushedIndex = undoCount();
        _flushedDepth = _depth;
    }
    return rc::OK;
}

int CommandManager::_redoSingle()
{
    _flushCommands();
    if (_redo.empty())
        return rc::NOTHING_TO_REDO;
    Command *first = _redo.front();
    const int r = first->execute();
    if (r != 0)
        return r;
    _redo.pop_front();
    _undo.push_back(first);
    _flushedIndex = undoCount();
    _flushedDepth = _depth;
    return rc::OK;
}

void CommandManager::beforeUndo() {}

void CommandManager::beforeRedo() {}

int CommandManager::undo()
{
    beforeUndo();
    RM_CHECK(_flushCommands());
    bool journalled = false;
    int undone = 0;
    int r = 0;
    bool more;
    do {
        if (_undo.empty() || asStart(_undo.back()))
            r = rc::NOTHING_TO_UNDO;
        if (r != 0)
            break;
        const EndGroupCommand *end = asEnd(_undo.back());
        more = end && end->isInvisible();
        const int d = _depth;
        do {
            journalled = journalled || isJournalled(_undo.back());
            r = _undoSingle();
            if (r != 0)
                break;
            ++undone;
        } while (_depth != d);
    } while (r == 0 && more);

    if (r != 0) {
        if (r == rc::NOTHING_TO_UNDO && undone == 0)
            return r;
        // A step is undone whole or not at all: what this call undid is done again, so
        // the document, the lists and the journal keep agreeing.
        if (r != rc::NOTHING_TO_UNDO)
            RM_LOG_FAILURE("_undoSingle()", r);
        for (; undone > 0; --undone) {
            const int back = _redoSingle();
            if (back != 0) {
                RM_LOG_FAILURE("_redoSingle()", back);
                break;
            }
        }
        return r;
    }
    // A step that never reached the journal must not take a journalled one with it.
    if (_log && journalled) {
        _log->writeUndo();
        endJournalBatch();
    }
    return rc::OK;
}

int CommandManager::redoUser()
{
    beforeRedo();
    bool journalled = false;
    int redone = 0;
    int r = 0;
    while (true) {
        const int d = _depth;
        do {
            if (!_redo.empty())
                journalled = journalled || isJournalled(_redo.front());
            r = _redoSingle();
            if (r != 0)
                break;
            ++redone;
        } while (_depth != d);
        if (r != 0)
            break;
        // Invisible groups that follow go with the step.
        bool invisibleNext = false;
        if (!_redo.empty() && asStart(_redo.front())) {
            int counter = 0;
            for (size_t i = 0; i < _redo.size(); ++i) {
                if (asStart(_redo[i])) {
                    ++counter;
                } else if (EndGroupCommand *e = asEnd(_redo[i])) {
                    if (--counter == 0) {
                        invisibleNext = e->isInvisible();
                        break;
                    }
                }
            }
        }
        if (!invisibleNext)
            break;
    }
    if (r != 0) {
        if (redone == 0)
            return r;
        if (r != rc::NOTHING_TO_REDO)
            RM_LOG_FAILURE("_redoSingle()", r);
        for (; redone > 0; --redone) {
            const int back = _undoSingle();
            if (back != 0) {
                RM_LOG_FAILURE("_undoSingle()", back);
                break;
            }
        }
        return r;
    }
    if (_log && journalled) {
        _log->writeRedo();
        endJournalBatch();
    }
    return rc::OK;
}

// ---------------------------------------------------------------------------------------
// Quick repeats

bool CommandManager::swapLastTimedGroups(int seconds)
{
    const int n = undoCount();
    if (n < 5 || !_redo.empty() || _depth < 1)
        return false;
    Command *last = _undo[size_t(n - 1)];
    auto *s2 = asStart(_undo[size_t(n - 2)]);
    auto *e1 = asEnd(_undo[size_t(n - 3)]);
    Command *c1 = _undo[size_t(n - 4)];
    auto *s1 = asStart(_undo[size_t(n - 5)]);
    if (!s2 || !e1 || !s1 || s1->name() != s2->name())
        return false;
    if (seconds > 0 && c1->time().addSecs(seconds) < last->time())
        return false;

    // The journal must end up holding the merged step. When the earlier group is in it and
    // nothing after it, the later edit follows it as an invisible group: a replay applies
    // both, and an undo takes the invisible group together with the step before it, exactly
    // as the merged step is undone here. Each element appended is a whole group, so a
    // journal cut anywhere in it still replays to a state the user had. In any other
    // journal position the merge could not be recorded in order and is refused.
    bool rewrite = false;
    if (_log) {
        if (_flushedIndex > n - 2 || (_flushedIndex > n - 5 && _flushedIndex < n - 2))
            return false;
        rewrite = _flushedIndex == n - 2;
    }
    if (!last->absorb(c1))
        return false;

    _undo.resize(size_t(n - 3));
    eraseUndo(n - 4);
    _undo.push_back(last);
    _undo.push_back(e1);
    _undo.push_back(s2);

    if (rewrite && isJournalled(last)) {
        StartGroupCommand start(s1->name());
        EndGroupCommand end(false, true);
        start.setManager(this);
        end.setManager(this);
        _log->writeCommand(start);
        _log->writeCommand(*last);
        _log->writeCommand(end);
        _log->sync();
    }
    return true;
}

// ---------------------------------------------------------------------------------------
// Menu texts

namespace {

// The StartGroupCommand that opens the group ending at pos, or -1.
template <class List>
int matchingStart(const List &list, int pos)
{
    int counter = 0;
    for (int j = pos - 1; j >= 0; --j) {
        Command *c = list[size_t(j)];
        if (asEnd(c)) {
            ++counter;
        } else if (asStart(c)) {
            if (counter == 0)
                return j;
            --counter;
        }
    }
    return -1;
}

// The EndGroupCommand that closes the group starting at pos, or -1.
template <class List>
int matchingEnd(const List &list, int pos)
{
    int counter = 0;
    for (size_t j = size_t(pos) + 1; j < list.size(); ++j) {
        Command *c = list[j];
        if (asStart(c)) {
            ++counter;
        } else if (asEnd(c)) {
            if (counter == 0)
                return int(j);
            --counter;
        }
    }
    return -1;
}

void setTime(QDateTime *out, const Command *c)
{
    if (out)
        *out = c->time();
}

} // namespace

QString CommandManager::undoText(int n, QDateTime *time, bool includeOpenGroups)
{
    _undoIter = undoCount() - 1;
    if (_undoIter < 0)
        return QString();
    if (!includeOpenGroups) {
        for (int level = 0; level < _depth && _undoIter >= 0; ++level) {
            int counter = 1;
            for (; _undoIter >= 0; --_undoIter) {
                Command *c = _undo[size_t(_undoIter)];
                if (asStart(c))
                    --counter;
                else if (asEnd(c))
                    ++counter;
                if (counter == 0)
                    break;
            }
            --_undoIter;
        }
    }
    return countUndoSteps(n, time);
}

QString CommandManager::prevUndoText(int n, QDateTime *time)
{
    if (_undoIter <= 0 || _undoIter > undoCount()) {
        _undoIter = -1;
        return QString();
    }
    --_undoIter;
    return countUndoSteps(n, time);
}

// Counts steps backwards from the iteration position; a visible group is one step named by
// its start, an invisible one is passed over. The position stays on the step found.
QString CommandManager::countUndoSteps(int n, QDateTime *time)
{
    int step = 0;
    while (_undoIter >= 0) {
        Command *c = _undo[size_t(_undoIter)];
        if (EndGroupCommand *e = asEnd(c)) {
            const int start = matchingStart(_undo, _undoIter);
            if (start >= 0) {
                if (e->isInvisible()) {
                    _undoIter = start - 1;
                    continue;
                }
                _undoIter = start;
                c = _undo[size_t(start)];
            }
        }
        if (step == n) {
            setTime(time, c);
            return c->description();
        }
        ++step;
        --_undoIter;
    }
    return QString();
}

QString CommandManager::redoText(int n, QDateTime *time)
{
    _redoIter = 0;
    if (_redo.empty())
        return QString();
    --_redoIter;
    return nextRedoText(n, time);
}

QString CommandManager::nextRedoText(int n, QDateTime *time)
{
    ++_redoIter;
    int step = 0;
    while (_redoIter >= 0 && _redoIter < redoCount()) {
        Command *c = _redo[size_t(_redoIter)];
        if (asStart(c)) {
            const int end = matchingEnd(_redo, _redoIter);
            if (end >= 0) {
                if (asEnd(_redo[size_t(end)])->isInvisible()) {
                    _redoIter = end + 1;
                    continue;
                }
                _redoIter = end;
            }
        }
        if (step == n) {
            setTime(time, c);
            return c->description();
        }
        ++step;
        ++_redoIter;
    }
    _redoIter = redoCount();
    return QString();
}

// ---------------------------------------------------------------------------------------
// Clearing and the uid map

int CommandManager::clear()
{
    if (_pendingAutoGroup) {
        // Its group is gone with the history; closing it later would close another one.
        _pendingAutoGroup->_detached = true;
        _pendingAutoGroup = nullptr;
    }
    _log.reset();
    _uidMap.reset();
    for (Command *c : _undo)
        delete c;
    _undo.clear();
    clearRedo();
    _depth = 0;
    _flushedIndex = 0;
    _flushedDepth = 0;
    _undoIter = -1;
    _redoIter = -1;
    return rc::OK;
}

int CommandManager::closeLog()
{
    _flushCommands();
    return clear();
}

void CommandManager::newUidMap() { _uidMap = std::make_unique<std::unordered_map<Uid, ref_ptr<DocumentObject>>>(); }

void CommandManager::deleteUidMap() { _uidMap.reset(); }

void CommandManager::registerObject(const ref_ptr<DocumentObject> &object)
{
    if (_uidMap && object)
        (*_uidMap)[object->uid()] = object;
}

void CommandManager::registerObjectAs(const ref_ptr<DocumentObject> &object, const Uid &uid)
{
    if (!object)
        return;
    object->setUid(uid);
    if (_uidMap)
        (*_uidMap)[uid] = object;
}

ref_ptr<DocumentObject> CommandManager::findObject(const Uid &uid) const
{
    if (!_uidMap)
        return nullptr;
    const auto it = _uidMap->find(uid);
    return it == _uidMap->end() ? nullptr : it->second;
}
