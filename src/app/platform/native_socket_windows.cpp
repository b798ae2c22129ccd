#include <winsock2.h>
#include <ws2tcpip.h>

#include <mutex>

#include "app/platform/native_socket.h"
#include "app/platform/socket_address.h"

namespace tovi::native {

namespace {

void start_winsock() {
    static std::once_flag once;
    std::call_once(once, [] {
        WSADATA data;
        WSAStartup(MAKEWORD(2, 2), &data);  // counted: Qt's own start-up is unaffected
    });
}

}  // namespace

Attempt start_connect(const QHostAddress& address, quint16 port) {
    start_winsock();
    sockaddr_storage storage;
    const int length = socket_address(address, port, storage);
    if (length == 0) return {kNoHandle, WSAEAFNOSUPPORT};
    const SOCKET s = ::WSASocketW(storage.ss_family, SOCK_STREAM, IPPROTO_TCP, nullptr, 0,
                                  WSA_FLAG_OVERLAPPED | WSA_FLAG_NO_HANDLE_INHERIT);
    if (s == INVALID_SOCKET) return {kNoHandle, WSAGetLastError()};
    u_long non_blocking = 1;
    if (::ioctlsocket(s, FIONBIO, &non_blocking) != 0) {
        const int error = WSAGetLastError();
        ::closesocket(s);
        return {kNoHandle, error};
    }
    if (::connect(s, reinterpret_cast<const sockaddr*>(&storage), length) == 0 ||
        WSAGetLastError() == WSAEWOULDBLOCK) {
        return {static_cast<Handle>(s), 0};
    }
    const int error = WSAGetLastError();
    ::closesocket(s);
    return {kNoHandle, error};
}

Outcome connect_outcome(Handle handle, int& error) {
    // Windows marks a failed connection as an exception, not as writable, and a
    // notifier may fire before either: ask select() which it is, without waiting.
    const auto s = static_cast<SOCKET>(handle);
    fd_set writable;
    fd_set failed;
    FD_ZERO(&writable);
    FD_ZERO(&failed);
    FD_SET(s, &writable);
    FD_SET(s, &failed);
    timeval now{0, 0};
    error = 0;
    if (::select(0, nullptr, &writable, &failed, &now) == SOCKET_ERROR) {
        error = WSAGetLastError();
        return Outcome::failed;
    }
    if (FD_ISSET(s, &failed)) {
        int size = sizeof error;
        if (::getsockopt(s, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error), &size) != 0 ||
            error == 0) {
            error = WSAECONNREFUSED;
        }
        return Outcome::failed;
    }
    return FD_ISSET(s, &writable) ? Outcome::connected : Outcome::pending;
}

void close_handle(Handle handle) { ::closesocket(static_cast<SOCKET>(handle)); }

void end_stream(Handle handle) { ::shutdown(static_cast<SOCKET>(handle), SD_SEND); }

// Qt's buffered write, as before: a direct send has not been measured on Windows.
std::size_t send_now(Handle, std::string_view) { return 0; }

QString error_text(int error) {
    // The texts Linux gives for the failures a user meets, so the window reads the same.
    switch (error) {
        case WSAECONNREFUSED:
            return QStringLiteral("Connection refused");
        case WSAECONNRESET:
            return QStringLiteral("Connection reset by peer");
        case WSAETIMEDOUT:
            return QStringLiteral("Connection timed out");
        case WSAENETUNREACH:
            return QStringLiteral("Network is unreachable");
        case WSAEHOSTUNREACH:
            return QStringLiteral("No route to host");
        case WSAEADDRNOTAVAIL:
            return QStringLiteral("Cannot assign requested address");
        default:
            return qt_error_string(error);
    }
}

}  // namespace tovi::native
