// The journal side of the command manager: starting a journal and rebuilding a document
// from one.

#include "basic/ErrorException.h"
#include "basic/XmlText.h"
#include "basic/log.h"
#include "basic/resultcodes.h"
#include "basic/xml/XML.h"
#include "doc/command/Command.h"
#include "doc/command/CommandLogWriter.h"
#include "doc/command/CommandManager.h"
#include "doc/command/CommandRegistry.h"
#include "doc/command/GroupCommands.h"
#include "doc/command/JournalRecovery.h"

#include <QFileInfo>

namespace {

// The journal's markers as a list that steps can be taken out of anywhere in constant time:
// each entry knows the live entries before and after it. Undo markers take out steps in the
// middle of ten thousand commands; erasing them from a vector moved the whole tail each time.
class JournalSteps {
public:
    enum Kind : uint8_t { Plain, Start, End, Undo, Redo };

    explicit JournalSteps(CommandList &list) : _list(list)
    {
        const int n = int(list.size());
        _kind.resize(size_t(n));
        _prev.resize(size_t(n));
        _next.resize(size_t(n));
        for (int i = 0; i < n; ++i) {
            Command *c = list[size_t(i)].get();
            if (dynamic_cast<StartGroupCommand *>(c))
                _kind[size_t(i)] = Start;
            else if (dynamic_cast<EndGroupCommand *>(c))
                _kind[size_t(i)] = End;
            else if (dynamic_cast<UndoCommand *>(c))
                _kind[size_t(i)] = Undo;
            else if (dynamic_cast<RedoCommand *>(c))
                _kind[size_t(i)] = Redo;
            else
                _kind[size_t(i)] = Plain;
            _prev[size_t(i)] = i - 1;
            _next[size_t(i)] = i + 1 < n ? i + 1 : -1;
        }
        _head = n > 0 ? 0 : -1;
    }

    int head() const { return _head; }
    int prev(int i) const { return _prev[size_t(i)]; }
    int next(int i) const { return _next[size_t(i)]; }
    Kind kind(int i) const { return _kind[size_t(i)]; }
    EndGroupCommand *end(int i) const { return static_cast<EndGroupCommand *>(_list[size_t(i)].get()); }

    void remove(int i)
    {
        const int p = _prev[size_t(i)], n = _next[size_t(i)];
        if (p >= 0)
            _next[size_t(p)] = n;
        else
            _head = n;
        if (n >= 0)
            _prev[size_t(n)] = p;
        _list[size_t(i)].reset();
    }
    // The live entries from `from` to `to`, both taken out.
    void remove(int from, int to)
    {
        for (int i = from;;) {
            const int n = _next[size_t(i)];
            remove(i);
            if (i == to || n < 0)
                return;
            i = n;
        }
    }
    // Everything from `from` to the end.
    void removeFrom(int from)
    {
        for (int i = from; i >= 0;) {
            const int n = _next[size_t(i)];
            remove(i);
            i = n;
        }
    }

    // The start that the group end at endPos closes, or -1.
    int matchingStart(int endPos) const
    {
        int counter = 0;
        for (int j = _prev[size_t(endPos)]; j >= 0; j = _prev[size_t(j)]) {
            if (_kind[size_t(j)] == End) {
                ++counter;
            } else if (_kind[size_t(j)] == Start) {
                if (counter == 0)
                    return j;
                --counter;
            }
        }
        return -1;
    }
    // The end that closes the group opened at startPos, or -1.
    int matchingEnd(int startPos) const
    {
        int counter = 0;
        for (int j = _next[size_t(startPos)]; j >= 0; j = _next[size_t(j)]) {
            if (_kind[size_t(j)] == Start) {
                ++counter;
            } else if (_kind[size_t(j)] == End) {
                if (counter == 0)
                    return j;
                --counter;
            }
        }
        return -1;
    }

