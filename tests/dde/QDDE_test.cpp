// The conversation layer over real local sockets: frames, connect, the transactions both
// ways, disconnect, refused and missing services, broken peers and time-outs.

#include "DdeTestSupport.h"

#include "dde/DdeFrame.h"
#include "dde/QDDE.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocalSocket>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QLocalServer>
#include <cstring>

using namespace ddetest;

namespace {

// Plays both ends of a conversation in one process, and in some tests uses raw sockets or child
// processes as partner. TraceServer and TraceClient make a TraceConnection for a conversation; it
// writes its handler calls as lines joined by "|" into a Trace, whose deletion count shows when an
// object went. Connections keep a bare pointer to their Trace, so a test must declare it before
// the server or client. A blocking call reaches a server in its own thread only because its wait
// keeps serving sockets; waitFor does the same for news that comes later.
struct Trace {
    QStringList calls;
    int deleted = 0;
};

class TraceConnection : public QDDEConnection {
public:
    // Both factories below leave pokeResult at false, so a poke that returns true in these tests
    // was delivered, not approved by its handler.
    TraceConnection(Trace *t, bool pokeResult = false) : _t(t), _pokeResult(pokeResult) {}
    ~TraceConnection() override { ++_t->deleted; }
    bool onExecute(const QString &topic, const char *data, int size, int) override
    {
        // The text is read up to its zero byte while the size is written separately, so a line
        // also shows whether the terminator was counted: "[cmd]" is logged with 6.
        _t->calls << QStringLiteral("execute|%1|%2|%3").arg(topic, QString::fromLatin1(data)).arg(size);
        return true;
    }
    bool onPoke(const QString &topic, const QString &item, const char *data, int size, int) override
    {
        _t->calls << QStringLiteral("poke|%1|%2|%3|%4").arg(topic, item, QString::fromLatin1(data)).arg(size);
        return _pokeResult;
    }
    const char *onRequest(const QString &topic, const QString &item, int &, int) override
    {
        _t->calls << QStringLiteral("request|%1|%2").arg(topic, item);
        // The item "none" stands for a request without an answer; the partner's request() then
        // returns null.
        if (item == QLatin1String("none"))
            return nullptr;
        // The caller reads the bytes after this handler has returned, so they live in a member; a
        // local array would leave the pointer dangling. The size argument is not set here, and the
        // partner still receives 15 bytes for "answer to Info", its 14 characters and the zero.
        _reply = (QStringLiteral("answer to ") + item).toLatin1();
        return _reply.constData();
    }
    bool onStartAdvise(const QString &, const QString &item) override
    {
        _t->calls << QStringLiteral("advstart|") + item;
        // Unlike a poke's result, this one travels back: startAdvise() on the partner's side
        // returns false for "no".
        return item != QLatin1String("no");
    }
    bool onStopAdvise(const QString &, const QString &item) override
    {
        _t->calls << QStringLiteral("advstop|") + item;
        return true;
    }
    bool onAdvise(const QString &, const QString &item, const char *data, int size, int) override
    {
        _t->calls << QStringLiteral("advise|%1|%2|%3").arg(item, QString::fromLatin1(data)).arg(size);
        return true;
    }
    bool onDisconnect() override
    {
        _t->calls << QStringLiteral("disconnect");
        // The base handler's result is passed on, so recording the call does not change how the
        // layer ends the conversation.
        return QDDEConnection::onDisconnect();
    }

private:
    Trace *_t;
    bool _pokeResult;
    QByteArray _reply;
};

class TraceServer : public QDDEServer {
public:
    explicit TraceServer(Trace *t) : _t(t) {}
    QDDEConnection *acceptConnection(const QString &topic) override
    {
        _t->calls << QStringLiteral("connect|") + topic;
        // Null refuses the topic. The attempt is recorded before that, so a test can tell a
        // refused connect from one that did not reach the server.
        if (topic == QLatin1String("refused"))
            return nullptr;
        return new TraceConnection(_t);
    }

private:
    Trace *_t;
};

class TraceClient : public QDDEClient {
public:
    explicit TraceClient(Trace *t) : _t(t) {}
    // Called before the server has answered, so an object made for a conversation that is then
    // refused has to be deleted again by the layer.
    QDDEConnection *newConnection() override { return new TraceConnection(_t); }

private:
    Trace *_t;
};

TEST(DdeFrame, RoundTripAndBrokenInput)
{
    dde::Frame f;
    f.type = dde::FramePoke;
    f.topic = "Soundfile";
    f.item = "IMPORT";
    // The explicit length keeps the zero byte as a fourth byte of data; without it the array would
    // end after "abc".
    f.data = QByteArray("abc\0", 4);
    QByteArray wire = dde::encodeFrame(f);
    dde::Frame reply = f;
    // A reply has the type of its transaction with the reply bit added.
    reply.type = dde::FramePoke | dde::FrameReply;
    reply.ack = true;
    // Two frames now lie in one buffer, as a socket may deliver them; decoding the first must
    // leave the second whole.
    wire += dde::encodeFrame(reply);

    // Every cut short of a whole frame waits for more.
    const QByteArray whole = wire;
    for (int cut = 0; cut < dde::encodeFrame(f).size(); ++cut) {
        // decodeFrame takes its buffer by reference and removes a finished frame from it, so each
        // cut works on a fresh copy. The cuts include the empty buffer and those inside the length
        // prefix.
        QByteArray part = whole.left(cut);
        dde::Frame out;
        EXPECT_EQ(dde::decodeFrame(part, out), dde::Decode::NeedMore) << cut;
    }
    dde::Frame a, b;
    ASSERT_EQ(dde::decodeFrame(wire, a), dde::Decode::Done);
    ASSERT_EQ(dde::decodeFrame(wire, b), dde::Decode::Done);
    EXPECT_TRUE(wire.isEmpty());
    EXPECT_EQ(a.topic, "Soundfile");
    EXPECT_EQ(a.item, "IMPORT");
    EXPECT_EQ(a.data, QByteArray("abc\0", 4));
    EXPECT_TRUE(b.isReply());
    EXPECT_TRUE(b.ack);

    struct Case {
        const char *what;
        QByteArray bytes;
    };
    // Byte 4 follows the four length bytes and holds the type. The length stays right, so only the
    // type can be the reason for the refusal.
    QByteArray badType = dde::encodeFrame(f);
    badType[4] = char(0x40);
    // The data are the last four bytes, so the fifth from the end is the low byte of their length:
    // it announces 9 where 4 follow.
    QByteArray shortData = dde::encodeFrame(f);
    shortData[shortData.size() - 5] = char(9); // data length beyond the frame
    // The prefix is big-endian, so byte 3 is its low byte. Raising it by one takes the added byte
    // into the frame, where no field claims it; otherwise the byte would count as the start of a
    // next frame and decoding would succeed.
    QByteArray trailing = dde::encodeFrame(f);
    trailing[3] = char(trailing[3] + 1);
    trailing.append('x');
    // The first case is a bare prefix of 16777217, one more than 16 MiB. It must fail on the
    // length alone, without waiting for a body.
    const Case cases[] = {
        {"over 16 MiB", QByteArray::fromHex("01000001")},
        {"unknown type", badType},
        {"data longer than the frame", shortData},
        {"bytes left over", trailing},
    };
    for (const Case &c : cases) {
        QByteArray buffer = c.bytes;
        dde::Frame out;
        EXPECT_EQ(dde::decodeFrame(buffer, out), dde::Decode::Malformed) << c.what;
    }
}

TEST(DdeFrame, SocketFolderIsPrivate)
{
    const QByteArray old = qgetenv("XDG_RUNTIME_DIR");
    // Without the variable socketDirectory() has to choose a folder itself. The variable is set
    // again before the first assertion, since a failing ASSERT leaves the test at once.
    qunsetenv("XDG_RUNTIME_DIR");
    const QString dir = dde::socketDirectory();
    qputenv("XDG_RUNTIME_DIR", old);
    ASSERT_FALSE(dir.isEmpty());
    struct stat st {};
    ASSERT_EQ(stat(QFile::encodeName(dir).constData(), &st), 0);
    // The mask drops the file type bits; what remains must give the owner everything and others
    // nothing.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    // An empty path is the answer to an unusable name: an empty one, or one with a slash, which
    // would point into another folder.
    EXPECT_TRUE(dde::socketPath(QString()).isEmpty());
    EXPECT_TRUE(dde::socketPath(QStringLiteral("a/b")).isEmpty());
}

TEST(QDDE, TransactionsBothWays)
{
    RuntimeDir rt;
    Trace server, client;
    TraceServer s(&server);
    ASSERT_TRUE(s.registerService(QStringLiteral("Svc")));
    TraceClient c(&client);

    // Refused topic: no conversation object stays on either side.
    EXPECT_EQ(c.makeConnection(QStringLiteral("Svc"), QStringLiteral("refused")), nullptr);
    EXPECT_TRUE(c.connections().empty());
    // The client had already made its object when the refusal came. The server made none, which is
    // why its own count is still 1 at the end of this test.
    EXPECT_EQ(client.deleted, 1);

    QDDEConnection *conn = c.makeConnection(QStringLiteral("Svc"), QStringLiteral("Topic"));
    ASSERT_NE(conn, nullptr);
    ASSERT_EQ(s.connections().size(), 1u);

    // The poke is acknowledged although the handler refuses it; the zero byte travels.
    EXPECT_TRUE(conn->poke(QStringLiteral("Item"), "data", -1, dde::CF_TEXT));
    EXPECT_TRUE(conn->execute(QStringLiteral("[cmd]")));
    int size = 0;
    const char *reply = conn->request(QStringLiteral("Info"), &size, dde::CF_TEXT);
    ASSERT_NE(reply, nullptr);
    EXPECT_STREQ(reply, "answer to Info");
    // Sizes count the closing zero: 14 characters make 15. With -1 as size the sender measures the
    // text itself, so "data" arrives as 5 bytes.
    EXPECT_EQ(size, 15);
    EXPECT_EQ(conn->request(QStringLiteral("none"), &size, dde::CF_TEXT), nullptr);
    EXPECT_TRUE(conn->startAdvise(QStringLiteral("yes")));
    EXPECT_FALSE(conn->startAdvise(QStringLiteral("no")));
    EXPECT_TRUE(conn->stopAdvise(QStringLiteral("yes")));

    // An advise from the server copies the data at once: the bytes may go before delivery.
    {
        QByteArray bytes("news");
        EXPECT_TRUE(s.connections()[0]->advise(QStringLiteral("Item"), bytes.constData(), -1, dde::CF_TEXT));
        bytes.fill('x');
    }
    ASSERT_TRUE(waitFor([&] { return client.calls.size() == 1; }));

    // A name longer than 254 bytes arrives cut to 254.
    const QString longItem(300, QLatin1Char('i'));
    EXPECT_TRUE(conn->poke(longItem, "x", -1, dde::CF_TEXT));

    const QStringList expected{
        "connect|refused", "connect|Topic", "poke|Topic|Item|data|5", "execute|Topic|[cmd]|6", "request|Topic|Info",
        "request|Topic|none", "advstart|yes", "advstart|no", "advstop|yes",
        QStringLiteral("poke|Topic|%1|x|2").arg(QString(254, QLatin1Char('i')))};
    EXPECT_EQ(server.calls, expected);
    EXPECT_EQ(client.calls, QStringList{"advise|Item|news|5"});

    // The client's disconnect ends the server's conversation object.
    EXPECT_TRUE(conn->disconnect());
    EXPECT_FALSE(conn->isConnected());
    EXPECT_TRUE(c.connections().empty());
    // disconnect() takes the object out of its client's list but does not delete it, so the side
    // that ends a conversation deletes its own object. On the other side the layer does that once
    // the socket closes.
    delete conn;
    ASSERT_TRUE(waitFor([&] { return s.connections().empty(); }));
    EXPECT_EQ(server.calls.last(), "disconnect");
    EXPECT_EQ(server.deleted, 1);
}

// An advise first only announces its item; the data stay with the sender until the partner's
// request fetches them. Pending data are kept per item, and a newer advise replaces the older.
TEST(QDDE, AdviseDataWaitsForItsRequest)
{
    RuntimeDir rt;
    Trace server, client;
    TraceServer s(&server);
    ASSERT_TRUE(s.registerService(QStringLiteral("Svc")));
    TraceClient c(&client);
    ASSERT_NE(c.makeConnection(QStringLiteral("Svc"), QStringLiteral("Topic")), nullptr);
    QDDEConnection *mine = s.connections().at(0);

    // Two advises of one item before the request comes: the request delivers the later
    // data, and the second request finds nothing pending. Another item keeps its own.
    EXPECT_TRUE(mine->advise(QStringLiteral("A"), "first", -1, dde::CF_TEXT));
    EXPECT_TRUE(mine->advise(QStringLiteral("A"), "second", -1, dde::CF_TEXT));
    EXPECT_TRUE(mine->advise(QStringLiteral("B"), "other", -1, dde::CF_TEXT));
    ASSERT_TRUE(waitFor([&] { return client.calls.size() == 2; }));
    // Nothing is pending for "A" any more, since the request that delivered "second" used it up;
    // asking again must fail and send nothing.
    EXPECT_FALSE(mine->adviseRequest(QStringLiteral("A")));
    // Lets events run for another 100 ms, so that a surplus delivery would still show up in the
    // list compared below.
    QTimer settle;
    settle.setSingleShot(true);
    settle.start(100);
    waitFor([&] { return !settle.isActive(); });
    EXPECT_EQ(client.calls, (QStringList{"advise|A|second|7", "advise|B|other|6"}));

    // A conversation that ends before its request runs delivers nothing and leaves nothing.
    EXPECT_TRUE(mine->advise(QStringLiteral("A"), "late", -1, dde::CF_TEXT));
    mine->disconnect();
    delete mine;
    ASSERT_TRUE(waitFor([&] { return c.connections().empty(); }));
    // The third call is the disconnect itself; "late" does not appear among them.
    EXPECT_EQ(client.calls.size(), 3);
    EXPECT_EQ(client.calls.last(), "disconnect");
}

TEST(QDDE, LiveServersAndClientsTakeTheirConversations)
{
    RuntimeDir rt;
    Trace server;
    // Other instances may be alive in the test program, so the lists are compared with what was
    // there before.
    const std::vector<QDDEServer *> serversBefore = QDDEServer::liveServers();
    const std::vector<QDDEClient *> clientsBefore = QDDEClient::liveClients();
    {
        TraceServer s(&server);
        QDDEClient c;
        std::vector<QDDEServer *> servers = serversBefore;
        servers.push_back(&s);
        std::vector<QDDEClient *> clients = clientsBefore;
        clients.push_back(&c);
        // A server is listed from its construction, before it registers a name, and new instances
        // join at the end. The comparison covers the order too.
        EXPECT_EQ(QDDEServer::liveServers(), servers);
        EXPECT_EQ(QDDEClient::liveClients(), clients);
        // Only a registered name finds its server.
        EXPECT_EQ(QDDEServer::serverFor(QStringLiteral("Svc")), nullptr);
        ASSERT_TRUE(s.registerService(QStringLiteral("Svc")));
        EXPECT_EQ(QDDEServer::serverFor(QStringLiteral("Svc")), &s);
        EXPECT_EQ(QDDEServer::serverFor(QStringLiteral("svc")), nullptr);
        EXPECT_EQ(QDDEServer::serverFor(QString()), nullptr);

        // A connect that reaches the socket but names another service is refused, and the
        // socket is closed.
        dde::Frame connect;
        connect.type = dde::FrameConnect;
        connect.topic = "T";
        // A raw socket is needed because path and named service must differ here: it connects to
        // the path of "Svc" while the frame's item names another service. The name has to match
        // exactly, so "svc" and an empty name are refused as well.
        for (const QByteArray service : {QByteArray("Other"), QByteArray("svc"), QByteArray()}) {
            QLocalSocket raw;
            raw.connectToServer(dde::socketPath(QStringLiteral("Svc")));
            ASSERT_TRUE(raw.waitForConnected(1000));
            connect.item = service;
            raw.write(dde::encodeFrame(connect));
            raw.flush();
            QByteArray in;
            dde::Frame reply;
            // The reply may come in pieces, so the bytes are collected until they make a whole
            // frame.
            ASSERT_TRUE(waitFor([&] {
                in += raw.readAll();
                return dde::decodeFrame(in, reply) == dde::Decode::Done;
            })) << service.constData();
            EXPECT_EQ(reply.type, dde::FrameConnect | dde::FrameReply);
            EXPECT_FALSE(reply.ack) << service.constData();
            EXPECT_TRUE(waitFor([&] { return raw.state() == QLocalSocket::UnconnectedState; }));
        }
        // The name is checked before acceptConnection() is asked, so the three refused connects
        // left no trace.
        EXPECT_TRUE(server.calls.isEmpty());
        EXPECT_NE(c.makeConnection(QStringLiteral("Svc"), QStringLiteral("T")), nullptr);
        EXPECT_EQ(server.calls, QStringList{"connect|T"});
    }
    EXPECT_EQ(QDDEServer::liveServers(), serversBefore);
    EXPECT_EQ(QDDEClient::liveClients(), clientsBefore);
}

TEST(QDDE, DeletingServerEndsItsConversations)
{
    RuntimeDir rt;
    Trace server, client;
    auto s = std::make_unique<TraceServer>(&server);
    ASSERT_TRUE(s->registerService(QStringLiteral("Svc")));
    TraceClient c(&client);
    QDDEConnection *a = c.makeConnection(QStringLiteral("Svc"), QStringLiteral("A"));
    QDDEConnection *b = c.makeConnection(QStringLiteral("Svc"), QStringLiteral("B"));
    ASSERT_TRUE(a && b);
    s.reset();
    // Checked without waiting: the server's destructor deletes its conversations itself and calls
    // their disconnect handlers first.
    EXPECT_EQ(server.deleted, 2);
    EXPECT_EQ(server.calls.count("disconnect"), 2);
    // The partners learn it from the socket; their objects end, and further calls fail.
    ASSERT_TRUE(waitFor([&] { return client.deleted == 2; }));
    EXPECT_TRUE(c.connections().empty());
    EXPECT_FALSE(ddePoke(QStringLiteral("Svc"), QStringLiteral("A"), QStringLiteral("x"), QStringLiteral("y")));
}

TEST(QDDE, MissingServiceAndRegistration)
{
    RuntimeDir rt;
    DebugLines debug;
    EXPECT_FALSE(ddePoke(QStringLiteral("Nobody"), QStringLiteral("T"), QStringLiteral("I"), QStringLiteral("d")));
    // A failed request must leave the caller's string as it was.
    QString out = QStringLiteral("unchanged");
    EXPECT_FALSE(ddeRequest(QStringLiteral("Nobody"), QStringLiteral("T"), QStringLiteral("I"), out));
    EXPECT_EQ(out, "unchanged");
    EXPECT_TRUE(debug.contains("Failed to create connection to server 'Nobody' on topic 'T': a client's attempt to "
                               "establish a conversation has failed."));

    QDDEServer first;
    ASSERT_TRUE(first.registerService(QStringLiteral("Once")));
    QDDEServer second;
    // The name belongs to a living server, so the second registration must fail and not take the
    // socket away from it.
    EXPECT_FALSE(second.registerService(QStringLiteral("Once")));
    EXPECT_TRUE(debug.contains("Failed to register DDE server 'Once'"));
    QDDEServer bad;
    EXPECT_FALSE(bad.registerService(QString()));
    // The slash makes the name unusable for a socket path, so it cannot lead out of the socket
    // folder.
    EXPECT_FALSE(bad.registerService(QStringLiteral("../x")));
    // The first is not disturbed.
    EXPECT_TRUE(ddePoke(QStringLiteral("Once"), QStringLiteral("T"), QStringLiteral("I"), QStringLiteral("d")));

    // A socket left by a program that was killed is taken over.
    const QString stale = rt.path() + QStringLiteral("/dde-Stale");
    // Make a stale socket file: a bound socket nobody listens on.
    {
        // Binding creates the socket file and closing the descriptor does not remove it, which is
        // the state a killed program leaves. Connecting to such a file is refused, and that tells
        // it from the living "Once" above.
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un addr {};
        addr.sun_family = AF_UNIX;
        // The structure starts zeroed and one byte less than its size is copied, so the path stays
        // terminated.
        std::strncpy(addr.sun_path, QFile::encodeName(stale).constData(), sizeof(addr.sun_path) - 1);
        ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof(addr)), 0);
        ::close(fd);
    }
    // Without a file in the way the registration below would succeed trivially and show nothing
    // about a takeover.
    ASSERT_TRUE(QFileInfo::exists(stale));
    QDDEServer taker;
    EXPECT_TRUE(taker.registerService(QStringLiteral("Stale")));
    EXPECT_TRUE(ddePoke(QStringLiteral("Stale"), QStringLiteral("T"), QStringLiteral("I"), QStringLiteral("d")));
}

