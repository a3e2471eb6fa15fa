// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/records/DocumentOpener.h"

#include "core/Error.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUrl>

namespace koravel {
namespace {

QTemporaryDir& openedDocuments() {
    static QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/koravel-documents-XXXXXX"));
    return folder;
}

// Each opening gets a folder of its own, so that two documents of one name never meet and a file
// a viewer still holds open is never written over.
QString freshFolder() {
    static int opened = 0;
    const QString folder = openedDocuments().filePath(QString::number(++opened));
    if (!openedDocuments().isValid() || !QDir().mkpath(folder))
        throw Error(QStringLiteral("无法打开附件：无法在临时文件夹中建立文件夹"));
    return folder;
}

// The stored name without anything that would lead out of the folder.
QString safeName(const QString& fileName) {
    QString name = QFileInfo(fileName).fileName();
    name.replace(QLatin1Char('\\'), QLatin1Char('_'));
    if (name.isEmpty() || name == QStringLiteral(".") || name == QStringLiteral(".."))
        name = QStringLiteral("附件");
    return name;
}

} // namespace

void DocumentOpener::open(const QString& fileName, const QByteArray& bytes) {
    const QString path = freshFolder() + QLatin1Char('/') + safeName(fileName);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.flush())
        throw Error(QStringLiteral("无法打开附件：无法写入临时文件 %1：%2").arg(path, file.errorString()));
    file.close();
    file.setPermissions(QFileDevice::ReadOwner);
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
        throw Error(
            QStringLiteral("无法打开附件“%1”：系统中没有能打开这类文件的程序").arg(safeName(fileName)));
}

} // namespace koravel
