/*
 * Runs one conversation over a local socket. Incoming bytes collect in _in until decodeFrame finds
 * a whole frame; a reply wakes the call waiting in wait, and anything else goes through dispatch
 * to the connection's handlers, whose result is sent back. Handlers may end the conversation or
 * delete the connection while the link is still working, so pointers are cut early and checked
 * again after calls. An ending by the partner goes through endConversation, then close.
 */
#include "dde/DdeLink.h"

#include "dde/QDDE.h"

#include <QLocalSocket>
#include <QPointer>
#include <QTimer>

#include <cstring>

namespace dde {

Link::Link(QLocalSocket *socket, QObject *parent) : QObject(parent), _socket(socket)
{
    // The link owns the socket from here on.
    _socket->setParent(this);
    connect(_socket, &QLocalSocket::readyRead, this, &Link::readable);
    // An error and a disconnect can both arrive for one failure; lost returns on the second
    // because close has set _closing.
    connect(_socket, &QLocalSocket::disconnected, this, &Link::lost);
    connect(_socket, &QLocalSocket::errorOccurred, this, &Link::lost);
}

Link::~Link()
{
    // Wait is not owned here. Its loop is told to quit so that the waiting call returns and sees
    // gone.
    if (wait) {
        wait->gone = true;
        wait->loop.quit();
    }
    if (conn)
        conn->_link = nullptr;
}

void Link::send(const Frame &frame)
{
    // The frame is dropped without notice when the link is closing or not connected.
    if (_closing || _socket->state() != QLocalSocket::ConnectedState)
        return;
    _socket->write(encodeFrame(frame));
    _socket->flush();
}

// Does not call onDisconnect: it clears conn, so endConversation has to run before it where the
// handler should hear of the end. A second call does nothing.
void Link::close()
{
    if (_closing)
        return;
    _closing = true;
    if (wait) {
        wait->gone = true;
        wait->loop.quit();
        wait = nullptr;
    }
    if (conn) {
        conn->_link = nullptr;
        conn = nullptr;
    }
    pendingServer = nullptr;
    // Keeps the hang-up below from coming back through lost or readable.
    QObject::disconnect(_socket, nullptr, this, nullptr);
    _socket->flush();
    _socket->disconnectFromServer();
    // The socket is already down, so no disconnected signal would follow to trigger the deletion.
    if (_socket->state() == QLocalSocket::UnconnectedState) {
        deleteLater();
        return;
    }
    connect(_socket, &QLocalSocket::disconnected, this, &QObject::deleteLater);
    // Bounds the wait for a partner that does not take the remaining bytes. The timer is tied to
    // this link and goes with it.
    QTimer::singleShot(TIMEOUT_MS, this, &QObject::deleteLater);
}

void Link::readable()
{
    // A handler may run an event loop in which this link is deleted, so self is tested before any
    // member is touched.
    QPointer<Link> self(this);
    _in.append(_socket->readAll());
    while (self && !_closing) {
        Frame frame;
        const Decode d = decodeFrame(_in, frame);
        if (d == Decode::NeedMore)
            return;
        if (d == Decode::Malformed) {
            // There is no way to find the next frame: the conversation ends here.
            reportError("DDE conversation dropped after a malformed frame", ERR_SYS_ERROR);
            _in.clear();
            lost();
            return;
        }
        if (frame.isReply()) {
            // Replies are matched by type alone: 0x84 answers a waiting request, type 4. A reply
            // nobody waits for is dropped.
            if (wait && wait->type == (frame.type & ~FrameReply)) {
                wait->reply = std::move(frame);
                wait->done = true;
                wait->loop.quit();
                // Cleared at once, so a further reply in the same buffer cannot overwrite the one
                // delivered.
                wait = nullptr;
            }
            continue;
        }
        dispatch(frame);
    }
}

void Link::lost()
{
    if (_closing)
        return;
    if (wait) {
        wait->gone = true;
        wait->loop.quit();
        wait = nullptr;
    }
    // Must precede close, which would cut the connection off before onDisconnect is called.
    endConversation();
    close();
}

void Link::reply(const Frame &request, bool ack, const QByteArray &data)
{
    Frame r;
    r.type = request.type | FrameReply;
    r.topic = request.topic;
    r.item = request.item;
    r.format = request.format;
    r.ack = ack;
    r.data = data;
    send(r);
}

void Link::endConversation()
{
    QDDEConnection *c = conn;
    if (!c)
        return;
    // Both pointers are cut before the handler runs, so deleting the connection there does not
    // touch this link.
    c->_link = nullptr;
    conn = nullptr;
    c->_connected = false;
    // The shared copy keeps the flag readable even if onDisconnect deletes c. A true result asks
    // for c to be deleted here, which must not happen twice.
    const std::shared_ptr<bool> alive = c->_alive;
    const bool handled = c->onDisconnect();
    if (handled && *alive) {
        c->detachFromOwner();
        delete c;
    }
}

void Link::dispatch(Frame &frame)
{
    if (frame.type == FrameConnect) {
        // The connect names the service it means (its item): only the live server that
        // registered exactly that name takes the conversation.
        QDDEServer *server = pendingServer;
        if (server && QDDEServer::serverFor(QString::fromLatin1(frame.item)) != server) {
            reply(frame, false);
            close();
            return;
        }
        // Covers a second connect, as pendingServer is cleared by the first, and a link that has
        // no server. The conversation goes on.
        if (!server || conn) {
            reply(frame, false);
            return;
        }
        pendingServer = nullptr;
        const QString topic = QString::fromLatin1(frame.topic);
        QDDEConnection *c = server->acceptConnection(topic);
        if (!c) {
            reply(frame, false);
            close();
            return;
        }
        c->_server = server;
        c->_topic = topic;
        c->attach(this);
        server->_connections.push_back(c);
        reply(frame, true);
        return;
    }
    QDDEConnection *c = conn;
    // A transaction before an accepted connect is refused.
    if (!c) {
        reply(frame, false);
        return;
    }
    const QString item = QString::fromLatin1(frame.item);
    const int format = int(frame.format);
    const std::shared_ptr<bool> alive = c->_alive;
    switch (frame.type) {
    case FrameExecute: {
        const char *data = c->storeReceived(frame.data);
        const bool ok = c->onExecute(c->_topic, data, int(frame.data.size()), format);
        reply(frame, ok);
        break;
    }
    case FramePoke: {
        const char *data = c->storeReceived(frame.data);
        // The handler's result is not passed on: the partner gets an acknowledgement either way.
        c->onPoke(c->_topic, item, data, int(frame.data.size()), format);
        reply(frame, true);
        break;
    }
    case FrameRequest: {
        int size = -1;
        const char *p = c->onRequest(c->_topic, item, size, format);
        // The text may lie in the connection's own memory, so it is read only if the connection
        // survived the handler.
        if (!p || !*alive) {
            reply(frame, false);
            break;
        }
        // With a negative size "abc" goes out as 4 bytes, its final zero included.
        const int n = size < 0 ? int(std::strlen(p)) + 1 : size;
        reply(frame, true, QByteArray(p, n));
        break;
    }
    case FrameAdviseStart:
        reply(frame, c->onStartAdvise(c->_topic, item));
        break;
    case FrameAdviseStop:
        reply(frame, c->onStopAdvise(c->_topic, item));
        break;
    case FrameAdviseData: {
        const char *data = c->storeReceived(frame.data);
        reply(frame, c->onAdvise(c->_topic, item, data, int(frame.data.size()), format));
        break;
    }
    case FrameDisconnect:
        endConversation();
        close();
        break;
    default:
        reply(frame, false);
        break;
    }
}

} // namespace dde
