#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

#include "app/platform/native_socket.h"
#include "app/platform/socket_address.h"

namespace tovi::native {

Attempt start_connect(const QHostAddress& address, quint16 port) {
    sockaddr_storage storage;
    const auto length = static_cast<socklen_t>(socket_address(address, port, storage));
    if (length == 0) return {kNoHandle, EAFNOSUPPORT};
    const int fd = ::socket(storage.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd == -1) return {kNoHandle, errno};
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&storage), length) == 0 ||
        errno == EINPROGRESS) {
        return {fd, 0};
    }
    const int error = errno;
    ::close(fd);
    return {kNoHandle, error};
}

Outcome connect_outcome(Handle handle, int& error) {
    error = 0;
    pollfd ask{static_cast<int>(handle), POLLOUT, 0};
    if (::poll(&ask, 1, 0) == 0) return Outcome::pending;
    // Writable or in error: the attempt has ended either way.
    socklen_t size = sizeof error;
    if (::getsockopt(static_cast<int>(handle), SOL_SOCKET, SO_ERROR, &error, &size) == -1) {
        error = errno;
    }
    return error == 0 ? Outcome::connected : Outcome::failed;
}

void close_handle(Handle handle) { ::close(static_cast<int>(handle)); }

void end_stream(Handle handle) { ::shutdown(static_cast<int>(handle), SHUT_WR); }

std::size_t send_now(Handle handle, std::string_view bytes) {
    if (handle < 0 || bytes.empty()) return 0;
#if defined(MSG_DONTWAIT) && defined(MSG_NOSIGNAL)
    // No SIGPIPE for a peer that is gone: the buffered write finds the error.
    constexpr int kFlags = MSG_DONTWAIT | MSG_NOSIGNAL;
    for (;;) {
        const ssize_t n = ::send(static_cast<int>(handle), bytes.data(), bytes.size(), kFlags);
        if (n >= 0) return static_cast<std::size_t>(n);
        if (errno != EINTR) return 0;
    }
#else
    return 0;
#endif
}

QString error_text(int error) { return qt_error_string(error); }

}  // namespace tovi::native
