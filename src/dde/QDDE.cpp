/*
 * Carries DDE-style conversations over local sockets, with one dde::Link for each socket and one
 * QDDEConnection for each conversation. A client opens the socket, lets its connection send a
 * connect frame and owns the connection once that is acknowledged; a server listens on its
 * service's socket path and wraps the arriving sockets in links. Most outgoing calls go through
 * transact, which sends a frame and runs a nested event loop until a reply, the loss of the link
 * or a timeout. Handlers run inside that loop and may destroy the connection, so transact and the
 * server's destructor keep a copy of the shared _alive flag.
 */
#include "dde/QDDE.h"

#include "dde/DdeFrame.h"
#include "dde/DdeLink.h"

#include <QDebug>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>

#include <algorithm>
#include <cstring>
#include <mutex>

namespace dde {

void reportError(const QString &context, int code)
{
    // Without noquote the text would appear in quotes and the line breaks inside some error texts
    // would be written as escapes.
    qDebug().noquote() << context + QStringLiteral(": ") + ddeErrorText(code);
}

void reportError(const char *context, int code)
{
    reportError(QString::fromLatin1(context), code);
}

} // namespace dde

using namespace dde;

// A code outside the table still gives a usable text: 0x4012 becomes "Unknown DDE error 00004012".
QString ddeErrorText(int code)
{
    switch (code) {
    case 0: return QStringLiteral("no DDE error.");
    case 0x4000: return QStringLiteral("a request for a synchronous advise transaction has timed out.");
    case 0x4001: return QStringLiteral("the response to the transaction caused the DDE_FBUSY bit to be set.");
    case 0x4002: return QStringLiteral("a request for a synchronous data transaction has timed out.");
    case 0x4003:
        return QStringLiteral("a DDEML function was called without first calling the DdeInitialize function,\n"
                              "or an invalid instance identifier\nwas passed to a DDEML function.");
    case 0x4004:
        return QStringLiteral("an application initialized as APPCLASS_MONITOR has\nattempted to perform a DDE "
                              "transaction,\nor an application initialized as APPCMD_CLIENTONLY has \nattempted "
                              "to perform server transactions.");
    case 0x4005: return QStringLiteral("a request for a synchronous execute transaction has timed out.");
    case 0x4006: return QStringLiteral("a parameter failed to be validated by the DDEML.");
    case 0x4007: return QStringLiteral("a DDEML application has created a prolonged race condition.");
    case 0x4008: return QStringLiteral("a memory allocation failed.");
    case 0x4009: return QStringLiteral("a transaction failed.");
    case 0x400A: return QStringLiteral("a client's attempt to establish a conversation has failed.");
    case 0x400B: return QStringLiteral("a request for a synchronous poke transaction has timed out.");
    case 0x400C: return QStringLiteral("an internal call to the PostMessage function has failed. ");
    case 0x400D: return QStringLiteral("reentrancy problem.");
    case 0x400E:
        return QStringLiteral("a server-side transaction was attempted on a conversation\nthat was terminated by the "
                              "client, or the server\nterminated before completing a transaction.");
    case 0x400F: return QStringLiteral("an internal error has occurred in the DDEML.");
    case 0x4010: return QStringLiteral("a request to end an advise transaction has timed out.");
    case 0x4011:
        return QStringLiteral("an invalid transaction identifier was passed to a DDEML function.\nOnce the "
                              "application has returned from an XTYP_XACT_COMPLETE callback,\nthe transaction "
                              "identifier for that callback is no longer valid.");
    default: return QString::asprintf("Unknown DDE error %08x", unsigned(code));
    }
}

// The limit is per UTF-16 unit: U+00FC passes, U+20AC fails, and so does a character made of
// surrogates, since both halves lie above 0xff. An empty text passes.
bool isLatin1Text(const QString &text)
{
    for (const QChar ch : text)
        if (ch.unicode() > 0xff)
            return false;
    return true;
}

namespace {

// Copies the caller's bytes into a block of their own. Null gives a single zero byte, which a
// receiver reads as empty text; a negative size measures the text, so "abc" gives 4 bytes with the
// terminator; a size of 0 with a valid pointer gives an empty block.
QByteArray sizedData(const void *data, int size)
{
    if (!data)
        return QByteArray(1, '\0');
    const char *p = static_cast<const char *>(data);
    if (size < 0)
        size = int(std::strlen(p)) + 1;
    return QByteArray(p, size);
}

} // namespace

