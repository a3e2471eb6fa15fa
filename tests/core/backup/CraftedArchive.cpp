// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/core/backup/CraftedArchive.h"

#include "tests/core/backup/SampleCollection.h"

#include <QCryptographicHash>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <zip.h>

#include <functional>
#include <stdexcept>

namespace koravel::test {

// Reads all members into memory with libzip directly, in the order of the archive's directory,
// which lets tests compare positions as well as contents.
Members readMembers(const QString& archive) {
    int error = 0;
    zip_t* za = zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY, &error);
    if (za == nullptr)
        throw std::runtime_error("the archive does not open");
    Members members;
    for (zip_int64_t index = 0; index < zip_get_num_entries(za, 0); ++index) {
        zip_stat_t stat;
        zip_stat_index(za, zip_uint64_t(index), 0, &stat);
        QByteArray bytes(qsizetype(stat.size), Qt::Uninitialized);
        zip_file_t* file = zip_fopen_index(za, zip_uint64_t(index), 0);
        zip_fread(file, bytes.data(), stat.size);
        zip_fclose(file);
        members.append({QString::fromUtf8(stat.name), bytes});
    }
    // Nothing was changed, so the handle is dropped without writing the archive.
    zip_discard(za);
    return members;
}

QList<QPair<QString, quint32>> memberPermissions(const QString& archive) {
    int error = 0;
    zip_t* za = zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY, &error);
    if (za == nullptr)
        throw std::runtime_error("the archive does not open");
    QList<QPair<QString, quint32>> permissions;
    for (zip_int64_t index = 0; index < zip_get_num_entries(za, 0); ++index) {
        zip_uint8_t system = 0;
        zip_uint32_t attributes = 0;
        zip_file_get_external_attributes(za, zip_uint64_t(index), 0, &system, &attributes);
        // Archives made on Unix keep the file mode in the upper 16 bits of the attributes, and the
        // mask leaves the nine permission bits: a mode of 0100600 gives 0600. An entry from
        // another system carries no such mode and is reported as 0777, the least restricted value.
        permissions.append({QString::fromUtf8(zip_get_name(za, zip_uint64_t(index), 0)),
                            system == ZIP_OPSYS_UNIX ? (attributes >> 16) & 0777 : 0777});
    }
    zip_discard(za);
    return permissions;
}

void writeArchive(const QString& archive, const Members& members) {
    int error = 0;
    // An existing file is emptied first, so the archive holds the given members and none from
    // before.
    zip_t* za = zip_open(QFile::encodeName(archive).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (za == nullptr)
        throw std::runtime_error("the archive cannot be written");
    for (const auto& [name, bytes] : members) {
        // The final 0 tells libzip not to free the buffer. It does not copy it either, so the
        // bytes in `members` must stay alive until zip_close() has read them.
        zip_source_t* source = zip_source_buffer(za, bytes.constData(), zip_uint64_t(bytes.size()), 0);
        zip_file_add(za, name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8);
    }
    // libzip writes the file only on closing, so a failure to write shows up here and not when the
    // members are added.
    if (zip_close(za) != 0)
        throw std::runtime_error("the archive cannot be written");
}

// Recomputes size and SHA-256 of the tree and the database, so that members changed by a test
// match their manifest again. The other manifest entries are kept, but `files` is replaced whole:
// an entry for missing.txt is dropped. The result is only returned; the caller puts it among the
// members.
QByteArray resealedManifest(const Members& members) {
    QJsonObject manifest;
    QJsonObject files;
    for (const auto& [name, bytes] : members) {
        if (name == QLatin1String("manifest.json"))
            manifest = QJsonDocument::fromJson(bytes).object();
    }
    for (const auto& [name, bytes] : members) {
        if (name == QLatin1String("tree.xml") || name == QLatin1String("Database.dat"))
            files[name] = QJsonObject{
                {QStringLiteral("bytes"), bytes.size()},
                {QStringLiteral("sha256"),
                 QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex())}};
    }
    manifest[QStringLiteral("files")] = files;
    return QJsonDocument(manifest).toJson();
}

namespace {

// Calls `change` with the offset of every header of the member: a local header (signature, the
// uncompressed size at 22, the name at 30) and its central directory entry (the size at 24, the
// name at 46), giving each the offset of its size and of its name.
void forEachHeader(QByteArray& zip, const QByteArray& name,
                   const std::function<void(qsizetype, qsizetype)>& change) {
    // The search goes on behind the four signature bytes, so a header is not found twice.
    for (qsizetype at = zip.indexOf("PK\x03\x04"); at >= 0; at = zip.indexOf("PK\x03\x04", at + 4)) {
        if (zip.mid(at + 30, name.size()) == name)
            change(at + 22, at + 30);
    }
    // The central directory repeats the size and the name, so both copies are changed alike and do
    // not contradict each other.
    for (qsizetype at = zip.indexOf("PK\x01\x02"); at >= 0; at = zip.indexOf("PK\x01\x02", at + 4)) {
        if (zip.mid(at + 46, name.size()) == name)
            change(at + 24, at + 46);
    }
}

} // namespace

// Changes only the declared uncompressed size; the stored data and its checksum stay as they were.
void declareSize(const QString& archive, const QString& member, quint32 bytes) {
    QByteArray zip = fileBytes(archive);
    forEachHeader(zip, member.toUtf8(), [&](qsizetype size, qsizetype) {
        // Zip numbers are little-endian, so the lowest byte goes first: 0x01020304 is written as
        // 04 03 02 01.
        for (int shift = 0; shift < 4; ++shift)
            zip[size + shift] = static_cast<char>((bytes >> (8 * shift)) & 0xFF);
    });
    writeFileBytes(archive, zip);
}

void renameMember(const QString& archive, const QString& from, const QString& to) {
    QByteArray zip = fileBytes(archive);
    const QByteArray name = to.toUtf8();
    // The new name is written over the old one in place and the name length in the header is not
    // touched, so both names must have the same number of UTF-8 bytes, as "tree.xml" and
    // "twig.xml" do with 8. A longer one would run into the bytes behind the name.
    forEachHeader(zip, from.toUtf8(), [&](qsizetype, qsizetype at) { zip.replace(at, name.size(), name); });
    writeFileBytes(archive, zip);
}

} // namespace koravel::test
