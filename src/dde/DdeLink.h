#pragma once
// The socket side of one conversation: reads frames, hands transactions to the connection's
// handlers, answers them, and delivers replies to the outgoing call that waits for them.
// Deleted only through deleteLater, so a handler that ends its conversation never pulls
// the socket away under the code reading it.

#include "dde/DdeFrame.h"

#include <QEventLoop>
#include <QObject>

class QDDEConnection;
class QDDEServer;
class QLocalSocket;

namespace dde {

struct Wait {
    uint8_t type = 0;
    bool done = false;
    bool gone = false;
    Frame reply;
    QEventLoop loop;
};

class Link : public QObject {
    Q_OBJECT
public:
    explicit Link(QLocalSocket *socket, QObject *parent = nullptr);
    ~Link() override;

    void send(const Frame &frame);
    // Stops handing anything on, lets the socket write what it holds, then goes.
    void close();

    QDDEConnection *conn = nullptr;
    QDDEServer *pendingServer = nullptr; // a partner's socket before its connect frame
    Wait *wait = nullptr;

private:
    void readable();
    void lost();
    void dispatch(Frame &frame);
    void reply(const Frame &request, bool ack, const QByteArray &data = QByteArray());
    void endConversation();

    QLocalSocket *_socket;
    QByteArray _in;
    bool _closing = false;
};

} // namespace dde
