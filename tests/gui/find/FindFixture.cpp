// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/gui/find/FindFixture.h"

#include "core/store/CollectionStore.h"
#include "gui/application/HiddenAmounts.h"
#include "gui/application/ProgramSettings.h"
#include "gui/find/CollectionFinder.h"
#include "gui/find/ItemTableModel.h"
#include "gui/find/SearchEdit.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QInputMethodEvent>
#include <QSignalSpy>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

namespace koravel::test {
namespace {

// Builds a main window over a small fixed collection and gives tests the means to drive its item
// table and search. The catalogue XML supplies the tree, and the constructor writes the records
// its IDs refer to. Reads and searches finish through the event loop, so the helpers poll with
// waitUntil: column() first waits for the records, and search() waits for the finder's signal. A
// wait that runs out is reported as a test failure and the helper carries on.
const QString catalogue =
    QStringLiteral("<CollFload Name=\"藏品目录\">"
                   "<CollFload Name=\"瓷器\"><Coll Name=\"青花瓶\" ID=\"1\"/><Coll Name=\"粉彩盘\" ID=\"2\"/>"
                   "<CollFload Name=\"民窑\"><Coll Name=\"Blue Bowl\" ID=\"3\"/></CollFload></CollFload>"
                   "<Coll Name=\"铜镜\" ID=\"4\"/><Coll Name=\"青花瓶（又一件）\" ID=\"1\"/><Coll "
                   "Name=\"缺记录的碗\" ID=\"99\"/>"
                   "</CollFload>");

ItemRecord record(const QString& era, const QString& material, const QString& condition, int pieces,
                  double cost, double value, QDate bought) {
    ItemRecord made;
    made.CPND = era;
    made.CPCZ = material;
    made.CPPX = condition;
    made.CPSL = pieces;
    made.GMJG = cost;
    made.SZJG = value;
    made.GMSJ = bought;
    return made;
}

} // namespace

FreshViewSettings::FreshViewSettings() {
    programSettings().remove(QStringLiteral("ItemTable"));
    HiddenAmounts::instance().setHidden(false);
}

FreshViewSettings::~FreshViewSettings() {
    HiddenAmounts::instance().setHidden(false);
    programSettings().remove(QStringLiteral("ItemTable"));
}

FindFixture::FindFixture() : MainWindowFixture(catalogue) {
    const ItemRecord records[] = {
        record(QStringLiteral("清"), QStringLiteral("瓷"), QStringLiteral("上品"), 1, 12000, 20000,
               {2019, 5, 1}),
        record(QStringLiteral("清"), QStringLiteral("瓷"), QStringLiteral("中品"), 2, 800, 1500,
               {2021, 3, 2}),
        record(QStringLiteral("明"), QStringLiteral("瓷"), QStringLiteral("上品"), 1, 3000, 2500,
               {2015, 1, 1}),
        record(QStringLiteral("汉"), QStringLiteral("铜"), QStringLiteral("下品"), 1, 500.5, 400,
               {2018, 7, 7}),
    };
    // The catalogue names these records by ID, so the array order must match the numbers the store
    // hands out: the first entry is ID 1, the fourth ID 4. ID 99 gets no record on purpose.
    for (const ItemRecord& made : records)
        store().writeItem(store().addPlaceholderItem(), made);
}

QTableView& FindFixture::table() {
    return *control<QTableView>("ItemTable");
}

bool FindFixture::waitUntil(const std::function<bool()>& done) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        // The limit is checked only between rounds, so a slow `done` or event handler can overrun
        // it. A condition that already holds returns true before any event is processed.
        if (clock.elapsed() > 10000)
            return false;
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        // The short sleep keeps the loop from spinning while other threads work.
        QThread::msleep(2);
    }
    return true;
}

void FindFixture::waitForRecords() {
    // A row's fields are asked for when it is painted or read; reading every row asks for all.
    auto* model = qobject_cast<ItemTableModel*>(table().model());
    const auto allRead = [&] {
        // The values are thrown away here; calling data() is what starts the reads, and
        // processEvents() then lets their results arrive.
        for (int row = 0; row < model->rowCount(); ++row)
            for (int column = 0; column < model->columnCount(); ++column)
                model->index(row, column).data();
        QApplication::processEvents();
        // A filled second field column marks a row as read. The item with ID 99 has no record to
        // fill it, so it is passed over by name; otherwise the wait would always run out. A table
        // without rows counts as read at once.
        for (int row = 0; row < model->rowCount(); ++row)
            if (model->index(row, ItemTableModel::FirstFieldColumn + 1).data().toString().isEmpty() &&
                model->index(row, ItemTableModel::NameColumn).data().toString() !=
                    QStringLiteral("缺记录的碗"))
                return false;
        return true;
    };
    if (!waitUntil(allRead))
        ADD_FAILURE() << "the table's records were never read";
}

int FindFixture::columnOf(const QString& caption) {
    for (int column = 0; column < table().model()->columnCount(); ++column)
        if (table().model()->headerData(column, Qt::Horizontal).toString() == caption)
            return column;
    ADD_FAILURE() << "no column " << caption.toStdString();
    // The failure above doesn't stop the test, so callers still get an index they can use.
    return 0;
}

QStringList FindFixture::column(const QString& caption) {
    waitForRecords();
    const int at = columnOf(caption);
    QStringList texts;
    for (int row = 0; row < table().model()->rowCount(); ++row)
        texts << table().model()->index(row, at).data().toString();
    return texts;
}

QStringList FindFixture::rowsOf(const QTableWidget& table) {
    QStringList texts;
    for (int row = 0; row < table.rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < table.columnCount(); ++column)
            cells << table.item(row, column)->text();
        texts << cells.join(u'|');
    }
    return texts;
}

QStringList FindFixture::names() {
    return column(QStringLiteral("藏品名称"));
}

void FindFixture::search(const QString& text) {
    auto* edit = control<SearchEdit>("SearchEdit");
    auto* finder = window().findChild<CollectionFinder*>();
    // The spy has to exist before the text is sent, or a search that ends during sendEvent would
    // be missed and the wait would run out.
    QSignalSpy done(finder, &CollectionFinder::searchDone);
    edit->setFocus();
    // With everything selected, the committed text replaces the previous search instead of being
    // added to it.
    edit->selectAll();
    // Chinese comes from an input method, and the whole text with it, as a user's typing does.
    QInputMethodEvent typed;
    typed.setCommitString(text);
    QApplication::sendEvent(edit, &typed);
    if (!waitUntil([&] { return !done.isEmpty(); }))
        ADD_FAILURE() << "the search for " << text.toStdString() << " never ended";
    settle();
}

} // namespace koravel::test
