#include <cstdio>

#include "app/platform/user_output.h"

namespace tovi::native {

bool show_to_user(const QString& text, Stream stream) {
    std::FILE* file = stream == Stream::out ? stdout : stderr;
    const QByteArray bytes = text.toUtf8();
    const bool written = std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()),
                                     file) == static_cast<std::size_t>(bytes.size());
    // A full disk or a closed pipe shows only when the buffer is flushed.
    return std::fflush(file) == 0 && written;
}

}  // namespace tovi::native
