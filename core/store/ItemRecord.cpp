/*
 * Carries an item's twelve values between an ItemRecord and the row a DatabaseQuery stands on,
 * pairing each member with the column of the same name. Reading takes every column, while writing
 * can be narrowed to the values that differ from an earlier record. The caller brings the query to
 * the right row first and posts the changes afterwards, since nothing here opens, moves or posts
 * it.
 */
#include "core/store/ItemRecord.h"

#include "core/database/DatabaseQuery.h"

namespace koravel {

ItemRecord ItemRecord::read(const DatabaseQuery& query) {
    ItemRecord record;
    record.CPBH = query.readText(QStringLiteral("CPBH"));
    record.CPSL = query.readInt(QStringLiteral("CPSL"));
    record.CPND = query.readText(QStringLiteral("CPND"));
    record.CPCZ = query.readText(QStringLiteral("CPCZ"));
    record.CPCC = query.readText(QStringLiteral("CPCC"));
    record.CPZL = query.readDouble(QStringLiteral("CPZL"));
    record.GMSJ = query.readDateTime(QStringLiteral("GMSJ")).date();
    record.GMJG = query.readDouble(QStringLiteral("GMJG"));
    record.CPPX = query.readText(QStringLiteral("CPPX"));
    record.SZJG = query.readDouble(QStringLiteral("SZJG"));
    record.GMDD = query.readText(QStringLiteral("GMDD"));
    record.BZ = query.readText(QStringLiteral("BZ"));
    return record;
}

// `shown` is the record to compare with; null writes all twelve columns. If it has CPSL 3, this
// record has 5 and the rest agree, CPSL alone is written and the other columns keep what the
// database holds.
void ItemRecord::write(DatabaseQuery& query, const ItemRecord* shown) const {
    // Takes a pointer to a member of any type, so one test serves text, numbers and dates. A null
    // and an empty QString compare equal, so that difference alone causes no write.
    const auto changed = [this, shown](auto ItemRecord::*field) {
        return shown == nullptr || this->*field != shown->*field;
    };
    if (changed(&ItemRecord::CPBH))
        query.writeText(QStringLiteral("CPBH"), CPBH);
    if (changed(&ItemRecord::CPSL))
        query.writeInt(QStringLiteral("CPSL"), CPSL);
    if (changed(&ItemRecord::CPND))
        query.writeText(QStringLiteral("CPND"), CPND);
    if (changed(&ItemRecord::CPCZ))
        query.writeText(QStringLiteral("CPCZ"), CPCZ);
    if (changed(&ItemRecord::CPCC))
        query.writeText(QStringLiteral("CPCC"), CPCC);
    if (changed(&ItemRecord::CPZL))
        query.writeDouble(QStringLiteral("CPZL"), CPZL);
    // The column holds a date with a time, so the day is written as its start in local time;
    // read() drops the time again.
    if (changed(&ItemRecord::GMSJ))
        query.writeDateTime(QStringLiteral("GMSJ"), GMSJ.startOfDay());
    if (changed(&ItemRecord::GMJG))
        query.writeDouble(QStringLiteral("GMJG"), GMJG);
    if (changed(&ItemRecord::CPPX))
        query.writeText(QStringLiteral("CPPX"), CPPX);
    if (changed(&ItemRecord::SZJG))
        query.writeDouble(QStringLiteral("SZJG"), SZJG);
    if (changed(&ItemRecord::GMDD))
        query.writeText(QStringLiteral("GMDD"), GMDD);
    if (changed(&ItemRecord::BZ))
        query.writeText(QStringLiteral("BZ"), BZ);
}

} // namespace koravel