TEST(QDDE, BrokenFramesDropTheConversation)
{
    RuntimeDir rt;
    Trace server;
    TraceServer s(&server);
    ASSERT_TRUE(s.registerService(QStringLiteral("Svc")));
    struct Case {
        const char *what;
        QByteArray bytes;
    };
    dde::Frame connect;
    connect.type = dde::FrameConnect;
    connect.topic = "T";
    const Case cases[] = {
        {"garbage", QByteArray(64, '\x07')},
        {"over 16 MiB", QByteArray::fromHex("7fffffff02")},
        {"garbage after a connect", dde::encodeFrame(connect) + QByteArray::fromHex("00000003090000")},
    };
    for (const Case &c : cases) {
        QLocalSocket raw;
        raw.connectToServer(dde::socketPath(QStringLiteral("Svc")));
        ASSERT_TRUE(raw.waitForConnected(1000));
        raw.write(c.bytes);
        raw.flush();
        // The server has to close the socket itself; a partner that waited for the announced bytes
        // would keep it open.
        EXPECT_TRUE(waitFor([&] { return raw.state() == QLocalSocket::UnconnectedState; })) << c.what;
        EXPECT_TRUE(s.connections().empty()) << c.what;
    }
    // The service still serves well-formed partners.
    EXPECT_TRUE(ddePoke(QStringLiteral("Svc"), QStringLiteral("T"), QStringLiteral("I"), QStringLiteral("d")));
}

