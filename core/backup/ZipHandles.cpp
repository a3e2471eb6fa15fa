// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/backup/ZipHandles.h"

#include <zip.h>

namespace koravel {

// Releases libzip handles for their owning pointers, and turns a bare error code into text through
// a temporary error object that is finished only after its string has been copied.
void ZipArchiveDiscarder::operator()(zip* archive) const noexcept {
    zip_discard(archive);
}

void ZipMemberCloser::operator()(zip_file* member) const noexcept {
    zip_fclose(member);
}

QString zipErrorText(int code) {
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    const QString text = QString::fromUtf8(zip_error_strerror(&error));
    zip_error_fini(&error);
    return text;
}

} // namespace koravel