    // The live entries, in order, back into the caller's list.
    void compact()
    {
        CommandList kept;
        for (int i = _head; i >= 0; i = _next[size_t(i)])
            kept.push_back(std::move(_list[size_t(i)]));
        _list = std::move(kept);
    }

private:
    CommandList &_list;
    std::vector<Kind> _kind;
    std::vector<int> _prev, _next;
    int _head = -1;
};

// Drops group ends that close nothing and the groups the journal left open; the number of
// groups that were open at its end.
int repairGroups(JournalSteps &list)
{
    int counter = 0;
    int outerOpen = -1;
    for (int i = list.head(); i >= 0;) {
        const int next = list.next(i);
        if (list.kind(i) == JournalSteps::Start) {
            if (counter == 0)
                outerOpen = i;
            ++counter;
        } else if (list.kind(i) == JournalSteps::End) {
            if (counter == 0)
                list.remove(i);
            else
                --counter;
        }
        i = next;
    }
    if (counter > 0)
        list.removeFrom(outerOpen);
    return counter;
}

// Redo markers cancel the undo before them, cancelled groups go, and each undo marker
// takes the step before it (an invisible group together with the step before that).
int resolveMarkers(JournalSteps &list)
{
    for (int i = list.head(); i >= 0;) {
        const int next = list.next(i);
        if (list.kind(i) == JournalSteps::Redo) {
            const int p = list.prev(i);
            if (p < 0 || list.kind(p) != JournalSteps::Undo)
                return rc::JOURNAL_SEQUENCE;
            list.remove(p, i);
        }
        i = next;
    }
    for (int i = list.head(); i >= 0;) {
        const int next = list.next(i);
        if (list.kind(i) == JournalSteps::End) {
            if (list.prev(i) < 0)
                return rc::JOURNAL_SEQUENCE;
            if (list.end(i)->isCancel()) {
                const int s = list.matchingStart(i);
                if (s < 0)
                    return rc::JOURNAL_SEQUENCE;
                list.remove(s, i);
            }
        }
        i = next;
    }
    for (int i = list.head(); i >= 0;) {
        if (list.kind(i) != JournalSteps::Undo) {
            i = list.next(i);
            continue;
        }
        int pos = list.prev(i);
        if (pos < 0)
            return rc::JOURNAL_SEQUENCE;
        list.remove(i);
        bool more = true;
        while (more && pos >= 0) {
            more = false;
            if (list.kind(pos) == JournalSteps::End) {
                const int s = list.matchingStart(pos);
                if (s < 0)
                    return rc::JOURNAL_SEQUENCE;
                more = list.end(pos)->isInvisible();
                const int before = list.prev(s);
                list.remove(s, pos);
                pos = before;
            } else if (list.kind(pos) == JournalSteps::Start) {
                // The undo takes back the opening of the group: the commands that follow no
                // longer belong to it, and its end closes nothing, so it goes as the group
                // repair drops such ends.
                const int end = list.matchingEnd(pos);
                if (end >= 0)
                    list.remove(end);
                const int before = list.prev(pos);
                list.remove(pos);
                pos = before;
            } else {
                const int before = list.prev(pos);
                list.remove(pos);
                pos = before;
            }
        }
        i = pos >= 0 ? list.next(pos) : list.head();
    }
    return rc::OK;
}

// Ends the parse at a bad element; what was read before it stays usable.
struct StopParse {
    int code;
};

// The length of the longest prefix that is valid UTF-8. The XML reader rejects a whole file
// for one bad byte, so bytes a foreign hand or a damaged disk put behind the journal would
// otherwise take every complete element before them along.
// endsInsideCharacter tells a character cut by the end of the data (a crash) from damage.
qsizetype validUtf8Prefix(const QByteArray &data, bool &endsInsideCharacter)
{
    endsInsideCharacter = false;
    const auto *p = reinterpret_cast<const unsigned char *>(data.constData());
    const qsizetype n = data.size();
    qsizetype i = 0;
    while (i < n) {
        const unsigned char c = p[i];
        int more;
        unsigned min;
        unsigned cp;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            more = 1, min = 0x80, cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            more = 2, min = 0x800, cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            more = 3, min = 0x10000, cp = c & 0x07;
        } else {
            return i;
        }
        for (int k = 1; k <= more; ++k) {
            if (i + k >= n) {
                endsInsideCharacter = true;
                return i;
            }
            if ((p[i + k] & 0xC0) != 0x80)
                return i;
            cp = (cp << 6) | (p[i + k] & 0x3F);
        }
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return i;
        i += more + 1;
    }
    return n;
}

} // namespace

