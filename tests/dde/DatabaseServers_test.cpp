// The two database hand-overs against the fake database programs over real sockets: what
// the program sends, how it reads the answers, what it does with the pokes it receives.

#include "DdeTestSupport.h"

#include "basic/gui/ScriptedUserDialogs.h"
#include "basic/resultcodes.h"
#include "dde/DdeFrame.h"
#include "dde/DigasServer.h"
#include "dde/SpooldbServer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QWidget>

#include <gtest/gtest.h>

#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace ddetest;

namespace {

// Plays the program's side of the hand-over. Each window or load call is noted as one string, with
// file and title joined by bars, so a test can compare calls, arguments and order with one list.
class FakeHost : public IDatabaseHost {
public:
    QWidget *mainWindow() override { return window; }
    void showMainWindow() override { calls << "show"; }
    void lowerMainWindow() override { calls << "lower"; }
    void closeMainWindow() override { calls << "close"; }
    int loadProjectFromFile(const QString &file, const QString &title) override
    {
        calls << "project|" + file + "|" + title;
        return 0;
    }
    int addClipFromFile(const QString &file, const QString &title) override
    {
        calls << "clip|" + file + "|" + title;
        return clipResult;
    }
    IMergeController *mergeController() override { return nullptr; }
    QString digasServiceName() override { return QStringLiteral("DIGASDBM"); }
    QString digasWindowName() override { return QStringLiteral("DIGASDBM"); }

