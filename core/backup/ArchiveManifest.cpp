// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/backup/ArchiveManifest.h"

#include "core/backup/ArchiveMembers.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace koravel {
namespace {

// Turns a backup's manifest into JSON and back. Writing cannot fail, while reading checks in
// stages: the syntax first, then the format number, then the counts and the size and checksum of
// both files. The first stage that fails sets the reason and ends the reading, so a caller gets
// either a complete manifest or none. Both directions take the file names from ArchiveMembers,
// which keeps the keys equal.
QJsonObject memberJson(const ArchiveManifest::Member& member) {
    return {{QStringLiteral("bytes"), member.bytes},
            {QStringLiteral("sha256"), QString::fromLatin1(member.sha256)}};
}

// A whole number of JSON that fits in 64 bits and is not negative.
std::optional<qint64> count(const QJsonValue& value) {
    // A missing key gives an undefined value, which is no number either and ends here.
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    // JSON numbers are read as doubles, which are exact for whole numbers up to 2^53, a little
    // above 9.0e15. The range is tested before the cast, which would be undefined for a value too
    // large for 64 bits. 1.5 casts to 1, differs from it and is refused.
    if (number < 0 || number > 9.0e15 || number != static_cast<double>(static_cast<qint64>(number)))
        return std::nullopt;
    return static_cast<qint64>(number);
}

// An absent or wrongly typed entry becomes an empty object and fails through its missing size. The
// checksum must be 64 lower-case digits, the 32 bytes of a SHA-256; upper case is refused.
std::optional<ArchiveManifest::Member> member(const QJsonObject& files, const QString& name) {
    const QJsonObject entry = files.value(name).toObject();
    const std::optional<qint64> bytes = count(entry.value(QStringLiteral("bytes")));
    const QByteArray sha256 = entry.value(QStringLiteral("sha256")).toString().toLatin1();
    static const QByteArray hexDigits("0123456789abcdef");
    const bool hex = sha256.size() == 64 &&
                     std::all_of(sha256.begin(), sha256.end(), [](char c) { return hexDigits.contains(c); });
    if (!bytes || !hex)
        return std::nullopt;
    return ArchiveManifest::Member{*bytes, sha256};
}

} // namespace

QByteArray ArchiveManifest::toJson() const {
    QJsonArray missingIds;
    for (const int id : content.missing)
        missingIds.append(id);
    const QJsonObject files{{ArchiveMembers::tree(), memberJson(tree)},
                            {ArchiveMembers::database(), memberJson(database)}};
    const QJsonObject root{
        {QStringLiteral("format"), format},       {QStringLiteral("created"), created},
        {QStringLiteral("items"), content.items}, {QStringLiteral("pictures"), content.pictures},
        {QStringLiteral("missing"), missingIds},  {QStringLiteral("files"), files}};
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

std::optional<ArchiveManifest> ArchiveManifest::fromJson(const QByteArray& json, QString& problem) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        problem = QStringLiteral("清单 manifest.json 不是有效的 JSON");
        return std::nullopt;
    }
    const QJsonObject root = document.object();
    ArchiveManifest manifest;
    const std::optional<qint64> format = count(root.value(QStringLiteral("format")));
    // An empty optional differs from every number, so a missing or fractional format is refused
    // like an unknown one. After this test the manifest's default format is also the one read.
    if (format != currentFormat) {
        problem = QStringLiteral("清单 manifest.json 的格式不是本程序能读的格式 %1").arg(currentFormat);
        return std::nullopt;
    }
    // Not required: without a creation time the text stays empty and the manifest is still
    // accepted.
    manifest.created = root.value(QStringLiteral("created")).toString();
    const std::optional<qint64> items = count(root.value(QStringLiteral("items")));
    const std::optional<qint64> pictures = count(root.value(QStringLiteral("pictures")));
    const QJsonObject files = root.value(QStringLiteral("files")).toObject();
    const std::optional<Member> tree = member(files, ArchiveMembers::tree());
    const std::optional<Member> database = member(files, ArchiveMembers::database());
    if (!items || !pictures || !tree || !database) {
        problem = QStringLiteral("清单 manifest.json 缺少藏品数、图片数或文件的大小和校验和");
        return std::nullopt;
    }
    manifest.content.items = *items;
    manifest.content.pictures = *pictures;
    // A manifest without "missing" names no item without a record.
    for (const QJsonValue id : root.value(QStringLiteral("missing")).toArray())
        manifest.content.missing.push_back(id.toInt());
    manifest.tree = *tree;
    manifest.database = *database;
    return manifest;
}

} // namespace koravel
