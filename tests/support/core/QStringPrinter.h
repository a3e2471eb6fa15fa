// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QStringList>

#include <ostream>

// GoogleTest shows a QString or a QStringList that fails a comparison as its text rather than as the bytes of
// the object. Every test program is compiled with this header included first (tests/CMakeLists.txt), since
// the printer must be declared before any assertion that compares strings.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QStringList& list, std::ostream* out) {
    *out << '{';
    for (qsizetype at = 0; at < list.size(); ++at)
        *out << (at > 0 ? ", " : "") << list[at].toStdString();
    *out << '}';
}
