/*
 * Answers the SPOOLdb database as the service "SE" and sends it requests as a client of its
 * service "DB". A merge spans several messages: startMerge keeps the job, opens the wait window
 * and asks for a new entry, the database answers with a "mixer" save naming an id and a target,
 * and saveMerged renders there and reports the length through answerAdd. Job and window are tied
 * together, so the code clears _wait or _job before any step that could re-enter and cancel a
 * second time. Files the database offers for insertion take a separate path through insertFiles.
 */
#include "dde/SpooldbServer.h"

#include "basic/UserInterface.h"
#include "basic/fileutil.h"
#include "basic/log.h"
#include "basic/resultcodes.h"
#include "control/FXMergeTools.h"
#include "doc/clip/ClipDoc.h"
#include "doc/track/ArrangerDoc.h"
#include "file/AudioFormat.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTextStream>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The partner's service name, used for all pokes sent from here.
const QString kDB = QStringLiteral("DB");
DBWaitDialog *g_waitDialog = nullptr;

// The quoted text of a descriptor line: between its first and its second double quote.
QString quoted(const QString &line)
{
    // For name="Intro" the quotes are at 5 and 11 and the result is Intro. With fewer than two
    // quotes the result is empty.
    const int a = int(line.indexOf(QLatin1Char('"')));
    if (a < 0)
        return QString();
    const int b = int(line.indexOf(QLatin1Char('"'), a + 1));
    return b < 0 ? QString() : line.mid(a + 1, b - a - 1);
}

} // namespace

// ---- DBWaitDialog ----

DBWaitDialog::DBWaitDialog(SpooldbServer *server, QWidget *parent)
    : QDialog(parent, Qt::FramelessWindowHint | Qt::Dialog), _serverGuard(server), _server(server)
{
    // Closing the window also deletes it, so neither the server nor the global pointer may count
    // on it afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->addWidget(new QLabel(tr("Warte auf SPOOLdb"), this));
    auto *button = new QPushButton(tr("Abbrechen"), this);
    layout->addWidget(button);
    connect(button, &QPushButton::clicked, this, &DBWaitDialog::reject);
    g_waitDialog = this;
}

// Also reached without done, for instance when the parent window is destroyed; the server then
// learns here that its window is gone. The guard covers a server that went first.
DBWaitDialog::~DBWaitDialog()
{
    if (g_waitDialog == this)
        g_waitDialog = nullptr;
    if (_serverGuard)
        _server->waitDialogGone(this);
}

DBWaitDialog *DBWaitDialog::instance()
{
    return g_waitDialog;
}

// The global pointer is cleared at closing and not only at destruction, which can come later, so a
// window on its way out does not block the next merge.
void DBWaitDialog::done(int result)
{
    if (g_waitDialog == this)
        g_waitDialog = nullptr;
    QDialog::done(result);
}

void DBWaitDialog::reject()
{
    // The job is the server's: the window only asks it to cancel.
    if (_serverGuard)
        _server->cancelMerge();
    // Still needed after cancelMerge, since with the server gone nothing else would close the
    // window.
    QDialog::reject();
}

// ---- SpooldbServer ----

SpooldbServer::SpooldbServer(std::unique_ptr<IDatabaseHost> host) : DatabaseServerBase(std::move(host))
{
    setObjectName(QString());
    registerService(QStringLiteral("SE"));
}

SpooldbServer::~SpooldbServer()
{
    // _wait is cleared before the delete, so the waitDialogGone call from the window's destructor
    // finds a different pointer and returns without cancelling or answering.
    if (DBWaitDialog *w = _wait.data()) {
        _wait = nullptr;
        w->disconnect();
        delete w;
    }
}

// The topic is compared without regard to case, and null refuses the conversation. Each accepted
// one gets its own connection object.
QDDEConnection *SpooldbServer::acceptConnection(const QString &topic)
{
    static const QStringList topics{QStringLiteral("db"), QStringLiteral("recorder"), QStringLiteral("player"),
                                    QStringLiteral("editor"), QStringLiteral("mixer")};
    return topics.contains(topic.toLower()) ? new DatabaseConnection(this) : nullptr;
}

