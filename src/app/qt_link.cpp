#include "app/qt_link.h"

#include <QHostAddress>
#include <QHostInfo>
#include <QNetworkInterface>
#include <QSocketNotifier>
#include <QTimer>
#include <algorithm>
#include <functional>

#include "app/socket_send.h"

#ifdef Q_OS_UNIX
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#endif

namespace tovi {

// Opens the upstream connection and hands it over as a connected QTcpSocket, or
// reports why it failed. Exactly one of the two callbacks is called, once, as the
// last thing the connector does; nothing is called after it has been deleted.
//
// On Unix the connection is opened on a socket of its own. QTcpSocket (Qt 6.4) tests
// a pending connection by calling connect() again; when the peer resets the
// connection between the handshake and that test, connect() fails with ECONNRESET,
// which Qt does not take for a failure: it starts a new connection on the same
// socket, thousands of times a second, and never reports anything. The relay would
// sit at "connecting.." holding the client while hammering the service.
class UpstreamConnector : public QObject {
    Q_OBJECT
public:
    using Connected = std::function<void(QTcpSocket* socket)>;
    using Failed = std::function<void(const QString& description)>;

    UpstreamConnector(const QString& host, quint16 port, Connected connected, Failed failed,
                      QObject* parent)
        : QObject(parent),
          port_(port),
          connected_(std::move(connected)),
          failed_(std::move(failed)) {
#ifdef Q_OS_UNIX
        QHostAddress literal;
        if (literal.setAddress(host)) {
            addresses_ = {literal};
            // The outcome is always reported from an event of its own, never from
            // inside connect_upstream().
            QTimer::singleShot(0, this, [this] { try_next(); });
        } else {
            // A slot named in text, not a functor: Qt 6.4 leaks the functor of a
            // lookup that is aborted.
            lookup_id_ = QHostInfo::lookupHost(host, this, SLOT(looked_up(QHostInfo)));
        }
#else
        socket_ = new QTcpSocket(this);
        connect(socket_, &QTcpSocket::connected, this, [this] {
            socket_->disconnect(this);
            QTcpSocket* socket = socket_;
            socket_ = nullptr;
            socket->setParent(nullptr);
            connected_(socket);
        });
        connect(socket_, &QAbstractSocket::errorOccurred, this,
                [this](QAbstractSocket::SocketError) {
                    socket_->disconnect(this);
                    failed_(socket_->errorString());
                });
        socket_->connectToHost(host, port);
#endif
    }

    ~UpstreamConnector() override {
#ifdef Q_OS_UNIX
        if (lookup_id_ != -1) QHostInfo::abortHostLookup(lookup_id_);
        delete notifier_;  // before its descriptor is closed
        if (fd_ != -1) ::close(fd_);
#endif
    }

private slots:
    void looked_up(const QHostInfo& info) {
#ifdef Q_OS_UNIX
        lookup_id_ = -1;
        if (info.error() != QHostInfo::NoError || info.addresses().isEmpty()) {
            failed_(info.errorString());
            return;
        }
        addresses_ = info.addresses();
        try_next();
#else
        Q_UNUSED(info);
#endif
    }

private:
#ifdef Q_OS_UNIX
    // Starts a connection to the next address; reports the last failure when none is left.
    void try_next() {
        while (!addresses_.isEmpty()) {
            const QHostAddress address = addresses_.takeFirst();
            sockaddr_storage storage{};
            socklen_t length = 0;
            if (address.protocol() == QAbstractSocket::IPv4Protocol) {
                auto* in = reinterpret_cast<sockaddr_in*>(&storage);
                in->sin_family = AF_INET;
                in->sin_port = htons(port_);
                in->sin_addr.s_addr = htonl(address.toIPv4Address());
                length = sizeof(sockaddr_in);
            } else if (address.protocol() == QAbstractSocket::IPv6Protocol) {
                auto* in6 = reinterpret_cast<sockaddr_in6*>(&storage);
                in6->sin6_family = AF_INET6;
                in6->sin6_port = htons(port_);
                const Q_IPV6ADDR bytes = address.toIPv6Address();
                std::memcpy(&in6->sin6_addr, bytes.c, sizeof bytes.c);
                in6->sin6_scope_id = address.scopeId().toUInt();
                length = sizeof(sockaddr_in6);
            } else {
                continue;
            }
            const int fd =
                ::socket(storage.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
            if (fd == -1) {
                last_error_ = qt_error_string(errno);
                continue;
            }
            if (::connect(fd, reinterpret_cast<const sockaddr*>(&storage), length) == 0 ||
                errno == EINPROGRESS) {
                // Writable once the attempt has an outcome, success or failure.
                fd_ = fd;
                notifier_ = new QSocketNotifier(static_cast<qintptr>(fd), QSocketNotifier::Write);
                connect(notifier_, &QSocketNotifier::activated, this, [this] { attempt_ended(); });
                return;
            }
            last_error_ = qt_error_string(errno);
            ::close(fd);
        }
        failed_(last_error_.isEmpty() ? QStringLiteral("Connection refused") : last_error_);
    }

    void attempt_ended() {
        // The notifier is inside its own signal: it is disabled now and deleted later.
        notifier_->setEnabled(false);
        notifier_->deleteLater();
        notifier_ = nullptr;
        const int fd = fd_;
        fd_ = -1;
        int error = 0;
        socklen_t size = sizeof error;
        if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) == -1) error = errno;
        if (error != 0) {
            ::close(fd);
            last_error_ = qt_error_string(error);
            try_next();
            return;
        }
        auto* socket = new QTcpSocket;
        if (!socket->setSocketDescriptor(fd, QAbstractSocket::ConnectedState)) {
            const QString description = socket->errorString();
            delete socket;
            ::close(fd);
            failed_(description);
            return;
        }
        connected_(socket);
    }

