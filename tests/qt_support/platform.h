#pragma once

// What the shell's tests need of the system beyond Qt, in one place for each system.

#include <QSocketNotifier>
#include <QTcpServer>
#include <QTcpSocket>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tovi::test {

// Ends the connection with a reset (RST) rather than an orderly close.
void reset_connection(QTcpSocket& socket);

// Sends the end of the stream after what was written, keeping the socket open to read.
void end_stream(QTcpSocket& socket);

// The process's open descriptors (Windows: handles) and resident memory in kB; -1 where
// the system does not say.
int open_handles();
long resident_kb();

// A service end that notes when each 2A frame reached it, as the system stamped
// the frame's first byte on arrival rather than when the test got round to reading
// it: on a busy machine the reading comes late, the stamps do not. The stamps are
// the kernel's (Linux); where the system gives none, stamps() is false and the
// connections are refused.
class StampedService : public QTcpServer {
public:
    struct Frame {
        std::int64_t arrived_ns;  // on the system's clock; only differences mean anything
        std::string bytes;        // the whole frame
    };

    StampedService();  // listens on a free loopback port
    ~StampedService() override;
    static bool stamps();
    int connections() const { return connections_; }
    // The frames of the latest connection, in the order they arrived.
    const std::vector<Frame>& frames() const { return frames_; }

protected:
    void incomingConnection(qintptr handle) override;

private:
    void drop_connection();
    void read_frames();

    qintptr handle_ = -1;
    std::unique_ptr<QSocketNotifier> readable_;
    int connections_ = 0;
    std::vector<Frame> frames_;
    std::string frame_;  // the frame being read
    std::int64_t frame_arrived_ns_ = -1;
};

}  // namespace tovi::test
