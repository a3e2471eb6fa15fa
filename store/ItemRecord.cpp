/*
 * Carries the twelve fields of an item between a query's current row and a record, column by
 * column under the same names. The row's ID is not among them. A field added to one direction must
 * be added to the other, or it is lost when an item is read and written back.
 */
#include "store/ItemRecord.h"

#include "platform/DatabaseQuery.h"

namespace koravel {

ItemRecord ItemRecord::read(const DatabaseQuery& query) {
    ItemRecord record;
    record.CPBH = query.readText(QStringLiteral("CPBH"));
    record.CPSL = query.readInt(QStringLiteral("CPSL"));
    record.CPND = query.readText(QStringLiteral("CPND"));
    record.CPCZ = query.readText(QStringLiteral("CPCZ"));
    record.CPCC = query.readText(QStringLiteral("CPCC"));
    record.CPZL = query.readDouble(QStringLiteral("CPZL"));
    // Only the day is kept. A stored time of 14:30 is dropped here, and write puts the start of
    // that day in its place.
    record.GMSJ = query.readDateTime(QStringLiteral("GMSJ")).date();
    record.GMJG = query.readDouble(QStringLiteral("GMJG"));
    record.CPPX = query.readText(QStringLiteral("CPPX"));
    record.SZJG = query.readDouble(QStringLiteral("SZJG"));
    record.GMDD = query.readText(QStringLiteral("GMDD"));
    record.BZ = query.readText(QStringLiteral("BZ"));
    return record;
}

void ItemRecord::write(DatabaseQuery& query) const {
    query.writeText(QStringLiteral("CPBH"), CPBH);
    query.writeInt(QStringLiteral("CPSL"), CPSL);
    query.writeText(QStringLiteral("CPND"), CPND);
    query.writeText(QStringLiteral("CPCZ"), CPCZ);
    query.writeText(QStringLiteral("CPCC"), CPCC);
    query.writeDouble(QStringLiteral("CPZL"), CPZL);
    query.writeDateTime(QStringLiteral("GMSJ"), GMSJ.startOfDay());
    query.writeDouble(QStringLiteral("GMJG"), GMJG);
    query.writeText(QStringLiteral("CPPX"), CPPX);
    query.writeDouble(QStringLiteral("SZJG"), SZJG);
    query.writeText(QStringLiteral("GMDD"), GMDD);
    query.writeText(QStringLiteral("BZ"), BZ);
}

} // namespace koravel