int CommandManager::startLogging(const QString &fileName, const DocumentObject *document, bool append,
                                 const QString &standInFor)
{
    if (fileName.isEmpty()) {
        RM_LOG_FAILURE("fileName.isEmpty()", rc::FILE_WRITE);
        return rc::FILE_WRITE;
    }
    // An empty journal holds nothing to go on from: it is started new like a missing one.
    const QFileInfo existing(fileName);
    append = append && existing.exists() && (!existing.isFile() || !journalHoldsNothing(fileName));
    auto writer = std::make_unique<CommandLogWriter>(fileName);
    const qint64 completeSize = append && _cutJournal == fileName ? _cutJournalSize : -1;
    RM_CHECK(writer->create(document, append, completeSize, standInFor));
    _cutJournal.clear();
    _cutJournalSize = -1;
    if (!append)
        clear();
    writer->flush();
    _log = std::move(writer);
    // Groups a replayed journal left open are closed in it as cancelled, so the next
    // replay drops them as this one did.
    while (_depth > 0) {
        EndGroupCommand marker(true, false);
        marker.setManager(this);
        _log->writeCommand(marker);
        _log->flush();
        --_depth;
    }
    _flushedDepth = _depth;
    return rc::OK;
}

int CommandManager::replayParse(const QString &fileName, const JournalDocumentKind &kind, ReplayContext &context)
{
    auto readDocument = [&](XML::Element &element) {
        if (context.document)
            throw StopParse{rc::LOAD_ABORTED};
        ref_ptr<DocumentObject> doc = kind.create();
        doc->read(element);
        context.document = doc;
        doc->registerUids(this);
    };
    // Before the document only: the file the document stands in for.
    auto readStandIn = [&](XML::Element &element) {
        if (context.document)
            throw StopParse{rc::JOURNAL_SEQUENCE};
        QString name;
        readXmlText(element, name);
        context.standInFor = name.isEmpty() ? QStringLiteral("?") : name;
    };
    auto readCommand = [&](XML::Element &element) {
        const QString name = element.GetName();
        if (name == QLatin1String("undo")) {
            context.commands.push_back(std::make_unique<UndoCommand>());
            return;
        }
        if (name == QLatin1String("redo")) {
            context.commands.push_back(std::make_unique<RedoCommand>());
            return;
        }
        std::unique_ptr<Command> cmd(cmdRegistry().createCommandByXmlName(name.toUtf8()));
        if (!cmd) {
            logMessage("CommandManager::replay: %s: unknown journal element <%s> at line %d",
                       qPrintable(fileName), qPrintable(name), element.GetLine());
            throw StopParse{rc::JOURNAL_UNKNOWN_COMMAND};
        }
        cmd->setManager(this);
        const int r = cmd->read(element);
        if (r != 0)
            throw StopParse{r};
        context.commands.push_back(std::move(cmd));
    };

    bool damaged = false;
    try {
        QByteArray data;
        {
            XML::FileInputStream file(fileName);
            data = file.readAll();
        }
        bool endsInsideCharacter = false;
        const qsizetype valid = validUtf8Prefix(data, endsInsideCharacter);
        if (valid < data.size() && endsInsideCharacter) {
            data.truncate(valid);
        } else if (valid < data.size()) {
            logMessage("CommandManager::replay: %s: bytes that are no UTF-8 at offset %lld; read up to there",
                       qPrintable(fileName), static_cast<long long>(valid));
            data.truncate(valid);
            damaged = true;
        }
        XML::MemoryInputStream stream(data);
        XML::Input input(stream, XML::Input::Fragment | XML::Input::StopAtCut);
        input.Process({XML::Handler(kind.elementName, readDocument), XML::Handler("standIn", readStandIn),
                       XML::Handler("*", readCommand)});
        context.cutTail = input.IsCut() && !damaged;
        context.completeSize = input.CompleteSize();
    } catch (const StopParse &stop) {
        return stop.code;
    } catch (const XML::ParseException &e) {
        reportParseError(e);
        return rc::XML_SYNTAX;
    } catch (const XML::FileException &) {
        return rc::FILE_OPEN;
    } catch (const ErrorException &e) {
        return e.code;
    }
    // A journal always begins with its document; without it (or with it cut) there is
    // nothing the commands could act on.
    if (!context.document || damaged)
        return rc::XML_SYNTAX;
    return rc::OK;
}

