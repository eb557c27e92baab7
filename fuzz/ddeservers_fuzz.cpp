// libFuzzer target for a whole conversation of a database program with the editor: the
// bytes after the first are what the peer sends over a connected socket pair, frame after
// frame, into the real SPOOLdb server (first byte even) or DIGAS server (odd); then the
// server works off what the conversation queued, as the UI timer does. Nothing may crash,
// hang or hand the host a file that is not there.

#include "CheckingDatabaseHost.h"

#include "basic/gui/ScriptedUserDialogs.h"
#include "dde/DdeLink.h"
#include "dde/DigasServer.h"
#include "dde/SpooldbServer.h"

#include <QElapsedTimer>
#include <QLocalSocket>
#include <QPointer>

#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

struct Servers {
    ScriptedUserDialogs dialogs;
    ScopedUserDialogs scoped{&dialogs};
    std::unique_ptr<SpooldbServer> spooldb;
    std::unique_ptr<DigasServer> digas;
};

Servers &servers()
{
    static Servers *s = [] {
        fuzzsupport::ensureApplication();
        // The services' sockets go into the scratch folder, away from every other program.
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(fuzzsupport::scratchDir()));
        std::signal(SIGPIPE, SIG_IGN);
        auto *made = new Servers;
        const auto host = [] { return std::make_unique<fuzzsupport::CheckingDatabaseHost>(QStringLiteral("DIGASDBM")); };
        made->spooldb = std::make_unique<SpooldbServer>(host());
        made->digas = std::make_unique<DigasServer>(host());
        fuzzsupport::require(QDDEServer::serverFor(QStringLiteral("SE")) == made->spooldb.get(), "service SE");
        return made;
    }();
    return *s;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace fuzzsupport;
    if (size < 1)
        return 0;
    Servers &s = servers();
    DatabaseServerBase *server = (data[0] & 1) ? static_cast<DatabaseServerBase *>(s.digas.get())
                                               : static_cast<DatabaseServerBase *>(s.spooldb.get());
    int fds[2];
    require(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) == 0, "socketpair");
    auto *socket = new QLocalSocket;
    require(socket->setSocketDescriptor(fds[0]), "socket descriptor");
    QPointer<dde::Link> link = new dde::Link(socket);
    link->pendingServer = server;
    ::fcntl(fds[1], F_SETFL, ::fcntl(fds[1], F_GETFL) | O_NONBLOCK);

    // The peer writes its bytes as the socket takes them, reads whatever comes back, and
    // then ends its side; the conversation runs in the event loop meanwhile.
    const char *bytes = reinterpret_cast<const char *>(data) + 1;
    size_t left = size - 1;
    bool ended = false;
    char sink[4096];
    QElapsedTimer clock;
    clock.start();
    while (link && clock.elapsed() < 2000) {
        if (left > 0) {
            const ssize_t n = ::write(fds[1], bytes, left);
            if (n > 0) {
                bytes += n;
                left -= size_t(n);
            } else if (n < 0 && errno != EAGAIN) {
                left = 0;
            }
        } else if (!ended) {
            ::shutdown(fds[1], SHUT_WR);
            ended = true;
        }
        while (::read(fds[1], sink, sizeof sink) > 0) {
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    ::close(fds[1]);
    delete link.data();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // What the conversation queued is handled one entry per tick.
    for (int tick = 0; tick < 4096 && server->queued() > 0; ++tick)
        server->workQueue();
    require(server->queued() == 0, "a queue that does not empty");
    s.dialogs.clear();
    return 0;
}
