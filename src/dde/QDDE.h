#pragma once
// Local conversations between programs of one user: a server registers a service name and
// accepts conversations on the topics it chooses; a client opens conversations with another
// program's service; a connection is one conversation and carries transactions both ways
// (execute, poke, request, advise loops, disconnect). Each service is one local socket
// (DdeFrame.h) that only this user's processes can open.
//
// Outgoing transactions are synchronous: they wait at most 5000 ms in a local event loop
// that leaves user input alone, so the incoming transactions of other conversations are
// served meanwhile and a stalled peer never freezes the window for longer. Handlers only
// store what they receive and return; they may run in the middle of an outgoing call.
//
// Failures write one line to the toolkit's debug output: what failed, ": " and the text of
// the error code (ddeErrorText). Nothing here throws or shows a message. GUI thread only.

#include <QByteArray>
#include <QString>

#include <memory>
#include <utility>
#include <vector>

class QDDEClient;
class QDDEServer;
class QLocalServer;

namespace dde {
class Link;
struct Wait;
constexpr int TIMEOUT_MS = 5000;
// The error codes of the older layer that this one still reports.
constexpr int ERR_ADVACKTIMEOUT = 0x4000;
constexpr int ERR_DATAACKTIMEOUT = 0x4002;
constexpr int ERR_EXECACKTIMEOUT = 0x4005;
constexpr int ERR_INVALIDPARAMETER = 0x4006;
constexpr int ERR_NOTPROCESSED = 0x4009;
constexpr int ERR_NO_CONV_ESTABLISHED = 0x400A;
constexpr int ERR_POKEACKTIMEOUT = 0x400B;
constexpr int ERR_SERVER_DIED = 0x400E;
constexpr int ERR_SYS_ERROR = 0x400F;
constexpr int ERR_UNADVACKTIMEOUT = 0x4010;
// Writes "context: text of code" to the debug output.
void reportError(const char *context, int code);
void reportError(const QString &context, int code);
} // namespace dde

QString ddeErrorText(int code);

// Whether a text survives its 8-bit (Latin-1) form unchanged.
bool isLatin1Text(const QString &text);

class QConnectionBase {
public:
    QConnectionBase();
    virtual ~QConnectionBase();
    QConnectionBase(const QConnectionBase &) = delete;
    QConnectionBase &operator=(const QConnectionBase &) = delete;

    bool isConnected() const { return _connected; }

    // The text's 8-bit form as an execute command (size -1, CF_TEXT).
    virtual bool execute(const QString &text);
    // size < 0: zero-terminated text, its length plus the terminator.
    virtual bool execute(const void *data, int size, int format) = 0;
    // The reply lies in the receive buffer until the next transaction that uses it.
    virtual const char *request(const QString &item, int *size, int format) = 0;
    virtual bool poke(const QString &item, const void *data, int size, int format) = 0;
    virtual bool startAdvise(const QString &item) = 0;
    virtual bool stopAdvise(const QString &item) = 0;
    // Keeps a copy of the data as the item's pending advise data and posts an advise
    // request for the item, which hands the data to the partner's advise handler once the
    // event loop runs again. A second advise before that replaces the data.
    virtual bool advise(const QString &item, const void *data, int size, int format) = 0;
    virtual bool disconnect() = 0;

    // Incoming transactions; data points into the receive buffer and is valid during the
    // call only.
    virtual bool onExecute(const QString &topic, const char *data, int size, int format);
    // size is preset to -1 (zero-terminated text); null refuses the request.
    virtual const char *onRequest(const QString &topic, const QString &item, int &size, int format);
    // The partner's poke is acknowledged whatever this returns.
    virtual bool onPoke(const QString &topic, const QString &item, const char *data, int size, int format);
    virtual bool onStartAdvise(const QString &topic, const QString &item);
    virtual bool onStopAdvise(const QString &topic, const QString &item);
    virtual bool onAdvise(const QString &topic, const QString &item, const char *data, int size, int format);
    // True: the conversation object is gone (deleted by the handler or to be deleted).
    virtual bool onDisconnect() = 0;

protected:
    const char *storeReceived(const QByteArray &data);

    bool _connected = true;
    QByteArray _receive;
    // False once the object is destroyed; lets code that called into a handler find out.
    std::shared_ptr<bool> _alive;

