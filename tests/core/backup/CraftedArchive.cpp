#include "CraftedArchive.h"

#include "SampleCollection.h"

#include <QCryptographicHash>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <zip.h>

#include <stdexcept>

namespace koravel::test {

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
    zip_discard(za);
    return members;
}

void writeArchive(const QString& archive, const Members& members) {
    int error = 0;
    zip_t* za = zip_open(QFile::encodeName(archive).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (za == nullptr)
        throw std::runtime_error("the archive cannot be written");
    for (const auto& [name, bytes] : members) {
        zip_source_t* source = zip_source_buffer(za, bytes.constData(), zip_uint64_t(bytes.size()), 0);
        zip_file_add(za, name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8);
    }
    if (zip_close(za) != 0)
        throw std::runtime_error("the archive cannot be written");
}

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

void declareSize(const QString& archive, const QString& member, quint32 bytes) {
    QByteArray zip = fileBytes(archive);
    const QByteArray name = member.toUtf8();
    const auto put32 = [&](qsizetype at) {
        for (int shift = 0; shift < 4; ++shift)
            zip[at + shift] = static_cast<char>((bytes >> (8 * shift)) & 0xFF);
    };
    // A local header: signature, then the uncompressed size at 22 and the name at 30; a central
    // directory entry: the size at 24 and the name at 46.
    for (qsizetype at = zip.indexOf("PK\x03\x04"); at >= 0; at = zip.indexOf("PK\x03\x04", at + 4)) {
        if (zip.mid(at + 30, name.size()) == name)
            put32(at + 22);
    }
    for (qsizetype at = zip.indexOf("PK\x01\x02"); at >= 0; at = zip.indexOf("PK\x01\x02", at + 4)) {
        if (zip.mid(at + 46, name.size()) == name)
            put32(at + 24);
    }
    writeFileBytes(archive, zip);
}

} // namespace koravel::test
