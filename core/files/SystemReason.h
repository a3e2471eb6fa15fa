// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

namespace koravel {

// What a failed call of the system says, in the program's language: the C library's texts are
// English whatever the locale, and would stand in the middle of a Chinese message.
class SystemReason {
public:
    // The reason for an errno value: a text of the program's own for the common ones (a full
    // disk, no permission, no such file, a read-only file system, too many open files, an I/O
    // error and the like), else the system's text with its number.
    static QString of(int errorNumber);
};

} // namespace koravel
