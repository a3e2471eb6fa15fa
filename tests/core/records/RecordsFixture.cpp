// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/core/records/RecordsFixture.h"

#include "core/backup/DatabaseFiles.h"
#include "core/database/SqliteCalls.h"
#include "core/store/CollectionDatabase.h"

namespace koravel::test {

// The file is created first because openExisting expects it, and the items come last because
// addItem writes through `db`.
RecordsFixture::RecordsFixture() {
    CollectionDatabase::createIfMissing(databasePath());
    db = sqlite::openExisting(databasePath());
    item = addItem();
    other = addItem();
}

void RecordsFixture::committed(const std::function<void()>& change) {
    // If `change` throws, commit is skipped and the transaction ends rolled back, as in
    // rolledBack.
    Transaction transaction(db.get(), QStringLiteral("test"));
    change();
    transaction.commit();
}

void RecordsFixture::rolledBack(const std::function<void()>& change) {
    Transaction transaction(db.get(), QStringLiteral("test"));
    change();
}

QString RecordsFixture::value(const QString& sql) const {
    QString first;
    bool found = false;
    DatabaseFiles::forEachRow(db.get(), sql, [&](sqlite3_stmt* row) {
        // The flag, not an empty `first`, tells whether a row was seen, since the first row's text
        // may itself be empty.
        if (!found)
            first = DatabaseFiles::text(row, 0);
        found = true;
    });
    return first;
}

void RecordsFixture::run(const QString& sql) const {
    sqlite::runScript(db.get(), sql, QStringLiteral("test"));
}

int RecordsFixture::addItem() {
    run(QStringLiteral(
        "INSERT INTO collinfo (CPBH, CPSL, SZJG, CPPX, BZ) VALUES ('编号', 1, 1000, '旧品相', ' ')"));
    // With IDs counting upwards, the highest is that of the row just inserted.
    const int id = value(QStringLiteral("SELECT max(ID) FROM collinfo")).toInt();
    for (int picture = 0; picture < 2; ++picture)
        run(QStringLiteral(
                "INSERT INTO pic (collid, FileName, exc, pic) VALUES (%1, 'p%2.jpg', 'jpg', x'FFD8FF')")
                .arg(id)
                .arg(picture));
    return id;
}

// `index` counts from 0 in the order of the IDs. An item without that many pictures gives 0,
// because the empty text converts to 0.
qint64 RecordsFixture::pictureOf(int itemId, int index) const {
    return value(QStringLiteral("SELECT ID FROM pic WHERE collid=%1 ORDER BY ID LIMIT 1 OFFSET %2")
                     .arg(itemId)
                     .arg(index))
        .toLongLong();
}

} // namespace koravel::test