bool SpooldbServer::isRunning() const
{
    return serviceAnswers(kDB);
}

// The database gets its answer before the message box opens, so it does not have to wait for the
// user. The text arrives as a marked literal and is translated here.
void SpooldbServer::refuse(const QString &topic, const QString &answer, const char *text)
{
    ddePoke(kDB, topic, answer, QString());
    _host->showMainWindow();
    MessageRequest box;
    box.kind = MessageKind::Warning;
    box.title = tr("Fehler");
    box.text = tr(text);
    userDialogs().message(box);
}

// Topic and item are matched in lower case; an entry that fits no branch is ignored. The lock
// state set here is what addNewFile looks at.
void SpooldbServer::handle(const DDEData &e)
{
    const QString &t = e.topic;
    const QString &i = e.item;
    if (t == QLatin1String("db")) {
        if (i == QLatin1String("lock"))
            _locked = true;
        else if (i == QLatin1String("unlock"))
            _locked = false;
    } else if (t == QLatin1String("editor") && i == QLatin1String("open")) {
        refuse(QStringLiteral("Editor"), QStringLiteral("Cancel"),
               QT_TR_NOOP("Die direkte Bearbeitung von Audiodateien aus der SPOOLdb\nist leider nicht unterstützt."));
    } else if (t == QLatin1String("recorder") && i == QLatin1String("open")) {
        refuse(QStringLiteral("Recorder"), QStringLiteral("Cancel"),
               QT_TR_NOOP("Die direkte Aufnahme von Audiodateien in die SPOOLdb\nist leider nicht unterstützt."));
    } else if (t == QLatin1String("player") && i == QLatin1String("open")) {
        refuse(QStringLiteral("Player"), QStringLiteral("Ok"),
               QT_TR_NOOP("Die direkte Wiedergabe von Audiodateien aus der SPOOLdb\nist leider nicht unterstützt.\n"
                          "Bitte benutzen Sie den internen Player der SPOOLdb."));
    } else if (t == QLatin1String("mixer")) {
        if (i == QLatin1String("add"))
            insertFiles(e.data);
        else if (i == QLatin1String("save"))
            saveMerged(e.data);
        else if (i == QLatin1String("show"))
            _host->showMainWindow();
        else if (i == QLatin1String("hide"))
            _host->lowerMainWindow();
        else if (i == QLatin1String("cancel"))
            cancelMerge();
        else if (i == QLatin1String("close"))
            _host->closeMainWindow();
    }
}

// The data is a flat list of four fields per file, of which the first two, file and title, are
// used. Descriptors are resolved first, then the files are taken in order.
void SpooldbServer::insertFiles(const QString &data)
{
    _host->showMainWindow();
    const QStringList parts = data.split(QLatin1Char(','));
    struct Group {
        QString file, title;
    };
    std::vector<Group> groups;
    // An incomplete last record is dropped: with 5 fields, k = 0 passes as 4 <= 5, and k = 4 fails
    // as 8 > 5.
    for (int k = 0; k + 4 <= parts.size(); k += 4)
        groups.push_back({parts[k], parts[k + 1]});
    for (Group &g : groups) {
        if (!g.file.toLower().endsWith(QLatin1String(".spd")))
            continue;
        // The peer names the descriptor: only a regular file by its absolute path is read,
        // and opened without waiting, so a FIFO so named cannot hold the GUI thread.
        const QString descriptor = databasePathOf(g.file);
        QFile f;
        if (!QFileInfo(descriptor).isAbsolute() || !openRegularFile(f, descriptor, QIODevice::Text))
            continue;
        QTextStream in(&f);
        in.setEncoding(QStringConverter::Latin1);
        int found = 0;
        // Reading stops once two matching lines are found. Without a name line the title from the
        // message stays; a file line without quotes empties the path, and the entry is skipped
        // below.
        while (found < 2 && !in.atEnd()) {
            const QString line = in.readLine().trimmed();
            if (line.startsWith(QLatin1String("file"), Qt::CaseInsensitive)) {
                g.file = quoted(line);
                ++found;
            } else if (line.startsWith(QLatin1String("name"), Qt::CaseInsensitive)) {
                g.title = quoted(line);
                ++found;
            }
        }
    }
    for (const Group &g : groups) {
        if (g.file.isEmpty())
            continue;
        takeFile(databasePathOf(g.file), g.title);
    }
}

