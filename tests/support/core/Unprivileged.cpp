// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/support/core/Unprivileged.h"

#include <sys/fsuid.h>
#include <unistd.h>

namespace koravel::test {

namespace {
constexpr unsigned nobody = 65534;
}

Unprivileged::Unprivileged() {
    if (geteuid() != 0)
        return;
    setfsgid(nobody);
    setfsuid(nobody);
    switched_ = true;
}

Unprivileged::~Unprivileged() {
    if (!switched_)
        return;
    setfsuid(0);
    setfsgid(0);
}

} // namespace koravel::test
