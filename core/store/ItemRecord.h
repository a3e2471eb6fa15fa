// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/database/DatabaseValue.h"

#include <QDate>
#include <QString>

namespace koravel {

// The twelve fields of an item's record in collinfo, in the order they are always read and
// written; itemFields() says what each one is. A new record holds what a row of NULLs reads as.
struct ItemRecord {
    QString CPBH;
    int CPSL = 0;
    QString CPND;
    QString CPCZ;
    QString CPCC;
    double CPZL = 0;
    // The purchase date; stored as that day at 00:00.
    QDate GMSJ = zeroDateTime().date();
    double GMJG = 0;
    QString CPPX;
    double SZJG = 0;
    QString GMDD;
    QString BZ;

    bool operator==(const ItemRecord& other) const = default;
};

} // namespace koravel
