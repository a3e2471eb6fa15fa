// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/collection/StartupFolder.h"

#include <QDir>

namespace koravel {
namespace {

// Holds the start-up directory in a function-local static, which the first call fills and later
// calls reuse, so capture() needs to do no more than make that first call early.
const QString& capturedFolder() {
    static const QString folder = QDir::currentPath();
    return folder;
}

} // namespace

void StartupFolder::capture() {
    capturedFolder();
}

QString StartupFolder::path() {
    return capturedFolder();
}

QString StartupFolder::file(const QString& name) {
    return QDir(capturedFolder()).absoluteFilePath(name);
}

} // namespace koravel
