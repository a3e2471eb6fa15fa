// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/files/FileOutput.h"

#include <cerrno>
#include <unistd.h>

namespace koravel {
namespace {

// Small writes, as a PDF writer makes them by the thousand, go out together.
constexpr qsizetype bufferSize = 256 * 1024;

} // namespace

FileOutput::FileOutput(int fd) : fd_(fd) {
    buffer_.reserve(bufferSize);
    QIODevice::open(QIODevice::WriteOnly);
}

FileOutput::~FileOutput() {
    if (fd_ >= 0)
        ::close(fd_);
}

// Call once: it gives up the descriptor, and the -1 keeps the destructor from closing it again.
// The descriptor is closed even after an earlier failure.
int FileOutput::finish(bool sync) {
    if (failure_ == 0)
        writeBuffer();
    if (failure_ == 0 && sync && ::fsync(fd_) != 0)
        failure_ = errno;
    // close() can be the first to report a delayed write error, so its result counts.
    if (::close(fd_) != 0 && failure_ == 0)
        failure_ = errno;
    fd_ = -1;
    QIODevice::close();
    return failure_;
}

qint64 FileOutput::readData(char*, qint64) {
    return -1;
}

// Success may mean only buffered; a full disk can surface in a later call or in finish().
qint64 FileOutput::writeData(const char* data, qint64 size) {
    if (failure_ != 0)
        return -1;
    buffer_.append(data, size);
    if (buffer_.size() >= bufferSize && !writeBuffer())
        return -1;
    return size;
}

bool FileOutput::writeBuffer() {
    const char* at = buffer_.constData();
    qsizetype left = buffer_.size();
    while (left > 0) {
        const ssize_t written = ::write(fd_, at, std::size_t(left));
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0) {
            failure_ = errno;
            return false;
        }
        at += written;
        left -= written;
    }
    // resize(0) keeps the reserved memory for the next round, where clear() would release it.
    buffer_.resize(0);
    return true;
}

} // namespace koravel
