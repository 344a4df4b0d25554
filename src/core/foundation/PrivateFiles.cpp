#include "PrivateFiles.h"

#include <QDir>
#include <QFile>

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
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    const bool ok = ::fchmod(fd, 0600) == 0;
    ::close(fd);
    return ok;
}

void keepPrivate(const QString& file) {
    ::chmod(QFile::encodeName(file).constData(), 0600);
}

}  // namespace zeltra
