// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/support/core/FileSizeLimit.h"

#include <csignal>

namespace koravel::test {

FileSizeLimit::FileSizeLimit(long bytes) {
    getrlimit(RLIMIT_FSIZE, &previous_);
    // Without this, a write past the limit ends the process instead of failing.
    previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limited = previous_;
    limited.rlim_cur = rlim_t(bytes);
    setrlimit(RLIMIT_FSIZE, &limited);
}

FileSizeLimit::~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &previous_);
    std::signal(SIGXFSZ, previousHandler_);
}

} // namespace koravel::test
