#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <cerrno>

#include "app/platform/private_files.h"

namespace tovi::native {

namespace {

QByteArray native(const QString& path) { return QFile::encodeName(QDir::cleanPath(path)); }

}  // namespace

bool make_private_folder(const QString& path) {
    const QString clean = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    if (QFileInfo(clean).isDir()) return true;
    const QString parent = QFileInfo(clean).path();
    if (parent != clean && !make_private_folder(parent)) return false;
    return ::mkdir(native(clean).constData(), 0700) == 0 ||
           (errno == EEXIST && QFileInfo(clean).isDir());
}

bool make_private_file(const QString& path) {
    const int fd = ::open(native(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
        ::close(fd);
        return true;
    }
    return errno == EEXIST;
}

bool keep_private(const QString& path) {
    struct stat status {};
    const QByteArray name = native(path);
    if (::lstat(name.constData(), &status) != 0) return errno == ENOENT;
    if (!S_ISREG(status.st_mode)) return false;
    if ((status.st_mode & 077) == 0) return true;
    return ::chmod(name.constData(), status.st_mode & 0700) == 0;
}

}  // namespace tovi::native