// ---- QConnectionBase ----

QConnectionBase::QConnectionBase() : _alive(std::make_shared<bool>(true)) {}

// Runs after the derived destructors, so the flag is still true while those disconnect and detach.
// The bool itself lives on for whoever holds a copy of the shared pointer.
QConnectionBase::~QConnectionBase()
{
    *_alive = false;
}

bool QConnectionBase::execute(const QString &text)
{
    const QByteArray bytes = text.toLatin1();
    // With size -1 the length comes from the first zero byte, so a text with an embedded zero
    // character is cut there.
    return execute(bytes.constData(), -1, CF_TEXT);
}

// The buffer never shrinks, so bytes of an earlier block can follow the current ones: after 10
// bytes and then 3, positions 3 to 9 still hold old data. Readers have to go by the size or the
// terminator, and a larger block may move the buffer and end earlier pointers.
const char *QConnectionBase::storeReceived(const QByteArray &data)
{
    // The buffer is kept while it is large enough: only a larger block replaces it.
    if (_receive.size() < data.size())
        _receive.resize(data.size());
    std::memcpy(_receive.data(), data.constData(), size_t(data.size()));
    return _receive.constData();
}

// These defaults decline everything, so a plain QDDEConnection can hold a conversation without
// offering anything; derived connections override what they serve.
bool QConnectionBase::onExecute(const QString &, const char *, int, int) { return false; }
const char *QConnectionBase::onRequest(const QString &, const QString &, int &, int) { return nullptr; }
bool QConnectionBase::onPoke(const QString &, const QString &, const char *, int, int) { return false; }
bool QConnectionBase::onStartAdvise(const QString &, const QString &) { return false; }
bool QConnectionBase::onStopAdvise(const QString &, const QString &) { return false; }
bool QConnectionBase::onAdvise(const QString &, const QString &, const char *, int, int) { return false; }

// ---- QDDEConnection ----

QDDEConnection::QDDEConnection() = default;

// A connected conversation says goodbye through disconnect, which also clears _link. One already
// marked as not connected makes disconnect return at once, so the owner's entry and the link are
// released here without a frame being sent.
QDDEConnection::~QDDEConnection()
{
    disconnect();
    detachFromOwner();
    if (_link) {
        dde::Link *link = _link;
        _link = nullptr;
        link->conn = nullptr;
        link->close();
    }
}

void QDDEConnection::attach(dde::Link *link)
{
    _link = link;
    link->conn = this;
}

// Only takes the pointer out of the owner's list and deletes nothing. Both owners are null
// afterwards, so a second call does nothing.
void QDDEConnection::detachFromOwner()
{
    if (_server)
        _server->remove(this);
    if (_client)
        _client->remove(this);
    _server = nullptr;
    _client = nullptr;
}

// The common path of the synchronous calls. A null context keeps it silent, as makeConnection
// wants because it writes its own report; a null reply drops the returned data. timeoutCode is
// reported only if the time ran out, while a refusal and a lost link have codes of their own.
bool QDDEConnection::transact(uint8_t type, const QString &item, const QByteArray &data, int format,
                              const char *context, int timeoutCode, QByteArray *reply)
{
    if (!_connected || !_link) {
        if (context)
            reportError(context, ERR_NO_CONV_ESTABLISHED);
        return false;
    }
    Frame frame;
    frame.type = type;
    frame.topic = _topic.toLatin1();
    frame.item = item.toLatin1();
    frame.format = uint32_t(format);
    frame.data = data;

    Wait w;
    w.type = type;
    dde::Link *link = _link;
    // A handler running inside an outer wait may start another transaction on the same link. The
    // outer Wait is remembered here and put back afterwards, so its reply can still find it.
    Wait *previous = link->wait;
    link->wait = &w;
    // A copy of the pointer, not of the flag's value: it stays readable if a handler deletes this
    // connection during the wait.
    const std::shared_ptr<bool> alive = _alive;
    link->send(frame);
    QTimer timer;
    timer.setSingleShot(true);
    // A coarse timer may end the wait 5 % early.
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, &w.loop, &QEventLoop::quit);
    timer.start(TIMEOUT_MS);
    if (!w.done && !w.gone)
        w.loop.exec(QEventLoop::ExcludeUserInputEvents);
    // The object is gone here, so nothing below this point may run: _link and the other members no
    // longer exist, and the link may have gone too.
    if (!*alive) {
        if (context)
            reportError(context, ERR_SERVER_DIED);
        return false;
    }
    // The Wait lives on this stack frame and must not stay registered. The first comparison also
    // keeps a link that was closed meanwhile from being touched, because disconnect has set _link
    // to null by then.
    if (_link == link && link->wait == &w)
        link->wait = previous;
    // A reply that arrived counts even if the link was lost right after it, since done is looked
    // at before gone.
    if (w.done) {
        if (!w.reply.ack) {
            if (context)
                reportError(context, ERR_NOTPROCESSED);
            return false;
        }
        if (reply)
            *reply = w.reply.data;
        return true;
    }
    if (context)
        reportError(context, w.gone ? ERR_SERVER_DIED : timeoutCode);
    return false;
}

