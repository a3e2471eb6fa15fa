// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/backup/BackupJson.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace koravel {
namespace {

// Gives each result of the backup commands as one JSON object. Compact output has no line breaks,
// and those inside texts are escaped, so an object fits on one line. QJsonObject sorts its keys,
// so their order in the code does not show in the output.
QByteArray compact(const QJsonObject& object) {
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

} // namespace

QByteArray BackupJson::of(const BackupResult& backup) {
    return compact({{QStringLiteral("archive"), QDir::toNativeSeparators(backup.archive)},
                    {QStringLiteral("items"), backup.items},
                    {QStringLiteral("pictures"), backup.pictures},
                    {QStringLiteral("bytes"), backup.bytes}});
}

// The list is written even when it is empty, as [], so a reader can rely on both keys.
QByteArray BackupJson::of(const VerifyReport& report) {
    return compact({{QStringLiteral("ok"), report.ok()},
                    {QStringLiteral("problems"), QJsonArray::fromStringList(report.problems)}});
}

QByteArray BackupJson::of(const Compaction::Result& compaction) {
    return compact(
        {{QStringLiteral("before"), compaction.before}, {QStringLiteral("after"), compaction.after}});
}

// Handles a single record and adds no line end; separating several is left to the caller.
QByteArray BackupJson::of(const OrphanRecord& orphan) {
    return compact({{QStringLiteral("id"), orphan.id},
                    {QStringLiteral("name"), orphan.name},
                    {QStringLiteral("pictures"), orphan.pictures}});
}

} // namespace koravel
