// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/records/ItemJson.h"

#include "core/Error.h"
#include "core/records/ExtendedRecords.h"
#include "core/records/RecordStatement.h"
#include "core/records/RecordWriting.h"
#include "core/store/ItemFields.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace koravel {
namespace {

// Turns what the database holds about one item into a JSON object. The work starts in show, which
// reads the twelve fields, then the extended record and the pictures, and joins them with the name
// and path its caller gives. Each kind of entry has its own overload of json, and array picks the
// one that fits the entries of a list. Amounts, typed dates and links pass through small helpers
// that write null for a missing value, so the keys of an entry stay the same whether or not it is
// filled in.
QJsonValue json(const DatabaseValue& value) {
    if (const auto* integer = std::get_if<qint64>(&value))
        return *integer;
    if (const auto* real = std::get_if<double>(&value))
        return *real;
    if (const auto* text = std::get_if<QString>(&value))
        return *text;
    // JSON has no type for raw bytes, so a blob is read as UTF-8 text.
    if (const auto* bytes = std::get_if<QByteArray>(&value))
        return QString::fromUtf8(*bytes);
    return QJsonValue::Null;
}

QJsonValue json(std::optional<double> amount) {
    // Tests whether an amount is present, not its value: an amount of 0 is written as 0, not as
    // null.
    return amount ? QJsonValue(*amount) : QJsonValue(QJsonValue::Null);
}

QJsonValue json(const QDate& date) {
    // An invalid date would give an empty string from toString, which a reader could not tell from
    // text; null says that there is none.
    return date.isValid() ? QJsonValue(date.toString(Qt::ISODate)) : QJsonValue(QJsonValue::Null);
}

QJsonValue link(qint64 id) {
    // The records hold 0 where an entry links to nothing, and 0 must not reach the reader as if it
    // were an ID.
    return id != 0 ? QJsonValue(id) : QJsonValue(QJsonValue::Null);
}

// A day is stored at 00:00, which the date alone tells.
QJsonValue day(const DatabaseValue& value) {
    if (const auto* text = std::get_if<QString>(&value)) {
        const QDateTime stored = QDateTime::fromString(*text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        // "2020-05-01 00:00:00" becomes "2020-05-01", while "2020-05-01 14:30:00" keeps its time.
        // Text in another form does not parse and is given as it is stored, so nothing is lost.
        if (stored.isValid() && stored.time() == QTime(0, 0))
            return stored.date().toString(Qt::ISODate);
    }
    return json(value);
}

QJsonObject fields(sqlite3* db, int itemId) {
    QStringList columns;
    for (const ItemField& field : itemFields())
        columns << field.column;
    // Column names cannot be bound as parameters, so they are joined into the statement; they come
    // from itemFields, not from input. The SELECT keeps the order of itemFields, which lets one
    // index below find the column, its value and its kind.
    RecordStatement row(
        db, QStringLiteral("SELECT %1 FROM collinfo WHERE ID=?").arg(columns.join(QStringLiteral(", "))),
        records::readingFailed());
    row.bind({qint64(itemId)});
    // The item's row must exist: without it there are no twelve fields to give, and an object of
    // nulls would pass for an empty record.
    if (!row.next())
        throw Error(
            QStringLiteral("%1：编号 %2 的藏品在数据库中没有记录").arg(records::readingFailed()).arg(itemId));
    QJsonObject fields;
    for (int index = 0; index < int(columns.size()); ++index) {
        const DatabaseValue value = row.value(index);
        fields.insert(columns[index],
                      itemFields()[index].kind() == FieldKind::Date ? day(value) : json(value));
    }
    return fields;
}

QJsonArray pictures(sqlite3* db, int itemId) {
    QJsonArray pictures;
    // length(pic) gives the size without handing the picture's bytes to the program. The order is
    // that of the IDs, as this query reads no order of the user's.
    RecordStatement rows(
        db, QStringLiteral("SELECT ID, FileName, exc, length(pic) FROM pic WHERE collid=? ORDER BY ID"),
        records::readingFailed());
    rows.bind({qint64(itemId)});
    while (rows.next())
        pictures.append(QJsonObject{{QStringLiteral("id"), rows.integer(0)},
                                    {QStringLiteral("file"), json(rows.value(1))},
                                    {QStringLiteral("exc"), json(rows.value(2))},
                                    {QStringLiteral("bytes"), rows.integer(3)}});
    return pictures;
}

QJsonObject json(const Mark& mark) {
    return {{QStringLiteral("text"), mark.text},       {QStringLiteral("kind"), mark.kind},
            {QStringLiteral("method"), mark.method},   {QStringLiteral("place"), mark.place},
            {QStringLiteral("reading"), mark.reading}, {QStringLiteral("picture"), link(mark.pictureId)}};
}

QJsonObject json(const Measurement& measurement) {
    return {{QStringLiteral("part"), measurement.part},
            {QStringLiteral("value"), json(measurement.value)},
            {QStringLiteral("unit"), measurement.unit}};
}

QJsonObject json(const Provenance& source) {
    return {{QStringLiteral("source"), source.source},
            {QStringLiteral("date"), source.date},
            {QStringLiteral("kind"), source.kind},
            {QStringLiteral("house"), source.house},
            {QStringLiteral("sale"), source.sale},
            {QStringLiteral("lot"), source.lot},
            {QStringLiteral("price"), json(source.price)},
            {QStringLiteral("currency"), source.currency},
            {QStringLiteral("document"), link(source.documentId)}};
}

QJsonObject json(const Valuation& valuation) {
    return {{QStringLiteral("date"), json(valuation.date)},
            {QStringLiteral("valuer"), valuation.valuer},
            {QStringLiteral("basis"), valuation.basis},
            {QStringLiteral("low"), json(valuation.low)},
            {QStringLiteral("high"), json(valuation.high)},
            {QStringLiteral("currency"), valuation.currency},
            {QStringLiteral("reference"), valuation.reference},
            {QStringLiteral("document"), link(valuation.documentId)}};
}

QJsonObject json(const ConditionCheck& check) {
    // Starts as an empty array, so a check without pictures gives [] and not null.
    QJsonArray pictures;
    for (const qint64 picture : check.pictureIds)
        pictures.append(picture);
    return {{QStringLiteral("date"), json(check.date)}, {QStringLiteral("by"), check.checker},
            {QStringLiteral("grade"), check.grade},     {QStringLiteral("state"), check.state},
            {QStringLiteral("notes"), check.notes},     {QStringLiteral("pictures"), pictures}};
}

QJsonObject json(const LocationMove& move) {
    return {{QStringLiteral("date"), json(move.date)},
            {QStringLiteral("from"), move.from},
            {QStringLiteral("to"), move.to},
            {QStringLiteral("reason"), move.reason}};
}

QJsonObject json(const DocumentInfo& document) {
    return {{QStringLiteral("id"), document.id},
            {QStringLiteral("file"), document.file},
            {QStringLiteral("type"), document.type},
            {QStringLiteral("bytes"), document.bytes}};
}

// An overload of json for a new kind of entry must be declared above this template:
// argument-dependent lookup does not search the unnamed namespace when the template is
// instantiated.
template <typename Entry> QJsonArray array(const std::vector<Entry>& entries) {
    QJsonArray array;
    for (const Entry& entry : entries)
        array.append(json(entry));
    return array;
}

// As the tool writes a category path: names joined by "/", a "/" in a name written "\/".
QString slashPath(const QStringList& names) {
    QStringList escaped;
    // Each name is taken by value because replace changes the string in place. The names "A/B" and
    // "C" give "A\/B/C", so the slash inside a name differs from the one that joins; an empty list
    // gives "".
    for (QString name : names)
        escaped << name.replace(QStringLiteral("/"), QStringLiteral("\\/"));
    return escaped.join(QStringLiteral("/"));
}

} // namespace

QByteArray ItemJson::show(sqlite3* db, int itemId, const QString& name, const QString& categoryPath) {
    // Read first, since it throws for an item without a record before the other queries are run.
    const QJsonObject twelve = fields(db, itemId);
    const ExtendedRecord record = ExtendedRecords::read(db, itemId);
    const QJsonObject item{
        {QStringLiteral("id"), itemId},
        {QStringLiteral("name"), name},
        {QStringLiteral("path"), categoryPath},
        {QStringLiteral("fields"), twelve},
        {QStringLiteral("pictures"), pictures(db, itemId)},
        {QStringLiteral("marks"), array(record.marks)},
        {QStringLiteral("measurements"), array(record.measurements)},
        {QStringLiteral("provenance"), array(record.provenance)},
        {QStringLiteral("valuations"), array(record.valuations)},
        {QStringLiteral("conditions"), array(record.conditions)},
        {QStringLiteral("location"), slashPath(record.location)},
        {QStringLiteral("moves"), array(record.moves)},
        {QStringLiteral("documents"), array(record.documents)},
    };
    // QJsonObject keeps its keys sorted, so they come out in that order and not in the order
    // written above. Compact adds no line breaks or indentation.
    return QJsonDocument(item).toJson(QJsonDocument::Compact);
}

} // namespace koravel
