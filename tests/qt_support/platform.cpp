#include "qt_support/platform.h"

#include "app/platform/native_socket.h"

#ifdef _WIN32
#include <winsock2.h>
// After winsock2.h.
#include <psapi.h>
#include <windows.h>
#else
#include <sys/socket.h>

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

}  // namespace tovi::test
