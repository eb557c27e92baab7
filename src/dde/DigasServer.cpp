/*
 * Talks to the DIGAS database in both directions. Pokes that arrive on the accepted topics are
 * queued by the base class and reach handle, which extracts a path and a title and passes them to
 * takeFile. The other way, the store, section, table and window calls build a record and send it
 * through poke, while getActualPath and getTables send requests and split the replies at "|".
 * Calls that send return 0 or DB_NO_ANSWER.
 */
#include "dde/DigasServer.h"

#include "basic/log.h"
#include "basic/resultcodes.h"

namespace {

const QString kServiceName = QStringLiteral("Dazododevu-Durodo");

// The text after the tag up to the next "[" or the end.
QString taggedField(const QString &data, const QString &tag)
{
    const int at = int(data.indexOf(tag));
    if (at < 0)
        return QString();
    const int from = at + int(tag.size());
    const int end = int(data.indexOf(QLatin1Char('['), from));
    // In "[TITLE]News[X]" the tag ends at 7 and the next bracket is at 11, so 4 characters are
    // taken: "News". Without a further bracket the length -1 takes the rest. A value can therefore
    // not contain "[" itself.
    return data.mid(from, end < 0 ? -1 : end - from);
}

} // namespace

DigasServer::DigasServer(std::unique_ptr<IDatabaseHost> host) : DatabaseServerBase(std::move(host))
{
    registerService(kServiceName);
}

DigasServer::~DigasServer() = default;

QDDEConnection *DigasServer::acceptConnection(const QString &topic)
{
    const QString t = topic.toLower();
    if (t == QLatin1String("soundfile") || t == QLatin1String("programm"))
        return new DatabaseConnection(this);
    // Null makes the link refuse the connect and close. "programm" is accepted for the
    // program-info request; handle ignores pokes on it.
    return nullptr;
}

bool DigasServer::isRunning() const
{
    // Can block for up to 200 ms, the limit of the probe.
    return serviceAnswers(_host->digasWindowName());
}

void DigasServer::handle(const DDEData &entry)
{
    // Topic and item were lower-cased when queued, so the literals compared here must be lower
    // case.
    if (entry.topic != QLatin1String("soundfile"))
        return;
    QString path, title;
    if (entry.item == QLatin1String("editsection")) {
        path = taggedField(entry.data, QStringLiteral("[FILENAME]"));
        title = taggedField(entry.data, QStringLiteral("[TITLE]"));
    } else if (entry.item == QLatin1String("edit&loc2")) {
        const QStringList parts = entry.data.split(QLatin1Char('|'));
        // "a.wav|News" gives path and title; value() returns an empty string for a part that is
        // absent, so a lone path is accepted.
        path = parts.value(0);
        title = parts.value(1);
    } else {
        return;
    }
    // An entry without a path is dropped silently, whereas a path that cannot be used gets the
    // message from takeFile.
    if (path.isEmpty())
        return;
    takeFile(databasePathOf(path), title);
}

// The data is checked first, so nothing is sent if it does not fit 8 bits. The caller gets the
// same code for that as for a failed poke; function names the caller in the log.
int DigasServer::poke(const char *function, const QString &topic, const QString &item, const QString &data)
{
    if (!checkDatabaseText(function, data))
        return rc::DB_NO_ANSWER;
    return ddePoke(_host->digasServiceName(), topic, item, data) ? 0 : rc::DB_NO_ANSWER;
}

// "/a/b.wav" with the title "Take [2]" is sent as "[FILENAME]\a\b.wav[TITLE]Take (2)". extra
// follows unchanged, so it must already consist of bracketed fields.
int DigasServer::storeFile(const QString &path, const QString &title, const QString &extra)
{
    return poke(__PRETTY_FUNCTION__, QStringLiteral("Soundfile"), QStringLiteral("IMPORT"),
                QStringLiteral("[FILENAME]") + databasePath(path) + QStringLiteral("[TITLE]") + databaseTitle(title)
                    + extra);
}

int DigasServer::createSection(const QString &path, const QString &title, const QString &extra)
{
    return poke(__PRETTY_FUNCTION__, QStringLiteral("Soundfile"), QStringLiteral("CreateSection"),
                QStringLiteral("[FILENAME]") + databasePath(path) + QStringLiteral("[TITLE]") + databaseTitle(title)
                    + QStringLiteral("[TRANSMITTER]reelMonarch") + extra);
}

// Uses the same item as storeFile; the Class and AUDIOFORMAT fields mark the record as a project.
int DigasServer::storeProject(const QString &path, const QString &name, const QString &extra)
{
    return poke(__PRETTY_FUNCTION__, QStringLiteral("Soundfile"), QStringLiteral("IMPORT"),
                QStringLiteral("[FILENAME]") + databasePath(path) + QStringLiteral("[TITLE]") + databaseTitle(name)
                    + QStringLiteral("[Class]Project[AUDIOFORMAT]MTEProject,DavidProject") + extra);
}

int DigasServer::setTable(int index)
{
    return poke(__PRETTY_FUNCTION__, QStringLiteral("Database"), QStringLiteral("Set"), QString::number(index));
}

int DigasServer::showDB()
{
    if (poke(__PRETTY_FUNCTION__, QStringLiteral("Programm"), QStringLiteral("Window"),
             QStringLiteral("[Position]Lower"))
        != 0)
        return rc::DB_NO_ANSWER;
    // Done only after the poke succeeded; otherwise the main window stays where it is.
    _host->lowerMainWindow();
    return 0;
}

// Leaves path untouched when the request fails, but clears it when the reply holds no folder.
int DigasServer::getActualPath(QString &path)
{
    QString reply;
    if (!ddeRequest(_host->digasServiceName(), QStringLiteral("Database"), QStringLiteral("Actual&Path"), reply))
        return rc::DB_NO_ANSWER;
    const int bar = int(reply.indexOf(QLatin1Char('|')));
    // A reply without a folder is no folder: the caller falls back to its own export
    // folder instead of taking an empty one for "nothing to do".
    if (reply.isEmpty() || bar < 0 || bar + 1 >= reply.size()) {
        path.clear();
        return rc::DB_NO_ANSWER;
    }
    // Split at the first bar: "News|C:\x" has it at 4, so the path starts at 5, and later bars
    // stay in it. "News|" was refused above, since 5 is its whole size.
    path = reply.mid(bar + 1);
    return 0;
}

// Appends to both lists without clearing them; a table and its folder share an index if the lists
// start out equally long.
int DigasServer::getTables(QStringList &tables, QStringList &directories)
{
    QString reply;
    if (!ddeRequest(_host->digasServiceName(), QStringLiteral("Database"), QStringLiteral("Name&Path"), reply)
        || reply.isEmpty())
        return rc::DB_NO_ANSWER;
    // "A|x|B|y" gives two pairs, "A|x|B" one. Empty parts are skipped, so a trailing bar does no
    // harm, but an empty name or folder would shift the pairs after it.
    const QStringList parts = reply.split(QLatin1Char('|'), Qt::SkipEmptyParts);
    // A name without its folder at the end is left out: it could not be exported into.
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        tables.append(parts[i]);
        directories.append(parts[i + 1]);
    }
    return 0;
}
