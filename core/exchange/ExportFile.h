// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/Error.h"

#include <QSaveFile>
#include <QString>

namespace koravel {

// A file an export writes: under a temporary name beside the target, given the target's name
// only by commit(), once complete and on disk. Destroyed without a commit, it leaves no trace
// and the target as it was.
class ExportFile {
public:
    // Throws Error when the temporary file cannot be made.
    explicit ExportFile(const QString& path);

    QIODevice& device() { return file_; }
    // Writes all of `bytes`; throws Error.
    void write(const QByteArray& bytes);
    // Throws Error; the target is then as it was.
    void commit();

private:
    Error failure() const;

    QString path_;
    QSaveFile file_;
};

} // namespace koravel