bool QDDEConnection::execute(const void *data, int size, int format)
{
    return transact(FrameExecute, QString(), sizedData(data, size), format, "DDE execute request failed",
                    ERR_EXECACKTIMEOUT, nullptr);
}

const char *QDDEConnection::request(const QString &item, int *size, int format)
{
    QByteArray reply;
    if (!transact(FrameRequest, item, QByteArray(), format, "DDE data request failed", ERR_DATAACKTIMEOUT, &reply))
        return nullptr;
    // Taken before the empty reply is replaced below, so the caller sees size 0 together with a
    // pointer to a zero byte.
    if (size)
        *size = int(reply.size());
    // An empty reply still gives a valid pointer: a caller reads it as an empty text.
    if (reply.isEmpty())
        reply = QByteArray(1, '\0');
    return storeReceived(reply);
}

bool QDDEConnection::poke(const QString &item, const void *data, int size, int format)
{
    return transact(FramePoke, item, sizedData(data, size), format, "DDE poke request failed", ERR_POKEACKTIMEOUT,
                    nullptr);
}

bool QDDEConnection::startAdvise(const QString &item)
{
    return transact(FrameAdviseStart, item, QByteArray(), CF_TEXT, "Failed to establish an advise loop with DDE server",
                    ERR_ADVACKTIMEOUT, nullptr);
}

bool QDDEConnection::stopAdvise(const QString &item)
{
    return transact(FrameAdviseStop, item, QByteArray(), CF_TEXT,
                    "Failed to terminate the advise loop with DDE server", ERR_UNADVACKTIMEOUT, nullptr);
}

// Only queues, so true means accepted and not delivered. Two calls for one item before the event
// loop runs leave one entry but two timers: the first sends the newer data, the second finds
// nothing and ends.
bool QDDEConnection::advise(const QString &item, const void *data, int size, int format)
{
    if (!_connected || !_link) {
        reportError("Failed to send DDE advise notification", ERR_NO_CONV_ESTABLISHED);
        return false;
    }
    // A copy: the caller's bytes may go before the request comes.
    AdviseData pending{sizedData(data, size), format};
    const auto it = std::find_if(_pendingAdvise.begin(), _pendingAdvise.end(),
                                 [&](const auto &p) { return p.first == item; });
    if (it != _pendingAdvise.end())
        it->second = std::move(pending);
    else
        _pendingAdvise.emplace_back(item, std::move(pending));
    // The request runs from the event loop, never inside the caller (which may be a handler
    // in the middle of a transaction); the connection may be gone by then.
    const std::weak_ptr<bool> alive = _alive;
    // The link is the timer's context, so the call is dropped if the link is destroyed first. The
    // flag is tested as well because the lambda holds a bare this.
    QTimer::singleShot(0, _link, [this, alive, item] {
        if (const auto a = alive.lock(); a && *a)
            adviseRequest(item);
    });
    return true;
}

bool QDDEConnection::adviseRequest(const QString &item)
{
    const auto it = std::find_if(_pendingAdvise.begin(), _pendingAdvise.end(),
                                 [&](const auto &p) { return p.first == item; });
    if (it == _pendingAdvise.end())
        return false;
    // The entry is taken out before the connection is checked, so data for a conversation that has
    // ended is dropped and not kept for later. No acknowledgement is awaited for the frame.
    const AdviseData pending = std::move(it->second);
    _pendingAdvise.erase(it);
    if (!_connected || !_link)
        return false;
    Frame frame;
    frame.type = FrameAdviseData;
    frame.topic = _topic.toLatin1();
    frame.item = item.toLatin1();
    frame.format = uint32_t(pending.format);
    frame.data = pending.data;
    _link->send(frame);
    return true;
}

