// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

namespace koravel {

// What a system error number means, in the program's language: the reason in a message such as
// "无法写出“…”：磁盘已满".
class SystemErrorText {
public:
    static QString of(int error);
};

} // namespace koravel
