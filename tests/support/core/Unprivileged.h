// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

namespace koravel::test {

// While it lives, file permissions are checked for an ordinary user even when the tests run as
// root (which ignores them), so that a read-only file or folder refuses a write. It changes the
// effective user and group of the whole process, the threads that write files included.
class Unprivileged {
public:
    Unprivileged();
    ~Unprivileged();
    Unprivileged(const Unprivileged&) = delete;
    Unprivileged& operator=(const Unprivileged&) = delete;

private:
    bool switched_ = false;
};

} // namespace koravel::test