int CommandManager::replay(const QString &fileName, const JournalDocumentKind &kind, ReplayContext &context)
{
    context.manager = this;
    if (!_uidMap)
        newUidMap();

    int result = replayParse(fileName, kind, context);
    if (context.cutTail) {
        logMessage("CommandManager::replay: %s: the last element was cut off (crash?); replayed up to byte %lld",
                   qPrintable(fileName), static_cast<long long>(context.completeSize));
        _cutJournal = fileName;
        _cutJournalSize = context.completeSize;
    }
    if (result == rc::FILE_OPEN || !context.document) {
        context.commands.clear();
        deleteUidMap();
        return result;
    }
    if (result != 0) {
        // A bad element ends the journal where it stands: the complete elements before it
        // are replayed like a journal cut there, and the code still reports the damage.
        logMessage("CommandManager::replay: %s: replay stops at a bad element (rc=%d)", qPrintable(fileName), result);
    }

    JournalSteps markers(context.commands);
    const int openGroups = repairGroups(markers);
    int r = resolveMarkers(markers);
    markers.compact();
    if (r != 0) {
        RM_LOG_FAILURE("resolveMarkers( commands )", r);
        context.commands.clear();
        deleteUidMap();
        return result != 0 ? result : r;
    }
    r = _executeCommandList(context.commands);
    if (r != 0) {
        // The step that failed is rolled back whole, so the document is the one after the
        // last complete step.
        while (_depth > 0 && cancelGroup() == 0) {
        }
        _flushedIndex = undoCount();
        _flushedDepth = _depth;
        deleteUidMap();
        return result != 0 ? result : r;
    }
    _flushedIndex = undoCount();
    _flushedDepth = openGroups;
    _depth = openGroups;
    deleteUidMap();
    return result;
}

int CommandManager::_executeCommandList(CommandList &commands)
{
    for (std::unique_ptr<Command> &cmd : commands) {
        int r = cmd->resolveUids();
        if (r != 0) {
            RM_LOG_FAILURE("cmd->resolveUids()", r);
            commands.clear();
            return r;
        }
        r = executeCommand(cmd.release(), true);
        if (r != 0) {
            RM_LOG_FAILURE("executeCommand( cmd, true )", r);
            commands.clear();
            return r;
        }
    }
    commands.clear();
    return rc::OK;
}

ref_ptr<DocumentObject> CommandManager::replayDocument(const QString &fileName, const JournalDocumentKind &kind,
                                                       int *result, ReplayContext *context)
{
    clear();
    newUidMap();
    ReplayContext local;
    ReplayContext &ctx = context ? *context : local;
    const int r = replay(fileName, kind, ctx);
    if (result)
        *result = r;
    return r == 0 ? ctx.document : nullptr;
}
