#pragma once

#include <QString>
#include <QStringList>

#include <ostream>

// Failures show texts as text rather than as UTF-16 units. Found by argument-dependent lookup,
// so they live where QString does.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QStringList& list, std::ostream* out) {
    *out << '{';
    for (qsizetype at = 0; at < list.size(); ++at)
        *out << (at > 0 ? ", " : "") << list[at].toStdString();
    *out << '}';
}
