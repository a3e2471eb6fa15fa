// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/database/DatabaseConnection.h"
#include "core/database/DatabaseQuery.h"

#include <QStringList>

namespace koravel::test {

// What Database.dat holds, read on a connection of its own as another program would see it.
class StoredItem {
public:
    static QStringList columns() {
        return {QStringLiteral("CPBH"), QStringLiteral("CPSL"), QStringLiteral("CPND"),
                QStringLiteral("CPCZ"), QStringLiteral("CPCC"), QStringLiteral("CPZL"),
                QStringLiteral("GMSJ"), QStringLiteral("GMJG"), QStringLiteral("CPPX"),
                QStringLiteral("SZJG"), QStringLiteral("GMDD"), QStringLiteral("BZ")};
    }

    // The twelve columns of the item's collinfo row as text, empty when there is no such row.
    static QStringList fields(const QString& databasePath, int itemId) {
        return selected(databasePath, QStringLiteral("*"), itemId);
    }

    // The twelve columns of the item's collinfo row as SQLite holds them, each as its storage
    // class and its value written so that it reads back the same: "integer:9000000000",
    // "text:'a''b'", "real:1.0e+300", "blob:X'00FF'", "null:NULL". Empty when there is no such row.
    static QStringList exactFields(const QString& databasePath, int itemId) {
        QStringList exact;
        for (const QString& column : columns())
            exact << QStringLiteral("typeof(%1)||':'||quote(%1) as %1").arg(column);
        return selected(databasePath, exact.join(QLatin1Char(',')), itemId);
    }

    // The number of rows a "select count(*) ..." counts.
    static int count(const QString& databasePath, const QString& sql, int itemId) {
        DatabaseConnection connection(databasePath);
        DatabaseQuery query(connection);
        query.addLine(sql);
        query.bindInt(1, itemId);
        query.open();
        return query.readInt(QStringLiteral("n"));
    }

    static int rows(const QString& databasePath, int itemId) {
        return count(databasePath, QStringLiteral("select count(*) as n from collinfo where id=?"), itemId);
    }
    static int pictures(const QString& databasePath, int itemId) {
        return count(databasePath, QStringLiteral("select count(*) as n from pic where collid=?"), itemId);
    }

    // Runs statements (each with no result) on a connection of its own.
    static void run(const QString& databasePath, const QStringList& statements) {
        DatabaseConnection connection(databasePath);
        DatabaseQuery query(connection);
        for (const QString& sql : statements) {
            query.clear();
            query.addLine(sql);
            query.execute();
        }
    }

private:
    // The twelve columns, as text, of what the select list makes of the item's row.
    static QStringList selected(const QString& databasePath, const QString& selectList, int itemId) {
        DatabaseConnection connection(databasePath);
        DatabaseQuery query(connection);
        query.addLine(QStringLiteral("select %1 from collinfo where id=?").arg(selectList));
        query.bindInt(1, itemId);
        query.open();
        QStringList texts;
        if (query.recordCount() == 0)
            return texts;
        for (const QString& column : columns())
            texts << query.readText(column);
        return texts;
    }
};

} // namespace koravel::test
