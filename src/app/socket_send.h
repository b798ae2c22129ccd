#pragma once

#include <QtGlobal>
#include <cstddef>
#include <string_view>

namespace tovi {

// Platform seam: sends what the system takes at once of bytes on a connected
// socket's descriptor, without blocking, and returns how many it took. Nothing
// (0) when the system takes none now, on an error, or where the seam has no
// implementation: the caller hands the rest to the socket's own buffered write,
// which sends it in order and reports any error as usual.
//
// Why: a QTcpSocket write is copied into the socket's buffer and turns its write
// notifier on and off again, which wakes the event loop twice more for every
// write; a relay writes after every read.
std::size_t send_now(qintptr descriptor, std::string_view bytes);

}  // namespace tovi
