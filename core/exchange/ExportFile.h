// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/Error.h"
#include "core/files/FileOutput.h"

#include <QString>

#include <memory>

namespace koravel {

// A file an export writes: under a temporary name beside the target, given the target's name
// only by commit(), once complete and on disk. Destroyed without a commit, it leaves no trace
// and the target as it was. Every failure is told with the target's name and the system's reason
// in words ("无法写出“…”：磁盘空间不够").
class ExportFile {
public:
    // Throws Error when the temporary file cannot be made.
    explicit ExportFile(const QString& path);
    ~ExportFile();
    ExportFile(const ExportFile&) = delete;
    ExportFile& operator=(const ExportFile&) = delete;

    // What is written here is buffered; a write that fails makes checkWrites() and commit() throw.
    QIODevice& device() { return *output_; }
    // Writes all of `bytes`; throws Error.
    void write(const QByteArray& bytes);
    // Throws Error when a write has failed, so that a long export can stop at once.
    void checkWrites() const;
    // Throws Error; the target is then as it was.
    void commit();

private:
    Error failure(int error) const;

    QString path_;
    QString temporary_;
    std::unique_ptr<FileOutput> output_;
};

} // namespace koravel
