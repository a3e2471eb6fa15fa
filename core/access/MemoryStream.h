// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QByteArrayView>

namespace koravel {

// A byte buffer with a read position, the stream the password cipher works on. A read delivers
// what is left from the position on, up to the count asked for; a write appends at the end,
// wherever the position is.
class MemoryStream {
public:
    MemoryStream() = default;
    explicit MemoryStream(QByteArray bytes) : bytes_(std::move(bytes)) {}

    // Copies up to `count` bytes into `buffer` and returns how many it copied.
    qsizetype read(void* buffer, qsizetype count);
    void write(QByteArrayView data) { bytes_.append(data); }

    qsizetype size() const { return bytes_.size(); }
    qsizetype position() const { return position_; }
    // Clamped to the stream's bytes.
    void setPosition(qsizetype position);
    qsizetype remaining() const { return bytes_.size() - position_; }

    const QByteArray& bytes() const { return bytes_; }

private:
    QByteArray bytes_;
    qsizetype position_ = 0;
};

} // namespace koravel
