// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "tests/gui/main/MainWindowFixture.h"

#include <QStringList>

#include <functional>

class QTableView;
class QTableWidget;

namespace koravel::test {

// What the windows bring back from an earlier run (the item table's switch and sort, the hidden
// amounts) as no run has set it: made before the window that reads it, and so left behind for
// the next test.
struct FreshViewSettings {
    FreshViewSettings();
    ~FreshViewSettings();
};

// The main window over a small collection with records, for the table, the search and the totals:
//
//   藏品目录
//     瓷器
//       青花瓶        1   清 瓷 上品  1 件  购买 12 000      市值 20 000  2019-05-01
//       粉彩盘        2   清 瓷 中品  2 件  购买    800      市值  1 500  2021-03-02
//       民窑
//         Blue Bowl   3   明 瓷 上品  1 件  购买  3 000      市值  2 500  2015-01-01
//     铜镜            4   汉 铜 下品  1 件  购买    500.5    市值    400  2018-07-07
//     青花瓶（又一件） 1   the record of the first item again
//     缺记录的碗     99   no record
class FindFixture : public MainWindowFixture {
public:
    FindFixture();

    QTableView& table();
    // The names on the table's rows, top to bottom, once its records have been read.
    QStringList names();
    // The text of one column on every row.
    QStringList column(const QString& caption);
    int columnOf(const QString& caption);

    // The rows of a table of the totals window, each its cells' texts joined by "|".
    static QStringList rowsOf(const QTableWidget& table);

    // Types into the search field as a user does and waits for the results.
    void search(const QString& text);

    // Runs the event loop until `done` holds; false when it never does within 10 s.
    static bool waitUntil(const std::function<bool()>& done);
    // Waits for every read the table asked for.
    void waitForRecords();
};

} // namespace koravel::test
