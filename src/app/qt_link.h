#pragma once

#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <array>

#include "policy/limits.h"
#include "ports/ports.h"

namespace tovi {

class UpstreamConnector;

// The relay's two endpoints on Qt sockets. Events go to a sink tagged with the
// connection they belong to, so one that is handled late (after a modal dialog)
// can tell that its connection is gone.
class QtLink : public QObject, public Link {
    Q_OBJECT
public:
    class Sink {
    public:
        virtual ~Sink() = default;
        virtual void link_connection_request() = 0;
        virtual void link_connected(unsigned generation) = 0;
        virtual void link_data(Side side, unsigned generation) = 0;
        virtual void link_closed(Side side, unsigned generation) = 0;
        virtual void link_error(Side side, unsigned generation, const QString& description) = 0;
        // The side's connection has sent what it held down to kLowBacklog bytes.
        virtual void link_drained(Side side, unsigned generation) = 0;
    };

    // A connection whose peer takes in less than the other side sends must not fill
    // the program's memory: once more than kMaxBacklog bytes wait to be sent on one
    // side, the other side is no longer read (its sender is then held back by TCP)
    // until no more than kLowBacklog wait. Each socket buffers at most
    // kReadBufferBytes that have been received and not yet read. (The values and
    // why: policy/limits.h.)
    static constexpr qint64 kMaxBacklog = static_cast<qint64>(limits::kMaxBacklog);
    static constexpr qint64 kLowBacklog = static_cast<qint64>(limits::kLowBacklog);
    static constexpr qint64 kReadBufferBytes = static_cast<qint64>(limits::kReadBufferBytes);

    explicit QtLink(Sink& sink, QObject* parent = nullptr);
    ~QtLink() override;

    bool listen(const std::string& address, std::uint16_t port) override;
    void stop_listening() override;
    void accept_client() override;
    void connect_upstream(const std::string& host, std::uint16_t port) override;
    void write(Side side, std::string_view bytes) override;
    void close(Side side) override;
    bool is_connected(Side side) const override;
    std::string local_host_name() const override;
    std::string local_address() const override;

    // Up to max bytes waiting on a side's current connection; 0 when none wait.
    qint64 read(Side side, char* data, qint64 max);
    std::size_t backlog(Side side) const override;
    unsigned generation(Side side) const { return generation_[side_index(side)]; }
    bool is_listening() const { return server_.isListening(); }
    std::uint16_t listening_port() const { return server_.serverPort(); }

private:
    // Makes the socket the side's connection, under the side's current generation.
    void attach(Side side, QTcpSocket* socket);
    void upstream_up(unsigned generation, QTcpSocket* socket);
    void upstream_failed(unsigned generation, const QString& description);
    void drop_connector();

    Sink& sink_;
    QTcpServer server_;
    std::array<QPointer<QTcpSocket>, 2> sockets_;
    std::array<unsigned, 2> generation_{0, 0};
    UpstreamConnector* connector_ = nullptr;  // the upstream connection being opened
};

}  // namespace tovi
