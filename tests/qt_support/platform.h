#pragma once

// What the shell's tests need of the system beyond Qt, in one place for each system.

#include <QTcpSocket>

namespace tovi::test {

// Ends the connection with a reset (RST) rather than an orderly close.
void reset_connection(QTcpSocket& socket);

// Sends the end of the stream after what was written, keeping the socket open to read.
void end_stream(QTcpSocket& socket);

// The process's open descriptors (Windows: handles) and resident memory in kB; -1 where
// the system does not say.
int open_handles();
long resident_kb();

}  // namespace tovi::test
