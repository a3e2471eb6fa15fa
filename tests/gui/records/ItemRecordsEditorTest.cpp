// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/records/ItemRecordsPanel.h"

#include "core/database/Transaction.h"
#include "core/picture/JpegEncoder.h"
#include "core/picture/PictureIntake.h"
#include "core/records/ExtendedRecords.h"
#include "core/records/ItemDocuments.h"
#include "core/records/StoragePlaces.h"
#include "gui/items/ItemEditor.h"
#include "gui/items/ItemViewer.h"
#include "gui/records/StoragePlacesDialog.h"
#include "tests/core/store/CollectionFolder.h"
#include "tests/gui/records/RecordsWindow.h"
#include "tests/support/gui/Controls.h"
#include "tests/support/gui/FileChoice.h"
#include "tests/support/gui/ModalAnswerer.h"
#include "tests/support/gui/Screens.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QDesktopServices>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>
#include <QUrl>

#include <gtest/gtest.h>

#include <functional>

namespace koravel {
namespace {

using test::cellText;
using test::chooseInFileDialog;
using test::CollectionFolder;
using test::control;
using test::enterCell;
using test::ModalAnswerer;

// Drives the item editor, the item viewer and the storage places manager through their widgets,
// then compares what they show with what the database holds. RecordsBench builds a collection with
// one item; its edit() opens an editor, runs the test's steps and closes it by confirm or cancel,
// and record() and field() read the result back. A modal window blocks the click that opens it, so
// its answer is queued in a ModalAnswerer beforehand, in the order the windows will appear. Cells
// are filled with enterCell, or through focusCellEditor where real key presses matter.
QTableWidget* list(QWidget* window, const QString& kind) {
    return control<QTableWidget>(window, (kind + QStringLiteral("List")).toLatin1().constData());
}

// Takes a QString because the callers join the kind and the action, as in "Mark" and "Add". The
// pending events are run before returning, so what the click has posted is done when the next step
// reads the widgets.
void press(QWidget* window, const QString& name) {
    control<QAbstractButton>(window, name.toLatin1().constData())->click();
    QApplication::processEvents();
}

// Clicks a button without letting events run afterwards: a modal answerer looking meanwhile would
// take the window under a question just answered for the next one asked.
void click(QWidget* window, const char* name) {
    control<QAbstractButton>(window, name)->click();
}

// A collection with one item whose market value and condition were typed into the fields, and
// one picture of it.
struct RecordsBench {
    RecordsBench() {
        // Later tests lean on two of these values: the market value SZJG starts at 100 and the
        // condition CPPX at 中品, which must survive when no entry has the right to replace them.
        collection.run(
            QStringLiteral("insert into collinfo (CPBH,CPSL,CPND,CPCZ,CPCC,CPZL,GMSJ,GMJG,CPPX,SZJG,"
                           "GMDD,BZ) values ('A-1',1,'明朝','瓷','高 7 cm',0.4,'2020-01-02 00:00:00',"
                           "800,'中品',100,'北京','')"));
        itemId = collection.value(QStringLiteral("select max(ID) as v from collinfo")).toInt();
        QImage mark(64, 48, QImage::Format_RGB32);
        mark.fill(QColor(30, 60, 160));
        // A test links a mark to this picture by the name 底款.jpg and expects the ID kept here in
        // the stored record.
        pictureId = collection.store.addPicture(
            itemId,
            PreparedPicture{QStringLiteral("底款.jpg"),
                            EncodedPicture{PictureType::Jpeg, JpegEncoder::encode(mark, 90)}, QByteArray()});
        collection.store.close();
    }

    // The handle is asked for at each call and should not be kept by a test: the store is closed
    // between steps, and a handle taken before the close would be stale.
    sqlite3* db() { return collection.store.connection().handle(); }
    ExtendedRecord record() { return ExtendedRecords::read(db(), itemId); }
    // Reads one column of the item straight from its table, past the editor and the extended
    // records. The name goes into the SQL text as it is, so it must be a plain column name; the
    // value comes back as text, and amounts are converted by the caller.
    QString field(const QString& column) const {
        return collection.value(
            QStringLiteral("select %1 as v from collinfo where ID=%2").arg(column).arg(itemId));
    }
    // Writes records without the editor. The change has to use db(), which gives the connection
    // the transaction was begun on; a change that throws does not reach the commit.
    template <typename Change> void stored(Change change) {
        Transaction transaction(collection.store.connection());
        change();
        transaction.commit();
    }

    // Runs the editor on the item, lets `act` work in it as the user would, then confirms and
    // answers the success message, or cancels. `dialogs` answer, in order, the windows that `act`
    // opens.
    void edit(const std::function<void(QWidget*)>& act, const QList<ModalAnswerer::Step>& dialogs = {},
              bool confirm = true, EditorMode mode = EditorMode::Edit) {
        // An item to add has no ID yet, so the editor gets 0 for it.
        ItemEditor editor(collection.store, mode, mode == EditorMode::Edit ? itemId : 0,
                          QStringLiteral("碗"));
        // Shown without a modal loop of its own, so that every modal window is one that `act`
        // or the confirm opens.
        ModalAnswerer answers;
        // The answers are used up in order, so those for the windows opened by act come first and
        // the one for the closing button's message or question comes last.
        for (const ModalAnswerer::Step& dialog : dialogs)
            answers.then(dialog);
        // Cancelling what `act` changed asks first.
        answers.answer(confirm ? QMessageBox::Ok : QMessageBox::Yes);
        editor.show();
        QApplication::processEvents();
        act(&editor);
        // The confirm button is named Modify in both modes, and RzBitBtn2 is the cancel button.
        press(&editor, confirm ? QStringLiteral("Modify") : QStringLiteral("RzBitBtn2"));
        EXPECT_TRUE(answers.waitDone());
        // The editor ends with 1 for a confirm and 2 for a cancel, not with the 0 that
        // QDialog::Rejected would give.
        EXPECT_EQ(editor.result(), confirm ? 1 : 2);
        EXPECT_FALSE(editor.isVisible());
        // Taken while the editor still exists. After an Add this is how a test learns which ID the
        // new item was given.
        addedId = editor.itemId();
    }

