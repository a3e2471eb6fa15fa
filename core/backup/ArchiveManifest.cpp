// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/backup/ArchiveManifest.h"

#include "core/backup/ArchiveMembers.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace koravel {
namespace {

// Writes an archive's manifest as JSON text and reads it back, checking what it reads before
// handing it out. Writing gives the current format only, while reading checks the format number
// first and then the parts both formats share, and leaves only the missing records to a separate
// reader for each format. Numbers and file entries pass through two small checkers that answer
// nullopt for an absent value as well as for a malformed one, so the callers need no test of their
// own for a missing key. The first failed check ends the reading with its reason in `problem`, and
// the partly filled manifest is dropped.
QString dailyKind() {
    return QStringLiteral("daily");
}

QJsonObject memberJson(const ArchiveManifest::Member& member) {
    return {{QStringLiteral("bytes"), member.bytes},
            {QStringLiteral("sha256"), QString::fromLatin1(member.sha256)}};
}

// A whole number of JSON that fits in 64 bits and is not negative.
std::optional<qint64> count(const QJsonValue& value) {
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    // The range is tested before the cast, because casting a double that qint64 cannot hold is
    // undefined. Up to 9.0e15, just under 2^53, a double holds every whole number exactly. A
    // fraction fails the last test: 3.5 casts to 3, and 3.0 differs from 3.5.
    if (number < 0 || number > 9.0e15 || number != static_cast<double>(static_cast<qint64>(number)))
        return std::nullopt;
    return static_cast<qint64>(number);
}

std::optional<ArchiveManifest::Member> member(const QJsonObject& files, const QString& name) {
    const QJsonObject entry = files.value(name).toObject();
    const std::optional<qint64> bytes = count(entry.value(QStringLiteral("bytes")));
    const QByteArray sha256 = entry.value(QStringLiteral("sha256")).toString().toLatin1();
    static const QByteArray hexDigits("0123456789abcdef");
    // Capital digits are refused too. A character outside Latin-1 has already become "?", which is
    // no digit.
    const bool hex = sha256.size() == 64 &&
                     std::all_of(sha256.begin(), sha256.end(), [](char c) { return hexDigits.contains(c); });
    if (!bytes || !hex)
        return std::nullopt;
    return ArchiveManifest::Member{*bytes, sha256};
}

// Format 1 listed the IDs in "missing", or left it out when there were none.
bool readListedIds(const QJsonValue& missing, ArchiveManifest& manifest) {
    // Only an absent key means none; a JSON null is not undefined and fails the array test below.
    if (missing.isUndefined())
        return true;
    if (!missing.isArray())
        return false;
    for (const QJsonValue id : missing.toArray())
        manifest.listedMissingIds.push_back(id.toInt());
    // The count comes from the list, so content.missing is filled whichever format was read.
    manifest.content.missing = qint64(manifest.listedMissingIds.size());
    return true;
}

// Format 2 counts them, and names missing.txt among the files exactly when the count is not 0.
bool readMissingCount(const QJsonValue& missing, const QJsonObject& files, ArchiveManifest& manifest,
                      QString& problem) {
    const std::optional<qint64> counted = count(missing);
    if (!counted) {
        problem = QStringLiteral("清单 manifest.json 中没有缺记录的藏品数（missing）");
        return false;
    }
    manifest.content.missing = *counted;
    const bool listed = files.contains(ArchiveMembers::missingIds());
    if (listed)
        manifest.missingIds = member(files, ArchiveMembers::missingIds());
    // An entry that is absent and one that is malformed both leave missingIds empty, so both are
    // refused here.
    if (*counted > 0 && !manifest.missingIds) {
        problem = QStringLiteral("清单 manifest.json 记录了 %1 个缺记录的藏品，却没有 %2 的大小和校验和")
                      .arg(*counted)
                      .arg(ArchiveMembers::missingIds());
        return false;
    }
    // Tests the key and not missingIds, so with a count of 0 even a malformed entry for the file
    // is refused.
    if (*counted == 0 && listed) {
        problem = QStringLiteral("清单 manifest.json 说没有缺记录的藏品，却列出了 %1")
                      .arg(ArchiveMembers::missingIds());
        return false;
    }
    return true;
}

} // namespace

QByteArray ArchiveManifest::toJson() const {
    QJsonObject files{{ArchiveMembers::tree(), memberJson(tree)},
                      {ArchiveMembers::database(), memberJson(database)}};
    // missingIds has to be set exactly when content.missing is above 0, since fromJson refuses a
    // text in which the two disagree.
    if (missingIds)
        files.insert(ArchiveMembers::missingIds(), memberJson(*missingIds));
    QJsonObject root{
        {QStringLiteral("format"), currentFormat},    {QStringLiteral("created"), created},
        {QStringLiteral("items"), content.items},     {QStringLiteral("pictures"), content.pictures},
        {QStringLiteral("missing"), content.missing}, {QStringLiteral("files"), files}};
    if (daily)
        root.insert(QStringLiteral("kind"), dailyKind());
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
    // An empty optional differs from both numbers, so a missing or fractional format is refused
    // here as well, and the dereference below has a value.
    if (format != 1 && format != 2) {
        problem = QStringLiteral("清单 manifest.json 的格式不是本程序能读的格式 1 或 2");
        return std::nullopt;
    }
    manifest.format = int(*format);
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
    manifest.tree = *tree;
    manifest.database = *database;
    const QJsonValue missing = root.value(QStringLiteral("missing"));
    if (manifest.format == 1) {
        if (!readListedIds(missing, manifest)) {
            problem = QStringLiteral("清单 manifest.json 中缺记录的藏品不是编号的列表");
            return std::nullopt;
        }
        // Returns before "kind" is read, so a format 1 manifest keeps daily false whatever its
        // text holds.
        return manifest;
    }
    if (!readMissingCount(missing, files, manifest, problem))
        return std::nullopt;
    manifest.daily = root.value(QStringLiteral("kind")).toString() == dailyKind();
    return manifest;
}

} // namespace koravel