// The database expects tagged text in one string, and extra has to bring its own tags. A text that
// fails the check is not sent and gives the same code as a database that does not answer.
int SpooldbServer::storeFile(const QString &path, const QString &title, const QString &extra)
{
    const QString data = QStringLiteral("[FILENAME]") + databasePath(path) + QStringLiteral("[TITLE]")
                         + databaseTitle(title) + extra;
    if (!checkDatabaseText(__PRETTY_FUNCTION__, data))
        return rc::DB_NO_ANSWER;
    return ddePoke(kDB, QStringLiteral("Soundfile"), QStringLiteral("IMPORT"), data) ? 0 : rc::DB_NO_ANSWER;
}

int SpooldbServer::createSection(const QString &path, const QString &title, const QString &extra)
{
    const QString data = QStringLiteral("[FILENAME]") + databasePath(path) + QStringLiteral("[TITLE]")
                         + databaseTitle(title) + QStringLiteral("[TRANSMITTER]reelMonarch") + extra;
    if (!checkDatabaseText(__PRETTY_FUNCTION__, data))
        return rc::DB_NO_ANSWER;
    return ddePoke(kDB, QStringLiteral("Soundfile"), QStringLiteral("IMPORT"), data) ? 0 : rc::DB_NO_ANSWER;
}

// Asks the database for an entry that a later "mixer" save fills. While the database has locked
// itself it is not asked at all.
int SpooldbServer::addNewFile(const QString &title)
{
    if (_locked)
        return rc::DB_NO_ANSWER;
    const QString t = databaseTitle(title);
    if (!checkDatabaseText(__PRETTY_FUNCTION__, t))
        return rc::DB_NO_ANSWER;
    // The result is not needed: if the database is away, the poke below fails as well and gives
    // the code.
    showDB();
    return ddePoke(kDB, QStringLiteral("Add"), QStringLiteral("New"), t) ? 0 : rc::DB_NO_ANSWER;
}

int SpooldbServer::showDB()
{
    if (!ddePoke(kDB, QStringLiteral("Window"), QStringLiteral("show"), QString()))
        return rc::DB_NO_ANSWER;
    // Only after the database has answered, so the main window does not step back for a window
    // that never comes.
    _host->lowerMainWindow();
    return 0;
}

// The length decides the item: id 17 with 48000 frames is sent as "Ok" with "17,48000", with -1 as
// "Cancel" with "17,-1". onAnswer hears of it before the poke, whether or not that succeeds.
int SpooldbServer::answerAdd(const QString &id, int length)
{
    const QString item = length > 0 ? QStringLiteral("Ok") : QStringLiteral("Cancel");
    const QString data = QStringLiteral("%1,%2").arg(id).arg(length);
    if (onAnswer)
        onAnswer(item, data);
    return ddePoke(kDB, QStringLiteral("Add"), item, data) ? 0 : rc::DB_NO_ANSWER;
}

void SpooldbServer::closeWaitDialog()
{
    if (DBWaitDialog *w = _wait.data()) {
        // Cleared first, so the window's later destruction is not taken for a cancel. Closing
        // through done also bypasses reject, which would call cancelMerge.
        _wait = nullptr;
        w->done(QDialog::Accepted);
    }
}

void SpooldbServer::waitDialogGone(DBWaitDialog *dialog)
{
    // Only the window the server still holds matters; one released by closeWaitDialog ends here.
    if (_wait.data() != dialog)
        return;
    _wait = nullptr;
    if (!_job)
        return;
    // Without its window nobody could cancel the production any more. SPOOLdb hears of it
    // once the destruction is over, not from inside it.
    _job.reset();
    QTimer::singleShot(0, this, [this] { answerAdd(QString(), -1); });
}

// Serves both the window's button and the database's cancel message. No id is at hand, so the
// answer is "Cancel" with ",-1".
void SpooldbServer::cancelMerge()
{
    closeWaitDialog();
    _job.reset();
    answerAdd(QString(), -1);
}

