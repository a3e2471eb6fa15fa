#pragma once

#include <QDate>
#include <QString>

namespace koravel {

class DatabaseQuery;

// The twelve fields of an item's record in collinfo, in the order they are always read and written.
struct ItemRecord {
    QString CPBH;
    int CPSL = 0;
    QString CPND;
    QString CPCZ;
    QString CPCC;
    double CPZL = 0;
    // The purchase date; stored as that day at 00:00.
    QDate GMSJ;
    double GMJG = 0;
    QString CPPX;
    double SZJG = 0;
    QString GMDD;
    QString BZ;

    // The current row of an item read; a missing row, or NULL in a column, gives the empty values.
    static ItemRecord read(const DatabaseQuery& query);
    // Writes the columns of the row being edited whose field differs from `shown`, the record as
    // the editor showed it; the others keep what is stored, NULL and values of another kind
    // included, which the fields cannot all hold. Without `shown` all twelve are written.
    void write(DatabaseQuery& query, const ItemRecord* shown = nullptr) const;
};

} // namespace koravel