    friend class dde::Link;
    friend class QDDEServer;
};

class QDDEConnection : public QConnectionBase {
public:
    QDDEConnection();
    ~QDDEConnection() override;

    const QString &topic() const { return _topic; }
    QDDEServer *server() const { return _server; }
    QDDEClient *client() const { return _client; }

    using QConnectionBase::execute;
    bool execute(const void *data, int size, int format) override;
    const char *request(const QString &item, int *size, int format) override;
    bool poke(const QString &item, const void *data, int size, int format) override;
    bool startAdvise(const QString &item) override;
    bool stopAdvise(const QString &item) override;
    bool advise(const QString &item, const void *data, int size, int format) override;
    // The advise request of an item: sends its pending advise data and forgets it; false
    // (nothing sent) when none is pending, as for a second request after the delivery.
    bool adviseRequest(const QString &item);
    bool disconnect() override;
    // Deletes the conversation object.
    bool onDisconnect() override;

private:
    // Sends a transaction and waits for its reply; false (with the report written) when
    // there is none.
    bool transact(uint8_t type, const QString &item, const QByteArray &data, int format, const char *context,
                  int timeoutCode, QByteArray *reply);
    void attach(dde::Link *link);
    void detachFromOwner();

    struct AdviseData {
        QByteArray data;
        int format = 0;
    };

    QString _topic;
    QDDEServer *_server = nullptr;
    QDDEClient *_client = nullptr;
    dde::Link *_link = nullptr;
    std::vector<std::pair<QString, AdviseData>> _pendingAdvise;

    friend class dde::Link;
    friend class QDDEServer;
    friend class QDDEClient;
};

class QServerBase {
public:
    virtual ~QServerBase() = default;
    virtual bool registerService(const QString &service) = 0;
    virtual QDDEConnection *acceptConnection(const QString &topic) = 0;
};

class QDDEServer : public QServerBase {
public:
    QDDEServer();
    ~QDDEServer() override;
    QDDEServer(const QDDEServer &) = delete;
    QDDEServer &operator=(const QDDEServer &) = delete;

    // Refuses an empty name, one holding "/", and a name another live program serves; a
    // socket left behind by a program that is gone is taken over.
    bool registerService(const QString &service) override;
    // Accepts every topic with a plain conversation.
    QDDEConnection *acceptConnection(const QString &topic) override;

    const QString &serviceName() const { return _service; }
    const std::vector<QDDEConnection *> &connections() const { return _connections; }
    // Every server of the process in the order of creation, while it lives.
    static std::vector<QDDEServer *> liveServers();
    // The live server that registered exactly this service name, or null.
    static QDDEServer *serverFor(const QString &service);

private:
    void incoming();
    void remove(QDDEConnection *c);

    QString _service;
    std::unique_ptr<QLocalServer> _listener;
    std::vector<QDDEConnection *> _connections;

    friend class dde::Link;
    friend class QDDEConnection;
};

class QClientBase {
public:
    virtual ~QClientBase() = default;
    virtual QDDEConnection *makeConnection(const QString &service, const QString &topic) = 0;
    virtual QDDEConnection *newConnection();
};

class QDDEClient : public QClientBase {
public:
    QDDEClient();
    ~QDDEClient() override;
    QDDEClient(const QDDEClient &) = delete;
    QDDEClient &operator=(const QDDEClient &) = delete;

    // The conversation, owned by the client; null when the service does not answer or
    // refuses the topic.
    QDDEConnection *makeConnection(const QString &service, const QString &topic) override;
    const std::vector<QDDEConnection *> &connections() const { return _connections; }
    // Every client of the process in the order of creation, while it lives.
    static std::vector<QDDEClient *> liveClients();

private:
    void remove(QDDEConnection *c);
    std::vector<QDDEConnection *> _connections;

    friend class QDDEConnection;
};

// One conversation for one poke of the text (with its terminating zero) in CF_TEXT.
bool ddePoke(const QString &service, const QString &topic, const QString &item, const QString &text);
// One conversation for one request; the reply up to its first zero byte goes to out.
bool ddeRequest(const QString &service, const QString &topic, const QString &item, QString &out);
