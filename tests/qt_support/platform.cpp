#include "qt_support/platform.h"

#include "app/platform/native_socket.h"

#ifdef _WIN32
#include <winsock2.h>
// After winsock2.h.
#include <psapi.h>
#include <windows.h>
#else
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#endif

namespace tovi::test {

void reset_connection(QTcpSocket& socket) {
    const qintptr handle = socket.socketDescriptor();
    if (handle >= 0) {
        const linger hard{1, 0};
#ifdef _WIN32
        ::setsockopt(static_cast<SOCKET>(handle), SOL_SOCKET, SO_LINGER,
                     reinterpret_cast<const char*>(&hard), sizeof hard);
#else
        ::setsockopt(static_cast<int>(handle), SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
#endif
    }
    socket.abort();
}

void end_stream(QTcpSocket& socket) { native::end_stream(socket.socketDescriptor()); }

#ifdef _WIN32

int open_handles() {
    DWORD count = 0;
    return GetProcessHandleCount(GetCurrentProcess(), &count) ? static_cast<int>(count) : -1;
}

long resident_kb() {
    PROCESS_MEMORY_COUNTERS counters{};
    if (!K32GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters)) return -1;
    return static_cast<long>(counters.WorkingSetSize / 1024);
}

#else

int open_handles() {
    int n = 0;
    std::error_code ec;
    for (auto it = std::filesystem::directory_iterator("/proc/self/fd", ec);
         !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        ++n;
    }
    return ec ? -1 : n;
}

long resident_kb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.starts_with("VmRSS:")) return std::stol(line.substr(6));
    }
    return -1;
}

#endif

StampedService::StampedService() { listen(QHostAddress::LocalHost, 0); }

StampedService::~StampedService() {
    close();
    drop_connection();
}

void StampedService::drop_connection() {
    readable_.reset();  // before its socket is closed
    if (handle_ != -1) native::close_handle(handle_);
    handle_ = -1;
}

#if defined(__linux__)

bool StampedService::stamps() { return true; }

void StampedService::incomingConnection(qintptr handle) {
    drop_connection();
    ++connections_;
    frames_.clear();
    frame_.clear();
    handle_ = handle;
    const int on = 1;
    ::setsockopt(static_cast<int>(handle), SOL_SOCKET, SO_TIMESTAMPNS, &on, sizeof on);
    readable_ = std::make_unique<QSocketNotifier>(handle, QSocketNotifier::Read);
    QObject::connect(readable_.get(), &QSocketNotifier::activated, this, [this] { read_frames(); });
}

namespace {

// What a 2A frame still lacks, given its start: its header, then its payload.
std::size_t missing(const std::string& frame) {
    if (frame.size() < 6) return 6 - frame.size();
    const std::size_t length =
        (static_cast<unsigned char>(frame[4]) << 8) | static_cast<unsigned char>(frame[5]);
    return 6 + length - frame.size();
}

}  // namespace

void StampedService::read_frames() {
    // Each read takes no more than the rest of the frame at hand, so that the stamp
    // a read returns (that of the last piece of the stream it took) belongs to that
    // frame: a frame's first read gives the arrival of its first byte.
    static char data[6 + 65535];
    for (;;) {
        alignas(cmsghdr) char control[CMSG_SPACE(sizeof(timespec))];
        iovec io{data, missing(frame_)};
        msghdr message{};
        message.msg_iov = &io;
        message.msg_iovlen = 1;
        message.msg_control = control;
        message.msg_controllen = sizeof control;
        const ssize_t n = ::recvmsg(static_cast<int>(handle_), &message, MSG_DONTWAIT);
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return;
        if (n <= 0) {
            drop_connection();  // the relay closed its end, or the connection failed
            return;
        }
        if (frame_.empty()) {
            frame_arrived_ns_ = -1;
            for (cmsghdr* c = CMSG_FIRSTHDR(&message); c; c = CMSG_NXTHDR(&message, c)) {
                if (c->cmsg_level != SOL_SOCKET || c->cmsg_type != SCM_TIMESTAMPNS) continue;
                timespec at{};
                std::memcpy(&at, CMSG_DATA(c), sizeof at);
                frame_arrived_ns_ =
                    static_cast<std::int64_t>(at.tv_sec) * 1'000'000'000 + at.tv_nsec;
            }
        }
        frame_.append(data, static_cast<std::size_t>(n));
        if (missing(frame_) == 0) {
            frames_.push_back({frame_arrived_ns_, std::move(frame_)});
            frame_.clear();
        }
    }
}

#else

bool StampedService::stamps() { return false; }

void StampedService::incomingConnection(qintptr handle) {
    ++connections_;
    native::close_handle(handle);
}

void StampedService::read_frames() {}

#endif

}  // namespace tovi::test
