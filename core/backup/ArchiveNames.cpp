// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/backup/ArchiveNames.h"

#include <QRegularExpression>

namespace koravel {

// Writes a backup's time and number into its file name and reads them back. A sequence of 1 or
// less adds no suffix, and a name without one reads as 1.
QString ArchiveNames::name(const QDateTime& time, int sequence) {
    const QString stamp = time.toLocalTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    if (sequence <= 1)
        return QStringLiteral("Koravel-%1.zip").arg(stamp);
    return QStringLiteral("Koravel-%1-%2.zip").arg(stamp).arg(sequence);
}

std::optional<ArchiveNames::Stamp> ArchiveNames::stampOf(const QString& fileName) {
    // Suffixes run from 2 to 999999 without leading zeros, so "-1" and "-02" are not standard
    // names.
    static const QRegularExpression pattern(
        QStringLiteral("^Koravel-(\\d{8}-\\d{6})(?:-([2-9]|[1-9]\\d{1,5}))?\\.zip$"));
    const QRegularExpressionMatch match = pattern.match(fileName);
    if (!match.hasMatch())
        return std::nullopt;
    const QDateTime time = QDateTime::fromString(match.captured(1), QStringLiteral("yyyyMMdd-HHmmss"));
    // The pattern checks digits only; month 13 fails here.
    if (!time.isValid())
        return std::nullopt;
    return Stamp{time, match.hasCaptured(2) ? match.captured(2).toInt() : 1};
}

} // namespace koravel
