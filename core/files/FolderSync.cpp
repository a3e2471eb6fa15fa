#include "core/files/FolderSync.h"

#include "core/Error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace koravel {

void FolderSync::syncFolderOf(const QString& file) {
    const QString folder = QFileInfo(file).absolutePath();
    const int descriptor = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // A folder that may be written but not read cannot be opened to be synced; its files were
    // written all the same.
    if (descriptor < 0 && errno == EACCES)
        return;
    const int result = descriptor < 0 ? -1 : ::fsync(descriptor);
    const int error = errno;
    if (descriptor >= 0)
        ::close(descriptor);
    // Some file systems cannot sync a folder at all and say so with EINVAL.
    if (result != 0 && error != EINVAL) {
        throw Error(QStringLiteral("无法把文件夹“%1”写入磁盘：%2")
                        .arg(QDir::toNativeSeparators(folder), QString::fromLocal8Bit(std::strerror(error))));
    }
}

} // namespace koravel
