// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/catalogue/CatalogueDocument.h"
#include "core/search/CollectionTotals.h"
#include "tests/support/core/TempFolder.h"

#include <QString>

#include <gtest/gtest.h>

namespace koravel::test {

// A small collection made by hand, its catalogue in memory and its Database.dat in a temporary
// folder:
//
//   藏品目录
//     瓷器
//       青花缠枝莲纹瓶     1
//       粉彩花鸟盘         2
//       民窑/官窑
//         Blue Bowl        4
//     玉器
//       白玉佩             5
//       青花瓶（复品）     1   the record of the first item, under a second node
//       缺记录的碗        99   no record
//     铜器
//       铜镜               6
//
// Record 3 is an orphan: no node refers to it. The records' fields are in SearchCollection.cpp.
class SearchCollection : public testing::Test {
protected:
    SearchCollection();

    // The category element of that name.
    XmlNode category(const QString& name) const;

    // Runs statements on a connection of their own.
    void runSql(const QString& sql) const;

    // The totals of the items under the category at that path ("藏品目录›瓷器").
    CollectionTotals totalsOf(const QString& categoryPath) const;

    TempFolder folder;
    QString database = folder.file(QStringLiteral("Database.dat"));
    CatalogueDocument catalogue;
};

} // namespace koravel::test
