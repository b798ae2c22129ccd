#include "posix_peer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <thread>

#include "relay/hex_packet.h"
#include "support/frames.h"
#include "support/room_frames.h"

namespace tovi::bench {

Fd& Fd::operator=(Fd&& other) noexcept {
    if (this != &other) {
        reset();
        fd_ = other.release();
    }
    return *this;
}

void Fd::reset() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

namespace {

sockaddr_in loopback(std::uint16_t port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return a;
}

void set_options(int fd) {
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    timeval timeout{20, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
}

}  // namespace

Fd listen_loopback(std::uint16_t port) {
    Fd s(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!s.valid()) return s;
    const int one = 1;
    ::setsockopt(s.get(), SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    const sockaddr_in a = loopback(port);
    if (::bind(s.get(), reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0 ||
        ::listen(s.get(), 16) != 0) {
        s.reset();
    }
    return s;
}

std::uint16_t local_port(const Fd& socket) {
    sockaddr_in a{};
    socklen_t size = sizeof a;
    if (::getsockname(socket.get(), reinterpret_cast<sockaddr*>(&a), &size) != 0) return 0;
    return ntohs(a.sin_port);
}

std::uint16_t free_port() {
    Fd probe = listen_loopback(0);
    return probe.valid() ? local_port(probe) : 0;
}

Fd connect_loopback(std::uint16_t port, std::chrono::milliseconds wait) {
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
        Fd s(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
        if (!s.valid()) return s;
        const sockaddr_in a = loopback(port);
        if (::connect(s.get(), reinterpret_cast<const sockaddr*>(&a), sizeof a) == 0) {
            set_options(s.get());
            return s;
        }
        if (std::chrono::steady_clock::now() >= deadline) return Fd();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

Fd accept_one(const Fd& listener, std::chrono::milliseconds wait) {
    pollfd p{listener.get(), POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(wait.count())) != 1) return Fd();
    Fd s(::accept4(listener.get(), nullptr, nullptr, SOCK_CLOEXEC));
    if (s.valid()) set_options(s.get());
    return s;
}

bool is_listening(std::uint16_t port) {
    std::ifstream tcp("/proc/net/tcp");
    std::string line;
    std::getline(tcp, line);  // the column names
    char wanted[8];
    std::snprintf(wanted, sizeof wanted, ":%04X", port);
    while (std::getline(tcp, line)) {
        // "  sl  local_address rem_address   st ..."
        char local[64], remote[64], st[8];
        if (std::sscanf(line.c_str(), "%*s %63s %63s %7s", local, remote, st) != 3) continue;
        const std::string l(local);
        if (std::string(st) == "0A" && l.size() > 5 && l.substr(l.size() - 5) == wanted)
            return true;
    }
    return false;
}

bool write_all(const Fd& socket, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::send(socket.get(), data, size, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

bool read_exact(const Fd& socket, char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::recv(socket.get(), data, size, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

bool read_frame_2a(const Fd& socket, std::string& frame) {
    frame.resize(6);
    if (!read_exact(socket, frame.data(), 6) || frame[0] != '\x2A') return false;
    const std::size_t length =
        (static_cast<unsigned char>(frame[4]) << 8) | static_cast<unsigned char>(frame[5]);
    frame.resize(6 + length);
    return read_exact(socket, frame.data() + 6, length);
}

namespace {

// A frame of the given token with a payload of `size` bytes in all.
std::string token_frame(std::string_view token, std::size_t size, unsigned salt) {
    std::string payload = hex_from_bytes(token);
    for (std::size_t i = token.size(); i < size; ++i)
        payload += hex_byte(static_cast<unsigned>(i * 31 + salt));
    return test::frame_2a(payload, static_cast<std::uint16_t>(salt));
}

std::string repeat_to(const std::vector<std::string>& cycle_hex, std::size_t bytes) {
    std::string cycle;
    for (const std::string& f : cycle_hex) cycle += bytes_from_hex(f);
    std::string stream;
    stream.reserve(bytes + cycle.size());
    while (stream.size() < bytes) stream += cycle;
    return stream;
}

}  // namespace

std::string client_stream(std::size_t bytes) {
    // Client requests of the sizes the client mostly sends; none of them a "PH"
    // or a "BR" frame, which the relay may hold or answer.
    std::vector<std::string> cycle;
    unsigned salt = 1;
    for (std::size_t size : {16, 40, 24, 90, 200, 32, 64, 400, 20, 120}) {
        cycle.push_back(token_frame(salt % 2 ? "At" : "AB", size, salt));
        ++salt;
    }
    return repeat_to(cycle, bytes);
}

std::string service_stream(std::size_t bytes) {
    // The service's traffic: mostly "At" frames of all sizes, with the room's joins
    // and leaves among them (read by the interpreter and forwarded).
    namespace room = test::room;
    std::vector<std::string> cycle;
    unsigned salt = 1;
    for (std::size_t size : {20, 60, 120, 250, 500, 40, 80, 1000, 30, 150}) {
        cycle.push_back(token_frame("At", size, salt++));
    }
    cycle.push_back(room::join("Passer By", room::JoinForm::counted));
    cycle.push_back(room::leave("Passer By", room::LeaveForm::counted));
    return repeat_to(cycle, bytes);
}

bool same_but_sequence(const std::string& sent, const std::string& received) {
    if (sent.size() != received.size()) return false;
    std::size_t pos = 0;
    while (pos + 6 <= sent.size()) {
        const std::size_t length = (static_cast<unsigned char>(sent[pos + 4]) << 8) |
                                   static_cast<unsigned char>(sent[pos + 5]);
        const std::size_t end = std::min(sent.size(), pos + 6 + length);
        if (std::memcmp(sent.data() + pos, received.data() + pos, 2) != 0 ||
            std::memcmp(sent.data() + pos + 4, received.data() + pos + 4, end - pos - 4) != 0) {
            return false;
        }
        pos = end;
    }
    return pos == sent.size();
}

std::uint64_t now_ns() {
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                          std::chrono::steady_clock::now().time_since_epoch())
                                          .count());
}

double quantile(std::vector<double>& samples, double p) {
    if (samples.empty()) return 0;
    std::sort(samples.begin(), samples.end());
    const auto rank = static_cast<std::size_t>(std::ceil(p * static_cast<double>(samples.size())));
    return samples[std::min(samples.size() - 1, rank == 0 ? 0 : rank - 1)];
}

}  // namespace tovi::bench
