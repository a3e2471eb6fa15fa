// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/picture/PictureTurn.h"
#include "core/picture/PictureType.h"
#include "core/records/ExtendedRecord.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <variant>
#include <vector>

namespace koravel {

// A field's value as the collection stores it: nothing (NULL), a whole number, a real number
// or text. Dates are text "YYYY-MM-DD HH:MM:SS".
using FieldValue = std::variant<std::monostate, qint64, double, QString>;

// Whether a printed or HTML catalogue shows the amounts (the purchase price and the market value,
// their totals, the valuations and the provenance prices), or leaves every one of them out, for a
// catalogue others will see.
enum class ExportAmounts { Shown, LeftOut };

// A category of the exported part of the catalogue.
struct ExportCategory {
    // The names from the catalogue's root category down to this one, both included.
    QStringList path;
    // Index of the parent category in ExportCollection::categories; -1 for the first category,
    // the one the export was asked for.
    int parent = -1;
};

// An item node of the exported part, in tree order. An ID under two nodes gives two items.
struct ExportItem {
    int id = 0;
    QString name;
    // Index of its category in ExportCollection::categories.
    int category = 0;
    // False when the catalogue names an ID that has no record: the fields are then all NULL.
    bool hasRecord = false;
    // The twelve fields in the order of ExchangeFields::all().
    QList<FieldValue> fields;
    int pictureCount = 0;
};

// One stored picture of an item: its own file bytes (without the header older catalogues put
// before them) and the format those bytes are in, when it is one the program knows.
struct ExportPicture {
    qint64 id = 0;
    QString fileName;
    QByteArray data;
    std::optional<PictureType> type;
    // The turn recorded for it in the viewer; none recorded, it is shown as its own orientation
    // says.
    std::optional<PictureTurn> turn;
};

// What an export reads: the categories and items of one subtree of the catalogue, with their
// records, and a way to read an item's pictures only when they are needed.
struct ExportCollection {
    // The collection's name, for titles and the cover.
    QString name;
    // When the export was made, for the cover.
    QDate date;
    // Parents before children, in tree order; never empty.
    std::vector<ExportCategory> categories;
    std::vector<ExportItem> items;
    // The pictures of an item by its ID, in the order the item windows show them. Throws Error.
    std::function<QList<ExportPicture>(int itemId)> pictures;
    // The records of an item beyond the twelve fields, by its ID; unset where there are none to
    // export. Throws Error.
    std::function<ExtendedRecord(int itemId)> records;
    // The bytes of a document of the records (DocumentInfo::id); unset where there are none.
    // Throws Error.
    std::function<QByteArray(qint64 documentId)> documentBytes;
};

} // namespace koravel
