// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QString>

namespace koravel {

// A new temporary file of this run, named as ProcessFiles says, open for writing; removed when it
// goes unless it was put in the place of another. Every step throws Error with the system's
// reason alone, for the caller to say what it was doing.
class RunFile {
public:
    // Made in `folder` with `mode`, less the umask.
    RunFile(const QString& folder, const QString& suffix, unsigned mode);
    ~RunFile();
    RunFile(const RunFile&) = delete;
    RunFile& operator=(const RunFile&) = delete;

    const QString& path() const { return path_; }
    int descriptor() const { return descriptor_; }

    // Writes all of `bytes` after what was written before.
    void write(const QByteArray& bytes);
    // Syncs the file to the disk and closes it.
    void finish();
    // Renames the finished file to `target`, replacing what is there; the file is no longer
    // removed then.
    void putInPlaceOf(const QString& target);

private:
    QString path_;
    int descriptor_ = -1;
    bool placed_ = false;
};

} // namespace koravel