// Leaves the object alive but without an owner: its client or server no longer deletes it, so that
// falls to the caller. A repeated call returns true and does nothing.
bool QDDEConnection::disconnect()
{
    if (!_connected)
        return true;
    detachFromOwner();
    if (_link) {
        Frame frame;
        frame.type = FrameDisconnect;
        frame.topic = _topic.toLatin1();
        _link->send(frame);
        dde::Link *link = _link;
        _link = nullptr;
        // Cut before the close, so the link has no connection left to report its end to.
        link->conn = nullptr;
        link->close();
    }
    _connected = false;
    return true;
}

// The object is gone on return. A caller that needs to know whether an override did the same must
// have copied _alive beforehand.
bool QDDEConnection::onDisconnect()
{
    delete this;
    return true;
}

// ---- QDDEServer ----

namespace {

// The lists are the process's: a one-call conversation of a helper thread (each thread
// runs its own event loop) enters them too.
std::mutex &listsLock()
{
    // Being function-local, the mutex and both lists are built on first use, so a server or client
    // created during static initialisation finds them ready.
    static std::mutex m;
    return m;
}

std::vector<QDDEServer *> &servers()
{
    static std::vector<QDDEServer *> list;
    return list;
}

std::vector<QDDEClient *> &clients()
{
    static std::vector<QDDEClient *> list;
    return list;
}

template <typename T>
void enlist(std::vector<T *> &list, T *item)
{
    const std::lock_guard<std::mutex> lock(listsLock());
    list.push_back(item);
}

template <typename T>
void unlist(std::vector<T *> &list, T *item)
{
    const std::lock_guard<std::mutex> lock(listsLock());
    list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

} // namespace

// Returns a copy made while the lock is held, so the caller can walk it while other threads enter
// or leave the list.
std::vector<QDDEServer *> QDDEServer::liveServers()
{
    const std::lock_guard<std::mutex> lock(listsLock());
    return servers();
}

QDDEServer *QDDEServer::serverFor(const QString &service)
{
    // A server that has registered nothing has an empty _service and would otherwise match an
    // empty name.
    if (service.isEmpty())
        return nullptr;
    const std::lock_guard<std::mutex> lock(listsLock());
    for (QDDEServer *s : servers())
        if (s->_service == service)
            return s;
    return nullptr;
}

QDDEServer::QDDEServer()
{
    enlist(servers(), this);
}

// Leaves the process list first, so serverFor stops finding it before the conversations are taken
// down.
QDDEServer::~QDDEServer()
{
    unlist(servers(), this);
    // The conversations end without a disconnect being sent: the partners see the socket
    // close.
    std::vector<QDDEConnection *> list = std::move(_connections);
    _connections.clear();
    for (QDDEConnection *c : list) {
        // Without a server pointer the connection's destructor does not call remove on this
        // half-destroyed object, and with _connected false it sends no disconnect frame.
        c->_server = nullptr;
        c->_connected = false;
        const std::shared_ptr<bool> alive = c->_alive;
        c->onDisconnect();
        // The default onDisconnect has already deleted the connection; an override may have left
        // it alive, and then it is deleted here.
        if (*alive)
            delete c;
    }
    if (_listener)
        _listener->close();
    _listener.reset();
}

// A server can register once: a second call fails because _listener is set. A failed attempt
// leaves _listener empty, so another name can be tried.
bool QDDEServer::registerService(const QString &service)
{
    const QString path = socketPath(service);
    if (path.isEmpty() || _listener) {
        qDebug().noquote() << QString::asprintf("Failed to register DDE server '%s'", service.toLatin1().constData());
        return false;
    }
    // A socket whose owner still answers belongs to a running program; one nobody answers
    // was left behind by a program that ended without removing it. (Listening would put a
    // new socket in the place of either.)
    if (QFileInfo::exists(path)) {
        QLocalSocket probe;
        probe.connectToServer(path);
        const bool live = probe.waitForConnected(1000);
        probe.abort();
        if (live) {
            qDebug().noquote() << QString::asprintf("Failed to register DDE server '%s'",
                                                    service.toLatin1().constData());
            return false;
        }
        QLocalServer::removeServer(path);
    }
    auto listener = std::make_unique<QLocalServer>();
    listener->setSocketOptions(QLocalServer::UserAccessOption);
    const bool ok = listener->listen(path);
    if (!ok) {
        qDebug().noquote() << QString::asprintf("Failed to register DDE server '%s'", service.toLatin1().constData());
        return false;
    }
    QObject::connect(listener.get(), &QLocalServer::newConnection, listener.get(), [this] { incoming(); });
    _listener = std::move(listener);
    {
        // _service is read by serverFor from other threads, so it changes only under the list
        // lock.
        const std::lock_guard<std::mutex> lock(listsLock());
        _service = service;
    }
    return true;
}

// One signal can stand for several waiting sockets, hence the loop. No conversation object is made
// here; the link just notes which server it arrived at.
void QDDEServer::incoming()
{
    while (QLocalSocket *socket = _listener->nextPendingConnection()) {
        auto *link = new dde::Link(socket, _listener.get());
        link->pendingServer = this;
    }
}

QDDEConnection *QDDEServer::acceptConnection(const QString &)
{
    return new QDDEConnection();
}

void QDDEServer::remove(QDDEConnection *c)
{
    _connections.erase(std::remove(_connections.begin(), _connections.end(), c), _connections.end());
}

// ---- QDDEClient ----

QDDEConnection *QClientBase::newConnection()
{
    return new QDDEConnection();
}

std::vector<QDDEClient *> QDDEClient::liveClients()
{
    const std::lock_guard<std::mutex> lock(listsLock());
    return clients();
}

QDDEClient::QDDEClient()
{
    enlist(clients(), this);
}

QDDEClient::~QDDEClient()
{
    unlist(clients(), this);
    // Works on a copy, because deleting a connection calls remove, which erases from _connections
    // and would upset a loop over it.
    std::vector<QDDEConnection *> list = _connections;
    for (QDDEConnection *c : list)
        delete c;
    _connections.clear();
}

// Connecting the socket and waiting for the acknowledgement each have their own 5000 ms, so a call
// can take about 10 seconds before it gives up and returns null.
QDDEConnection *QDDEClient::makeConnection(const QString &service, const QString &topic)
{
    const auto fail = [&] {
        reportError(QString::asprintf("Failed to create connection to server '%s' on topic '%s'",
                                      service.toLatin1().constData(), topic.toLatin1().constData()),
                    ERR_NO_CONV_ESTABLISHED);
        return nullptr;
    };
    const QString path = socketPath(service);
    if (path.isEmpty())
        return fail();
    auto *socket = new QLocalSocket();
    socket->connectToServer(path);
    if (!socket->waitForConnected(TIMEOUT_MS)) {
        // No link has taken the socket yet, so it is deleted by hand.
        delete socket;
        return fail();
    }
    auto *link = new dde::Link(socket);
    QDDEConnection *c = newConnection();
    c->_topic = topic;
    c->attach(link);
    QByteArray ack;
    // The service travels as the connect frame's item.
    if (!c->transact(FrameConnect, service, QByteArray(), CF_TEXT, nullptr, ERR_NO_CONV_ESTABLISHED, &ack)) {
        // The partner never accepted the conversation, so the destructor must not send it a
        // disconnect frame.
        c->_connected = false;
        delete c;
        return fail();
    }
    // Ownership starts only after the acknowledgement; until then a failed connection can be
    // deleted without touching the client's list.
    c->_client = this;
    _connections.push_back(c);
    return c;
}

void QDDEClient::remove(QDDEConnection *c)
{
    _connections.erase(std::remove(_connections.begin(), _connections.end(), c), _connections.end());
}

// ---- one-call conversations ----

bool ddePoke(const QString &service, const QString &topic, const QString &item, const QString &text)
{
    QDDEClient client;
    QDDEConnection *c = client.makeConnection(service, topic);
    if (!c)
        return false;
    // The explicit size counts the terminator, so "abc" is sent as 4 bytes.
    const QByteArray bytes = text.toLatin1();
    return c->poke(item, bytes.constData(), int(bytes.size()) + 1, CF_TEXT);
}

bool ddeRequest(const QString &service, const QString &topic, const QString &item, QString &out)
{
    QDDEClient client;
    QDDEConnection *c = client.makeConnection(service, topic);
    if (!c)
        return false;
    int size = 0;
    const char *reply = c->request(item, &size, CF_TEXT);
    if (!reply)
        return false;
    // The reply lies in the connection's buffer, which goes with the local client, so it is copied
    // out here. The size bounds the search for the zero byte: 6 bytes "ab", zero, "xyz" give "ab",
    // and a reply without a zero is taken whole.
    out = QString::fromLatin1(reply, qsizetype(::strnlen(reply, size_t(std::max(size, 0)))));
    return true;
}
