// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>

#include <pugixml.hpp>

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace koravel {

// A text being written, pugixml's writer among others: appended through a pointer into a buffer
// grown by doubling.
class TextOutput : public pugi::xml_writer {
public:
    // The reused buffer's whole capacity is written into when it holds `least`; a buffer made
    // anew has some room to spare, so that the next texts, a little longer, fit.
    TextOutput(QByteArray&& reused, qsizetype least) : bytes_(std::move(reused)) {
        least = std::max(least, qsizetype(4096));
        bytes_.resize(bytes_.capacity() >= least ? bytes_.capacity() : least + least / 8);
        at_ = bytes_.data();
        end_ = at_ + bytes_.size();
    }

    void write(const void* data, size_t size) override { append(static_cast<const char*>(data), size); }

    void append(const char* data, std::size_t size) {
        if (static_cast<std::size_t>(end_ - at_) < size)
            grow(size);
        std::memcpy(at_, data, size);
        at_ += size;
    }

    std::size_t size() const { return static_cast<std::size_t>(at_ - bytes_.constData()); }

    QByteArray finish() && {
        bytes_.resize(static_cast<qsizetype>(size()));
        return std::move(bytes_);
    }

private:
    void grow(std::size_t more) {
        const std::size_t used = size();
        bytes_.resize(
            static_cast<qsizetype>(std::max(2 * static_cast<std::size_t>(bytes_.size()), used + more)));
        at_ = bytes_.data() + used;
        end_ = bytes_.data() + bytes_.size();
    }

    QByteArray bytes_;
    char* at_ = nullptr;
    char* end_ = nullptr;
};

} // namespace koravel
