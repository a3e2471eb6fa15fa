// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/support/core/TempFolder.h"

#include <QFile>

namespace koravel::test {

TempFolder::TempFolder() : previous_(QDir::currentPath()) {
    QDir::setCurrent(dir_.path());
}

// The body runs before the members are destroyed, so the process has left the folder by the time
// dir_ removes it.
TempFolder::~TempFolder() {
    QDir::setCurrent(previous_);
}

// A file that cannot be opened gives the same empty result as an empty one.
QByteArray TempFolder::read(const QString& name) const {
    QFile file(dir_.filePath(name));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

void TempFolder::write(const QString& name, const QByteArray& bytes) const {
    QFile file(dir_.filePath(name));
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
}

} // namespace koravel::test