TEST(QDDE, ToolNamesCodesAndMissingServices)
{
    RuntimeDir rt;
    struct Case {
        QStringList args;
        QByteArray firstLine;
    };
    // A failed transaction shows in the first line of output while the exit code stays 0, so a
    // caller of the tool has to read that line. Codes without a text are printed as eight
    // hexadecimal digits.
    const Case cases[] = {
        {{"dde", "error", "0x4012"}, "Unknown DDE error 00004012"},
        {{"dde", "error", "0x400A"}, "a client's attempt to establish a conversation has failed."},
        {{"dde", "error", "0"}, "no DDE error."},
        {{"dde", "poke", "Nobody", "T", "I", "x"}, "poke: -934"},
        {{"dde", "request", "Nobody", "T", "I"}, "request: -934"},
    };
    for (const Case &c : cases) {
        const auto r = rmtest::run(rmtest::rmtool(), c.args);
        EXPECT_EQ(r.exitCode, 0) << c.args.join(' ').toStdString();
        EXPECT_EQ(r.out.split('\n').first(), c.firstLine) << c.args.join(' ').toStdString();
    }
    const auto missing = rmtest::run(rmtest::rmtool(), {"dde", "poke", "Nobody", "Topic", "I", "x"});
    EXPECT_TRUE(missing.err.contains("Failed to create connection to server 'Nobody' on topic 'Topic'"));
}