    CollectionFolder collection;
    int itemId = 0;
    qint64 pictureId = 0;
    // The ID reported by the editor of the last edit(), and 0 before the first one.
    int addedId = 0;
};

// One kind of entries: the list, a column of it whose texts tell the entries apart, and how
// those texts read back from the stored record.
struct EntryKindCase {
    // The start of the widget names: "Mark" gives MarkList, MarkAdd, MarkUp, MarkDown and
    // MarkRemove.
    const char* kind;
    int column;
    // Three texts, one for each row added. They must differ from one another and from the edited
    // text, or a wrong order could pass unseen.
    QStringList typed;
    QString edited;
    // Gives the same column from the database as texts, in stored order, so that it can be
    // compared with what was typed.
    std::function<QStringList(const ExtendedRecord&)> stored;
};

// Builds the reader for one kind from two member pointers: the list inside the record and the
// member inside its entry. Both are captured by value, so the function returned can outlive this
// call.
template <typename Entry, typename Member>
std::function<QStringList(const ExtendedRecord&)> texts(std::vector<Entry> ExtendedRecord::*entries,
                                                        Member member) {
    return [entries, member](const ExtendedRecord& record) {
        QStringList texts;
        for (const Entry& entry : record.*entries) {
            // The expression entry.*member on a const entry is an lvalue, so decltype gives a
            // const reference and the type compared must be one too. An amount is turned into its
            // shortest text, 16.0 into "16" and 7.5 into "7.5", to match what was typed; it must
            // be set, since it is dereferenced without a test.
            if constexpr (std::is_same_v<decltype(entry.*member), const std::optional<double>&>)
                texts << QString::number(*(entry.*member));
            else
                texts << entry.*member;
        }
        return texts;
    };
}

const std::vector<EntryKindCase>& entryKinds() {
    // Built once, at the first call, and shared by the tests as a constant. A kind added here is
    // also covered by changeEverything, which goes through the same list.
    static const std::vector<EntryKindCase> cases{
        {"Mark",
         0,
         {QStringLiteral("大明宣德年制"), QStringLiteral("御制"), QStringLiteral("乾隆")},
         QStringLiteral("大清乾隆年制"),
         texts(&ExtendedRecord::marks, &Mark::text)},
        {"Measurement",
         1,
         {QStringLiteral("16"), QStringLiteral("7.5"), QStringLiteral("12")},
         QStringLiteral("8"),
         texts(&ExtendedRecord::measurements, &Measurement::value)},
        {"Provenance",
         0,
         {QStringLiteral("张氏旧藏"), QStringLiteral("香港苏富比"), QStringLiteral("北京翰海")},
         QStringLiteral("香港佳士得"),
         texts(&ExtendedRecord::provenance, &Provenance::source)},
        {"Valuation",
         1,
         {QStringLiteral("王先生"), QStringLiteral("李先生"), QStringLiteral("赵先生")},
         QStringLiteral("钱先生"),
         texts(&ExtendedRecord::valuations, &Valuation::valuer)},
        {"Condition",
         1,
         {QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("丙")},
         QStringLiteral("丁"),
         texts(&ExtendedRecord::conditions, &ConditionCheck::checker)},
    };
    return cases;
}

TEST(ItemRecordsEditor, EntriesOfEveryKindAreAddedEditedOrderedAndRemovedAndStoredAtTheConfirm) {
    for (const EntryKindCase& kind : entryKinds()) {
        SCOPED_TRACE(kind.kind);
        // A new collection for each kind, so that entries of one kind cannot hide or cause a
        // failure in the next.
        RecordsBench bench;
        const QString name = QLatin1String(kind.kind);
        bench.edit([&](QWidget* window) {
            QTableWidget* table = list(window, name);
            for (int row = 0; row < 3; ++row) {
                press(window, name + QStringLiteral("Add"));
                enterCell(window, table, row, kind.column, kind.typed[row]);
            }
            // A failed ASSERT leaves the lambda and not the test, so edit() goes on to press the
            // closing button and the queued answer is still used.
            ASSERT_TRUE(window->isVisible()) << "Enter in a cell confirmed the editor";
            EXPECT_EQ(cellText(table, 1, kind.column), kind.typed[1]);
            // With the texts typed called a, b, c and the edited one e: this gives a, e, c; Up on
            // the last row gives a, c, e; Remove on the first row leaves c, e, which is what the
            // stored record must read.
            enterCell(window, table, 1, kind.column, kind.edited);
            table->setCurrentCell(2, kind.column);
            press(window, name + QStringLiteral("Up"));
            table->setCurrentCell(0, kind.column);
            press(window, name + QStringLiteral("Remove"));
            EXPECT_EQ(table->rowCount(), 2);
        });
        EXPECT_EQ(kind.stored(bench.record()), (QStringList{kind.typed[2], kind.edited}));

        // Moving down and removing the last, in a second editing.
        bench.edit([&](QWidget* window) {
            QTableWidget* table = list(window, name);
            ASSERT_EQ(table->rowCount(), 2);
            table->setCurrentCell(0, kind.column);
            // No cell is chosen between Down and Remove, so the current row has to follow the
            // moved entry: c, e becomes e, c, and Remove must take c in row 1 and leave e. Had the
            // current row stayed at 0, e would be lost instead.
            press(window, name + QStringLiteral("Down"));
            EXPECT_EQ(cellText(table, 1, kind.column), kind.typed[2]);
            press(window, name + QStringLiteral("Remove"));
        });
        EXPECT_EQ(kind.stored(bench.record()), QStringList{kind.edited});
    }
}

TEST(ItemRecordsEditor, ChoicesAmountsDatesAndLinksAreStoredAsChosen) {
    RecordsBench bench;
    bench.edit([&](QWidget* window) {
        QTableWidget* marks = list(window, QStringLiteral("Mark"));
        press(window, QStringLiteral("MarkAdd"));
        enterCell(window, marks, 0, 0, QStringLiteral("大明宣德年制"));
        enterCell(window, marks, 0, 1, QStringLiteral("年款"));
        enterCell(window, marks, 0, 2, QStringLiteral("书写"));
        enterCell(window, marks, 0, 3, QStringLiteral("外底"));
        enterCell(window, marks, 0, 4, QStringLiteral("六字二行楷书款"));
        // The link is chosen by the picture's file name; the ID behind it is checked in the stored
        // mark.
        enterCell(window, marks, 0, 5, QStringLiteral("底款.jpg"));
        EXPECT_EQ(cellText(marks, 0, 5), QStringLiteral("底款.jpg"));
        // Making the mark's row current is what should bring its linked picture into the label
        // beside the list.
        marks->setCurrentCell(0, 0);
        EXPECT_FALSE(control<QLabel>(window, "MarkPicture")->pixmap().isNull());

        QTableWidget* valuations = list(window, QStringLiteral("Valuation"));
        press(window, QStringLiteral("ValuationAdd"));
        enterCell(window, valuations, 0, 0, QStringLiteral("2024-05-06"));
        // Columns 1 and 6 are passed over on purpose, to see that cells left alone are stored as
        // empty.
        enterCell(window, valuations, 0, 2, QStringLiteral("保险重置价"));
        enterCell(window, valuations, 0, 3, QStringLiteral("12000.5"));
        enterCell(window, valuations, 0, 4, QStringLiteral("18000"));
        enterCell(window, valuations, 0, 5, QStringLiteral("HKD"));
        EXPECT_EQ(cellText(valuations, 0, 0), QStringLiteral("2024-05-06"));
    });
    const ExtendedRecord record = bench.record();
    ASSERT_EQ(record.marks.size(), 1u);
    EXPECT_EQ(record.marks[0],
              (Mark{QStringLiteral("大明宣德年制"), QStringLiteral("年款"), QStringLiteral("书写"),
                    QStringLiteral("外底"), QStringLiteral("六字二行楷书款"), bench.pictureId}));
    ASSERT_EQ(record.valuations.size(), 1u);
    // The empty braces are the two texts left out above, and the closing 0 is a valuation without
    // a linked document.
    EXPECT_EQ(record.valuations[0], (Valuation{QDate(2024, 5, 6),
                                               {},
                                               QStringLiteral("保险重置价"),
                                               12000.5,
                                               18000.0,
                                               QStringLiteral("HKD"),
                                               {},
                                               0}));
}

TEST(ItemRecordsEditor, TheNewestValuationAndConditionCheckWriteTheMarketValueAndTheCondition) {
    RecordsBench bench;
    bench.edit([&](QWidget* window) {
        // What the user types into the field gives way to the newest valuation.
        control<QWidget>(window, "SZJG")->setProperty("value", 9.0);
        QTableWidget* valuations = list(window, QStringLiteral("Valuation"));
        press(window, QStringLiteral("ValuationAdd"));
        enterCell(window, valuations, 0, 0, QStringLiteral("2024-03-01"));
        enterCell(window, valuations, 0, 3, QStringLiteral("7000"));
        press(window, QStringLiteral("ValuationAdd"));
        // The older valuation comes last in the list and has its amount in column 4, where the
        // newer one uses column 3. Going by position would give 5000 and going by date gives 7000;
        // either amount column alone is enough for an entry to count.
        enterCell(window, valuations, 1, 0, QStringLiteral("2020-03-01"));
        enterCell(window, valuations, 1, 4, QStringLiteral("5000"));
        QTableWidget* checks = list(window, QStringLiteral("Condition"));
        press(window, QStringLiteral("ConditionAdd"));
        enterCell(window, checks, 0, 0, QStringLiteral("2023-01-01"));
        enterCell(window, checks, 0, 2, QStringLiteral("残缺"));
        press(window, QStringLiteral("ConditionAdd"));
        // The same arrangement for the checks: the older 完整 is added after the newer 残缺, so the
        // last row is not the newest.
        enterCell(window, checks, 1, 0, QStringLiteral("2019-01-01"));
        enterCell(window, checks, 1, 2, QStringLiteral("完整"));
        // The fields show it before the confirm.
        EXPECT_EQ(control<QWidget>(window, "SZJG")->property("value").toDouble(), 7000.0);
        EXPECT_EQ(control<QComboBox>(window, "CPPX")->currentText(), QStringLiteral("残缺"));
    });
    // The database must agree with the fields: neither the 9 set by hand nor the 100 the item
    // began with is left.
    EXPECT_EQ(bench.field(QStringLiteral("SZJG")).toDouble(), 7000.0);
    EXPECT_EQ(bench.field(QStringLiteral("CPPX")), QStringLiteral("残缺"));

    // Removing the newest leaves the one before it to speak for the item.
    bench.edit([&](QWidget* window) {
        // Row 0 holds the newest entry in both lists, as they were stored in the order in which
        // they were added.
        list(window, QStringLiteral("Valuation"))->setCurrentCell(0, 0);
        press(window, QStringLiteral("ValuationRemove"));
        list(window, QStringLiteral("Condition"))->setCurrentCell(0, 0);
        press(window, QStringLiteral("ConditionRemove"));
    });
    // The value falls back to 5000 from the 2020 entry; the 7000 written by the first editing must
    // not stay behind once its valuation is gone.
    EXPECT_EQ(bench.field(QStringLiteral("SZJG")).toDouble(), 5000.0);
    EXPECT_EQ(bench.field(QStringLiteral("CPPX")), QStringLiteral("完整"));
}

// Opens the cell's editor as a user does, in the active window; gives the control that has the
// focus.
QWidget* focusCellEditor(QWidget* window, QTableWidget* table, int row, int column) {
    // The table's page has to be in view and the window active before a cell is edited, since a
    // hidden widget cannot take the focus and QApplication::focusWidget() looks in the active
    // window.
    test::showRecordsPage(window, table);
    window->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(window));
    table->setCurrentCell(row, column);
    table->edit(table->model()->index(row, column));
    // A short turn of the event loop lets the new editor receive the focus before it is looked up.
    QTest::qWait(10);
    QWidget* focused = QApplication::focusWidget();
    // An EXPECT, because an ASSERT cannot be used in a function that returns a value; the callers
    // test for null themselves. The focus may be on a child inside the cell's editor, such as the
    // line edit of a combo box, so the table is asked whether it is an ancestor.
    EXPECT_TRUE(focused != nullptr && table->isAncestorOf(focused));
    return focused;
}

// Types `keys` into the cell's editor as the keyboard does and presses Enter.
void typeIntoCell(QWidget* window, QTableWidget* table, int row, int column, const QString& keys) {
    QWidget* focused = focusCellEditor(window, table, row, column);
    ASSERT_NE(focused, nullptr);
    QTest::keyClicks(focused, keys);
    // The focus is looked up again, so that Enter goes to the widget that has it after the typing.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QApplication::processEvents();
}

// A date is typed into an entry as into the purchase date; an entry left undated says so and
// never speaks for the item's value or condition.
TEST(ItemRecordsEditor, DatesAreTypedIntoTheEntriesAndAnUndatedEntryDecidesNothing) {
    RecordsBench bench;
    bench.edit([&](QWidget* window) {
        control<QWidget>(window, "SZJG")->setProperty("value", 9.0);
        QTableWidget* valuations = list(window, QStringLiteral("Valuation"));
        // One date without separators and one without leading zeros; both must be shown in the
        // full form, as 2024-06-01 and 2023-05-07.
        for (const char* typed : {"20240601", "2023-5-7"}) {
            press(window, QStringLiteral("ValuationAdd"));
            // A new entry goes to the end of the list, so its row is the last one.
            const int row = valuations->rowCount() - 1;
            typeIntoCell(window, valuations, row, 0, QLatin1String(typed));
            enterCell(window, valuations, row, 4, QStringLiteral("100"));
        }
        EXPECT_EQ(cellText(valuations, 0, 0), QStringLiteral("2024-06-01"));
        EXPECT_EQ(cellText(valuations, 1, 0), QStringLiteral("2023-05-07"));
        // Undated, with the highest amount and last in the list.
        press(window, QStringLiteral("ValuationAdd"));
        enterCell(window, valuations, 2, 4, QStringLiteral("999999"));
        EXPECT_EQ(cellText(valuations, 2, 0), QStringLiteral("（无日期）"));
        QTableWidget* checks = list(window, QStringLiteral("Condition"));
        press(window, QStringLiteral("ConditionAdd"));
        enterCell(window, checks, 0, 2, QStringLiteral("残缺"));
        EXPECT_EQ(cellText(checks, 0, 0), QStringLiteral("（无日期）"));
        // The dated valuations outweigh both the 9 set by hand and the undated 999999. The one
        // condition check has no date, so the field keeps the 中品 the item was inserted with.
        EXPECT_EQ(control<QWidget>(window, "SZJG")->property("value").toDouble(), 100.0);
        EXPECT_EQ(control<QComboBox>(window, "CPPX")->currentText(), QStringLiteral("中品"));
    });
    const ExtendedRecord record = bench.record();
    ASSERT_EQ(record.valuations.size(), 3u);
    EXPECT_EQ(record.valuations[0].date, QDate(2024, 6, 1));
    EXPECT_EQ(record.valuations[1].date, QDate(2023, 5, 7));
    // An entry without a date is stored all the same, and its date reads back as an invalid QDate.
    EXPECT_FALSE(record.valuations[2].date.isValid());
    EXPECT_EQ(bench.field(QStringLiteral("SZJG")).toDouble(), 100.0);
    EXPECT_EQ(bench.field(QStringLiteral("CPPX")), QStringLiteral("中品"));
}

// Pastes `text` over what the cell's editor holds, as Ctrl+A and Ctrl+V do, and presses Enter.
void pasteIntoCell(QWidget* window, QTableWidget* table, int row, int column, const QString& text) {
    // The clipboard brings the whole text in at once, a different way into the box than single key
    // presses.
    QGuiApplication::clipboard()->setText(text);
    QWidget* focused = focusCellEditor(window, table, row, column);
    ASSERT_NE(focused, nullptr);
    // Everything is selected first so that the paste replaces the old text. With 腹径 in the box,
    // pasting 足径 without this would leave the two run together, and the refusal would name the
    // wrong part.
    QTest::keyClick(focused, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(focused, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(focused, Qt::Key_Return);
    QApplication::processEvents();
}

// A part pasted into its box is taken when it is one of the parts offered, and refused with a
// message naming them when it is not, the entry keeping what it had.
TEST(ItemRecordsEditor, APastedPartIsTakenOrRefusedWithAWord) {
    RecordsBench bench;
    // The list at the end holds the answer to the refusal, which opens while act is still running;
    // edit() adds the answer to the success message after it.
    bench.edit(
        [&](QWidget* window) {
            QTableWidget* measurements = list(window, QStringLiteral("Measurement"));
            press(window, QStringLiteral("MeasurementAdd"));
            pasteIntoCell(window, measurements, 0, 0, QStringLiteral("腹径"));
            EXPECT_EQ(cellText(measurements, 0, 0), QStringLiteral("腹径"));
            pasteIntoCell(window, measurements, 0, 0, QStringLiteral("足径"));
            // Time for the refusal's message to open and be answered before the cell is read.
            QTest::qWait(50);
            EXPECT_EQ(cellText(measurements, 0, 0), QStringLiteral("腹径"));
            // The entry must still be usable after the refusal, so it is completed and then
            // checked as stored.
            enterCell(window, measurements, 0, 1, QStringLiteral("12"));
            enterCell(window, measurements, 0, 2, QStringLiteral("cm"));
        },
        {[](QWidget* widget) {
            auto* box = qobject_cast<QMessageBox*>(widget);
            ASSERT_NE(box, nullptr);
            // The comparison stops after 通高, the first part offered, so a longer or shorter list
            // of parts does not break it.
            EXPECT_TRUE(
                box->text().startsWith(QStringLiteral("“足径”不是可选的测量部位，请从列表中选择：通高、")))
                << box->text().toStdString();
            box->button(QMessageBox::Ok)->click();
        }});
    ASSERT_EQ(bench.record().measurements.size(), 1u);
    EXPECT_EQ(bench.record().measurements[0],
              (Measurement{QStringLiteral("腹径"), 12.0, QStringLiteral("cm")}));
}

// Every column of the editor's lists shows its caption and its texts whole, on a small screen and a
// wide one, and each cell's editor has room for what it offers: a choice's or a link's longest
// entry, a date, and the list it drops down shows its entries whole.
TEST(ItemRecordsEditor, TheListsColumnsAreWideEnoughToReadAndToEdit) {
    for (const char* screen : {"small", "wide"}) {
        RecordsBench bench;
        // One filled provenance entry gives that list real texts to fit. The other lists start
        // empty and get a blank entry below.
        bench.stored([&] {
            sqlite3* db = bench.db();
            ExtendedRecords::replaceProvenance(
                db, bench.itemId,
                {{QStringLiteral("张氏旧藏"), QStringLiteral("1985年"), QStringLiteral("拍卖"),
                  QStringLiteral("香港苏富比"), QStringLiteral("中国瓷器及工艺精品"), QStringLiteral("3021"),
                  120000.0, QStringLiteral("港币"), 0}});
        });
        bench.collection.store.close();
        ItemEditor editor(bench.collection.store, EditorMode::Edit, bench.itemId, QStringLiteral("碗"));
        // The screen is set before the window is shown, so that the first layout is already made
        // for its size.
        editor.setScreen(test::screenNamed(screen));
        editor.show();
        editor.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&editor));
        for (const char* kind : {"Mark", "Measurement", "Provenance", "Valuation", "Condition"}) {
            QTableWidget* table = list(&editor, QLatin1String(kind));
            test::showRecordsPage(&editor, table);
            // A cell is needed to open an editor in. Add starts editing in the new row, and Escape
            // closes that editor so that the loop below opens its own, column by column.
            if (table->rowCount() == 0) {
                press(&editor, QLatin1String(kind) + QStringLiteral("Add"));
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            }
            for (int column = 0; column < table->columnCount(); ++column) {
                // Names the screen, the kind and the caption in a failure, which would otherwise
                // look alike for all the columns tried.
                const std::string where = std::string(screen) + " " + kind + " " +
                                          table->horizontalHeaderItem(column)->text().toStdString();
                EXPECT_GE(table->columnWidth(column), table->horizontalHeader()->sectionSizeHint(column))
                    << where;
                // QTableView makes sizeHintForColumn protected while its base class has it public,
                // hence the cast.
                EXPECT_GE(table->columnWidth(column),
                          static_cast<QAbstractItemView*>(table)->sizeHintForColumn(column))
                    << where;
                QWidget* cellEditor = focusCellEditor(&editor, table, 0, column);
                ASSERT_NE(cellEditor, nullptr) << where;
                QWidget* shown = cellEditor;
                // The focus may be deep inside the cell's editor. The climb stops at the direct
                // child of the viewport, which is the editor as a whole and has the width to
                // compare. It relies on the focus lying inside the viewport.
                while (shown->parentWidget() != table->viewport())
                    shown = shown->parentWidget();
                if (auto* box = qobject_cast<QComboBox*>(shown)) {
                    EXPECT_GE(box->width(), box->sizeHint().width()) << where;
                    // The list dropped down is a view of its own, so its width is checked apart
                    // from that of the closed box.
                    EXPECT_GE(box->view()->minimumWidth(), box->view()->sizeHintForColumn(0)) << where;
                } else if (auto* date = qobject_cast<QDateEdit*>(shown)) {
                    EXPECT_GE(date->width(), date->sizeHint().width()) << where;
                }
                // Escape closes the cell's editor without taking a value, so the next column
                // starts from the same entry.
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
                QApplication::processEvents();
            }
        }
        // The entries added to the empty lists count as changes, so reject() asks before it
        // closes. The Yes must be queued first, because reject() does not return until the
        // question is answered.
        ModalAnswerer answers;
        answers.answer(QMessageBox::Yes);
        editor.reject();
        EXPECT_TRUE(answers.waitDone());
    }
}

// Answers the file dialog by choosing the file.
ModalAnswerer::Step chooseFile(const QString& path) {
    // The step runs later, when the dialog appears, so it keeps its own copy of the path.
    return [path](QWidget* widget) {
        auto* dialog = qobject_cast<QFileDialog*>(widget);
        ASSERT_NE(dialog, nullptr);
        chooseInFileDialog(dialog, path);
    };
}

TEST(ItemRecordsEditor, TheItemsCategoryDecidesWhichPartsAreOfferedFirstForMeasuring) {
    // A path runs from the root of the catalogue down. In the first case 书画 stands in the middle,
    // so it must be found above the last name; the second case has no such name and gets the
    // general order.
    const struct {
        QStringList category;
        QStringList first;
    } cases[] = {
        {{QStringLiteral("藏品目录"), QStringLiteral("书画"), QStringLiteral("立轴")},
         {QStringLiteral("画心"), QStringLiteral("装裱"), QStringLiteral("通高")}},
        {{QStringLiteral("藏品目录"), QStringLiteral("杂项")},
         {QStringLiteral("通高"), QStringLiteral("口径"), QStringLiteral("底径")}},
    };
    for (const auto& c : cases) {
        RecordsBench bench;
        ItemEditor editor(bench.collection.store, EditorMode::Edit, bench.itemId, QStringLiteral("画"));
        // Given before the editor is shown and before an entry is added, so the parts are already
        // in the right order when the box is opened.
        editor.setCategoryPath(c.category);
        editor.show();
        QApplication::processEvents();
        // Three parts are compared and the rest of the list is left open, as the test is about
        // what comes first.
        EXPECT_EQ(test::offeredParts(&editor).mid(0, 3), c.first) << c.category.join(u'/').toStdString();
        // The entry added to look at the parts is a change to let go.
        ModalAnswerer answers;
        answers.answer(QMessageBox::Yes);
        editor.reject();
        EXPECT_TRUE(answers.waitDone());
    }
}

// A database that was not brought up to date (read-only, or an upgrade that failed) has no
// tables for the records: the editor keeps working on the twelve fields.
TEST(ItemRecordsEditor, WithoutTheRecordTablesThePanelIsDisabledAndTheFieldsStillSave) {
    CollectionFolder collection;
    // This makes the database the old kind that the test needs. Its version is read again at the
    // end.
    collection.makeOld(true);
    // The first row of an empty table gets the ID 1, which the editor and the last query use.
    collection.run(QStringLiteral("insert into collinfo (CPBH, SZJG) values ('OLD-1', 5)"));
    ItemEditor editor(collection.store, EditorMode::Edit, 1, QStringLiteral("旧藏"));
    ModalAnswerer answers;
    answers.answer(QMessageBox::Ok);
    editor.show();
    QApplication::processEvents();
    EXPECT_FALSE(control<QWidget>(&editor, "ItemRecords")->isEnabled());
    control<QLineEdit>(&editor, "CPBH")->setText(QStringLiteral("OLD-2"));
    press(&editor, QStringLiteral("Modify"));
    ASSERT_TRUE(answers.waitDone());
    // Exactly one message may appear: saving without the record tables must not add a warning or
    // an error.
    EXPECT_EQ(answers.texts(), QStringList{QStringLiteral("成功修改藏品信息")});
    EXPECT_EQ(collection.value(QStringLiteral("select CPBH as v from collinfo where ID=1")),
              QStringLiteral("OLD-2"));
    // Saving the fields must leave the database as old as it was, not upgrade it on the way.
    EXPECT_EQ(collection.version(), 0);
}

// Everything the panel can change, changed: entries of each kind, a document (the file dialog
// answered by chooseFile) and the place.
void changeEverything(QWidget* window) {
    for (const EntryKindCase& kind : entryKinds()) {
        const QString name = QLatin1String(kind.kind);
        QTableWidget* table = list(window, name);
        // A list that already has entries loses its first one as well, so both a removal and an
        // addition are at stake in the tests that cancel.
        if (table->rowCount() > 0) {
            table->setCurrentCell(0, 0);
            press(window, name + QStringLiteral("Remove"));
        }
        press(window, name + QStringLiteral("Add"));
        enterCell(window, table, table->rowCount() - 1, kind.column, kind.typed[0]);
    }
    test::showRecordsPage(window, control<QWidget>(window, "DocumentList"));
    // This opens the file dialog and waits in it, so a caller must have queued chooseFile as the
    // first answer.
    press(window, QStringLiteral("DocumentAdd"));
    auto* places = control<QComboBox>(window, "PlaceBox");
    places->setCurrentIndex(places->count() - 1);
    // Setting the index from code does not make a combo box emit activated, which is meant for a
    // choice by the user; it is emitted here so that the panel learns of the choice.
    emit places->activated(places->currentIndex());
}

TEST(ItemRecordsEditor, CancellingKeepsTheRecordsAsTheyWere) {
    RecordsBench bench;
    const QString document = bench.collection.folder.file(QStringLiteral("证书.pdf"));
    {
        // The block closes the file at its end, so the bytes are on disk before the editor reads
        // them.
        QFile file(document);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("%PDF-1.4 certificate");
    }
    // The tables are filled first, so a cancel has something to lose: a mark and a valuation to
    // remove, a document beside the new one, and a place to choose.
    bench.stored([&] {
        sqlite3* db = bench.db();
        ExtendedRecords::replaceMarks(
            db, bench.itemId, {{QStringLiteral("大明成化年制"), QStringLiteral("年款"), {}, {}, {}, 0}});
        ExtendedRecords::replaceValuations(db, bench.itemId,
                                           {{QDate(2021, 1, 1), {}, {}, 300.0, {}, {}, {}, 0}});
        StoragePlaces::add(db, 0, QStringLiteral("书房"));
        ItemDocuments::add(db, bench.itemId, QStringLiteral("发票.txt"), QByteArray("invoice"));
    });
    bench.collection.store.close();
    // The whole database as text. Comparing dumps catches a change in tables the test does not
    // name.
    const QString before = bench.collection.dump();
    bench.edit(changeEverything, {chooseFile(document)}, false);
    EXPECT_EQ(bench.collection.dump(), before);

    // A new item cancelled leaves nothing of it behind but the ID it took, which is never given
    // out again.
    bench.edit(changeEverything, {chooseFile(document)}, false, EditorMode::Add);
    // Makes sure that an ID was really taken, so that the replacement below has something to undo.
    EXPECT_GT(bench.addedId, bench.itemId);
    // The one difference allowed is the counter of collinfo. If the item is 1 and the cancelled
    // one was 2, the counter reads 2; it is put back to 1 in the text, and the rest must then
    // match the dump taken before.
    const QString sequence = QStringLiteral("1:'collinfo'|");
    EXPECT_EQ(bench.collection.dump().replace(sequence + QString::number(bench.addedId),
                                              sequence + QString::number(bench.itemId)),
              before);
}

// A change in the records alone is a change: Esc and the cancel button ask before letting it go,
// No keeps the editor open with it, and the confirm then stores it.
TEST(ItemRecordsEditor, CancellingARecordsChangeAsksFirst) {
    for (const bool escape : {true, false}) {
        RecordsBench bench;
        ItemEditor editor(bench.collection.store, EditorMode::Edit, bench.itemId, QStringLiteral("碗"));
        editor.show();
        editor.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&editor));
        QTableWidget* marks = list(&editor, QStringLiteral("Mark"));
        press(&editor, QStringLiteral("MarkAdd"));
        enterCell(&editor, marks, 0, 0, QStringLiteral("大明成化年制"));
        QStringList asked;
        ModalAnswerer answers;
        // The text is kept for a check outside the step, and No is pressed by hand so that the
        // editor has to stay open.
        answers.then([&](QWidget* widget) {
            auto* box = qobject_cast<QMessageBox*>(widget);
            ASSERT_NE(box, nullptr);
            asked << box->text();
            box->button(QMessageBox::No)->click();
        });
        // Escape is sent to a field outside the lists, where no cell editor can take it for
        // itself.
        if (escape)
            QTest::keyClick(control<QWidget>(&editor, "CPBH"), Qt::Key_Escape);
        else
            click(&editor, "RzBitBtn2");
        ASSERT_TRUE(answers.waitDone()) << escape;
        EXPECT_EQ(asked, QStringList{QStringLiteral("放弃所做的修改吗？")}) << escape;
        EXPECT_TRUE(editor.isVisible()) << escape;
        // The first answerer has done its work, so the message after the confirm gets one of its
        // own.
        ModalAnswerer success;
        success.answer(QMessageBox::Ok);
        press(&editor, QStringLiteral("Modify"));
        ASSERT_TRUE(success.waitDone());
        // The entry typed before the question must be stored, which shows that No lost nothing.
        ASSERT_EQ(bench.record().marks.size(), 1u) << escape;
        EXPECT_EQ(bench.record().marks[0].text, QStringLiteral("大明成化年制"));
    }
}