    QStringList calls;
    int clipResult = 0;
    // Stays null unless a test sets it. The wait window test puts a real widget here and expects
    // it as the dialog's parent.
    QWidget *window = nullptr;
};

// Everything a test needs around a server. It is declared before the server in each test, so the
// socket folder and the files are still there while the server is destroyed.
struct Fixture {
    RuntimeDir rt;
    rmtest::TempDir dir;
    // Owned by the server once a test wraps it in a unique_ptr; the fixture does not delete it.
    // Each fixture therefore needs exactly one server, and the pointer may be used for looking
    // only while that server lives.
    FakeHost *host = new FakeHost;
    QString log() const { return dir.file("peer.log"); }
    // Reads the log afresh on each call, so it can be polled in waitFor. Skipping empty parts
    // drops the piece after the last line break.
    QStringList peerLines() const
    {
        return QString::fromLatin1(rmtest::readAll(log())).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    QString file(const QString &name, const QByteArray &content = "RIFF")
    {
        const QString p = dir.file(name);
        rmtest::writeAll(p, content);
        return p;
    }
};

// A file that reads as a packed project: "DAVD" at offset 44.
QByteArray packedProject()
{
    QByteArray b(64, '\0');
    // Four bytes replace four, so the size stays 64 and the mark fills offsets 44 to 47. The
    // default content of Fixture::file is too short to reach that offset.
    b.replace(44, 4, "DAVD");
    return b;
}

TEST(DigasServer, ClientCallsAsThePeerSeesThem)
{
    Fixture f;
    // The peer has to be ready before the server is built, since isRunning() is expected to be
    // true straight after construction.
    Peer peer(QStringLiteral("rmpeer-digas"),
              {"--log", f.log(), "--actual-path", "a|b|c", "--tables", "n1|d1|n2||d2|odd"});
    ASSERT_TRUE(peer.ready);
    DigasServer s{std::unique_ptr<IDatabaseHost>(f.host)};
    EXPECT_TRUE(s.isRunning());

    EXPECT_EQ(s.storeFile("/a/b.wav", "T", ""), 0);
    EXPECT_EQ(s.createSection("/x/y.wav", "Bericht [1]", ""), 0);
    EXPECT_EQ(s.storeProject("/p/q.wav", "Sendung", ""), 0);
    EXPECT_EQ(s.setTable(2), 0);
    // A path Latin-1 cannot carry is not sent at all.
    EXPECT_EQ(s.storeFile(QStringLiteral("/Łódź/a.wav"), "T", ""), rc::DB_NO_ANSWER);
    EXPECT_EQ(s.showDB(), 0);
    EXPECT_EQ(f.host->calls, QStringList{"lower"});

    QString path = QStringLiteral("kept");
    EXPECT_EQ(s.getActualPath(path), 0);
    // The folder is what follows the first bar, so "a|b|c" gives "b|c" and later bars stay part of
    // it.
    EXPECT_EQ(path, "b|c");
    QStringList tables, dirs;
    EXPECT_EQ(s.getTables(tables, dirs), 0);
    // The reply "n1|d1|n2||d2|odd" is read as pairs of name and folder. The empty field is passed
    // over, giving n1 with d1 and n2 with d2, and the last name without a partner is dropped.
    EXPECT_EQ(tables, (QStringList{"n1", "n2"}));
    EXPECT_EQ(dirs, (QStringList{"d1", "d2"}));

    // Slashes are sent as backslashes, and square brackets in a title become round ones, as square
    // brackets mark the tags. The whole log is compared, so an extra message fails too.
    const QStringList expected{
        "poke\tSoundfile\tIMPORT\t[FILENAME]\\a\\b.wav[TITLE]T",
        "poke\tSoundfile\tCreateSection\t[FILENAME]\\x\\y.wav[TITLE]Bericht (1)[TRANSMITTER]reelMonarch",
        "poke\tSoundfile\tIMPORT\t[FILENAME]\\p\\q.wav[TITLE]Sendung[Class]Project[AUDIOFORMAT]MTEProject,DavidProject",
        "poke\tDatabase\tSet\t2",
        "poke\tProgramm\tWindow\t[Position]Lower",
        "request\tDatabase\tActual&Path",
        "request\tDatabase\tName&Path",
    };
    EXPECT_EQ(f.peerLines(), expected);
}

TEST(DigasServer, AnswersWithoutFolderOrPeer)
{
    struct Case {
        const char *reply;
        int rc;
        const char *path;
    };
    // A reply without a folder is a failure, so the export falls back to its own folder.
    const Case cases[] = {{"abc", rc::DB_NO_ANSWER, ""}, {"", rc::DB_NO_ANSWER, ""}, {"x|", rc::DB_NO_ANSWER, ""},
                          {"|/srv/db", 0, "/srv/db"}};
    // The reply is a start argument of the peer, so each case needs its own process, along with a
    // fresh fixture and server.
    for (const Case &c : cases) {
        Fixture f;
        Peer peer(QStringLiteral("rmpeer-digas"), {"--log", f.log(), "--actual-path", c.reply});
        ASSERT_TRUE(peer.ready);
        DigasServer s{std::unique_ptr<IDatabaseHost>(f.host)};
        QString path = QStringLiteral("kept");
        EXPECT_EQ(s.getActualPath(path), c.rc) << c.reply;
        // An answer without a folder clears the path, while the missing peer further down leaves
        // "kept" untouched. Callers can see both as the same return code.
        EXPECT_EQ(path, c.path) << c.reply;
    }
    Fixture f;
    DigasServer s{std::unique_ptr<IDatabaseHost>(f.host)};
    EXPECT_FALSE(s.isRunning());
    QString path = QStringLiteral("kept");
    EXPECT_EQ(s.getActualPath(path), rc::DB_NO_ANSWER);
    EXPECT_EQ(path, "kept");
    EXPECT_EQ(s.showDB(), rc::DB_NO_ANSWER);
    // The window is lowered only if the database could be reached; otherwise the user would lose
    // sight of the program with nothing in its place.
    EXPECT_TRUE(f.host->calls.isEmpty());
}

TEST(DigasServer, HandOversFromTheDatabase)
{
    Fixture f;
    ScriptedUserDialogs dialogs;
    ScopedUserDialogs scoped(&dialogs);
    DigasServer s{std::unique_ptr<IDatabaseHost>(f.host)};
    const QString wav = f.file("n.wav");
    const QString odd = f.file("a #1?%.wav");
    const QString packed = f.file("p.wav", packedProject());
    const QString svc = QStringLiteral("Dazododevu-Durodo");

    struct Case {
        QString topic, item, data;
        QString expected; // host call, "" for none, "box" for the failure message
    };
    // Topic and item match in either case, and the tags may come in either order. For edit&loc2
    // the fields are file, title and a rest that is ignored. Data without a file name is dropped
    // silently, but a named file that is missing or relative brings the message.
    const std::vector<Case> cases = {
        {"SOUNDFILE", "EditSection", "[TITLE]Nachrichten[FILENAME]" + wav, "clip|" + wav + "|Nachrichten"},
        {"Soundfile", "edit&loc2", wav + "|Wetter|x", "clip|" + wav + "|Wetter"},
        {"Soundfile", "edit&loc2", wav, "clip|" + wav + "|"},
        {"Soundfile", "editsection", "[FILENAME]" + odd, "clip|" + odd + "|"},
        {"Soundfile", "editsection", "[FILENAME]file://" + wav, "clip|" + wav + "|"},
        {"Soundfile", "editsection", "[FILENAME]" + packed + "[TITLE]Alt", "project|" + packed + "|Alt"},
        {"Soundfile", "editsection", "[TITLE]only", ""},
        {"Soundfile", "editsection", "no tags", ""},
        {"Programm", "editsection", "[FILENAME]" + wav, ""},
        {"Soundfile", "editsection", "[FILENAME]/nowhere/x.wav", "box"},
        {"Soundfile", "editsection", "[FILENAME]relative.wav", "box"},
    };
    for (const Case &c : cases) {
        // One server and one host serve all cases, so the records are emptied first; otherwise a
        // call from the case before would be counted again.
        f.host->calls.clear();
        dialogs.clear();
        ASSERT_TRUE(ddePoke(svc, c.topic, c.item, c.data)) << c.data.toStdString();
        // Queued only: nothing happens before the timer works the queue off.
        EXPECT_TRUE(f.host->calls.isEmpty());
        ASSERT_EQ(s.queued(), 1);
        s.processQueue();
        const auto boxes = dialogs.callsOf(ScriptedUserDialogs::CallKind::Message);
        if (c.expected == "box") {
            ASSERT_EQ(boxes.size(), 1u) << c.data.toStdString();
            EXPECT_TRUE(f.host->calls.isEmpty());
        } else {
            EXPECT_TRUE(boxes.empty()) << c.data.toStdString();
            // An empty expectation has to become an empty list. A list holding one empty string
            // would not equal a host without calls.
            EXPECT_EQ(f.host->calls, c.expected.isEmpty() ? QStringList{} : QStringList{c.expected})
                << c.data.toStdString();
        }
    }
    // Topics the hand-over does not know are refused at connect.
    EXPECT_FALSE(ddePoke(svc, "Other", "x", "y"));
    QString reply;
    EXPECT_TRUE(ddeRequest(svc, "programm", "INFO", reply));
    EXPECT_EQ(reply, "[Program]reelMonarch[VERSION]1.45");
    // An unknown item under a known topic still succeeds, with an empty reply; an unknown topic
    // does not even get a connection.
    EXPECT_TRUE(ddeRequest(svc, "Programm", "other", reply));
    EXPECT_EQ(reply, "");
}

TEST(DigasServer, ThousandPokesOnePerTickInOrder)
{
    Fixture f;
    DigasServer s{std::unique_ptr<IDatabaseHost>(f.host)};
    const QString wav = f.file("n.wav");
    QDDEClient client;
    QDDEConnection *c = client.makeConnection(QStringLiteral("Dazododevu-Durodo"), QStringLiteral("Soundfile"));
    ASSERT_NE(c, nullptr);
    for (int i = 0; i < 1000; ++i) {
        // The running number travels as the title, so the host's record shows the order as well as
        // the count.
        const QByteArray d = (wav + "|" + QString::number(i)).toLatin1();
        // The size -1 leaves the end of the data to the zero byte that QByteArray keeps behind its
        // content.
        ASSERT_TRUE(c->poke(QStringLiteral("edit&loc2"), d.constData(), -1, dde::CF_TEXT));
    }
    EXPECT_EQ(s.queued(), 1000);
    for (int i = 0; i < 1000; ++i) {
        s.processQueue();
        // After i + 1 calls there must be exactly i + 1 clips, so one call of processQueue takes
        // one entry and leaves the rest waiting.
        ASSERT_EQ(f.host->calls.size(), i + 1);
        ASSERT_EQ(f.host->calls.last(), "clip|" + wav + "|" + QString::number(i));
    }
    EXPECT_EQ(s.queued(), 0);
}

TEST(DigasServer, PokedDataEndsAtItsZeroByteOrItsEnd)
{
    Fixture f;
    DigasServer s{std::unique_ptr<IDatabaseHost>(f.host)};
    const QString wav = f.file("n.wav");
    QDDEClient client;
    QDDEConnection *c = client.makeConnection(QStringLiteral("Dazododevu-Durodo"), QStringLiteral("Soundfile"));
    ASSERT_NE(c, nullptr);
    const QByteArray text = (wav + "|Wetter").toLatin1();
    // Without a terminator the data ends with its size; after a zero byte nothing counts.
    ASSERT_TRUE(c->poke(QStringLiteral("edit&loc2"), text.constData(), int(text.size()), dde::CF_TEXT));
    // The length 7 must be given, because the literal starts with a zero byte and would otherwise
    // count as empty: one zero, one bar and five letters.
    const QByteArray cut = text + QByteArray("\0|Fremd", 7);
    ASSERT_TRUE(c->poke(QStringLiteral("edit&loc2"), cut.constData(), int(cut.size()), dde::CF_TEXT));
    ASSERT_TRUE(c->poke(QStringLiteral("edit&loc2"), "", 0, dde::CF_TEXT));
    ASSERT_EQ(s.queued(), 3);
    for (int i = 0; i < 3; ++i)
        s.processQueue();
    // Three pokes were queued but two clips arrive: the one with no data takes its place in the
    // queue and then leads to no call.
    EXPECT_EQ(f.host->calls, (QStringList{"clip|" + wav + "|Wetter", "clip|" + wav + "|Wetter"}));
}

TEST(SpooldbServer, CommandsFromTheDatabase)
{
    Fixture f;
    ScriptedUserDialogs dialogs;
    ScopedUserDialogs scoped(&dialogs);
    Peer peer(QStringLiteral("rmpeer-spooldb"), {"--log", f.log()});
    ASSERT_TRUE(peer.ready);
    SpooldbServer s{std::unique_ptr<IDatabaseHost>(f.host)};
    EXPECT_TRUE(s.isRunning());
    const QString a = f.file("a.wav");
    const QString b = f.file("b.wav");
    // The descriptor is deliberately uneven: upper case in key and file ending, blanks around the
    // equals sign, a foreign first line and text after the closing quote. The quoted values must
    // still come out.
    const QString spd = f.file("d.SPD", QStringLiteral("x\n  FILE = \"%1\"\n name=\"Aus SPD\" rest\n").arg(b).toLatin1());
    const QString onlyName = f.file("n.spd", "name=\"Nur Name\"\n");

    // Clears both records, pokes and works the queue off at once, so the checks after a send see
    // the effects of that one command.
    const auto send = [&](const QString &topic, const QString &item, const QString &data) {
        f.host->calls.clear();
        dialogs.clear();
        EXPECT_TRUE(ddePoke(QStringLiteral("SE"), topic, item, data));
        s.processQueue();
    };
    // The first four fields give the clip with its title. The two fields left over, b and "B",
    // bring no second clip.
    send("mixer", "add", a + ",Titel A,x,y," + b + ",B");
    EXPECT_EQ(f.host->calls, (QStringList{"show", "clip|" + a + "|Titel A"}));
    send("mixer", "add", spd + ",ignored,x,y");
    // Both file and title come from the descriptor; the title in the poke gives way to the one
    // named there.
    EXPECT_EQ(f.host->calls, (QStringList{"show", "clip|" + b + "|Aus SPD"}));
    send("mixer", "add", onlyName + ",t,x,y");
    // Without a file entry the descriptor's own path goes to the host, but its name entry still
    // replaces the poked title.
    EXPECT_EQ(f.host->calls, (QStringList{"show", "clip|" + onlyName + "|Nur Name"}));
    send("mixer", "add", f.dir.file("missing.spd") + ",t,x,y");
    EXPECT_EQ(dialogs.callsOf(ScriptedUserDialogs::CallKind::Message).size(), 1u);
    // An empty descriptor names nothing: the descriptor itself is offered as the file.
    const QString empty = f.file("e.spd", QByteArray());
    send("mixer", "add", empty + ",Leer,x,y");
    EXPECT_EQ(f.host->calls, (QStringList{"show", "clip|" + empty + "|Leer"}));

    send("db", "lock", "");
    send("db", "lock", "");
    send("db", "unlock", "");
    // The lock is a flag and not a counter: two locks followed by one unlock leave it open.
    EXPECT_FALSE(s.locked());
    send("db", "lock", "");
    EXPECT_TRUE(s.locked());
    EXPECT_EQ(s.addNewFile("T"), rc::DB_NO_ANSWER);
    send("db", "unlock", "");

    send("mixer", "save", "9,/tmp/x,");
    send("editor", "open", "");
    EXPECT_EQ(f.host->calls, QStringList{"show"});
    const auto boxes = dialogs.callsOf(ScriptedUserDialogs::CallKind::Message);
    // The box belongs to the editor command, because send empties the dialog record before each
    // poke.
    ASSERT_EQ(boxes.size(), 1u);
    send("mixer", "hide", "");
    EXPECT_EQ(f.host->calls, QStringList{"lower"});
    send("mixer", "close", "");
    EXPECT_EQ(f.host->calls, QStringList{"close"});
    EXPECT_FALSE(ddePoke(QStringLiteral("SE"), "programm", "x", ""));

    // The peer is a process of its own and writes its log in its own time, so the test waits until
    // both answers are there. The 9 from the save command comes back in front of the -1.
    ASSERT_TRUE(waitFor([&] { return f.peerLines().size() >= 2; }));
    EXPECT_EQ(f.peerLines(), (QStringList{"poke\tAdd\tCancel\t9,-1", "poke\tEditor\tCancel\t"}));
}

TEST(SpooldbServer, DescriptorsAreReadOnlyFromRegularFilesNamedByAbsolutePaths)
{
    Fixture f;
    ScriptedUserDialogs dialogs;
    ScopedUserDialogs scoped(&dialogs);
    Peer peer(QStringLiteral("rmpeer-spooldb"), {"--log", f.log()});
    ASSERT_TRUE(peer.ready);
    SpooldbServer s{std::unique_ptr<IDatabaseHost>(f.host)};
    const QString wav = f.file("b.wav");
    const QByteArray descriptor = QStringLiteral("file \"%1\"\nname \"Aus SPD\"\n").arg(wav).toLatin1();
    // A FIFO named like a descriptor, with a writer that would hand it a descriptor once a
    // reader opened it; and a regular descriptor named relative to the working folder.
    const QString fifo = f.dir.file("f.spd");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    std::thread writer([&] {
        // Opening a FIFO for writing blocks until someone opens it for reading, so this needs a
        // thread of its own.
        const int fd = ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_CLOEXEC);
        if (fd >= 0) {
            EXPECT_EQ(::write(fd, descriptor.constData(), size_t(descriptor.size())), descriptor.size());
            ::close(fd);
        }
    });
    // On every way out, a failed ASSERT too: the writer waits for a reader that never came,
    // and a thread still joinable when it is destroyed ends the whole program. A reader that
    // does not wait lets it finish.
    const auto joinWriter = qScopeGuard([&] {
        // A non-blocking open for reading succeeds at once and releases a writer still waiting in
        // its own open. The reader is closed after the join, since writing to a pipe without a
        // reader raises SIGPIPE.
        const int reader = ::open(QFile::encodeName(fifo).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        writer.join();
        if (reader >= 0)
            ::close(reader);
    });
    f.file("r.spd", descriptor);
    const QString oldCurrent = QDir::currentPath();
    // The relative name would really lead to the descriptor from here, so a refusal is due to the
    // name and not to a missing file. The guard leaves the folder again before the fixture is
    // destroyed.
    ASSERT_TRUE(QDir::setCurrent(f.dir.path()));
    const auto backHome = qScopeGuard([&] { QDir::setCurrent(oldCurrent); });
    struct Case {
        QString named;
        QString refused;
    };
    const Case cases[] = {{fifo, fifo}, {QStringLiteral("r.spd"), QStringLiteral("r.spd")}};
    for (const Case &c : cases) {
        f.host->calls.clear();
        dialogs.clear();
        QElapsedTimer took;
        took.start();
        ASSERT_TRUE(ddePoke(QStringLiteral("SE"), "mixer", "add", c.named + ",t,x,y"));
        s.processQueue();
        // Then nothing is taken from the descriptor: the name itself is refused at once
        EXPECT_EQ(f.host->calls, QStringList{"show"}) << c.named.toStdString();
        const auto boxes = dialogs.callsOf(ScriptedUserDialogs::CallKind::Message);
        ASSERT_EQ(boxes.size(), 1u) << c.named.toStdString();
        // The message carries the name as it was poked, which for the second case is the bare
        // "r.spd".
        EXPECT_TRUE(boxes[0].message.text.contains(c.refused)) << boxes[0].message.text.toStdString();
        EXPECT_LT(took.elapsed(), 5000);
    }
}

TEST(SpooldbServer, HandOverAndCancel)
{
    Fixture f;
    ScriptedUserDialogs dialogs;
    ScopedUserDialogs scoped(&dialogs);
    // With this argument the peer leaves the new entry open, so the production stays pending until
    // it is cancelled.
    Peer peer(QStringLiteral("rmpeer-spooldb"), {"--log", f.log(), "--on-new", "none"});
    ASSERT_TRUE(peer.ready);
    SpooldbServer s{std::unique_ptr<IDatabaseHost>(f.host)};
    DatabaseMergeRequest r;
    r.title = QStringLiteral("Bericht [2]");
    r.length = 100;
    EXPECT_EQ(s.startMerge(r), 0);
    EXPECT_TRUE(s.hasPendingJob());
    // A second hand-over while one waits is refused with the message.
    EXPECT_EQ(s.startMerge(r), rc::DB_NO_ANSWER);
    EXPECT_EQ(dialogs.callsOf(ScriptedUserDialogs::CallKind::Message).size(), 1u);
    EXPECT_TRUE(ddePoke(QStringLiteral("SE"), "mixer", "cancel", ""));
    s.processQueue();
    EXPECT_FALSE(s.hasPendingJob());
    ASSERT_TRUE(waitFor([&] { return f.peerLines().size() >= 3; }));
    // The refused second hand-over leaves no trace: one show and one New are logged. The field
    // before the comma is empty, unlike the 9 answered to a save command.
    EXPECT_EQ(f.peerLines(),
              (QStringList{"poke\tWindow\tshow\t", "poke\tAdd\tNew\tBericht (2)", "poke\tAdd\tCancel\t,-1"}));
}

TEST(SpooldbServer, WaitWindowCancelsOrTakesItsProductionAlong)
{
    Fixture f;
    ScriptedUserDialogs dialogs;
    ScopedUserDialogs scoped(&dialogs);
    Peer peer(QStringLiteral("rmpeer-spooldb"), {"--log", f.log(), "--on-new", "none"});
    ASSERT_TRUE(peer.ready);
    // Declared before the server and so destroyed after it, which keeps the wait dialog's parent
    // alive for as long as the server may use it.
    QWidget window;
    f.host->window = &window;
    SpooldbServer s{std::unique_ptr<IDatabaseHost>(f.host)};
    DatabaseMergeRequest r;
    r.title = QStringLiteral("T");
    r.length = 10;

    // The frameless modal window waits with its one button; "Abbrechen" drops the production
    // and tells SPOOLdb.
    ASSERT_EQ(s.startMerge(r), 0);
    // A QPointer turns null when the dialog is destroyed, so the test can watch for that without
    // touching freed memory.
    QPointer<DBWaitDialog> w = DBWaitDialog::instance();
    ASSERT_FALSE(w.isNull());
    EXPECT_TRUE(w->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(w->isModal());
    EXPECT_EQ(w->parentWidget(), &window);
    ASSERT_NE(w->findChild<QLabel *>(), nullptr);
    EXPECT_EQ(w->findChild<QLabel *>()->text(), "Warte auf SPOOLdb");
    QPushButton *cancel = w->findChild<QPushButton *>();
    ASSERT_NE(cancel, nullptr);
    EXPECT_EQ(cancel->text(), "Abbrechen");
    cancel->click();
    EXPECT_FALSE(s.hasPendingJob());
    // The instance is given up at once, while the object itself may still be waiting for its
    // deferred deletion.
    EXPECT_EQ(DBWaitDialog::instance(), nullptr);
    // Deferred deletions normally wait for the event loop. Sending them by hand makes the deletion
    // happen here, so the next line can check it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull());
    ASSERT_TRUE(waitFor([&] { return f.peerLines().size() >= 3; }));

    // A window destroyed while its production waits takes the production along: the next
    // hand-over is not refused, and SPOOLdb hears "Cancel" once.
    ASSERT_EQ(s.startMerge(r), 0);
    delete DBWaitDialog::instance();
    EXPECT_FALSE(s.hasPendingJob());
    // Two full rounds of show, New and Cancel make six lines; a second Cancel from the destroyed
    // window would spoil the comparison at the end.
    ASSERT_TRUE(waitFor([&] { return f.peerLines().size() >= 6; }));
    EXPECT_EQ(s.startMerge(r), 0);
    EXPECT_TRUE(dialogs.callsOf(ScriptedUserDialogs::CallKind::Message).empty());
    EXPECT_TRUE(s.hasPendingJob());
    const QStringList once{"poke\tWindow\tshow\t", "poke\tAdd\tNew\tT", "poke\tAdd\tCancel\t,-1"};
    // Two finished rounds and the first two lines of the third, whose production is still waiting
    // and has sent no Cancel: 3 + 3 + 2 = 8 lines.
    EXPECT_EQ(f.peerLines(), once + once + once.mid(0, 2));
}

} // namespace
