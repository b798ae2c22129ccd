#include "app/socket_send.h"

#ifdef Q_OS_UNIX
#include <sys/socket.h>

#include <cerrno>
#endif

namespace tovi {

#if defined(Q_OS_UNIX) && defined(MSG_DONTWAIT) && defined(MSG_NOSIGNAL)

std::size_t send_now(qintptr descriptor, std::string_view bytes) {
    if (descriptor < 0 || bytes.empty()) return 0;
    // No SIGPIPE for a peer that is gone: the buffered write finds the error.
    constexpr int kFlags = MSG_DONTWAIT | MSG_NOSIGNAL;
    for (;;) {
        const ssize_t n = ::send(static_cast<int>(descriptor), bytes.data(), bytes.size(), kFlags);
        if (n >= 0) return static_cast<std::size_t>(n);
        if (errno != EINTR) return 0;
    }
}

#else

std::size_t send_now(qintptr, std::string_view) { return 0; }

#endif

}  // namespace tovi
