// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

#include <memory>

struct zip;
struct zip_file;

namespace koravel {

// Owners of libzip's C handles. An archive owner discards the archive (nothing it was asked to
// write is written); a successful close releases the handle from its owner first.
struct ZipArchiveDiscarder {
    void operator()(zip* archive) const noexcept;
};
struct ZipMemberCloser {
    void operator()(zip_file* member) const noexcept;
};

using ZipArchive = std::unique_ptr<zip, ZipArchiveDiscarder>;
using ZipMember = std::unique_ptr<zip_file, ZipMemberCloser>;

// libzip's text for one of its error codes, as zip_open reports them.
QString zipErrorText(int code);

} // namespace koravel
