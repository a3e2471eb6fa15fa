// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/exchange/PrintFont.h"

#include "core/Error.h"
#include "core/exchange/PrintFontFace.h"

#include <QDirIterator>
#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QStandardPaths>

namespace koravel {
namespace {

// Finds the regular and bold files of the system font, has PrintFontFace rewrite each one and
// registers the results with Qt under a single private family. font() goes through family(), so
// the first request for a font triggers the registration and later ones reuse it.
const QString systemFamily = QStringLiteral("Noto Sans CJK SC");
const QString printFamily = QStringLiteral("Koravel Print Sans");

// Debian packs all Noto Sans CJK faces of one weight into a collection; other systems ship the
// Simplified Chinese face on its own.
QString fontFile(const QString& weight) {
    QStringList folders = QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation);
    folders << QStringLiteral("/usr/share");
    const QStringList names{QStringLiteral("NotoSansCJK-%1.ttc").arg(weight),
                            QStringLiteral("NotoSansCJKsc-%1.otf").arg(weight)};
    // The user's data folders are searched before /usr/share, and the first file matching either
    // name is taken.
    for (const QString& folder : folders) {
        QDirIterator files(folder + QStringLiteral("/fonts"), names, QDir::Files,
                           QDirIterator::Subdirectories);
        if (files.hasNext())
            return files.next();
    }
    throw Error(QStringLiteral("找不到打印用的中文字体 %1（请安装 fonts-noto-cjk）").arg(systemFamily));
}

void registerWeight(const QString& weight) {
    QFile file(fontFile(weight));
    if (!file.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("无法读取字体“%1”：%2").arg(file.fileName(), file.errorString()));
    // The weight serves twice: as part of the file name searched for and as the style name of the
    // new face.
    const QByteArray face = PrintFontFace::make(file.readAll(), systemFamily, printFamily, weight);
    if (QFontDatabase::addApplicationFontFromData(face) < 0)
        throw Error(QStringLiteral("无法载入打印用的字体“%1”").arg(file.fileName()));
}

} // namespace

QString PrintFont::family() {
    static bool registered = false;
    if (!registered) {
        // Qt's font database needs a running QGuiApplication. The cast also gives null when there
        // is no application object at all.
        if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr)
            throw Error(QStringLiteral("打印目录需要图形界面程序对象（QGuiApplication）"));
        registerWeight(QStringLiteral("Regular"));
        registerWeight(QStringLiteral("Bold"));
        // Set only after both weights are loaded, so a call that threw is tried again in full next
        // time.
        registered = true;
    }
    return printFamily;
}

QFont PrintFont::font(double points, bool bold) {
    QFont font(family());
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

} // namespace koravel