TEST(QDDE, PeerGoneInTheMiddleOfATransaction)
{
    RuntimeDir rt;
    // A partner that takes the conversation and goes away when the first transaction comes.
    QLocalServer raw;
    raw.setSocketOptions(QLocalServer::UserAccessOption);
    ASSERT_TRUE(raw.listen(dde::socketPath(QStringLiteral("Gone"))));
    // This partner lives in the same thread as the calls below, so it can answer only while their
    // wait runs the event loop.
    QObject::connect(&raw, &QLocalServer::newConnection, &raw, [&raw] {
        QLocalSocket *s = raw.nextPendingConnection();
        // The lambda runs once for each arrival, so the shared buffer carries an unfinished frame
        // over to the next run and lives as long as the connection.
        auto buffer = std::make_shared<QByteArray>();
        QObject::connect(s, &QLocalSocket::readyRead, s, [s, buffer] {
            *buffer += s->readAll();
            dde::Frame f;
            while (dde::decodeFrame(*buffer, f) == dde::Decode::Done) {
                if (f.type != dde::FrameConnect) {
                    // abort() closes the socket at once without an answer. The return matters, as
                    // further frames in the buffer must not be answered on it.
                    s->abort();
                    return;
                }
                // The connect frame goes back as its own reply, with the reply bit and the
                // acknowledgement set; this is all makeConnection() needs to succeed.
                f.type |= dde::FrameReply;
                f.ack = true;
                s->write(dde::encodeFrame(f));
                s->flush();
            }
        });
    });
    DebugLines debug;
    QElapsedTimer t;
    t.start();
    QString reply = QStringLiteral("unchanged");
    EXPECT_FALSE(ddeRequest(QStringLiteral("Gone"), QStringLiteral("Database"), QStringLiteral("Actual&Path"), reply));
    EXPECT_EQ(reply, "unchanged");
    EXPECT_FALSE(ddePoke(QStringLiteral("Gone"), QStringLiteral("Soundfile"), QStringLiteral("IMPORT"), QStringLiteral("x")));
    // Both learn it from the socket, not from the time-out.
    EXPECT_LT(t.elapsed(), 4000);
    const QString died = QStringLiteral("a server-side transaction was attempted on a conversation");
    EXPECT_TRUE(debug.contains(QStringLiteral("DDE data request failed: ") + died)) << debug.lines.join('\n').toStdString();
    EXPECT_TRUE(debug.contains(QStringLiteral("DDE poke request failed: ") + died));

    // A conversation kept open fails its next call once the partner is gone, and goes.
    Trace client;
    TraceClient kept(&client);
    QDDEConnection *conn = kept.makeConnection(QStringLiteral("Gone"), QStringLiteral("T"));
    ASSERT_NE(conn, nullptr);
    EXPECT_FALSE(conn->poke(QStringLiteral("I"), "x", -1, dde::CF_TEXT));
    // The layer drops and deletes the object itself here, as the partner ended the conversation;
    // the test must not delete conn.
    EXPECT_TRUE(waitFor([&] { return kept.connections().empty(); }));
    EXPECT_EQ(client.deleted, 1);
}

