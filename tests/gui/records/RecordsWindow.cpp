// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/gui/records/RecordsWindow.h"

#include "tests/support/gui/Controls.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace koravel::test {
namespace {

// Works the records window through its widgets, as a user would: brings a page to the front, opens
// a cell's editor, enters a value and reads texts back. Editors are found as visible direct
// children of the table's viewport, so enterCell and offeredParts show the table's tab before they
// look for one. Both process pending events before that search, so that queued work from opening
// the editor has run.
QWidget* openCellEditor(const QTableWidget* table) {
    for (QWidget* child : table->viewport()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (child->isVisible())
            return child;
    }
    return nullptr;
}

} // namespace

void showRecordsPage(QWidget* window, QWidget* page) {
    auto* tabs = control<QTabWidget>(window, "ItemRecords");
    for (int tab = 0; tab < tabs->count(); ++tab) {
        // A page may be the tab's own widget or sit deeper inside it; if no tab holds it, the
        // current tab stays.
        if (tabs->widget(tab) == page || tabs->widget(tab)->isAncestorOf(page))
            tabs->setCurrentIndex(tab);
    }
    QApplication::processEvents();
}

void enterCell(QWidget* window, QTableWidget* table, int row, int column, const QString& text) {
    showRecordsPage(window, table);
    table->setCurrentCell(row, column);
    // Adding an entry opens the editor of its first cell already.
    if (openCellEditor(table) == nullptr)
        table->edit(table->model()->index(row, column));
    QApplication::processEvents();
    QWidget* editor = openCellEditor(table);
    // A failed assertion leaves only this function, so the caller runs on unless it checks for
    // fatal failures itself.
    ASSERT_NE(editor, nullptr) << "no editor for cell " << row << "," << column;
    if (auto* list = qobject_cast<QComboBox*>(editor)) {
        if (list->isEditable()) {
            list->setCurrentText(text);
        } else {
            // A fixed list takes only its own entries; findText gives -1 for others.
            const int found = list->findText(text);
            ASSERT_GE(found, 0) << text.toStdString() << " is not offered";
            list->setCurrentIndex(found);
        }
    } else if (auto* date = qobject_cast<QDateEdit*>(editor)) {
        date->setDate(QDate::fromString(text, Qt::ISODate));
    } else if (auto* line = qobject_cast<QLineEdit*>(editor)) {
        // With everything selected, insert replaces the old text instead of adding to it.
        line->selectAll();
        line->insert(text);
    }
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
}

QStringList offeredParts(QWidget* editor) {
    auto* measurements = control<QTableWidget>(editor, "MeasurementList");
    showRecordsPage(editor, measurements);
    control<QAbstractButton>(editor, "MeasurementAdd")->click();
    QApplication::processEvents();
    auto* parts = qobject_cast<QComboBox*>(openCellEditor(measurements));
    QStringList offered;
    // Four entries yield items 1 to 3; without a combo box the result stays empty.
    for (int index = 1; parts != nullptr && index < parts->count(); ++index)
        offered << parts->itemText(index);
    return offered;
}

QString cellText(const QTableWidget* table, int row, int column) {
    const QTableWidgetItem* item = table->item(row, column);
    return item != nullptr ? item->text() : QString();
}

} // namespace koravel::test
