#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace tovi {

// Names and texts are bytes in the core; Latin-1 maps every byte value to a
// character and back.
inline QString qs(std::string_view s) {
    return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size()));
}
inline std::string bytes(const QString& s) { return s.toLatin1().toStdString(); }

}  // namespace tovi