// The data is the id and the target path without extension; value gives an empty text for a
// missing field, and an empty path is refused below. Every way out sends the database an answer.
void SpooldbServer::saveMerged(const QString &data)
{
    const QStringList fields = data.split(QLatin1Char(','));
    const QString id = fields.value(0);
    // The job leaves the server before the render: whatever closes the wait window meanwhile
    // finds nothing left to drop.
    std::unique_ptr<DBMergeJob> job = std::move(_job);
    if (!job) {
        answerAdd(id, -1);
        return;
    }
    IMergeController *controller = _host->mergeController();
    const AudioFormat *dbFormat = controller ? controller->dbExportFormat() : nullptr;
    // A copy, because the channel count may be filled in below and the controller's own format
    // must stay as it is.
    AudioFormat format = dbFormat ? *dbFormat : defaultAudioFormat();
    const QString base = databasePathOf(fields.value(1));
    int result = rc::FILE_WRITE;
    int32_t written = 0;
    // The database names where its file goes: an absolute path of a folder that exists,
    // nothing it could use to climb elsewhere.
    const QFileInfo target(base);
    // A path such as /a/../b/take is refused because cleaning turns it into /b/take. The last test
    // catches "/" itself, which cleaning leaves unchanged.
    const bool pathOk = !base.isEmpty() && target.isAbsolute() && QDir::cleanPath(base) == base
                        && QFileInfo(target.path()).isDir() && !base.endsWith(QLatin1Char('/'));
    if (!pathOk) {
        RM_LOG_FAILURE(qPrintable(QStringLiteral("saveMerged( \"%1\" )").arg(data)), rc::FILE_WRITE);
    } else if (controller) {
        const QString file = base + QString::fromStdString(format.extension());
        FXMergeTools tools(controller, nullptr);
        if (job->clip) {
            // A format without a channel count takes that of the clip.
            if (format.channels < 1)
                format.channels = job->clip->Channels();
            result = tools.mergeClip(job->clip, job->start, job->length, job->channelMode, file, &format, true, true);
        } else if (job->arrangement) {
            result = tools.mergeArrangement(job->arrangement, file, &format, job->start, job->length,
                                            job->channelMode, nullptr, false);
        } else {
            result = rc::NO_OBJECT;
        }
        if (result != 0)
            RM_LOG_FAILURE("MTMergeTools( _mt ).merge...( job, file, format )", result);
        // A render that was declined (the file exists and the user said "Abbruch") also
        // comes back as 0: only a take that was written and kept is "Ok", with the frames
        // the file holds.
        if (result == 0)
            written = tools.LastTakeFrames();
    }
    // Without a controller, after a failure or with 0 frames, written is not positive and the
    // answer is -1, hence "Cancel".
    answerAdd(id, written > 0 ? written : -1);
    closeWaitDialog();
}

int SpooldbServer::startMerge(const DatabaseMergeRequest &request)
{
    // Both are tested because a job can run without a window when there is no main window to carry
    // it.
    if (DBWaitDialog::instance() || _job) {
        MessageRequest box;
        box.kind = MessageKind::Critical;
        box.title = tr("Fehler");
        box.text = tr("Die SPOOLdb ist bereits aktiv.");
        userDialogs().message(box);
        return rc::DB_NO_ANSWER;
    }
    if (QWidget *parent = _host->mainWindow()) {
        _wait = new DBWaitDialog(this, parent);
        _wait->show();
    }
    auto job = std::make_unique<DBMergeJob>();
    job->clip = request.clip;
    job->arrangement = request.arrangement;
    job->title = request.title;
    job->start = request.start;
    job->length = request.length;
    // A clip gets -1 whatever the request says; the requested mode counts for arrangements only.
    job->channelMode = request.clip ? -1 : request.channelMode;
    // Job and window must be in place before addNewFile: its pokes wait in an event loop, where
    // the database's next message or a click on the button can already arrive.
    _job = std::move(job);
    const int rc = addNewFile(request.title);
    if (rc != 0)
        RM_LOG_FAILURE("_mt->spooldbServer()->addNewFile( title )", rc);
    return rc;
}
