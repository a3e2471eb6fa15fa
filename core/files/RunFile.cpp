// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/files/RunFile.h"

#include "core/Error.h"
#include "core/files/ProcessFiles.h"
#include "core/files/SystemReason.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace koravel {
namespace {

// Names tried before the folder is taken to be unusable.
constexpr int kMostNames = 100;

// Reads errno, so it must directly follow the failed call.
[[noreturn]] void fail() {
    throw Error(SystemReason::of(errno));
}

} // namespace

// If this throws, the destructor does not run; no descriptor has been opened by then, so nothing
// is left to close or remove.
RunFile::RunFile(const QString& folder, const QString& suffix, unsigned mode) {
    for (int attempt = 0; attempt < kMostNames; ++attempt) {
        path_ = QDir(folder).filePath(ProcessFiles::fileName(suffix));
        // O_EXCL refuses a name already present, even a symbolic link, so an existing file is
        // never opened; the clash draws new letters.
        descriptor_ = ::open(QFile::encodeName(path_).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                             mode_t(mode));
        if (descriptor_ >= 0)
            return;
        if (errno != EEXIST)
            break;
    }
    fail();
}

RunFile::~RunFile() {
    if (descriptor_ >= 0)
        ::close(descriptor_);
    // Also removes a file that was finished but never renamed.
    if (!placed_)
        ::unlink(QFile::encodeName(path_).constData());
}

void RunFile::write(const QByteArray& bytes) {
    // If 4 of 10 bytes are taken, the next call offers the remaining 6 from offset 4.
    for (qsizetype written = 0; written < bytes.size();) {
        const ssize_t count =
            ::write(descriptor_, bytes.constData() + written, std::size_t(bytes.size() - written));
        if (count < 0 && errno == EINTR)
            continue;
        // A short write (the disk filling up) is followed by another, which tells why.
        if (count < 0)
            fail();
        written += count;
    }
}

void RunFile::finish() {
    if (::fsync(descriptor_) != 0)
        fail();
    // Cleared before close() so that the destructor cannot close the same number again after a
    // failure, when it may already belong to another file.
    const int descriptor = descriptor_;
    descriptor_ = -1;
    if (::close(descriptor) != 0)
        fail();
}

void RunFile::putInPlaceOf(const QString& target) {
    if (::rename(QFile::encodeName(path_).constData(), QFile::encodeName(target).constData()) != 0)
        fail();
    // Set only after the rename succeeds, so a failed one still leaves the temporary file to the
    // destructor.
    placed_ = true;
}

} // namespace koravel
