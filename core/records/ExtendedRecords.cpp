// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/records/ExtendedRecords.h"

#include "core/Error.h"
#include "core/records/ItemDocuments.h"
#include "core/records/NewestEntries.h"
#include "core/records/RecordChoices.h"
#include "core/records/RecordStatement.h"
#include "core/records/RecordTables.h"
#include "core/records/RecordWriting.h"
#include "core/records/StoragePlaces.h"

#include <QStringList>

namespace koravel {
namespace {

using records::entryName;
using records::requireAmount;
using records::requireChoice;
using records::requireLink;

// The entries of one kind, in their order: `columns` of `table` handed to `read` row by row.
template <typename Read>
void forEachEntry(sqlite3* db, int itemId, const QString& table, const QString& columns, Read read) {
    // The alias e is what linkColumn's subqueries refer to, so it has to stay. Table and column
    // names cannot be bound as parameters and go in as text, which the callers here build from
    // literals; the item's ID is bound. `read` finds its values by their position in `columns`,
    // counted from 0.
    RecordStatement rows(
        db, QStringLiteral("SELECT %1 FROM %2 e WHERE collid=? ORDER BY seq").arg(columns, table),
        records::readingFailed());
    rows.bind({qint64(itemId)});
    while (rows.next())
        read(rows);
}

// Whether the item has any entry of any kind: most items have none, and one statement says so
// where reading every kind takes ten.
bool hasAnyEntry(sqlite3* db, int itemId) {
    QStringList exists;
    // conditionpic is not asked, because its rows show only through a check in conditioncheck.
    // Every subquery uses ?1, so the single value bound below serves all of them; a plain ? would
    // be a new parameter each time.
    for (const char* table : {"mark", "measurement", "provenance", "valuation", "conditioncheck", "itemplace",
                              "placemove", "document"})
        exists << QStringLiteral("EXISTS (SELECT 1 FROM %1 WHERE collid=?1)").arg(QLatin1String(table));
    RecordStatement any(db, QStringLiteral("SELECT ") + exists.join(QStringLiteral(" OR ")),
                        records::readingFailed());
    any.bind({qint64(itemId)});
    // A SELECT without FROM gives one row whether or not entries exist, so the value in it
    // decides, not the arrival of a row.
    return any.next() && any.integer(0) != 0;
}

// A link read back: 0 once the picture or document it names is gone.
QString linkColumn(const QString& column, const QString& table) {
    // For picid and pic this gives (SELECT ID FROM pic WHERE ID=e.picid AND collid=e.collid).
    // Without a match the subquery is NULL but the entry still comes, where an inner join would
    // drop the mark along with its picture. Comparing collid too makes a picture that belongs to
    // another item count as gone.
    return QStringLiteral("(SELECT ID FROM %1 WHERE ID=e.%2 AND collid=e.collid)").arg(table, column);
}

std::vector<Mark> readMarks(sqlite3* db, int itemId) {
    std::vector<Mark> marks;
    forEachEntry(db, itemId, QStringLiteral("mark"),
                 QStringLiteral("text, kind, method, place, reading, ") +
                     linkColumn(QStringLiteral("picid"), QStringLiteral("pic")),
                 [&](const RecordStatement& row) {
                     // Values fill Mark by position, so the selected columns have to keep the
                     // order of its members, with the link last. Five of them are texts, so two
                     // swapped columns would still compile and show up as mixed-up fields.
                     marks.push_back(
                         {row.text(0), row.text(1), row.text(2), row.text(3), row.text(4), row.integer(5)});
                 });
    return marks;
}

std::vector<Measurement> readMeasurements(sqlite3* db, int itemId) {
    std::vector<Measurement> measurements;
    forEachEntry(db, itemId, QStringLiteral("measurement"), QStringLiteral("part, value, unit"),
                 [&](const RecordStatement& row) {
                     measurements.push_back({row.text(0), row.number(1), row.text(2)});
                 });
    return measurements;
}

std::vector<Provenance> readProvenance(sqlite3* db, int itemId) {
    std::vector<Provenance> provenance;
    forEachEntry(db, itemId, QStringLiteral("provenance"),
                 QStringLiteral("source, date, kind, house, sale, lot, price, currency, ") +
                     linkColumn(QStringLiteral("docid"), QStringLiteral("document")),
                 [&](const RecordStatement& row) {
                     // A column added to the list above shifts the ones behind it, and the indexes
                     // here have to follow.
                     provenance.push_back({row.text(0), row.text(1), row.text(2), row.text(3), row.text(4),
                                           row.text(5), row.number(6), row.text(7), row.integer(8)});
                 });
    return provenance;
}

std::vector<Valuation> readValuations(sqlite3* db, int itemId) {
    std::vector<Valuation> valuations;
    forEachEntry(db, itemId, QStringLiteral("valuation"),
                 QStringLiteral("date, valuer, basis, low, high, currency, reference, ") +
                     linkColumn(QStringLiteral("docid"), QStringLiteral("document")),
                 [&](const RecordStatement& row) {
                     valuations.push_back({row.date(0), row.text(1), row.text(2), row.number(3),
                                           row.number(4), row.text(5), row.text(6), row.integer(7)});
                 });
    return valuations;
}

std::vector<ConditionCheck> readConditions(sqlite3* db, int itemId) {
    std::vector<ConditionCheck> checks;
    forEachEntry(db, itemId, QStringLiteral("conditioncheck"),
                 QStringLiteral("date, checker, grade, state, notes"), [&](const RecordStatement& row) {
                     // The picture list starts empty and is filled by the second query; joining
                     // the pictures in here would repeat a check's row for each of its pictures.
                     checks.push_back({row.date(0), row.text(1), row.text(2), row.text(3), row.text(4), {}});
                 });
    // A picture that is gone or belongs to another item is left out, so the check's list gets
    // shorter, where a mark's single link would read as 0.
    RecordStatement pictures(db,
                             QStringLiteral("SELECT checkseq, picid FROM conditionpic c WHERE collid=? AND "
                                            "EXISTS (SELECT 1 FROM pic WHERE ID=c.picid AND collid=c.collid) "
                                            "ORDER BY checkseq, seq"),
                             records::readingFailed());
    pictures.bind({qint64(itemId)});
    while (pictures.next()) {
        const qint64 check = pictures.integer(0);
        // checkseq is the check's index in the list replaceConditions was given, so a picture of
        // the second check has 1 and goes to checks[1]. A row pointing outside the list is
        // skipped, as indexing with it would write past the vector.
        if (check >= 0 && std::size_t(check) < checks.size())
            checks[std::size_t(check)].pictureIds.push_back(pictures.integer(1));
    }
    return checks;
}

} // namespace

ExtendedRecord ExtendedRecords::read(sqlite3* db, int itemId) {
    ExtendedRecord record;
    // The order matters: hasAnyEntry names the record tables in its SQL and would fail in a
    // database that has none. Both cases give the default record, with empty lists and place 0.
    if (!RecordTables::present(db) || !hasAnyEntry(db, itemId))
        return record;
    record.marks = readMarks(db, itemId);
    record.measurements = readMeasurements(db, itemId);
    record.provenance = readProvenance(db, itemId);
    record.valuations = readValuations(db, itemId);
    record.conditions = readConditions(db, itemId);
    record.placeId = StoragePlaces::placeOf(db, itemId);
    // Needs placeId from the line before, as the path is looked up by place and not by item.
    record.location = StoragePlaces::path(db, record.placeId);
    record.moves = StoragePlaces::movesOf(db, itemId);
    record.documents = ItemDocuments::list(db, itemId);
    return record;
}

// The replace functions share this shape: check the item, check every entry while collecting its
// row, and call replaceRows last. An entry refused in the loop therefore leaves the stored list as
// it was. The given list takes the place of the whole stored one, so a caller changing one mark
// passes the others along.
void ExtendedRecords::replaceMarks(sqlite3* db, int itemId, const std::vector<Mark>& marks) {
    records::requireItem(db, itemId);
    std::vector<std::vector<DatabaseValue>> rows;
    for (std::size_t index = 0; index < marks.size(); ++index) {
        const Mark& mark = marks[index];
        const QString entry = entryName(index, QStringLiteral("款识"));
        requireChoice(entry, QStringLiteral("类别"), mark.kind, RecordChoices::markKinds());
        requireChoice(entry, QStringLiteral("做法"), mark.method, RecordChoices::markMethods());
        requireLink(db, itemId, entry, QStringLiteral("pic"), mark.pictureId);
        // The values pair up by position with the column names passed to replaceRows below; change
        // both together.
        rows.push_back(
            {mark.text, mark.kind, mark.method, mark.place, mark.reading, idValue(mark.pictureId)});
    }
    records::replaceRows(db, itemId, QStringLiteral("mark"),
                         {QStringLiteral("text"), QStringLiteral("kind"), QStringLiteral("method"),
                          QStringLiteral("place"), QStringLiteral("reading"), QStringLiteral("picid")},
                         rows);
}

void ExtendedRecords::replaceMeasurements(sqlite3* db, int itemId,
                                          const std::vector<Measurement>& measurements) {
    records::requireItem(db, itemId);
    std::vector<std::vector<DatabaseValue>> rows;
    for (std::size_t index = 0; index < measurements.size(); ++index) {
        const Measurement& measurement = measurements[index];
        const QString entry = entryName(index, QStringLiteral("尺寸"));
        requireChoice(entry, QStringLiteral("部位"), measurement.part, RecordChoices::measuredParts());
        requireChoice(entry, QStringLiteral("单位"), measurement.unit, RecordChoices::units());
        // The amount is optional: a measurement may name its part and unit without a value.
        requireAmount(entry, QStringLiteral("数值"), measurement.value);
        rows.push_back({measurement.part, numberValue(measurement.value), measurement.unit});
    }
    records::replaceRows(db, itemId, QStringLiteral("measurement"),
                         {QStringLiteral("part"), QStringLiteral("value"), QStringLiteral("unit")}, rows);
}

void ExtendedRecords::replaceProvenance(sqlite3* db, int itemId, const std::vector<Provenance>& provenance) {
    records::requireItem(db, itemId);
    std::vector<std::vector<DatabaseValue>> rows;
    for (std::size_t index = 0; index < provenance.size(); ++index) {
        const Provenance& source = provenance[index];
        const QString entry = entryName(index, QStringLiteral("来源"));
        requireChoice(entry, QStringLiteral("方式"), source.kind, RecordChoices::provenanceKinds());
        requireAmount(entry, QStringLiteral("价格"), source.price);
        // Checked against `document`, where a mark's link is checked against `pic`; linkColumn
        // reads the two back from the same tables.
        requireLink(db, itemId, entry, QStringLiteral("document"), source.documentId);
        rows.push_back({source.source, source.date, source.kind, source.house, source.sale, source.lot,
                        numberValue(source.price), source.currency, idValue(source.documentId)});
    }
    records::replaceRows(db, itemId, QStringLiteral("provenance"),
                         {QStringLiteral("source"), QStringLiteral("date"), QStringLiteral("kind"),
                          QStringLiteral("house"), QStringLiteral("sale"), QStringLiteral("lot"),
                          QStringLiteral("price"), QStringLiteral("currency"), QStringLiteral("docid")},
                         rows);
}

// Besides the list, this sets the item's market value, SZJG in collinfo, from the newest
// valuation, and returns what it wrote. nullopt means SZJG was not touched, not that it was
// cleared.
std::optional<double> ExtendedRecords::replaceValuations(sqlite3* db, int itemId,
                                                         const std::vector<Valuation>& valuations) {
    records::requireItem(db, itemId);
    std::vector<std::vector<DatabaseValue>> rows;
    for (std::size_t index = 0; index < valuations.size(); ++index) {
        const Valuation& valuation = valuations[index];
        const QString entry = entryName(index, QStringLiteral("估价"));
        requireChoice(entry, QStringLiteral("依据"), valuation.basis, RecordChoices::valuationBases());
        requireAmount(entry, QStringLiteral("下限"), valuation.low);
        requireAmount(entry, QStringLiteral("上限"), valuation.high);
        // Compared only when both ends are given: 800 to 500 is refused, 500 to 500 passes, and so
        // does a lower end alone.
        if (valuation.low && valuation.high && *valuation.low > *valuation.high)
            throw Error(QStringLiteral("%1：%2的下限高于上限").arg(records::writingFailed(), entry));
        requireLink(db, itemId, entry, QStringLiteral("document"), valuation.documentId);
        rows.push_back({dateValue(valuation.date), valuation.valuer, valuation.basis,
                        numberValue(valuation.low), numberValue(valuation.high), valuation.currency,
                        valuation.reference, idValue(valuation.documentId)});
    }
    records::replaceRows(db, itemId, QStringLiteral("valuation"),
                         {QStringLiteral("date"), QStringLiteral("valuer"), QStringLiteral("basis"),
                          QStringLiteral("low"), QStringLiteral("high"), QStringLiteral("currency"),
                          QStringLiteral("reference"), QStringLiteral("docid")},
                         rows);
    // An index into `valuations`, not a position in time: the list is in the user's order, so the
    // newest need not be last. When there is none, SZJG keeps the value it had.
    const std::optional<std::size_t> newest = NewestEntries::valuation(valuations);
    if (!newest)
        return std::nullopt;
    const std::optional<double> value = NewestEntries::marketValue(valuations[*newest]);
    // *value needs marketValue to give a number for the valuation chosen above; the choice and the
    // value both come from NewestEntries and have to agree on which entries count.
    records::run(db, QStringLiteral("UPDATE collinfo SET SZJG=? WHERE ID=?"), {*value, qint64(itemId)});
    return value;
}

// Works in two stages, since a check's pictures live in a table of their own: the checks are
// replaced first, then their pictures. Finally the newest check's grade goes to CPPX in collinfo
// and is returned; nullopt means CPPX was left as it was.
std::optional<QString> ExtendedRecords::replaceConditions(sqlite3* db, int itemId,
                                                          const std::vector<ConditionCheck>& checks) {
    records::requireItem(db, itemId);
    std::vector<std::vector<DatabaseValue>> rows;
    for (std::size_t index = 0; index < checks.size(); ++index) {
        const ConditionCheck& check = checks[index];
        const QString entry = entryName(index, QStringLiteral("品相检查"));
        requireChoice(entry, QStringLiteral("完残程度"), check.grade, RecordChoices::conditionGrades());
        // Pictures are checked here, before anything is written, rather than in the insert loop,
        // where a bad link would turn up after the old checks had been replaced.
        for (const qint64 picture : check.pictureIds)
            requireLink(db, itemId, entry, QStringLiteral("pic"), picture);
        rows.push_back({dateValue(check.date), check.checker, check.grade, check.state, check.notes});
    }
    records::replaceRows(db, itemId, QStringLiteral("conditioncheck"),
                         {QStringLiteral("date"), QStringLiteral("checker"), QStringLiteral("grade"),
                          QStringLiteral("state"), QStringLiteral("notes")},
                         rows);
    // The old rows point at checks by position, so any left behind would attach themselves to
    // whatever check now stands there.
    records::run(db, QStringLiteral("DELETE FROM conditionpic WHERE collid=?"), {qint64(itemId)});
    RecordStatement picture(
        db, QStringLiteral("INSERT INTO conditionpic (collid, checkseq, seq, picid) VALUES (?, ?, ?, ?)"),
        records::writingFailed());
    // index is stored as checkseq and has to count the checks as `rows` did above, including those
    // without pictures; readConditions relies on it to find the check again.
    for (std::size_t index = 0; index < checks.size(); ++index) {
        const std::vector<qint64>& ids = checks[index].pictureIds;
        for (std::size_t seq = 0; seq < ids.size(); ++seq) {
            // 0 stands for no picture. Skipping it leaves a gap in seq, which does no harm as seq
            // only sorts: {7, 0, 9} is stored with seq 0 and 2 and reads back as {7, 9}.
            if (ids[seq] == 0)
                continue;
            picture.bind({qint64(itemId), qint64(index), qint64(seq), ids[seq]});
            picture.run();
        }
    }

    const std::optional<std::size_t> newest = NewestEntries::condition(checks);
    if (!newest)
        return std::nullopt;
    const QString grade = checks[*newest].grade;
    // Runs only when a newest check was found, so replacing the checks with none does not wipe a
    // grade already in CPPX.
    records::run(db, QStringLiteral("UPDATE collinfo SET CPPX=? WHERE ID=?"), {grade, qint64(itemId)});
    return grade;
}

void ExtendedRecords::removeAll(sqlite3* db, int itemId) {
    // Comes before the transaction check, so a database without the record tables returns quietly
    // even outside a transaction.
    if (!RecordTables::present(db))
        return;
    // The deletes below are separate statements; inside the caller's transaction a failure midway
    // can be rolled back, instead of leaving the item with part of its record.
    records::requireTransaction(db);
    // Unlike the list in hasAnyEntry this one includes conditionpic, whose rows would otherwise
    // stay behind. A new table of entries belongs in both lists. collinfo is not touched, so SZJG
    // and CPPX keep their values.
    for (const char* table : {"mark", "measurement", "provenance", "valuation", "conditioncheck",
                              "conditionpic", "itemplace", "placemove", "document"})
        records::run(db, QStringLiteral("DELETE FROM %1 WHERE collid=?").arg(QLatin1String(table)),
                     {qint64(itemId)});
}

} // namespace koravel
