#include "app/qt_link.h"

#include <QHostAddress>
#include <QHostInfo>
#include <QNetworkInterface>
#include <QTimer>
#include <algorithm>

namespace tovi {

QtLink::QtLink(Sink& sink, QObject* parent) : QObject(parent), sink_(sink) {
    // One client at a time: the core stops listening as soon as it accepts.
    server_.setMaxPendingConnections(1);
    connect(&server_, &QTcpServer::newConnection, this, [this] { sink_.link_connection_request(); });
}

QtLink::~QtLink() {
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
    auto* socket = new QTcpSocket(this);
    attach(Side::Server, socket);
    const unsigned gen = generation_[index(Side::Server)];
    connect(socket, &QTcpSocket::connected, this, [this, socket, gen] {
        socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        sink_.link_connected(gen);
    });
    socket->connectToHost(QString::fromStdString(host), port);
}

void QtLink::attach(Side side, QTcpSocket* socket) {
    const std::size_t i = index(side);
    sockets_[i] = socket;
    const unsigned gen = ++generation_[i];
    // Frames must not wait for Nagle's algorithm: the AOL client and the service
    // exchange small frames and wait for the answers.
    socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    socket->setReadBufferSize(kReadBufferBytes);
    connect(socket, &QTcpSocket::readyRead, this, [this, side, gen] { sink_.link_data(side, gen); });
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
    QTcpSocket* socket = sockets_[index(side)];
    if (!socket || socket->state() != QAbstractSocket::ConnectedState) return;
    socket->write(bytes.data(), static_cast<qint64>(bytes.size()));
    // Sent now rather than when the event loop next looks at the socket: the frame
    // does not wait for the rest of the event (the window's refresh) to finish.
    socket->flush();
}

void QtLink::close(Side side) {
    const std::size_t i = index(side);
    QTcpSocket* socket = sockets_[i];
    sockets_[i] = nullptr;
    ++generation_[i];
    if (!socket) return;
    socket->disconnect(this);
    if (socket->state() == QAbstractSocket::ConnectedState) {
        // Let what was already relayed reach the peer before the connection ends.
        connect(socket, &QAbstractSocket::disconnected, socket, &QObject::deleteLater);
        socket->disconnectFromHost();
        if (socket->state() != QAbstractSocket::UnconnectedState) {
            QTimer::singleShot(5000, socket, [socket] {
                socket->abort();
                socket->deleteLater();
            });
            return;
        }
    } else {
        socket->abort();
    }
    socket->deleteLater();
}

qint64 QtLink::backlog(Side side) const {
    const QTcpSocket* socket = sockets_[index(side)];
    return socket ? socket->bytesToWrite() : 0;
}

bool QtLink::is_connected(Side side) const {
    const QTcpSocket* socket = sockets_[index(side)];
    return socket && socket->state() == QAbstractSocket::ConnectedState;
}

qint64 QtLink::read(Side side, char* data, qint64 max) {
    QTcpSocket* socket = sockets_[index(side)];
    if (!socket) return 0;
    return std::max<qint64>(0, socket->read(data, max));
}

std::string QtLink::local_host_name() const { return QHostInfo::localHostName().toStdString(); }

std::string QtLink::local_address() const {
    for (const QHostAddress& a : QNetworkInterface::allAddresses()) {
        if (a.protocol() == QAbstractSocket::IPv4Protocol && !a.isLoopback()) return a.toString().toStdString();
    }
    return "127.0.0.1";
}

}  // namespace tovi
