// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/store/CollectionSchema.h"

#include "core/Error.h"
#include "core/database/DatabaseConnection.h"
#include "core/database/DatabaseQuery.h"
#include "core/database/Transaction.h"

#include <QStringList>

#include <array>

namespace koravel {
namespace {

struct Step {
    // The version the step brings a database of the version before it to.
    int version;
    QStringList statements;
};

// History: a step is never changed once released, only new ones appended.
const std::array<Step, 1>& steps() {
    static const std::array<Step, 1> all{{
        {1,
         {QStringLiteral("CREATE TABLE IF NOT EXISTS picpreview (picid INTEGER PRIMARY KEY, preview BLOB)"),
          QStringLiteral("DELETE FROM picpreview WHERE length(preview) > 65536")}},
    }};
    return all;
}

void execute(DatabaseQuery& query, const QString& statement) {
    query.clear();
    query.addLine(statement);
    query.execute();
}

CollectionSchema::State stateOf(DatabaseQuery& query) {
    query.clear();
    query.addLine(QStringLiteral("select (select user_version from pragma_user_version) as version, "
                                 "(select count(*) from sqlite_master where type='table' and "
                                 "name='picpreview') as previews"));
    query.open();
    return {query.readInt(QStringLiteral("version")), query.readInt(QStringLiteral("previews")) != 0};
}

} // namespace

QString CollectionSchema::script() {
    return QStringLiteral(
        R"(CREATE TABLE collinfo (ID INTEGER PRIMARY KEY AUTOINCREMENT, CPBH TEXT, CPSL INTEGER, CPND TEXT,
  CPCZ TEXT, CPCC TEXT, CPZL REAL, GMSJ TEXT, GMJG REAL, CPPX TEXT, SZJG REAL, GMDD TEXT, BZ TEXT);
CREATE TABLE pic (ID INTEGER PRIMARY KEY AUTOINCREMENT, collid INTEGER, FileName TEXT, exc TEXT,
  pic BLOB);
CREATE INDEX pic_collid ON pic(collid);
CREATE TABLE picpreview (picid INTEGER PRIMARY KEY, preview BLOB);
CREATE TABLE pws (user TEXT, pass TEXT);
INSERT INTO pws (user, pass) VALUES ('xitong', '');
PRAGMA user_version = 1;
)");
}

CollectionSchema::State CollectionSchema::bringUpToDate(DatabaseConnection& connection) {
    DatabaseQuery query(connection);
    const State found = stateOf(query);
    if (found.version >= version)
        return found;
    try {
        Transaction transaction(connection);
        for (const Step& step : steps()) {
            if (step.version <= found.version)
                continue;
            for (const QString& statement : step.statements)
                execute(query, statement);
        }
        // A pragma takes no parameters; the number is the program's own.
        execute(query, QStringLiteral("PRAGMA user_version = %1").arg(version));
        transaction.commit();
    } catch (const Error&) {
        return found;
    }
    return stateOf(query);
}

} // namespace koravel