    QList<QHostAddress> addresses_;
    int lookup_id_ = -1;
    int fd_ = -1;
    QSocketNotifier* notifier_ = nullptr;
    QString last_error_;
#else
    QTcpSocket* socket_ = nullptr;
#endif
    quint16 port_;
    Connected connected_;
    Failed failed_;
};

QtLink::QtLink(Sink& sink, QObject* parent) : QObject(parent), sink_(sink) {
    // One client at a time: the core stops listening as soon as it accepts.
    server_.setMaxPendingConnections(1);
    connect(&server_, &QTcpServer::newConnection, this,
            [this] { sink_.link_connection_request(); });
}

QtLink::~QtLink() {
    delete connector_;
    for (auto& s : sockets_) {
        if (s) {
            s->disconnect(this);
            s->abort();
            delete s.data();
        }
    }
}

bool QtLink::listen(const std::string& address, std::uint16_t port) {
    server_.close();
    QHostAddress host;
    if (!host.setAddress(QString::fromStdString(address))) return false;
    return server_.listen(host, port);
}

void QtLink::stop_listening() { server_.close(); }

void QtLink::accept_client() {
    QTcpSocket* socket = server_.nextPendingConnection();
    if (!socket) return;
    close(Side::Client);
    socket->setParent(this);
    attach(Side::Client, socket);
}

void QtLink::connect_upstream(const std::string& host, std::uint16_t port) {
    close(Side::Server);
    const unsigned gen = generation_[side_index(Side::Server)];
    connector_ = new UpstreamConnector(
        QString::fromStdString(host), port,
        [this, gen](QTcpSocket* socket) { upstream_up(gen, socket); },
        [this, gen](const QString& description) { upstream_failed(gen, description); }, this);
}

void QtLink::drop_connector() {
    // Called from inside the connector's own callback.
    if (connector_) connector_->deleteLater();
    connector_ = nullptr;
}

void QtLink::upstream_up(unsigned generation, QTcpSocket* socket) {
    drop_connector();
    socket->setParent(this);
    attach(Side::Server, socket);
    sink_.link_connected(generation);
}

void QtLink::upstream_failed(unsigned generation, const QString& description) {
    drop_connector();
    sink_.link_error(Side::Server, generation, description);
}

