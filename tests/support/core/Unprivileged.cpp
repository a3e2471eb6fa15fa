// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/support/core/Unprivileged.h"

#include <unistd.h>

namespace koravel::test {

namespace {
constexpr unsigned nobody = 65534;
}

Unprivileged::Unprivileged() {
    if (geteuid() != 0)
        return;
    // Group first: once the user is nobody, the group can no longer be changed.
    if (setegid(nobody) != 0)
        return;
    if (seteuid(nobody) != 0) {
        setegid(0);
        return;
    }
    switched_ = true;
}

Unprivileged::~Unprivileged() {
    if (!switched_)
        return;
    // The real and saved user stay root, which lets the effective one return.
    seteuid(0);
    setegid(0);
}

} // namespace koravel::test
