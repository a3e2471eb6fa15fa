// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/Error.h"
#include "core/database/DatabaseQuery.h"
#include "tests/core/store/CollectionFolder.h"
#include "tests/support/core/ErrorOf.h"

#include <QFile>

#include <gtest/gtest.h>

#include <functional>

namespace koravel {
namespace {

using test::errorOf;

// Database.dat missing or damaged: every statement fails with a message naming the file, the
// file is neither made nor written, and once the whole file is back the same connection reads
// everything that was stored.
TEST(DatabaseFault, MissingOrDamagedFileIsAClearErrorUntilTheFileIsBack) {
    test::CollectionFolder collection;
    // 300 rows of 200 characters, at two or three bytes each, come to at least 120,000 bytes. That
    // is well above the 32,768 required below and leaves half a file with many pages missing.
    for (int i = 0; i < 300; ++i)
        collection.run(QStringLiteral("insert into collinfo (CPBH, BZ) values ('%1', '%2')")
                           .arg(i)
                           .arg(QString(200, QChar(u'釉'))));
    const QByteArray whole = collection.folder.read(QStringLiteral("Database.dat"));
    ASSERT_GT(whole.size(), 8 * 4096);

    // No content means that the file is absent. The text case is repeated to be longer than
    // SQLite's 100-byte header, the cut to 60 bytes ends within that header, and the cut to half
    // keeps the header but loses later pages.
    const struct Case {
        const char* what;
        std::optional<QByteArray> content;
    } cases[] = {
        {"missing", std::nullopt},
        {"not a database", QByteArray("<CollFload Name=\"藏品目录\"/>").repeated(500)},
        {"cut inside the header", whole.left(60)},
        {"cut to half", whole.left(whole.size() / 2)},
    };
    // Summing the lengths makes SQLite visit the text of every row, so a missing page cannot go
    // unnoticed as it might with a bare count.
    auto countRows = [&] {
        DatabaseQuery query(collection.connection);
        query.addLine(QStringLiteral("select count(*) as n, sum(length(BZ)) as total from collinfo"));
        query.open();
        return std::pair(query.readInt(QStringLiteral("n")), query.readInt(QStringLiteral("total")));
    };
    const QString path = collection.databasePath();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(path);
        if (c.content)
            collection.folder.write(QStringLiteral("Database.dat"), *c.content);

        const QString message = errorOf([&] { countRows(); });
        EXPECT_TRUE(message.contains(QStringLiteral("Database.dat"))) << message.toStdString();
        // The failed statement must leave the connection closed, so that the next one opens the
        // file anew and finds the restored copy.
        EXPECT_FALSE(collection.connection.isOpen());
        // SQLite by default creates a missing file when it opens one, so absence is checked as
        // well as unchanged bytes.
        if (c.content)
            EXPECT_EQ(collection.folder.read(QStringLiteral("Database.dat")), *c.content);
        else
            EXPECT_FALSE(QFile::exists(path));

        QFile::remove(path);
        collection.folder.write(QStringLiteral("Database.dat"), whole);
        // length() counts characters, not bytes, so the total is 300 * 200 = 60,000.
        EXPECT_EQ(countRows(), std::pair(300, 300 * 200));
        // An open connection could go on reading the old file after its removal, and the next case
        // would then not meet the damage.
        collection.connection.close();
    }
}

} // namespace
} // namespace koravel
