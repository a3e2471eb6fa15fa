#include "bench/EditorCase.h"

#include "platform/DatabaseConnection.h"
#include "platform/DatabaseQuery.h"
#include "store/Statements.h"

#include <QDateTime>

namespace koravel::bench {
namespace {

// Each post is a commit of its own; a run of several round trips evens out the disk's moods.
constexpr int roundTripsPerRun = 20;

void readItem(DatabaseQuery& query, int itemId) {
    Statements::itemRead(query, itemId);
    query.open();
    for (const char* column : {"CPBH", "CPND", "CPCZ", "CPCC", "CPPX", "GMDD", "BZ"})
        query.readText(QLatin1String(column));
    query.readInt(QStringLiteral("CPSL"));
    query.readDouble(QStringLiteral("CPZL"));
    query.readDouble(QStringLiteral("GMJG"));
    query.readDouble(QStringLiteral("SZJG"));
    query.readDateTime(QStringLiteral("GMSJ"));
}

int addPlaceholder(DatabaseQuery& query) {
    Statements::itemRead(query, 0);
    query.open();
    return Statements::itemPlaceholder(query);
}

void writeItem(DatabaseQuery& query, int itemId) {
    Statements::itemWrite(query, itemId);
    query.open();
    query.edit();
    query.writeText(QStringLiteral("CPBH"), QStringLiteral("QH-NEW"));
    query.writeInt(QStringLiteral("CPSL"), 1);
    query.writeText(QStringLiteral("CPND"), QStringLiteral("明代"));
    query.writeText(QStringLiteral("CPCZ"), QStringLiteral("瓷"));
    query.writeText(QStringLiteral("CPCC"), QStringLiteral("口径 12 厘米"));
    query.writeDouble(QStringLiteral("CPZL"), 0.8);
    query.writeDateTime(QStringLiteral("GMSJ"), QDateTime(QDate(2021, 5, 1), QTime(10, 0)));
    query.writeDouble(QStringLiteral("GMJG"), 5000);
    query.writeText(QStringLiteral("CPPX"), QStringLiteral("上品"));
    query.writeDouble(QStringLiteral("SZJG"), 8000);
    query.writeText(QStringLiteral("GMDD"), QStringLiteral("上海"));
    query.writeText(QStringLiteral("BZ"), QStringLiteral("新入藏。"));
    query.post();
}

double medianRoundTrip(const QString& databasePath, int itemCount) {
    DatabaseConnection connection(databasePath);
    DatabaseQuery query(connection);
    int step = 0;
    return medianSeconds([&] {
               for (int i = 0; i < roundTripsPerRun; ++i) {
                   readItem(query, 1 + (step++ * 7919) % itemCount);
                   writeItem(query, addPlaceholder(query));
               }
           }) /
           roundTripsPerRun;
}

} // namespace

CaseResult editorCase(const QString& bigDatabasePath, int bigItems, const QString& smallDatabasePath,
                      int smallItems) {
    return {"editor round trip, database side, " + std::to_string(bigItems) + " items (vs " +
                std::to_string(smallItems) + ")",
            "s", medianRoundTrip(bigDatabasePath, bigItems), medianRoundTrip(smallDatabasePath, smallItems),
            1.2};
}

} // namespace koravel::bench
