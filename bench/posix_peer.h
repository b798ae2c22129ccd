#pragma once

// Plain blocking POSIX sockets on loopback for the load generator: the fake AOL
// client and the fake service, and the 2A streams they exchange.

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace tovi::bench {

// An owned file descriptor.
class Fd {
public:
    Fd() = default;
    explicit Fd(int fd) : fd_(fd) {}
    Fd(Fd&& other) noexcept : fd_(other.release()) {}
    Fd& operator=(Fd&& other) noexcept;
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() { reset(); }

    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    int release() {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }
    void reset();

private:
    int fd_ = -1;
};

// A listening socket on 127.0.0.1 (port 0: any free port).
Fd listen_loopback(std::uint16_t port = 0);
std::uint16_t local_port(const Fd& socket);
// A port that was free a moment ago.
std::uint16_t free_port();
// Connects to 127.0.0.1:port, retrying while nothing listens there yet, up to the
// deadline. Nagle's algorithm is off and reads and writes time out, so that a
// stuck relay fails the run instead of hanging it.
Fd connect_loopback(std::uint16_t port, std::chrono::milliseconds wait);
// The next connection on a listener, with the same options; invalid on time-out.
Fd accept_one(const Fd& listener, std::chrono::milliseconds wait);
// Whether something listens on 127.0.0.1 or any address at the port (read from
// /proc/net/tcp, so that looking does not make a connection).
bool is_listening(std::uint16_t port);

bool write_all(const Fd& socket, const char* data, std::size_t size);
inline bool write_all(const Fd& socket, const std::string& data) {
    return write_all(socket, data.data(), data.size());
}
bool read_exact(const Fd& socket, char* data, std::size_t size);
// One whole 2A frame (header and payload) into frame.
bool read_frame_2a(const Fd& socket, std::string& frame);

// A 2A byte stream of about `bytes` bytes, repeating a cycle of typical frames
// that the relay forwards unchanged but for the sequence numbers.
std::string client_stream(std::size_t bytes);
std::string service_stream(std::size_t bytes);
// Whether received is sent with only the sequence numbers (bytes 2-3 of each
// frame) allowed to differ.
bool same_but_sequence(const std::string& sent, const std::string& received);

std::uint64_t now_ns();

// The p-quantile (0..1) of the samples, which it sorts.
double quantile(std::vector<double>& samples, double p);

}  // namespace tovi::bench
