// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace koravel {

// What an item's record holds beyond the twelve fields of collinfo: lists of entries, each in
// the user's order. Texts are empty, amounts absent, dates invalid and IDs 0 where nothing is
// given. A linked picture is a picture of the item (pic's ID), a linked document one of its
// documents (ItemDocuments); a link whose picture or document was deleted reads as 0.

// 款识铭文: a mark or inscription on the object.
struct Mark {
    // As written on the object.
    QString text;
    QString kind;    // RecordChoices::markKinds
    QString method;  // RecordChoices::markMethods
    QString place;   // where on the object
    QString reading; // its translation or reading
    qint64 pictureId = 0;

    bool operator==(const Mark&) const = default;
};

// 尺寸: one dimension measured.
struct Measurement {
    QString part; // RecordChoices::measuredParts
    std::optional<double> value;
    QString unit; // RecordChoices::units

    bool operator==(const Measurement&) const = default;
};

// 来源: from whom or where the object came, and how.
struct Provenance {
    QString source;
    // A date or a period, as the user knows it ("1985年", "清末").
    QString date;
    QString kind; // RecordChoices::provenanceKinds
    // For an auction: the house, the sale and the lot.
    QString house;
    QString sale;
    QString lot;
    std::optional<double> price;
    QString currency;
    qint64 documentId = 0;

    bool operator==(const Provenance&) const = default;
};

// 估价: a valuation at a date.
struct Valuation {
    QDate date;
    QString valuer;
    QString basis; // RecordChoices::valuationBases
    std::optional<double> low;
    std::optional<double> high;
    QString currency;
    QString reference;
    qint64 documentId = 0;

    bool operator==(const Valuation&) const = default;
};

// 品相检查: a check of the object's condition.
struct ConditionCheck {
    QDate date;
    QString checker;
    QString grade; // 完残程度, RecordChoices::conditionGrades
    QString state; // 保存状态
    QString notes;
    std::vector<qint64> pictureIds;

    bool operator==(const ConditionCheck&) const = default;
};

// 附件: a file stored with the item, as its bytes.
struct DocumentInfo {
    qint64 id = 0;
    QString file; // the file's name, without its folder
    QString type; // its MIME type
    qint64 bytes = 0;

    bool operator==(const DocumentInfo&) const = default;
};

// One move of the item between storage places. The places are kept as their paths were at the
// move (StoragePlaces::pathText), so that renaming or removing a place later leaves the history
// as it happened; empty for no place.
struct LocationMove {
    QDate date;
    QString from;
    QString to;
    QString reason;

    bool operator==(const LocationMove&) const = default;
};

struct ExtendedRecord {
    std::vector<Mark> marks;
    std::vector<Measurement> measurements;
    std::vector<Provenance> provenance;
    std::vector<Valuation> valuations;
    std::vector<ConditionCheck> conditions;
    // 存放位置: where the item is kept now, 0 for nowhere recorded, and the names of the places
    // from the outermost (the room) to that place.
    qint64 placeId = 0;
    QStringList location;
    // Oldest first.
    std::vector<LocationMove> moves;
    std::vector<DocumentInfo> documents;

    bool operator==(const ExtendedRecord&) const = default;
};

} // namespace koravel
