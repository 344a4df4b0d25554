#include "PrivateFiles.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zeltra {

bool makePrivateFolder(const QString& folder) {
    if (!QDir().mkpath(folder)) return false;
    return ::chmod(QFile::encodeName(folder).constData(), 0700) == 0;
}

bool makePrivateFile(const QString& file) {
    const QByteArray path = QFile::encodeName(file);
    // Made with no permission for anyone else from its first moment.
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
        const bool ok = ::fchmod(fd, 0600) == 0;
        ::close(fd);
        return ok;
    }
    if (errno != EEXIST) return false;
    // An existing file is never opened here: closing a descriptor of a file
    // drops every POSIX lock the process holds on it, SQLite's among them, and
    // a database whose connections lost their locks can have its log
    // checkpointed and deleted by another process under them.
    return ::chmod(path.constData(), 0600) == 0;
}

void keepPrivate(const QString& file) {
    ::chmod(QFile::encodeName(file).constData(), 0600);
}

}  // namespace zeltra
