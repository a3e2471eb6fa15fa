// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/search/RecordSearchIndex.h"

#include "core/search/RecordSearchFields.h"

#include <QStringList>

namespace koravel {
namespace {

using IndexedTable = RecordSearchIndex::IndexedEntries;

// Follows the order of entries(), as rowOf() does for the values; the two must agree, or texts
// would land in the wrong column.
QString columns() {
    QStringList list;
    for (const IndexedTable& indexed : RecordSearchIndex::entries())
        list << indexed.column;
    return list.join(QStringLiteral(", "));
}

// The item's texts in one table, a line each: a word, which holds no line break, never runs from
// one into the next.
QString textOf(const IndexedTable& indexed, const QString& item) {
    // Without coalesce one NULL text would make the whole entry NULL, and group_concat would skip
    // it. A mark with text A, no reading and place B gives A, an empty line and B.
    QStringList texts;
    for (const QString& text : indexed.texts)
        texts << QStringLiteral("coalesce(%1, '')").arg(text);
    return QStringLiteral("(SELECT group_concat(%1, char(10)) FROM %2 WHERE collid = %3)")
        .arg(texts.join(QStringLiteral(" || char(10) || ")), indexed.table, item);
}

// The item's ID comes first, to fill the rowid, followed by one subquery for each indexed table.
QString rowOf(const QString& item) {
    QStringList values{item};
    for (const IndexedTable& indexed : RecordSearchIndex::entries())
        values << textOf(indexed, item);
    return values.join(QStringLiteral(", "));
}

// Keeps rewrite() from inserting a row of empty columns once an item's last entry is gone.
QString hasEntries(const QString& item) {
    QStringList tests;
    for (const IndexedTable& indexed : RecordSearchIndex::entries())
        tests << QStringLiteral("EXISTS (SELECT 1 FROM %1 WHERE collid = %2)").arg(indexed.table, item);
    return u'(' + tests.join(QStringLiteral(" OR ")) + u')';
}

// Writes the item's row anew from its entries as they are now.
QString rewrite(const QString& item, const QString& filledUpTo) {
    // The condition applies to both the DELETE and the INSERT. With IDs filled up to 100, a change
    // to item 150 writes nothing, and a later fill() reads that item's entries as they then stand.
    const QString filled =
        filledUpTo.isEmpty() ? QString() : QStringLiteral(" AND %1 <= %2").arg(item, filledUpTo);
    // The old row must go first, since the insert uses the same rowid.
    return QStringLiteral("DELETE FROM %1 WHERE rowid = %2%3; "
                          "INSERT INTO %1(rowid, %4) SELECT %5 WHERE %6%3;")
        .arg(RecordSearchIndex::table(), item, filled, columns(), rowOf(item), hasEntries(item));
}

} // namespace

QString RecordSearchIndex::table() {
    return QStringLiteral("collrecordsearch");
}

// Table, column and texts all go into the generated SQL, which SearchIndex compares with the
// stored schema; changing an entry here therefore causes the index to be rebuilt.
const std::vector<RecordSearchIndex::IndexedEntries>& RecordSearchIndex::entries() {
    static const std::vector<IndexedEntries> tables{
        {QStringLiteral("mark"),
         recordfield::marks,
         {QStringLiteral("text"), QStringLiteral("reading"), QStringLiteral("place")}},
        {QStringLiteral("provenance"),
         recordfield::provenance,
         {QStringLiteral("source"), QStringLiteral("house"), QStringLiteral("sale")}},
    };
    return tables;
}

// With no content option the table keeps its own copy of the text, so rewrite() can remove a row
// by rowid without supplying what was indexed.
QString RecordSearchIndex::createTable() {
    return QStringLiteral("CREATE VIRTUAL TABLE %1 USING fts5(%2, tokenize='trigram')")
        .arg(table(), columns());
}

std::vector<RecordSearchIndex::Trigger> RecordSearchIndex::triggers(const QString& filledUpTo) {
    std::vector<Trigger> all;
    for (const IndexedTable& indexed : RecordSearchIndex::entries()) {
        // For mark this gives collrecordsearch_mark, then _insert, _delete or _update. The names
        // are the same with and without `filledUpTo`, so one set must be dropped before the other
        // is created.
        const QString name = table() + u'_' + indexed.table;
        all.push_back({name + QStringLiteral("_insert"),
                       QStringLiteral("CREATE TRIGGER %1_insert AFTER INSERT ON %2 BEGIN %3 END")
                           .arg(name, indexed.table, rewrite(QStringLiteral("new.collid"), filledUpTo))});
        // Runs after the entry is gone, so the row is rebuilt from the entries that remain, or
        // left out if there are none.
        all.push_back({name + QStringLiteral("_delete"),
                       QStringLiteral("CREATE TRIGGER %1_delete AFTER DELETE ON %2 BEGIN %3 END")
                           .arg(name, indexed.table, rewrite(QStringLiteral("old.collid"), filledUpTo))});
        // An entry moved to another item changes both items' rows.
        all.push_back({name + QStringLiteral("_update"),
                       QStringLiteral("CREATE TRIGGER %1_update AFTER UPDATE ON %2 BEGIN %3 %4 END")
                           .arg(name, indexed.table, rewrite(QStringLiteral("old.collid"), filledUpTo),
                                rewrite(QStringLiteral("new.collid"), filledUpTo))});
    }
    return all;
}

QString RecordSearchIndex::fill(const QString& after, const QString& upTo) {
    // The lower bound is exclusive and the upper inclusive, so consecutive steps neither overlap
    // nor leave a gap: after 20 up to 40 takes 21 to 40, and the next step starts above 40.
    const QString range = upTo.isEmpty() ? QStringLiteral("collid > %1").arg(after)
                                         : QStringLiteral("collid > %1 AND collid <= %2").arg(after, upTo);
    QStringList items;
    for (const IndexedTable& indexed : RecordSearchIndex::entries())
        items << QStringLiteral("SELECT collid FROM %1 WHERE %2").arg(indexed.table, range);
    // UNION yields an item once even when it has both marks and provenance; a repeated ID would
    // insert the same rowid twice.
    return QStringLiteral("INSERT INTO %1(rowid, %2) SELECT %3 FROM (%4) AS items")
        .arg(table(), columns(), rowOf(QStringLiteral("items.collid")),
             items.join(QStringLiteral(" UNION ")));
}

} // namespace koravel