TEST(QDDE, ToolWorksHandOversOffOnePerTick)
{
    if (!rmtest::haveTool("sox"))
        GTEST_SKIP() << "sox missing";
    RuntimeDir rt;
    rmtest::TempDir dir;
    const QString wav = dir.file("q.wav");
    ASSERT_EQ(rmtest::run("sox", {"-n", "-r", "48000", "-c", "1", "-b", "16", wav, "synth", "0.1", "sine", "440"}).exitCode, 0);
    const auto r = rmtest::run(rmtest::rmtool(), {"dde", "queue", "5", wav, "--tick-ms", "10"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(rmtest::lineValue(r.out, "pokes"), "5");
    EXPECT_EQ(rmtest::lineValue(r.out, "handled"), "5");
    // Five ticks at least: never more than one hand-over per tick.
    EXPECT_GE(rmtest::lineValue(r.out, "seconds").toDouble(), 0.045);
    EXPECT_NE(rmtest::run(rmtest::rmtool(), {"dde", "queue", "5", dir.file("missing.wav")}).exitCode, 0);
}

TEST(QDDE, StalledPeerTimesOutWhileOtherSocketsAreServed)
{
    RuntimeDir rt;
    rmtest::TempDir dir;
    // The stall of 6000 ms must stay longer than the client's time-out, or the answer would come
    // in time and the request would succeed.
    Peer peer(QStringLiteral("rmpeer-digas"),
              {"--service", "Slow", "--log", dir.file("log"), "--stall-ms", "6000", "--seconds", "30"});
    ASSERT_TRUE(peer.ready);
    Trace server;
    TraceServer mine(&server);
    ASSERT_TRUE(mine.registerService(QStringLiteral("Mine")));
    // Another partner pokes this one while it waits for the stalled peer (from a thread, so
    // a slow process start cannot make it miss the wait).
    bool poked = false;
    std::unique_ptr<QThread> other(QThread::create([&] {
        // The pause puts the poke inside the main thread's wait of about five seconds, well after
        // its start and well before its end.
        QThread::msleep(500);
        poked = ddePoke(QStringLiteral("Mine"), QStringLiteral("T"), QStringLiteral("I"), QStringLiteral("while waiting"));
    }));
    other->start();
    DebugLines debug;
    QElapsedTimer t;
    t.start();
    QString reply;
    EXPECT_FALSE(ddeRequest(QStringLiteral("Slow"), QStringLiteral("Database"), QStringLiteral("Actual&Path"), reply));
    const qint64 ms = t.elapsed();
    EXPECT_GE(ms, 4900);
    EXPECT_LT(ms, 8000);
    EXPECT_TRUE(debug.contains("DDE data request failed: a request for a synchronous data transaction has timed out."));
    // No events are handled between the request's return and this check, so the poke must have
    // been served during the wait. The 14 is the 13 characters and the zero.
    EXPECT_TRUE(server.calls.contains("poke|T|I|while waiting|14")) << server.calls.join(";").toStdString();
    // poked is a plain variable written by the other thread, so it may be read only after that
    // thread has finished.
    other->wait();
    EXPECT_TRUE(poked);
}

} // namespace
