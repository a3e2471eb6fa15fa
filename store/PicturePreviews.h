#pragma once

#include <QByteArray>
#include <QString>

namespace koravel {

class DatabaseConnection;

// The stored previews of a collection's large JPEGs (PicturePreview), in the table picpreview.
//
// Until the database is marked with SchemaSteps::previewsMarked, its previews larger than 64 KB
// cannot be trusted: the program's JPEG encoder once lost bytes whenever its output outgrew its
// first 64 KB block, so that every such preview shows shifted, discoloured rows, mostly without
// libjpeg noticing anything. They are never read from an unmarked database, and before the first
// preview is written into it they are deleted, all in one statement, and the database is marked:
// they are weeded out once. Each of their pictures gets a new preview when next shown.
class PicturePreviews {
public:
    // The encoder's first output block: what stayed within it was written whole at any time.
    static constexpr qint64 wholeOutputBlock = 64 * 1024;

    // Not owned.
    explicit PicturePreviews(DatabaseConnection& connection) : connection_(connection) {}

    // The preview of the picture, as Statements::pictureRead takes its ID; empty when it has none
    // or one that cannot be trusted, and when the database has no preview table.
    QByteArray read(const QString& pictureId) const;

    // Stores the preview of the picture, replacing the one it had. Creates the table where it is
    // missing, and weeds out the untrusted previews of an unmarked database first.
    void write(const QString& pictureId, const QByteArray& preview) const;

private:
    DatabaseConnection& connection_;
};

} // namespace koravel