void QtLink::attach(Side side, QTcpSocket* socket) {
    const std::size_t i = side_index(side);
    sockets_[i] = socket;
    // close() has already moved the side on to a new generation.
    const unsigned gen = generation_[i];
    // Frames must not wait for Nagle's algorithm: the AOL client and the service
    // exchange small frames and wait for the answers.
    socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    socket->setReadBufferSize(kReadBufferBytes);
    connect(socket, &QTcpSocket::readyRead, this,
            [this, side, gen] { sink_.link_data(side, gen); });
    connect(socket, &QTcpSocket::bytesWritten, this, [this, side, gen, socket] {
        if (socket->bytesToWrite() <= kLowBacklog) sink_.link_drained(side, gen);
    });
    connect(socket, &QTcpSocket::disconnected, this, [this, side, gen, socket] {
        if (socket->bytesAvailable() > 0) sink_.link_data(side, gen);
        sink_.link_closed(side, gen);
    });
    connect(socket, &QAbstractSocket::errorOccurred, this,
            [this, side, gen, socket](QAbstractSocket::SocketError error) {
                // An orderly close by the peer is reported as this error and then
                // as disconnected(): it is a close, not an error.
                if (error == QAbstractSocket::RemoteHostClosedError) return;
                sink_.link_error(side, gen, socket->errorString());
            });
}

void QtLink::write(Side side, std::string_view bytes) {
    QTcpSocket* socket = sockets_[side_index(side)];
    if (!socket || socket->state() != QAbstractSocket::ConnectedState) return;
    // Straight to the system while nothing waits in the socket's buffer, which keeps
    // the order; only what the system does not take now is buffered.
    if (socket->bytesToWrite() == 0)
        bytes.remove_prefix(send_now(socket->socketDescriptor(), bytes));
    if (bytes.empty()) return;
    socket->write(bytes.data(), static_cast<qint64>(bytes.size()));
    // Sent now rather than when the event loop next looks at the socket: the frame
    // does not wait for the rest of the event (the window's refresh) to finish.
    socket->flush();
}

void QtLink::close(Side side) {
    const std::size_t i = side_index(side);
    if (side == Side::Server && connector_) {
        delete connector_;  // a connection still being opened: abandoned, never reported
        connector_ = nullptr;
    }
    QTcpSocket* socket = sockets_[i];
    sockets_[i] = nullptr;
    ++generation_[i];
    if (!socket) return;
    socket->disconnect(this);
    if (socket->state() != QAbstractSocket::ConnectedState) {
        socket->abort();
        socket->deleteLater();
        return;
    }
    // Let what was already relayed reach the peer before the connection ends. A
    // socket closed while the peer's data lies unread in it is reset, and the reset
    // throws away the last of what was written to the peer: so the end of the
    // stream is sent after the last byte, and whatever the peer still sends is read
    // and dropped until it closes too.
    connect(socket, &QAbstractSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QIODevice::readyRead, socket, [socket] { socket->readAll(); });
    socket->readAll();
#ifdef Q_OS_UNIX
    const auto end_stream = [socket] {
        ::shutdown(static_cast<int>(socket->socketDescriptor()), SHUT_WR);
    };
    if (socket->bytesToWrite() == 0) {
        end_stream();
    } else {
        connect(socket, &QAbstractSocket::bytesWritten, socket, [socket, end_stream] {
            if (socket->bytesToWrite() == 0) end_stream();
        });
    }
#else
    socket->disconnectFromHost();
#endif
    // A peer that never closes is cut off.
    QTimer::singleShot(5000, socket, [socket] {
        socket->abort();
        socket->deleteLater();
    });
}

qint64 QtLink::backlog(Side side) const {
    const QTcpSocket* socket = sockets_[side_index(side)];
    return socket ? socket->bytesToWrite() : 0;
}

bool QtLink::is_connected(Side side) const {
    const QTcpSocket* socket = sockets_[side_index(side)];
    return socket && socket->state() == QAbstractSocket::ConnectedState;
}

qint64 QtLink::read(Side side, char* data, qint64 max) {
    QTcpSocket* socket = sockets_[side_index(side)];
    if (!socket) return 0;
    return std::max<qint64>(0, socket->read(data, max));
}

std::string QtLink::local_host_name() const { return QHostInfo::localHostName().toStdString(); }

std::string QtLink::local_address() const {
    for (const QHostAddress& a : QNetworkInterface::allAddresses()) {
        if (a.protocol() == QAbstractSocket::IPv4Protocol && !a.isLoopback())
            return a.toString().toStdString();
    }
    return "127.0.0.1";
}

}  // namespace tovi

#include "qt_link.moc"
