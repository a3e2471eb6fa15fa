#include "core/backup/ZipHandles.h"

#include <zip.h>

namespace koravel {

void ZipArchiveDiscarder::operator()(zip* archive) const noexcept {
    zip_discard(archive);
}

void ZipMemberCloser::operator()(zip_file* member) const noexcept {
    zip_fclose(member);
}

} // namespace koravel
