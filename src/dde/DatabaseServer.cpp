/*
 * Takes pokes from database programs and works them off later, apart from the conversation that
 * brought them. A connection stores each poke in the server's queue and returns at once; workQueue
 * then passes one entry per call to the derived server's handle, which can use takeFile to bring a
 * file in through the host. The free functions at the end convert and check the texts exchanged
 * with the databases.
 */
#include "dde/DatabaseServer.h"

#include "basic/UserInterface.h"
#include "basic/log.h"
#include "basic/resultcodes.h"
#include "basic/singlefile.h"
#include "dde/DdeFrame.h"

#include <QFileInfo>
#include <QLocalSocket>
#include <QUrl>

#include <algorithm>
#include <cstring>

namespace {

QString dbTr(const char *text)
{
    return QCoreApplication::translate("DigasServer", text);
}

} // namespace

const char *DatabaseConnection::onRequest(const QString &topic, const QString &item, int &size, int)
{
    // Static, because the caller reads the returned pointer after this method has ended.
    static const char info[] = "[Program]reelMonarch[VERSION]1.45";
    static const char empty[] = "";
    // A negative size marks zero-terminated text, which the link measures itself. An unknown
    // request thus gets an acknowledged reply of one zero byte, not a refusal.
    size = -1;
    if (topic.compare(QLatin1String("programm"), Qt::CaseInsensitive) == 0
        && item.compare(QLatin1String("info"), Qt::CaseInsensitive) == 0)
        return info;
    return empty;
}

bool DatabaseConnection::onPoke(const QString &topic, const QString &item, const char *data, int size, int)
{
    // The text ends at the first zero byte or at size, whichever comes first: "abc" sent with two
    // zeros and size 5 gives 3. Null data or a negative size gives an empty text.
    const qsizetype n = data ? qsizetype(::strnlen(data, size_t(std::max(size, 0)))) : 0;
    _db->enqueue({topic.toLower(), item.toLower(), QString::fromLatin1(data, n)});
    return true;
}

bool DatabaseConnection::onStartAdvise(const QString &, const QString &)
{
    return true;
}

DatabaseServerBase::DatabaseServerBase(std::unique_ptr<IDatabaseHost> host) : _host(std::move(host)) {}

DatabaseServerBase::~DatabaseServerBase() = default;

void DatabaseServerBase::workQueue()
{
    // Handling may open a message box, whose event loop can call this again; the flag keeps a
    // second entry from starting in the middle of the first.
    if (_busy || _queue.empty())
        return;
    _busy = true;
    // The entry leaves the queue before it is handled, so one that throws is not tried again, and
    // handlers may enqueue meanwhile.
    const DDEData entry = std::move(_queue.front());
    _queue.pop_front();
    try {
        handle(entry);
    } catch (...) {
        // Without this reset an exception would leave the queue blocked for good.
        _busy = false;
        throw;
    }
    _busy = false;
}

void DatabaseServerBase::takeFile(const QString &file, const QString &title)
{
    // A peer names a file of its own: only an existing file by its absolute path is taken,
    // never a name the program would look up relative to wherever it runs.
    const QFileInfo info(file);
    // Stands for a path that is refused below, so that case reaches the message too.
    int rc = rc::FILE_OPEN;
    if (info.isAbsolute() && info.isFile()) {
        if (isDavdWave(file))
            rc = _host->loadProjectFromFile(file, title);
        else
            rc = _host->addClipFromFile(file, title);
        // A project ends here whatever its result; the box below is for clips and refused paths.
        if (rc == 0 || isDavdWave(file))
            return;
    }
    MessageRequest box;
    box.kind = MessageKind::Critical;
    box.title = dbTr(QT_TRANSLATE_NOOP("DigasServer", "Fehler"));
    box.text = dbTr(QT_TRANSLATE_NOOP("DigasServer", "Clip \"%1\" konnte nicht eingestellt werden")).arg(file);
    userDialogs().message(box);
}

// Connects and hangs up without sending a frame. Blocks the caller for up to 200 ms.
bool DatabaseServerBase::serviceAnswers(const QString &service)
{
    const QString path = dde::socketPath(service);
    if (path.isEmpty())
        return false;
    QLocalSocket probe;
    probe.connectToServer(path);
    const bool ok = probe.waitForConnected(200);
    probe.abort();
    return ok;
}

QString databasePathOf(const QString &text)
{
    const QString t = text.trimmed();
    if (t.startsWith(QLatin1String("file:"), Qt::CaseInsensitive))
        return QUrl(t).toLocalFile();
    return t;
}

QString databaseTitle(QString title)
{
    // "Take [2]" becomes "Take (2)".
    return title.replace(QLatin1Char('['), QLatin1Char('(')).replace(QLatin1Char(']'), QLatin1Char(')'));
}

QString databasePath(const QString &path)
{
    QString p = path;
    return p.replace(QLatin1Char('/'), QLatin1Char('\\'));
}

bool checkDatabaseText(const char *function, const QString &text)
{
    if (isLatin1Text(text))
        return true;
    logFailure(__FILE__, __LINE__, function, qPrintable(QStringLiteral("isLatin1Text( \"%1\" )").arg(text)),
               rc::DB_NO_ANSWER);
    return false;
}
