// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/exchange/ExportFile.h"

#include "core/files/DurableFiles.h"

#include <QDir>
#include <QFileInfo>

namespace koravel {

// Wraps a QSaveFile so that a failed open, write or commit becomes an Error naming the target and
// the reason. The constructor opens the file, write() takes a short write as a failure, and
// commit() puts the file in place before syncing the folder that holds it.
ExportFile::ExportFile(const QString& path) : path_(path), file_(path) {
    if (QFileInfo(path).isDir())
        throw Error(QStringLiteral("无法写出“%1”：这是一个文件夹").arg(QDir::toNativeSeparators(path)));
    if (!file_.open(QIODevice::WriteOnly))
        throw failure();
}

void ExportFile::write(const QByteArray& bytes) {
    if (file_.write(bytes) != bytes.size())
        throw failure();
}

void ExportFile::commit() {
    if (!file_.commit())
        throw failure();
    DurableFiles::syncFolder(QFileInfo(path_).absolutePath());
}

Error ExportFile::failure() const {
    return Error(
        QStringLiteral("无法写出“%1”：%2").arg(QDir::toNativeSeparators(path_), file_.errorString()));
}

} // namespace koravel