// Stands for the desktop's viewer: it keeps the URLs it is asked to open.
class DesktopViewer : public QObject {
    Q_OBJECT
public:
    // In the order of the requests, so the last one is the newest.
    QList<QUrl> opened;
public slots:
    // QDesktopServices calls this by its name, so it must stay a slot with one QUrl parameter.
    // Being declared in a source file, the class also needs the moc file included at the end.
    void open(const QUrl& url) { opened << url; }
};

TEST(ItemRecordsEditor, ADocumentIsStoredAsItsBytesAndOpenedWithTheDesktopsViewer) {
    RecordsBench bench;
    // The zero bytes in the middle would cut the content to its first 9 bytes if it were handled
    // as a C string on the way, and the Chinese text at the end would suffer from a change of
    // encoding.
    const QByteArray bytes = QByteArray("%PDF-1.4\n") + QByteArray(70000, '\0') + QByteArray("鉴定证书");
    const QString path = bench.collection.folder.file(QStringLiteral("鉴定证书.pdf"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    DesktopViewer desktop;
    // The handler counts for the whole process and points at the local object, so it is taken away
    // again at the end of the test, before that object is destroyed.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &desktop, "open");
    // Needs at least one opened URL, which is why the count is checked first. A file that cannot
    // be opened gives a text that differs from the expected bytes, so the comparison fails with a
    // readable reason.
    const auto openedBytes = [&] {
        QFile file(desktop.opened.last().toLocalFile());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(not there)");
    };

    bench.edit(
        [&](QWidget* window) {
            test::showRecordsPage(window, control<QWidget>(window, "DocumentList"));
            press(window, QStringLiteral("DocumentAdd"));
            // Opened before it is stored, from the bytes read.
            press(window, QStringLiteral("DocumentOpen"));
            ASSERT_EQ(desktop.opened.size(), 1);
            EXPECT_EQ(openedBytes(), bytes);
            // Linked from a valuation.
            QTableWidget* valuations = list(window, QStringLiteral("Valuation"));
            press(window, QStringLiteral("ValuationAdd"));
            // The document is linked by its name while it is still waiting to be stored. The check
            // of documentId below shows that the link ends up at the ID it got in the database.
            enterCell(window, valuations, 0, 7, QStringLiteral("鉴定证书.pdf"));
        },
        {chooseFile(path)});
    const ExtendedRecord record = bench.record();
    ASSERT_EQ(record.documents.size(), 1u);
    EXPECT_EQ(record.documents[0].file, QStringLiteral("鉴定证书.pdf"));
    EXPECT_EQ(ItemDocuments::bytes(bench.db(), record.documents[0].id), bytes);
    EXPECT_EQ(record.valuations.at(0).documentId, record.documents[0].id);

    // The viewer opens the stored one.
    ItemViewer viewer;
    viewer.resize(900, 700);
    viewer.showItem(bench.collection.store, bench.itemId, QStringLiteral("碗"));
    QApplication::processEvents();
    auto* documents = control<QTableWidget>(&viewer, "DocumentList");
    ASSERT_EQ(documents->rowCount(), 1);
    documents->setCurrentCell(0, 0);
    press(&viewer, QStringLiteral("DocumentOpen"));
    ASSERT_EQ(desktop.opened.size(), 2);
    // The stored document is opened from a file of its own and not from the copy made during the
    // editing, which could hide a fault in reading the database.
    EXPECT_NE(desktop.opened[0], desktop.opened[1]);
    // The file name is kept because the desktop shows it and chooses the program by its ending.
    EXPECT_TRUE(desktop.opened[1].toLocalFile().endsWith(QStringLiteral("/鉴定证书.pdf")));
    EXPECT_EQ(openedBytes(), bytes);
    // The viewer shows the same lists without the means to change them. findChild is used because
    // it gives null for a widget that is absent, which is the result wanted here.
    EXPECT_EQ(viewer.findChild<QAbstractButton*>(QStringLiteral("DocumentAdd")), nullptr);
    EXPECT_EQ(viewer.findChild<QAbstractButton*>(QStringLiteral("MarkAdd")), nullptr);
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
}

// Answers the name question of the places' manager.
ModalAnswerer::Step placeName(const QString& name) {
    return [name](QWidget* widget) {
        auto* question = qobject_cast<QInputDialog*>(widget);
        ASSERT_NE(question, nullptr);
        question->setTextValue(name);
        question->accept();
    };
}

// The path is the full text in the box, with the names joined by " › " from the room inwards. As
// in changeEverything, activated has to be emitted by hand.
void choosePlace(QWidget* window, const QString& path) {
    auto* places = control<QComboBox>(window, "PlaceBox");
    const int found = places->findText(path);
    ASSERT_GE(found, 0) << path.toStdString();
    places->setCurrentIndex(found);
    emit places->activated(found);
}

TEST(ItemRecordsEditor, PlacesAreMadeInTheManagerAndAMoveIsKeptInTheHistory) {
    RecordsBench bench;
    bench.edit(
        [&](QWidget* window) {
            test::showRecordsPage(window, control<QWidget>(window, "PlaceBox"));
            // Returns after the manager and its three name questions are closed, so the box can be
            // asked for the new place right after it.
            press(window, QStringLiteral("ManagePlaces"));
            choosePlace(window, QStringLiteral("书房 › 柜一"));
            control<QLineEdit>(window, "MoveReason")->setText(QStringLiteral("入藏"));
        },
        {[](QWidget* places) {
             // Each of these clicks opens a name question and waits for it inside this step, so
             // the three names are queued behind the manager in the order of the clicks. 柜一 is
             // added with PlaceAdd right after 书房 and becomes a place within it; 库房 is a second
             // room.
             click(places, "PlaceAddRoom");
             click(places, "PlaceAdd");
             click(places, "PlaceAddRoom");
             qobject_cast<QDialog*>(places)->accept();
         },
         placeName(QStringLiteral("书房")), placeName(QStringLiteral("柜一")),
         placeName(QStringLiteral("库房"))});
    bench.edit([&](QWidget* window) {
        choosePlace(window, QStringLiteral("库房"));
        control<QLineEdit>(window, "MoveReason")->setText(QStringLiteral("送展"));
        // The move's date typed as the other dates are.
        auto* moved = control<QWidget>(window, "MoveDate");
        test::showRecordsPage(window, moved);
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        // The field is entered as with the Tab key and the digits go to whichever widget inside it
        // has the focus. The Tab at the end leaves the field, so the date is taken before the
        // confirm.
        moved->setFocus(Qt::TabFocusReason);
        QTest::qWait(10);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("2024-6-1"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    });
    const ExtendedRecord record = bench.record();
    EXPECT_EQ(record.location, QStringList{QStringLiteral("库房")});
    const QDate today = QDate::currentDate();
    // The oldest move comes first and has no place to start from. It was given no date and so
    // carries today's; the second keeps the date typed. Both ends are compared as full paths.
    EXPECT_EQ(record.moves, (std::vector<LocationMove>{
                                {today, QString(), QStringLiteral("书房 › 柜一"), QStringLiteral("入藏")},
                                {QDate(2024, 6, 1), QStringLiteral("书房 › 柜一"), QStringLiteral("库房"),
                                 QStringLiteral("送展")}}));

    ItemViewer viewer;
    viewer.resize(900, 700);
    viewer.showItem(bench.collection.store, bench.itemId, QStringLiteral("碗"));
    QApplication::processEvents();
    EXPECT_EQ(control<QLabel>(&viewer, "PlaceText")->text(), QStringLiteral("库房"));
    auto* moves = control<QTableWidget>(&viewer, "MoveList");
    ASSERT_EQ(moves->rowCount(), 2);
    // Row 1 is the second move: column 1 shows where it started and column 3 its reason.
    EXPECT_EQ(cellText(moves, 1, 1), QStringLiteral("书房 › 柜一"));
    EXPECT_EQ(cellText(moves, 1, 3), QStringLiteral("送展"));
}

TEST(StoragePlacesManager, OpensOnTheCollectionsPlacesAndRefusesARemovalThatWouldLoseAnItem) {
    RecordsBench bench;
    qint64 study = 0;
    bench.stored([&] {
        study = StoragePlaces::add(bench.db(), 0, QStringLiteral("书房"));
        // The item is put into the room, which is what should make the removal impossible.
        StoragePlaces::moveItem(bench.db(), bench.itemId, study, QDate(2024, 1, 1), QString());
    });
    QStringList shown;
    ModalAnswerer answers;
    // The first step is still running when its press opens the error message, so the second step
    // answers inside it. Only then does press return and the tree get counted.
    answers
        .then([&](QWidget* manager) {
            EXPECT_EQ(manager->objectName(), QStringLiteral("fplaces"));
            auto* tree = control<QTreeWidget>(manager, "PlaceTree");
            ASSERT_EQ(tree->topLevelItemCount(), 1);
            shown << tree->topLevelItem(0)->text(0);
            tree->setCurrentItem(tree->topLevelItem(0));
            press(manager, QStringLiteral("PlaceRemove"));
            EXPECT_EQ(tree->topLevelItemCount(), 1);
            qobject_cast<QDialog*>(manager)->accept();
        })
        .then([&](QWidget* box) {
            auto* message = qobject_cast<QMessageBox*>(box);
            ASSERT_NE(message, nullptr);
            EXPECT_EQ(message->icon(), QMessageBox::Critical);
            message->button(QMessageBox::Ok)->click();
        });
    // Runs the manager as a modal window, so it comes back after the first step has accepted it
    // and the answers had to be queued before.
    StoragePlacesDialog::run(bench.collection.store, nullptr);
    ASSERT_TRUE(answers.waitDone());
    EXPECT_EQ(shown, QStringList{QStringLiteral("书房")});
    // The item must still be in the room in the database as well, not only in the tree.
    EXPECT_EQ(StoragePlaces::placeOf(bench.db(), bench.itemId), study);
}

} // namespace
} // namespace koravel

#include "ItemRecordsEditorTest.moc"
