#include "app/qt_link.h"

#include <QHostAddress>
#include <QHostInfo>
#include <QNetworkInterface>
#include <QSocketNotifier>
#include <QTimer>
#include <algorithm>
#include <functional>

#include "app/platform/native_socket.h"

namespace tovi {

// Opens the upstream connection and hands it over as a connected QTcpSocket, or
// reports why it failed. Exactly one of the two callbacks is called, once, as the
// last thing the connector does; nothing is called after it has been deleted.
//
// The connection is opened on a socket of its own. QTcpSocket (Qt 6.4) tests a
// pending connection by calling connect() again; when the peer resets the
// connection between the handshake and that test, connect() fails with a reset,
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
        // Notifiers tell when an attempt ends; the timer makes sure of it where a
        // system reports a failed attempt to neither of them.
        check_.setInterval(50);
        connect(&check_, &QTimer::timeout, this, [this] { check_attempt(); });
    }

    ~UpstreamConnector() override {
        if (lookup_id_ != -1) QHostInfo::abortHostLookup(lookup_id_);
        drop_notifiers();  // before their socket is closed
        if (handle_ != native::kNoHandle) native::close_handle(handle_);
    }

private slots:
    void looked_up(const QHostInfo& info) {
        lookup_id_ = -1;
        if (info.error() != QHostInfo::NoError || info.addresses().isEmpty()) {
            failed_(info.errorString());
            return;
        }
        addresses_ = info.addresses();
        try_next();
    }

private:
    // Starts a connection to the next address; reports the last failure when none is left.
    void try_next() {
        while (!addresses_.isEmpty()) {
            const native::Attempt attempt = native::start_connect(addresses_.takeFirst(), port_);
            if (attempt.handle == native::kNoHandle) {
                last_error_ = native::error_text(attempt.error);
                continue;
            }
            handle_ = attempt.handle;
            writable_ = new QSocketNotifier(handle_, QSocketNotifier::Write);
            failing_ = new QSocketNotifier(handle_, QSocketNotifier::Exception);
            for (QSocketNotifier* n : {writable_, failing_}) {
                connect(n, &QSocketNotifier::activated, this, [this] { check_attempt(); });
            }
            check_.start();
            return;
        }
        failed_(last_error_.isEmpty() ? QStringLiteral("Connection refused") : last_error_);
    }

    void drop_notifiers() {
        check_.stop();
        // A notifier may be inside its own signal: disabled now, deleted later.
        const auto drop = [](QSocketNotifier*& n) {
            if (!n) return;
            n->setEnabled(false);
            n->deleteLater();
            n = nullptr;
        };
        drop(writable_);
        drop(failing_);
    }

    void check_attempt() {
        if (handle_ == native::kNoHandle) return;
        int error = 0;
        const native::Outcome outcome = native::connect_outcome(handle_, error);
        if (outcome == native::Outcome::pending) return;
        drop_notifiers();
        const native::Handle handle = handle_;
        handle_ = native::kNoHandle;
        if (outcome == native::Outcome::failed) {
            native::close_handle(handle);
            last_error_ = native::error_text(error);
            try_next();
            return;
        }
        auto* socket = new QTcpSocket;
        if (!socket->setSocketDescriptor(handle, QAbstractSocket::ConnectedState)) {
            const QString description = socket->errorString();
            delete socket;
            native::close_handle(handle);
            failed_(description);
            return;
        }
        connected_(socket);
    }

    QList<QHostAddress> addresses_;
    int lookup_id_ = -1;
    native::Handle handle_ = native::kNoHandle;
    QSocketNotifier* writable_ = nullptr;
    QSocketNotifier* failing_ = nullptr;
    QTimer check_;
    QString last_error_;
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
        bytes.remove_prefix(native::send_now(socket->socketDescriptor(), bytes));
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
    const auto end_stream = [socket] { native::end_stream(socket->socketDescriptor()); };
    if (socket->bytesToWrite() == 0) {
        end_stream();
    } else {
        connect(socket, &QAbstractSocket::bytesWritten, socket, [socket, end_stream] {
            if (socket->bytesToWrite() == 0) end_stream();
        });
    }
    // A peer that never closes is cut off.
    QTimer::singleShot(5000, socket, [socket] {
        socket->abort();
        socket->deleteLater();
    });
}

std::size_t QtLink::backlog(Side side) const {
    const QTcpSocket* socket = sockets_[side_index(side)];
    return socket ? static_cast<std::size_t>(std::max<qint64>(0, socket->bytesToWrite())) : 0;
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
