#pragma once

// The few socket calls Qt 6.4 gets wrong or does not offer, behind one seam:
// native_socket_posix.cpp and native_socket_windows.cpp are its two forms.

#include <QHostAddress>
#include <QString>
#include <QtGlobal>
#include <cstddef>
#include <string_view>

namespace tovi::native {

using Handle = qintptr;
constexpr Handle kNoHandle = -1;

struct Attempt {
    Handle handle = kNoHandle;  // a non-blocking socket whose connection is under way
    int error = 0;              // why none could be started, when handle is kNoHandle
};

// Opens a non-blocking stream socket and starts connecting it.
Attempt start_connect(const QHostAddress& address, quint16 port);

enum class Outcome { pending, connected, failed };
// Whether the attempt has ended; on failure, error holds the reason.
Outcome connect_outcome(Handle handle, int& error);

void close_handle(Handle handle);

// Sends the end of the stream after the bytes already written (a half-close): the
// peer reads everything, then the end.
void end_stream(Handle handle);

// Sends what the system takes at once of the bytes on a connected socket, without
// blocking, and returns how many it took: 0 when it takes none now, on an error, or
// where this form has no direct send. The caller hands the rest to the socket's own
// buffered write, which sends it in order and reports any error as usual.
// Why: a QTcpSocket write is copied into the socket's buffer and turns its write
// notifier on and off again, which wakes the event loop twice more for every write;
// a relay writes after every read.
std::size_t send_now(Handle handle, std::string_view bytes);

// The description the window shows, in the words the socket layer uses on Linux.
QString error_text(int error);

}  // namespace tovi::native
