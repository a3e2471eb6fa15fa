// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QDir>
#include <QString>
#include <QTemporaryDir>

namespace koravel::test {

// A temporary folder that is also the working directory while it lives, as the collection
// folder is for the program.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();

    QString path() const { return dir_.path(); }
    QString file(const QString& name) const { return dir_.filePath(name); }

    QByteArray read(const QString& name) const;
    void write(const QString& name, const QByteArray& bytes) const;

private:
    QTemporaryDir dir_;
    QString previous_;
};

} // namespace koravel::test
