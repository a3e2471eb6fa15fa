#include "bench/PictureCases.h"

#include "bench/JpegFullDecode.h"
#include "platform/DatabaseConnection.h"
#include "platform/DatabaseQuery.h"
#include "platform/Picture.h"
#include "platform/PictureBox.h"
#include "store/Statements.h"

#include <QStringList>

#include <stdexcept>

namespace koravel::bench {
namespace {

// Shows stored picture data in the box and paints it.
void show(PictureBox& box, const QByteArray& data, const QString& typeTag) {
    const std::optional<PictureKind> kind = Picture::kindForTypeTag(typeTag);
    if (!kind)
        throw std::runtime_error("a stored picture without a known kind");
    box.setPicture(Picture::fromStoredData(data, *kind));
    box.grab();
}

void showStoredPicture(DatabaseQuery& query, PictureBox& box, const QString& pictureId) {
    Statements::pictureRead(query, pictureId);
    query.open();
    show(box, query.readBytes(QStringLiteral("pic")), query.readText(QStringLiteral("exc")));
}

// The names for the strip and the IDs to read the pictures by; no picture data.
QStringList pictureIds(DatabaseQuery& query, int itemId, QStringList& names) {
    Statements::pictureNameList(query, itemId);
    query.open();
    QStringList ids;
    for (; !query.isEndOfResult(); query.next()) {
        names.append(query.readText(QStringLiteral("FileName")));
        ids.append(query.readText(QStringLiteral("id")));
    }
    return ids;
}

} // namespace

std::vector<CaseResult> pictureCases(const QString& databasePath, int itemId, const QByteArray& jpeg) {
    DatabaseConnection connection(databasePath);
    DatabaseQuery list(connection);
    DatabaseQuery picture(connection);
    PictureBox box;
    box.resize(400, 300);
    box.show();

    QStringList names;
    const QStringList ids = pictureIds(list, itemId, names);
    if (ids.isEmpty())
        throw std::runtime_error("the picture item has no pictures");

    const double showOne = medianSeconds([&] { showStoredPicture(picture, box, ids.first()); });
    const double fullDecode = medianSeconds([&] { decodeFullSize(jpeg); });

    const double switchByNames = medianSeconds([&] {
        QStringList shownNames;
        const QStringList shownIds = pictureIds(list, itemId, shownNames);
        showStoredPicture(picture, box, shownIds.first());
    });
    const double switchReadingAll = medianSeconds([&] {
        Statements::pictureList(list, itemId);
        list.open();
        QStringList shownNames;
        QList<QByteArray> data;
        QStringList tags;
        for (; !list.isEndOfResult(); list.next()) {
            shownNames.append(list.readText(QStringLiteral("FileName")));
            data.append(list.readBytes(QStringLiteral("pic")));
            tags.append(list.readText(QStringLiteral("exc")));
        }
        show(box, data.first(), tags.first());
    });

    const std::string count = std::to_string(ids.size());
    return {
        {"show a 6000x4000 JPEG in a 400x300 box (vs full decode)", "s", showOne, fullDecode, 0.35},
        {"switch to an item of " + count + " large pictures (vs reading all)", "s", switchByNames,
         switchReadingAll, 0.5},
    };
}

} // namespace koravel::bench
