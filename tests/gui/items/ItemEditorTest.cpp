// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/items/ItemEditor.h"
#include "gui/records/ItemRecordsPanel.h"

#include "core/picture/PictureIntake.h"
#include "core/store/ItemChoices.h"
#include "gui/application/ProgramSettings.h"
#include "gui/widgets/NumericEdit.h"
#include "tests/core/picture/PictureFixtures.h"
#include "tests/core/store/CollectionFolder.h"
#include "tests/core/store/StoredItem.h"
#include "tests/support/core/TempFolder.h"
#include "tests/support/gui/Controls.h"
#include "tests/support/gui/FileChoice.h"
#include "tests/support/gui/ModalAnswerer.h"
#include "tests/support/gui/Screens.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QCompleter>
#include <QDateEdit>
#include <QFile>
#include <QFileDialog>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace koravel {
namespace {

using test::CollectionFolder;
using test::control;
using test::ModalAnswerer;
using test::StoredItem;

// The editor's controls, found by the names of its contract.
struct Editor {
    // `window` is declared first, and members are initialised in the order of their declaration,
    // so the lookups below get the editor already cast. The cast gives null for a widget of
    // another type.
    explicit Editor(QWidget* widget)
        : window(qobject_cast<ItemEditor*>(widget)), eCollName(control<QLineEdit>(window, "eCollName")),
          CPBH(control<QLineEdit>(window, "CPBH")), CPSL(control<NumericEdit>(window, "CPSL")),
          CPND(control<QComboBox>(window, "CPND")), CPCZ(control<QComboBox>(window, "CPCZ")),
          CPCC(control<QLineEdit>(window, "CPCC")), CPZL(control<NumericEdit>(window, "CPZL")),
          GMSJ(control<QDateEdit>(window, "GMSJ")), GMJG(control<NumericEdit>(window, "GMJG")),
          CPPX(control<QComboBox>(window, "CPPX")), SZJG(control<NumericEdit>(window, "SZJG")),
          GMDD(control<QLineEdit>(window, "GMDD")), BZ(control<QPlainTextEdit>(window, "BZ")),
          Modify(control<QAbstractButton>(window, "Modify")),
          RzBitBtn2(control<QAbstractButton>(window, "RzBitBtn2")) {}

    // None of these pointers is owned. They hold as long as the editor lives, so an Editor is for
    // use within one step or test, not for keeping.
    ItemEditor* window;
    QLineEdit* eCollName;
    QLineEdit* CPBH;
    NumericEdit* CPSL;
    QComboBox* CPND;
    QComboBox* CPCZ;
    QLineEdit* CPCC;
    NumericEdit* CPZL;
    QDateEdit* GMSJ;
    NumericEdit* GMJG;
    QComboBox* CPPX;
    NumericEdit* SZJG;
    QLineEdit* GMDD;
    QPlainTextEdit* BZ;
    QAbstractButton* Modify;
    QAbstractButton* RzBitBtn2;
};

// The steps of a ModalAnswerer get a plain QWidget. This turns it into the named controls, looked
// up anew at each call.
Editor editorOf(QWidget* widget) {
    return Editor(widget);
}

// An editor as the item commands make it, on a new collection database: made at its first use,
// for the item and name set by then.
struct EditorBench {
    // Item 0 suits the add mode, where the editor makes its own row. Most edit tests insert a row
    // first and set `itemId` afterwards, which works as long as editor() has not been called yet.
    explicit EditorBench(EditorMode opening, int item = 0) : mode(opening), itemId(item) {}
    // Later calls give the same editor back, even after exec() has returned, so a test can still
    // ask the closed editor for itemId() and itemName(). Changing `mode`, `itemId` or `name` after
    // the first call has no effect on it.
    ItemEditor& editor() {
        if (!editor_)
            editor_ = std::make_unique<ItemEditor>(collection.store, mode, itemId, name);
        return *editor_;
    }
    QString path() const { return collection.databasePath(); }
    // Takes the twelve values as raw SQL, in the order of the column list below, so that a test
    // can store NULLs, blobs and values of the wrong kind that no control would produce. Texts
    // need their quotes; see sqlText().
    int insertItem(const QString& values) const {
        StoredItem::run(path(),
                        {QStringLiteral("insert into collinfo (CPBH,CPSL,CPND,CPCZ,CPCC,CPZL,GMSJ,GMJG,CPPX,"
                                        "SZJG,GMDD,BZ) values (") +
                         values + QLatin1Char(')')});
        // The highest ID is that of the row just inserted, as the tests insert a single row into a
        // new database.
        return collection.value(QStringLiteral("select max(ID) as v from collinfo")).toInt();
    }

    // Declared before `editor_`, so it is destroyed after it: the editor is built on this
    // collection's store and must not outlive it.
    CollectionFolder collection;
    EditorMode mode;
    int itemId;
    QString name = QStringLiteral("新增藏品");

private:
    std::unique_ptr<ItemEditor> editor_;
};

// Records the texts and icons of the message boxes it answers with OK.
struct BoxLog {
    // The step keeps a pointer to this log, so the log must live until the answerer has run it.
    // Each call gives a new step, and one is queued for each box expected.
    ModalAnswerer::Step ok() {
        return [this](QWidget* widget) {
            auto* box = qobject_cast<QMessageBox*>(widget);
            ASSERT_NE(box, nullptr);
            // Text and icon are read before the click, which closes the box.
            texts << box->text();
            critical << (box->icon() == QMessageBox::Critical);
            box->button(QMessageBox::Ok)->click();
        };
    }
    QStringList texts;
    // Runs parallel to `texts`: entry n tells whether box n had the error icon.
    QList<bool> critical;
};

// Enters the values of `filledRecord` through the controls, so the two must be changed together.
// The name is set too, but it is not among the twelve columns of the row and is checked through
// itemName().
void fillRecord(const Editor& e) {
    e.eCollName->setText(QStringLiteral("青花缠枝莲纹碗"));
    e.CPBH->setText(QStringLiteral("QH-001"));
    e.CPSL->setValue(2);
    e.CPND->setCurrentText(QStringLiteral("明朝"));
    e.CPCZ->setCurrentText(QStringLiteral("景德镇瓷"));
    e.CPCC->setText(QStringLiteral("口径 16 cm"));
    e.CPZL->setValue(0.45);
    e.GMSJ->setDate(QDate(2021, 3, 14));
    e.GMJG->setValue(12800.5);
    e.CPPX->setCurrentText(QStringLiteral("上品"));
    e.SZJG->setValue(30000);
    e.GMDD->setText(QStringLiteral("北京潘家园"));
    e.BZ->setPlainText(QStringLiteral("第一行\n第二行"));
}

// What fillRecord() leaves in the row, in column order and read back as text. The date gets a
// midnight time, and the amounts are bare numbers without sign, unit or padding: 12800.5 and
// 30000, not ￥12,800.50 and ￥30,000.00.
const QStringList filledRecord = {
    QStringLiteral("QH-001"),
    QStringLiteral("2"),
    QStringLiteral("明朝"),
    QStringLiteral("景德镇瓷"),
    QStringLiteral("口径 16 cm"),
    QStringLiteral("0.45"),
    QStringLiteral("2021-03-14 00:00:00"),
    QStringLiteral("12800.5"),
    QStringLiteral("上品"),
    QStringLiteral("30000"),
    QStringLiteral("北京潘家园"),
    QStringLiteral("第一行\n第二行"),
};

// A text as an SQL literal.
QString sqlText(const QString& text) {
    // Doubles the quotes inside the text, so that it's stays one literal: 'it''s'. The copy is
    // needed because replace() changes the string it is called on.
    return QLatin1Char('\'') + QString(text).replace(QLatin1Char('\''), QLatin1String("''")) +
           QLatin1Char('\'');
}

// The values of a row as SQL expressions, by column: an ordinary record, with some columns
// replaced.
QString storedValues(const std::map<QString, QString>& replaced) {
    // SQL expressions, not plain values: texts carry their own quotes.
    const std::map<QString, QString> ordinary = {
        {QStringLiteral("CPBH"), QStringLiteral("'B-7'")},
        {QStringLiteral("CPSL"), QStringLiteral("3")},
        {QStringLiteral("CPND"), QStringLiteral("'民国'")},
        {QStringLiteral("CPCZ"), QStringLiteral("'紫砂'")},
        {QStringLiteral("CPCC"), QStringLiteral("'高 9 cm'")},
        {QStringLiteral("CPZL"), QStringLiteral("1.25")},
        {QStringLiteral("GMSJ"), QStringLiteral("'2019-05-01 00:00:00'")},
        {QStringLiteral("GMJG"), QStringLiteral("880")},
        {QStringLiteral("CPPX"), QStringLiteral("'中品'")},
        {QStringLiteral("SZJG"), QStringLiteral("1200.5")},
        {QStringLiteral("GMDD"), QStringLiteral("'苏州'")},
        {QStringLiteral("BZ"), QStringLiteral("'旧藏'")},
    };
    QStringList values;
    // Goes by the columns' own order, not the alphabetical order of the maps, because insertItem()
    // assigns the values by position. With CPSL replaced by 2.7 the result starts 'B-7',2.7,'民国'.
    // A key in `replaced` that names no column is passed over silently, so a misspelt one leaves
    // the ordinary record.
    for (const QString& column : StoredItem::columns()) {
        const auto found = replaced.find(column);
        values << (found != replaced.end() ? found->second : ordinary.at(column));
    }
    return values.join(QLatin1Char(','));
}

// Compares stored rows column by column, naming the column and showing the start of both values.
void expectSameRow(const QStringList& actual, const QStringList& expected, const char* what) {
    // The loop indexes both lists by the expected size, so rows of different length end the
    // comparison here.
    ASSERT_EQ(actual.size(), expected.size()) << what;
    // Comparing inside EXPECT_TRUE keeps gtest from printing both values whole; some are tens of
    // thousands of characters long, and the first 80 are enough to tell them apart in most cases.
    for (qsizetype column = 0; column < expected.size(); ++column)
        EXPECT_TRUE(actual[column] == expected[column])
            << what << ", " << StoredItem::columns().at(column).toStdString() << ": "
            << expected[column].left(80).toStdString() << " became " << actual[column].left(80).toStdString();
}

// The same value for every column.
std::map<QString, QString> everyColumn(const QString& value) {
    // Used with NULL, to make a row without a single usable value.
    std::map<QString, QString> values;
    for (const QString& column : StoredItem::columns())
        values[column] = value;
    return values;
}

// Opens the item in edit mode, lets `act` work on the editor as the user would, confirms and
// answers the success message.
void editAndConfirm(EditorBench& bench, int itemId, const std::function<void(const Editor&)>& act) {
    // Must come before bench.editor(), which builds the editor with the ID it finds at its first
    // call.
    bench.itemId = itemId;
    BoxLog boxes;
    ModalAnswerer answers;
    answers
        .then([&](QWidget* widget) {
            // Active, so that focus moves and keys go where they would for the user.
            widget->activateWindow();
            // A window that is not active gives its fields no keyboard focus, and `act` may rely
            // on focus moving from field to field.
            EXPECT_TRUE(QTest::qWaitForWindowActive(widget));
            act(editorOf(widget));
            editorOf(widget).Modify->click();
        })
        .then(boxes.ok());
    // exec() gives 1 for a confirmed editor and 2 for a cancelled one, throughout these tests.
    EXPECT_EQ(bench.editor().exec(), 1);
    ASSERT_TRUE(answers.waitDone());
    // Exactly one box: a question or an error on the way would show up here as another text.
    EXPECT_EQ(boxes.texts, QStringList{QStringLiteral("成功修改藏品信息")});
}

// The first four are longer than the 100 characters a text field takes from typing: 150, 150, 101
// and 300. `longSize` is over by just one, the nearest case to the limit.
const QString longName(150, QChar(0x7897));
const QString longCode(150, QChar(0x7F16));
const QString longSize(101, QLatin1Char('x'));
const QString longPlace(300, QChar(0x82CF));
// More than a line edit, and so the text of a drop-down list, holds at all.
const QString longEra(40000, QChar(0x660E));

TEST(ItemEditor, AddingAndConfirmingUntouchedStoresTheDefaults) {
    EditorBench bench(EditorMode::Add);
    BoxLog boxes;
    ModalAnswerer answers;
    int shownId = 0;
    // Enter in a single-line field presses the default button.
    answers
        .then([&](QWidget* widget) {
            // The row is there as soon as the editor is open, before anything is confirmed, so its
            // ID can be read here and compared after the confirm.
            shownId = editorOf(widget).window->itemId();
            editorOf(widget).CPBH->setFocus();
            QTest::keyClick(editorOf(widget).CPBH, Qt::Key_Return);
        })
        .then(boxes.ok());
    EXPECT_EQ(bench.editor().exec(), 1);
    ASSERT_TRUE(answers.waitDone());
    EXPECT_GT(shownId, 0);
    EXPECT_EQ(bench.editor().itemId(), shownId);
    EXPECT_EQ(boxes.texts, QStringList{QStringLiteral("成功添加藏品信息")});
    // A new item's purchase date is the current day, stored with a midnight time like the other
    // dates the editor writes.
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd 00:00:00"));
    // In column order. The empty entries are the number, size, place of purchase and notes; the
    // quantity, weight and both amounts are 0; era, material and condition are the preset choices
    // of their lists.
    EXPECT_EQ(StoredItem::fields(bench.path(), shownId), (QStringList{{},
                                                                      QStringLiteral("0"),
                                                                      QStringLiteral("中华人民共和国"),
                                                                      QStringLiteral("木质"),
                                                                      {},
                                                                      QStringLiteral("0"),
                                                                      today,
                                                                      QStringLiteral("0"),
                                                                      QStringLiteral("极优品"),
                                                                      QStringLiteral("0"),
                                                                      {},
                                                                      {}}));
}

TEST(ItemEditor, AddingAndConfirmingStoresTheTwelveFields) {
    EditorBench bench(EditorMode::Add);
    BoxLog boxes;
    ModalAnswerer answers;
    answers
        .then([&](QWidget* widget) {
            fillRecord(editorOf(widget));
            // Enter in the memo starts a new line instead of confirming.
            editorOf(widget).BZ->setFocus();
            // Puts the cursor behind the second line, so that the new line goes to the very end of
            // the notes, where the expected record has it.
            editorOf(widget).BZ->moveCursor(QTextCursor::End);
            QTest::keyClick(editorOf(widget).BZ, Qt::Key_Return);
            // Had Enter reached the default button, the editor would have been confirmed and
            // closed by now.
            EXPECT_TRUE(editorOf(widget).window->isVisible());
            editorOf(widget).Modify->click();
        })
        .then(boxes.ok());
    EXPECT_EQ(bench.editor().exec(), 1);
    ASSERT_TRUE(answers.waitDone());
    QStringList expected = filledRecord;
    // The line end typed above is stored as part of the notes, not trimmed.
    expected.last() += QLatin1Char('\n');
    EXPECT_EQ(StoredItem::fields(bench.path(), bench.editor().itemId()), expected);
    EXPECT_EQ(bench.editor().itemName(), QStringLiteral("青花缠枝莲纹碗"));
    // The confirm fills the row made when the editor opened. A second row would mean that it
    // inserted another one.
    EXPECT_EQ(bench.collection.value(QStringLiteral("select count(*) as v from collinfo")),
              QStringLiteral("1"));
}

// Cancel button, Esc and the close box all cancel: in add mode the new row goes, with every
// picture stored under its ID meanwhile, and the connection is closed.
TEST(ItemEditor, CancellingAnAdditionLeavesNoRowNoPicturesAndNoPreviews) {
    // The three ways a user can leave without confirming. Esc is sent to a field rather than to
    // the window, so it has to travel up to the dialog as it does when the user is typing.
    const std::function<void(const Editor&)> ways[] = {
        [](const Editor& e) { e.RzBitBtn2->click(); },
        [](const Editor& e) { QTest::keyClick(e.CPBH, Qt::Key_Escape); },
        [](const Editor& e) { e.window->close(); },
    };
    for (const auto& cancel : ways) {
        EditorBench bench(EditorMode::Add);
        ModalAnswerer answers;
        int shownId = 0;
        answers.then([&](QWidget* widget) {
            shownId = editorOf(widget).window->itemId();
            // Two pictures belong to the new item. The third is stored under the next ID, and all
            // three get a preview, so that a deletion reaching too far can be told from one that
            // stops at the item.
            StoredItem::run(
                bench.path(),
                {QStringLiteral("insert into pic (collid, FileName) values (%1, 'a.jpg')").arg(shownId),
                 QStringLiteral("insert into pic (collid, FileName) values (%1, 'b.jpg')").arg(shownId),
                 QStringLiteral("insert into pic (collid, FileName) values (%1, 'c.jpg')").arg(shownId + 1),
                 QStringLiteral("insert into picpreview (picid, preview) select ID, X'FFD8' from pic")});
            // Shows that there is a row to remove; without this the zero after cancelling could
            // mean that none was ever made.
            EXPECT_EQ(StoredItem::rows(bench.path(), shownId), 1);
            cancel(editorOf(widget));
        });
        // The pictures were written past the editor and no field was touched, so no question comes
        // up and no answer is queued for one.
        EXPECT_EQ(bench.editor().exec(), 2);
        ASSERT_TRUE(answers.waitDone());
        ASSERT_GT(shownId, 0);
        EXPECT_EQ(StoredItem::rows(bench.path(), shownId), 0);
        EXPECT_EQ(StoredItem::pictures(bench.path(), shownId), 0);
        EXPECT_EQ(StoredItem::pictures(bench.path(), shownId + 1), 1);
        // The left join keeps previews whose picture is gone and names them 'none'. So the result
        // is exactly c.jpg only if the other two previews went along with their pictures.
        EXPECT_EQ(bench.collection.value(
                      QStringLiteral("select group_concat(coalesce(FileName, 'none')) as v from picpreview "
                                     "left join pic on picid=pic.ID")),
                  QStringLiteral("c.jpg"));
        // A cancelled editor has to give up its connection, or the file would stay open behind the
        // closed window.
        EXPECT_FALSE(bench.collection.store.isOpen());
    }
}

TEST(ItemEditor, EditingLoadsTheRecordAndConfirmingRewritesIt) {
    EditorBench bench(EditorMode::Edit);
    // Stored before the first call of bench.editor(). The time of day in the date is there on
    // purpose: the date edit shows the day alone.
    bench.itemId =
        bench.insertItem(QStringLiteral("'B-7', 3, '民国初年', '紫砂', '高 9 cm', 1.25, '2019-05-01 "
                                        "15:30:00', 880, '中品', 1200.5, '苏州', '旧藏'"));
    const int itemId = bench.itemId;
    BoxLog boxes;
    ModalAnswerer answers;
    answers
        .then([&](QWidget* widget) {
            const Editor e = editorOf(widget);
            EXPECT_EQ(e.CPBH->text(), QStringLiteral("B-7"));
            EXPECT_EQ(e.CPSL->value(), 3);
            // The unit is part of the shown text and not of the value, so both are checked.
            EXPECT_EQ(e.CPSL->text(), QStringLiteral("3 件"));
            // A stored value outside the list is shown as it is.
            EXPECT_EQ(e.CPND->currentText(), QStringLiteral("民国初年"));
            EXPECT_EQ(e.CPCZ->currentText(), QStringLiteral("紫砂"));
            EXPECT_EQ(e.CPZL->text(), QStringLiteral("1.25 kg"));
            EXPECT_EQ(e.GMSJ->date(), QDate(2019, 5, 1));
            EXPECT_EQ(e.GMJG->text(), QStringLiteral("￥880.00"));
            EXPECT_EQ(e.SZJG->value(), 1200.5);
            EXPECT_EQ(e.CPPX->currentText(), QStringLiteral("中品"));
            EXPECT_EQ(e.GMDD->text(), QStringLiteral("苏州"));
            EXPECT_EQ(e.BZ->toPlainText(), QStringLiteral("旧藏"));
            // The name comes from the bench, as the item commands hand it over; the row has no
            // column for it.
            EXPECT_EQ(e.eCollName->text(), QStringLiteral("新增藏品"));
            fillRecord(e);
            e.Modify->click();
        })
        .then(boxes.ok());
    EXPECT_EQ(bench.editor().exec(), 1);
    ASSERT_TRUE(answers.waitDone());
    EXPECT_EQ(boxes.texts, QStringList{QStringLiteral("成功修改藏品信息")});
    // The same row is rewritten. An update that deleted it and inserted another would change the
    // ID, and with it the link to the item's pictures.
    EXPECT_EQ(bench.editor().itemId(), itemId);
    EXPECT_EQ(StoredItem::fields(bench.path(), itemId), filledRecord);
}

// NULLs and values of the wrong kind load as the empty value of the field, and cancelling an edit
// changes nothing stored.
TEST(ItemEditor, DamagedColumnsLoadAsEmptyValuesAndCancellingKeepsTheRow) {
    EditorBench bench(EditorMode::Edit);
    // Texts stand in the quantity, weight and date columns, a number in the material and a blob in
    // the purchase amount; the rest is NULL.
    bench.itemId =
        bench.insertItem(QStringLiteral("NULL, 'viele', NULL, 42, NULL, 'schwer', 'gestern', x'00ff', NULL, "
                                        "NULL, NULL, NULL"));
    // Asking for the editor here builds it, after `itemId` was set, but does not run it yet. The
    // row is read before the editor can touch it.
    const QStringList before = StoredItem::fields(bench.path(), bench.editor().itemId());
    ModalAnswerer answers;
    answers.then([&](QWidget* widget) {
        const Editor e = editorOf(widget);
        EXPECT_EQ(e.CPBH->text(), QString());
        EXPECT_EQ(e.CPSL->value(), 0);
        // A number in a text column is no damage to the reader: it is shown as its digits.
        EXPECT_EQ(e.CPCZ->currentText(), QStringLiteral("42"));
        EXPECT_EQ(e.CPZL->value(), 0);
        // A date edit cannot be empty, so a text that is no date needs some date to stand for
        // none. This is day zero of the old date numbering known from OLE Automation.
        EXPECT_EQ(e.GMSJ->date(), QDate(1899, 12, 30));
        EXPECT_EQ(e.GMJG->value(), 0);
        EXPECT_EQ(e.BZ->toPlainText(), QString());
        // A real change, so that the cancel has something to throw away and asks first; the Yes
        // queued below answers that question.
        e.CPBH->setText(QStringLiteral("changed"));
        e.RzBitBtn2->click();
    });
    answers.answer(QMessageBox::Yes);
    EXPECT_EQ(bench.editor().exec(), 2);
    ASSERT_TRUE(answers.waitDone());
    // Neither loading the damaged values as empty ones nor the typed text may have reached the
    // row.
    EXPECT_EQ(StoredItem::fields(bench.path(), bench.editor().itemId()), before);
    EXPECT_FALSE(bench.collection.store.isOpen());
}

// Stored values the controls cannot hold as they are. Confirmed without a change, the row is
// what it was, column by column, in storage class and value.
TEST(ItemEditor, ConfirmingWithoutAChangeKeepsEveryStoredValueAsItWas) {
    // Each entry replaces some columns of the ordinary record with values that a control would
    // alter by showing them. For example, -0.004 shown with two decimals loses its digits,
    // 2147483648 is one more than a 32-bit int holds, SQLite reads 9e999 as infinity, and a plain
    // text edit gives back CR LF as one line end and a no-break space as a plain one.
    const struct {
        const char* what;
        std::map<QString, QString> replaced;
    } rows[] = {
        {"texts longer than the typing limit",
         {{QStringLiteral("CPBH"), sqlText(longCode)},
          {QStringLiteral("CPCC"), sqlText(longSize)},
          {QStringLiteral("GMDD"), sqlText(longPlace)}}},
        {"texts the list and the memo change",
         {{QStringLiteral("CPND"), sqlText(longEra)},
          {QStringLiteral("BZ"), QStringLiteral("'a'||char(13,10)||'b'||char(160)||'c'||char(8232)||'d'")}}},
        {"numbers beyond the edits",
         {{QStringLiteral("CPSL"), QStringLiteral("9000000000")},
          {QStringLiteral("CPZL"), QStringLiteral("1e300")},
          {QStringLiteral("GMJG"), QStringLiteral("9e999")},
          {QStringLiteral("SZJG"), QStringLiteral("123456789012.345678")}}},
        {"numbers of another kind",
         {{QStringLiteral("CPSL"), QStringLiteral("2.7")},
          {QStringLiteral("GMJG"), QStringLiteral("-0.004")}}},
        {"a quantity just beyond 32 bits", {{QStringLiteral("CPSL"), QStringLiteral("2147483648")}}},
        {"text and blobs in number columns",
         {{QStringLiteral("CPSL"), QStringLiteral("'viele'")},
          {QStringLiteral("CPZL"), QStringLiteral("'schwer'")},
          {QStringLiteral("GMJG"), QStringLiteral("'12,800'")},
          {QStringLiteral("SZJG"), QStringLiteral("x'00ff'")}}},
        {"blobs in text columns",
         {{QStringLiteral("CPBH"), QStringLiteral("x'00ff'")},
          {QStringLiteral("CPND"), QStringLiteral("x'e6988e'")},
          {QStringLiteral("BZ"), QStringLiteral("x''")}}},
        {"a date before 1752", {{QStringLiteral("GMSJ"), QStringLiteral("'1600-03-04 00:00:00'")}}},
        {"a date before the year 100", {{QStringLiteral("GMSJ"), QStringLiteral("'0050-01-01 00:00:00'")}}},
        {"a date with a time", {{QStringLiteral("GMSJ"), QStringLiteral("'2019-05-01 15:30:00'")}}},
        {"a date in ISO form", {{QStringLiteral("GMSJ"), QStringLiteral("'2019-05-01T15:30:00'")}}},
        {"a bare date", {{QStringLiteral("GMSJ"), QStringLiteral("'2019-05-01'")}}},
        {"a date as words", {{QStringLiteral("GMSJ"), QStringLiteral("'去年春天'")}}},
        {"a date as a blob", {{QStringLiteral("GMSJ"), QStringLiteral("x'00'")}}},
        {"NULL everywhere", everyColumn(QStringLiteral("NULL"))},
    };
    for (const auto& row : rows) {
        EditorBench bench(EditorMode::Edit);
        const int itemId = bench.insertItem(storedValues(row.replaced));
        // Read with the storage class, because a 3 turned into '3' or 3.0 would look the same in a
        // looser comparison, yet the row would have changed.
        const QStringList before = StoredItem::exactFields(bench.path(), itemId);
        // Visiting every field without typing is no change either.
        editAndConfirm(bench, itemId, [](const Editor& e) {
            // Each move takes the focus from the field before it, which is when an edit may tidy
            // up its text. That must not count as a change.
            for (QWidget* field :
                 std::initializer_list<QWidget*>{e.CPBH, e.CPSL, e.CPND, e.CPCZ, e.CPCC, e.CPZL, e.GMSJ,
                                                 e.GMJG, e.CPPX, e.SZJG, e.GMDD, e.BZ})
                field->setFocus();
            // The last field, the notes, loses the focus as well.
            e.Modify->setFocus();
            // Proves that the focus really moved. In an inactive window focusWidget() would be
            // null and the loop would have tested nothing.
            EXPECT_EQ(QApplication::focusWidget(), e.Modify);
        });
        expectSameRow(StoredItem::exactFields(bench.path(), itemId), before, row.what);
    }
}

// A changed field is written as entered, in the kind of its column; every other keeps its
// stored value, however awkward.
TEST(ItemEditor, AChangedFieldIsWrittenAsEnteredAndOnlyIt) {
    // Not one column holds an ordinary value, so writing back what a control shows, instead of
    // what was stored, would be noticed in any of them.
    const QString awkward = storedValues({{QStringLiteral("CPBH"), sqlText(longCode)},
                                          {QStringLiteral("CPSL"), QStringLiteral("9000000000")},
                                          {QStringLiteral("CPND"), QStringLiteral("NULL")},
                                          {QStringLiteral("CPCZ"), QStringLiteral("x'00ff'")},
                                          {QStringLiteral("CPCC"), QStringLiteral("NULL")},
                                          {QStringLiteral("CPZL"), QStringLiteral("'schwer'")},
                                          {QStringLiteral("GMSJ"), QStringLiteral("'1600-03-04 00:00:00'")},
                                          {QStringLiteral("GMJG"), QStringLiteral("9e999")},
                                          {QStringLiteral("CPPX"), QStringLiteral("NULL")},
                                          {QStringLiteral("SZJG"), QStringLiteral("'viel'")},
                                          {QStringLiteral("GMDD"), sqlText(longPlace)},
                                          {QStringLiteral("BZ"), QStringLiteral("NULL")}});
    // For each column a change made as the user or the list would make it, and what must then be
    // stored, written as storage class, colon and literal. The amount 30000 becomes real:30000.0,
    // since the class follows the column and not the look of the number.
    const struct {
        QString column;
        std::function<void(const Editor&)> change;
        QString stored;
    } changes[] = {
        {QStringLiteral("CPBH"),
         [](const Editor& e) {
             // The text has 150 characters, over the typing limit of 100. Deleting one must leave
             // 149, not cut the text down to 100.
             e.CPBH->setFocus();
             e.CPBH->end(false);
             QTest::keyClick(e.CPBH, Qt::Key_Backspace);
         },
         QStringLiteral("text:") + sqlText(longCode.chopped(1))},
        {QStringLiteral("CPSL"),
         [](const Editor& e) {
             // The typed digits must take the place of the number shown, giving 12, not be added
             // to its digits.
             e.CPSL->setFocus();
             QTest::keyClicks(e.CPSL, QStringLiteral("12"));
             // Leaving the field ends the typing, so the entry is complete before the confirm.
             e.Modify->setFocus();
         },
         QStringLiteral("integer:12")},
        {QStringLiteral("CPND"), [](const Editor& e) { e.CPND->setCurrentText(QStringLiteral("明朝")); },
         QStringLiteral("text:'明朝'")},
        {QStringLiteral("CPCZ"), [](const Editor& e) { e.CPCZ->setCurrentIndex(1); },
         QStringLiteral("text:") + sqlText(ItemChoices::materials().at(1))},
        {QStringLiteral("CPCC"), [](const Editor& e) { QTest::keyClicks(e.CPCC, QStringLiteral("16 cm")); },
         QStringLiteral("text:'16 cm'")},
        {QStringLiteral("CPZL"), [](const Editor& e) { e.CPZL->setValue(0.45); },
         QStringLiteral("real:0.45")},
        {QStringLiteral("GMSJ"), [](const Editor& e) { e.GMSJ->setDate(QDate(1600, 3, 5)); },
         QStringLiteral("text:'1600-03-05 00:00:00'")},
        {QStringLiteral("GMJG"), [](const Editor& e) { e.GMJG->setValue(12800.5); },
         QStringLiteral("real:12800.5")},
        {QStringLiteral("CPPX"), [](const Editor& e) { e.CPPX->setCurrentText(QStringLiteral("上品")); },
         QStringLiteral("text:'上品'")},
        {QStringLiteral("SZJG"), [](const Editor& e) { e.SZJG->setValue(30000); },
         QStringLiteral("real:30000.0")},
        {QStringLiteral("GMDD"), [](const Editor& e) { e.GMDD->setText(QStringLiteral("北京")); },
         QStringLiteral("text:'北京'")},
        {QStringLiteral("BZ"), [](const Editor& e) { e.BZ->setPlainText(QStringLiteral("第一行\n第二行")); },
         QStringLiteral("text:'第一行\n第二行'")},
    };
    for (const auto& change : changes) {
        EditorBench bench(EditorMode::Edit);
        const int itemId = bench.insertItem(awkward);
        // The whole stored row with a single entry exchanged, so one comparison checks both
        // halves: the changed column has the new value, and the other eleven are as they were.
        QStringList expected = StoredItem::exactFields(bench.path(), itemId);
        // The position in the row is looked up by the column's name, so the entries above need not
        // follow the column order.
        expected[StoredItem::columns().indexOf(change.column)] = change.stored;
        editAndConfirm(bench, itemId, change.change);
        expectSameRow(StoredItem::exactFields(bench.path(), itemId), expected, qPrintable(change.column));
    }
}

TEST(ItemEditor, EditingAVanishedRowStartsANewOneInEditMode) {
    // The database is new and has no row 41, as when a tree still names an item whose record is
    // lost.
    EditorBench bench(EditorMode::Edit, 41);
    BoxLog boxes;
    ModalAnswerer answers;
    // The message comes up before the editor itself, so its answer is queued first.
    answers.then(boxes.ok())
        .then([&](QWidget* widget) {
            EXPECT_EQ(widget->windowTitle(), ItemEditor::editCaption());
            EXPECT_GT(editorOf(widget).window->itemId(), 0);
            // The editor goes on with a row of its own under a new ID, so whoever opened it has to
            // take the ID from itemId() afterwards, not keep the one passed in.
            EXPECT_NE(editorOf(widget).window->itemId(), 41);
            editorOf(widget).Modify->click();
        })
        .then(boxes.ok());
    EXPECT_EQ(bench.editor().exec(), 1);
    ASSERT_TRUE(answers.waitDone());
    // The second text is the one for an edit, although the row is new: the mode decides the
    // wording, not what happened to the row.
    EXPECT_EQ(boxes.texts, (QStringList{QStringLiteral("抱歉，用户数据受损，请重新添加相关信息；"),
                                        QStringLiteral("成功修改藏品信息")}));
    EXPECT_EQ(StoredItem::rows(bench.path(), bench.editor().itemId()), 1);

    // Cancelled, the new row of an edit stays.
    EditorBench cancelled(EditorMode::Edit, 41);
    int shownId = 0;
    ModalAnswerer more;
    // The same message about the lost record appears again and is answered with OK before the
    // editor is cancelled.
    more.answer(QMessageBox::Ok).then([&](QWidget* widget) {
        shownId = editorOf(widget).window->itemId();
        editorOf(widget).RzBitBtn2->click();
    });
    EXPECT_EQ(cancelled.editor().exec(), 2);
    ASSERT_TRUE(more.waitDone());
    // This differs from the add mode, where cancelling removes the row made at opening.
    EXPECT_EQ(StoredItem::rows(cancelled.path(), shownId), 1);
}

// A write the database refuses is shown as an error, never as success, and the editor stays open
// for another try or a cancel.
TEST(ItemEditor, AFailedSaveKeepsTheEditorOpen) {
    EditorBench bench(EditorMode::Add);
    // A second connection to the same file, used to hold a lock while the editor tries to write.
    DatabaseConnection holder(bench.path());
    DatabaseQuery lock(holder);
    // The query collects its statement line by line, so the one before has to be cleared or the
    // new text would be added to it.
    auto run = [&lock](const QString& sql) {
        lock.clear();
        lock.addLine(sql);
        lock.execute();
    };
    BoxLog boxes;
    ModalAnswerer answers;
    answers
        .then([&](QWidget* widget) {
            fillRecord(editorOf(widget));
            // Takes SQLite's write lock at once and keeps it until the COMMIT below. Taken after
            // the editor has opened, since opening in add mode inserts a row and would itself be
            // refused.
            run(QStringLiteral("BEGIN IMMEDIATE"));
            editorOf(widget).Modify->click();
        })
        .then(boxes.ok())
        .then([&](QWidget* widget) {
            EXPECT_TRUE(widget->isVisible());
            // Reading is still possible under this lock. The first column, the number, must be
            // empty, as the refused write may leave no part of the record behind.
            EXPECT_EQ(StoredItem::fields(bench.path(), editorOf(widget).window->itemId()).value(0),
                      QString());
            // Frees the lock before the second try. In the other order the confirm would fail
            // again, and the step queued for the success message would get another error.
            run(QStringLiteral("COMMIT"));
            editorOf(widget).Modify->click();
        })
        .then(boxes.ok());
    EXPECT_EQ(bench.editor().exec(), 1);
    // A longer wait than in the other tests, because a write that meets a lock may wait for it a
    // while before it gives up.
    ASSERT_TRUE(answers.waitDone(15000));
    ASSERT_EQ(boxes.texts.size(), 2);
    // The first box is the error and the second the success, in the order of the two confirms.
    EXPECT_TRUE(boxes.critical.at(0));
    EXPECT_TRUE(boxes.texts.at(0).contains(QStringLiteral("database is locked")))
        << boxes.texts.at(0).toStdString();
    EXPECT_EQ(boxes.texts.at(1), QStringLiteral("成功添加藏品信息"));
    // The entries made before the failed try were still in the fields, as nothing was filled in
    // again.
    EXPECT_EQ(StoredItem::fields(bench.path(), bench.editor().itemId()), filledRecord);
}

// The row removed behind the editor's back: saving reports it and stores no stray row.
TEST(ItemEditor, SavingARowThatVanishedMeanwhileIsAnError) {
    EditorBench bench(EditorMode::Add);
    BoxLog boxes;
    ModalAnswerer answers;
    answers
        .then([&](QWidget* widget) {
            // Removes the row the open editor stands for. An UPDATE that matches no row is no
            // error to SQLite, so the editor has to notice by itself that nothing was written.
            StoredItem::run(bench.path(), {QStringLiteral("delete from collinfo")});
            editorOf(widget).Modify->click();
        })
        .then(boxes.ok())
        .then([&](QWidget* widget) { editorOf(widget).RzBitBtn2->click(); });
    // Nothing was entered, so the cancel closes the editor without a question.
    EXPECT_EQ(bench.editor().exec(), 2);
    ASSERT_TRUE(answers.waitDone());
    ASSERT_EQ(boxes.texts.size(), 1);
    EXPECT_TRUE(boxes.critical.at(0));
    // Neither the failed save nor the cancel may put a row back.
    EXPECT_EQ(bench.collection.value(QStringLiteral("select count(*) as v from collinfo")),
              QStringLiteral("0"));
}

// A missing Database.dat and a file that is no database: opening shows the error and the editor
// opens anyway; confirming shows the error again; cancelling shows it and still closes.
TEST(ItemEditor, AnUnusableDatabaseIsReportedAndTheEditorStillCloses) {
    // The empty content stands for the missing file: the database is removed in both rounds and
    // written anew only for the other one.
    for (const QByteArray& content :
         {QByteArray(), QByteArray("this is not a database, only some text.").repeated(200)}) {
        EditorBench bench(EditorMode::Add);
        // The bench starts with a working database, which has to go before bench.editor() is built
        // and run.
        QFile::remove(bench.path());
        if (!content.isEmpty())
            bench.collection.folder.write(QStringLiteral("Database.dat"), content);
        BoxLog boxes;
        ModalAnswerer answers;
        // Three errors, each queued where it is expected: on opening, on the confirm, and on the
        // cancel. Were one of them missing, the following step would get the wrong widget.
        answers.then(boxes.ok())
            .then([](QWidget* widget) { editorOf(widget).Modify->click(); })
            .then(boxes.ok())
            .then([](QWidget* widget) { editorOf(widget).RzBitBtn2->click(); })
            .then(boxes.ok());
        EXPECT_EQ(bench.editor().exec(), 2);
        ASSERT_TRUE(answers.waitDone());
        EXPECT_EQ(boxes.critical, (QList<bool>{true, true, true}));
        EXPECT_FALSE(boxes.texts.join(QString()).contains(QStringLiteral("成功")));
        // The file that is no database is left as it was, byte for byte, and the missing one has
        // no content, so a failed opening neither overwrites nor fills anything.
        EXPECT_EQ(bench.collection.folder.read(QStringLiteral("Database.dat")), content);
    }
}

// Every control the editor's contract names, of its kind and holding its value where it says.
TEST(ItemEditor, HasEveryControlOfItsContract) {
    // Class and object name of each control, and for some the property that holds the value. An
    // amount is found as a line edit, but its number is read from `value`, not from the text with
    // its sign and separators.
    const test::NamedControl contract[] = {
        {"QWidget", "Panel1"},
        {"QLabel", "Label1"},
        {"QLineEdit", "eCollName"},
        {"QWidget", "Panel3"},
        {"QLineEdit", "CPBH"},
        {"QLineEdit", "CPSL", "value"},
        {"QComboBox", "CPND"},
        {"QComboBox", "CPCZ"},
        {"QLineEdit", "CPCC"},
        {"QLineEdit", "CPZL", "value"},
        {"QDateEdit", "GMSJ"},
        {"QLineEdit", "GMJG", "value"},
        {"QComboBox", "CPPX"},
        {"QLineEdit", "SZJG", "value"},
        {"QLineEdit", "GMDD"},
        {"QPlainTextEdit", "BZ"},
        {"QWidget", "fCollModify"},
        {"QAbstractButton", "Modify"},
        {"QAbstractButton", "RzBitBtn2"},
        {"QWidget", "Panel2"},
        {"QWidget", "Image1", "image"},
        {"QListWidget", "RzListBox1"},
        {"QListWidget", "RzListBox2"},
        {"QAbstractButton", "RzBitBtn3"},
        {"QAbstractButton", "RzBitBtn4"},
    };
    EditorBench bench(EditorMode::Add);
    // The window's name differs from that of the panel `fCollModify` in the list above by the case
    // of one letter. Lookups by object name heed the case, so the two must not be made alike.
    EXPECT_EQ(bench.editor().objectName(), QStringLiteral("fcollModify"));
    // The result names what was not found, so an empty text means that the contract is met, and a
    // failure prints the missing controls.
    EXPECT_EQ(test::missingControls(&bench.editor(), contract), QString());
}

// The mode sets the caption and the confirm button's text.
TEST(ItemEditor, TheModeSetsTheCaptionAndTheConfirmButton) {
    EditorBench adding(EditorMode::Add);
    EXPECT_EQ(adding.editor().windowTitle(), QStringLiteral("添加藏品信息"));
    // The four blanks between the two characters belong to the text.
    EXPECT_EQ(Editor(&adding.editor()).Modify->text(), QStringLiteral("添    加"));
    EditorBench editing(EditorMode::Edit, 3);
    // Set before the first call of editor(), or the editor would show the bench's default name.
    editing.name = QStringLiteral("铜镜");
    EXPECT_EQ(editing.editor().windowTitle(), QStringLiteral("修改藏品信息"));
    EXPECT_EQ(Editor(&editing.editor()).Modify->text(), QStringLiteral("修    改"));
    EXPECT_EQ(Editor(&editing.editor()).eCollName->text(), QStringLiteral("铜镜"));
    // The new database has no row 3. The ID is kept as given until the editor is run; only then is
    // the record looked for.
    EXPECT_EQ(editing.editor().itemId(), 3);
}

TEST(ItemEditor, ResizingWidensTheNameAndLengthensTheNotes) {
    EditorBench bench(EditorMode::Add);
    ItemEditor& w = bench.editor();
    const Editor e(&w);
    w.show();
    // Lets the layout take place; before that the fields do not have their final sizes.
    QApplication::processEvents();
    // The records panel adds its own height to the 547 of the editor proper. This measures the
    // window with its frame.
    EXPECT_EQ(w.frameGeometry().size(), QSize(719, 547 + ItemRecordsPanel::panelHeight));
    // The window's frame, where there is one, is part of the starting size, not of the fields.
    EXPECT_EQ(e.eCollName->width(), w.width() - 120);
    EXPECT_EQ(e.BZ->height(), w.height() - 310 - ItemRecordsPanel::panelHeight);
    const int name = e.eCollName->width();
    const int notes = e.BZ->height();
    // Positions are taken relative to the window, so that a move of the window on the screen does
    // not matter.
    const QPoint gmdd = e.GMDD->mapTo(&w, QPoint());
    const QPoint bz = e.BZ->mapTo(&w, QPoint());
    const int place = e.GMDD->width();
    w.resize(w.size() + QSize(100, 100));
    QApplication::processEvents();
    // The name takes the whole extra width and the notes the whole extra height, while the place
    // of purchase gets 40 of the 100 in width. The corners of both fields stay where they were.
    EXPECT_EQ(e.eCollName->width(), name + 100);
    EXPECT_EQ(e.BZ->height(), notes + 100);
    EXPECT_EQ(e.GMDD->mapTo(&w, QPoint()), gmdd);
    EXPECT_EQ(e.BZ->mapTo(&w, QPoint()), bz);
    EXPECT_EQ(e.GMDD->width(), place + 40);
    // Two fifths of the extra width go to the fields.
    EXPECT_EQ(test::control<QWidget>(&w, "Panel3")->width(), 441);
    // Read after the resize: the strips holding the name and the buttons keep their heights, as
    // the extra height went to the notes.
    EXPECT_EQ(test::control<QWidget>(&w, "Panel1")->height(), 49);
    EXPECT_EQ(test::control<QWidget>(&w, "fCollModify")->height(), 52);
    // The window was shown without exec(), so it has to be closed here.
    e.RzBitBtn2->click();
}

// Whether `widget` is shown whole inside `area` (global coordinates) and not hidden under the
// window's edges.
bool wholeWithin(const QWidget* widget, const QRect& area) {
    // Two rectangles are needed, because a part can lie on the screen by its global position and
    // still be cut off by the edge of its window. isVisible() does not tell: it is true for a
    // widget that is clipped away.
    const QRect global(widget->mapToGlobal(QPoint()), widget->size());
    const QRect inWindow(widget->mapTo(widget->window(), QPoint()), widget->size());
    return widget->isVisible() && area.contains(global) && widget->window()->rect().contains(inWindow);
}

// On a screen smaller than its starting size the editor opens inside the screen's available area,
// the buttons and the records within reach; on a large one, at its starting size in the middle.
TEST(ItemEditor, OpensWithinTheScreenItIsOn) {
    for (const char* name : {"small", "netbook", "wide"}) {
        QScreen* screen = test::screenNamed(name);
        const QRect available = screen->availableGeometry();
        EditorBench bench(EditorMode::Edit);
        bench.itemId = bench.insertItem(storedValues({}));
        // Set before exec(), so that the editor is opened for this screen and not for the primary
        // one.
        bench.editor().setScreen(screen);
        ModalAnswerer answers;
        answers.then([&](QWidget* widget) {
            const Editor e = editorOf(widget);
            const QRect frame = widget->frameGeometry();
            EXPECT_TRUE(available.contains(frame)) << name;
            // The parts a user cannot do without, several of them near the window's edges, where a
            // window too large for the screen would lose them first.
            for (const QWidget* part :
                 {static_cast<QWidget*>(e.Modify), static_cast<QWidget*>(e.RzBitBtn2),
                  test::control<QWidget>(widget, "ItemRecords"), test::control<QWidget>(widget, "MarkList"),
                  static_cast<QWidget*>(e.BZ), test::control<QWidget>(widget, "RzListBox1")})
                EXPECT_TRUE(wholeWithin(part, available)) << name << " " << part->objectName().toStdString();
            // 747 is the starting height: 547 for the editor and 200 for the records panel. A
            // screen offering that much gets the full size; on a lower one the frame takes exactly
            // the available height, such as 600 of 600.
            if (available.height() >= 747)
                EXPECT_EQ(frame.size(), QSize(719, 747)) << name;
            else
                EXPECT_EQ(frame.height(), available.height()) << name;
            EXPECT_EQ(frame.center().x(), available.center().x()) << name;
            // Nothing was changed, so this closes without a question and no answer is queued.
            e.window->reject();
        });
        bench.editor().exec();
        ASSERT_TRUE(answers.waitDone()) << name;
    }
}

TEST(ItemEditor, TextFieldsTakeAtMostAHundredCharactersAndTheNotesAnyLength) {
    EditorBench bench(EditorMode::Add);
    const QString longText(300, QChar(0x74F7));
    ModalAnswerer answers;
    answers.then([&](QWidget* widget) {
        const Editor e = editorOf(widget);
        for (QLineEdit* edit : {e.eCollName, e.CPBH, e.CPCC, e.GMDD}) {
            // insert() obeys the length limit as typing does. The field is cleared first, so that
            // all of the 100 characters come from this text.
            edit->clear();
            edit->insert(longText);
            EXPECT_EQ(edit->text().size(), 100) << edit->objectName().toStdString();
        }
        // 300 characters a hundred times over: 30,000, far beyond the limit of the other fields.
        e.BZ->setPlainText(longText.repeated(100));
        EXPECT_EQ(e.BZ->toPlainText().size(), 30000);
        e.RzBitBtn2->click();
    });
    // The fields were changed, so the cancel asks whether to discard them.
    answers.answer(QMessageBox::Yes);
    EXPECT_EQ(bench.editor().exec(), 2);
    ASSERT_TRUE(answers.waitDone());
}

// The limit is for typing: longer texts from the file are shown whole, and can be shortened but
// not lengthened.
TEST(ItemEditor, LongerTextsFromTheFileAreShownWhole) {
    EditorBench bench(EditorMode::Edit);
    const int itemId = bench.insertItem(storedValues({{QStringLiteral("CPBH"), sqlText(longCode)},
                                                      {QStringLiteral("CPCC"), sqlText(longSize)},
                                                      {QStringLiteral("GMDD"), sqlText(longPlace)},
                                                      {QStringLiteral("CPND"), sqlText(longEra)}}));
    bench.name = longName;
    editAndConfirm(bench, itemId, [](const Editor& e) {
        // 32,767 characters is the most a QLineEdit holds by default, and the drop-down list shows
        // its text in one. Of the 40,000 stored just the beginning can be seen, yet the confirm in
        // editAndConfirm() has to succeed all the same.
        EXPECT_EQ(e.CPND->currentText(), longEra.left(32767));
        const std::pair<QLineEdit*, QString> shown[] = {
            {e.eCollName, longName}, {e.CPBH, longCode}, {e.CPCC, longSize}, {e.GMDD, longPlace}};
        for (const auto& [edit, text] : shown) {
            EXPECT_EQ(edit->text(), text) << edit->objectName().toStdString();
            // Typing at the end is refused since the text already fills the field: its limit has
            // grown to the length of the stored text, not gone away.
            edit->end(false);
            edit->insert(QStringLiteral("x"));
            EXPECT_EQ(edit->text(), text) << edit->objectName().toStdString();
        }
    });
    // The confirmed name is still the whole 150 characters, not cut to the typing limit.
    EXPECT_EQ(bench.editor().itemName(), longName);
}

// The editor's memo is the viewer's kind of control: a long note without blanks loads whole and
// is wrapped anywhere, which lays it out at once.
TEST(ItemEditor, LongNoteWithoutBlanksIsWrappedAnywhereAndLoadedWhole) {
    EditorBench bench(EditorMode::Edit);
    // 307,200 characters without a place to break a line. Wrapping at words would find none in it.
    const QString note(300 * 1024, QLatin1Char('a'));
    bench.itemId = bench.insertItem(QStringLiteral("'', 1, '', '', '', 0, '', 0, '', 0, '', '%1'").arg(note));
    ModalAnswerer answers;
    answers.then([&](QWidget* widget) {
        const Editor e = editorOf(widget);
        EXPECT_EQ(e.BZ->wordWrapMode(), QTextOption::WrapAnywhere);
        EXPECT_EQ(e.BZ->toPlainText(), note);
        e.window->reject();
    });
    bench.editor().exec();
    EXPECT_TRUE(answers.waitDone());
}

// Whatever the editor's size, an amount up to 999 999 999.99 shows whole with its sign, and a long
// name from its beginning, the whole of it in the tooltip.
TEST(ItemEditor, LargeAmountsShowWholeAndALongNameItsBeginning) {
    // The smallest width is the critical one; the larger two show that the fields do not shrink as
    // the window grows.
    for (const QSize size : {QSize(719, 547), QSize(1024, 700), QSize(1920, 1080)}) {
        EditorBench bench(EditorMode::Edit);
        const QString name = QString(60, QChar(0x7897));
        bench.name = name;
        bench.itemId =
            bench.insertItem(storedValues({{QStringLiteral("GMJG"), QStringLiteral("1250000")},
                                           {QStringLiteral("SZJG"), QStringLiteral("999999999.99")},
                                           {QStringLiteral("CPZL"), QStringLiteral("0.045")}}));
        // Asked for before the editor opens, so that it comes up at this size.
        bench.editor().resize(size);
        // A screen that takes each size, as far as it can with the frame.
        bench.editor().setScreen(test::screenNamed("wide"));
        ModalAnswerer answers;
        answers.then([&](QWidget* widget) {
            const Editor e = editorOf(widget);
            EXPECT_EQ(e.GMJG->text(), QStringLiteral("￥1,250,000.00"));
            EXPECT_EQ(e.SZJG->text(), QStringLiteral("￥999,999,999.99"));
            // The weight shows its third decimal; with two it would look like 0.05 or 0.04.
            EXPECT_EQ(e.CPZL->text(), QStringLiteral("0.045 kg"));
            // The width of the text in the field's own font, plus 8 pixels for frame and margins,
            // must fit into the field.
            for (NumericEdit* amount : {e.GMJG, e.SZJG})
                EXPECT_LE(QFontMetrics(amount->font()).horizontalAdvance(amount->text()) + 8, amount->width())
                    << size.width();
            // A line edit scrolls to its cursor. With the cursor at the end a name too long for
            // the field would show its last characters.
            EXPECT_EQ(e.eCollName->cursorPosition(), 0);
            EXPECT_EQ(e.eCollName->toolTip(), name);
            e.window->reject();
        });
        bench.editor().exec();
        EXPECT_TRUE(answers.waitDone());
    }
}

// The era, material, condition and place of purchase of the last new items are offered in the
// next one, first in the lists and as completions of the place, and kept in the settings file for
// the next run; never filled in, and never offered for an item being edited.
TEST(ItemEditor, ANewItemIsOfferedTheLastValuesUsedNeverGivenThem) {
    // Other tests add items too and so leave values behind. The lists and the settings checked
    // below must come from the two items added here alone.
    programSettings().remove(QStringLiteral("newItem"));
    // The second place is the later one and has to come first in what is kept.
    for (const QString& place : {QStringLiteral("北京潘家园"), QStringLiteral("上海城隍庙")}) {
        EditorBench bench(EditorMode::Add);
        BoxLog boxes;
        ModalAnswerer answers;
        answers
            .then([&](QWidget* widget) {
                const Editor e = editorOf(widget);
                e.eCollName->setText(QStringLiteral("青花碗"));
                e.CPCZ->setCurrentText(QStringLiteral("景德镇瓷"));
                e.GMDD->setText(place);
                e.Modify->click();
            })
            .then(boxes.ok());
        ASSERT_EQ(bench.editor().exec(), 1);
        ASSERT_TRUE(answers.waitDone());
    }
    // Read through a second settings object on the same file, under the key the editor writes,
    // with the newest place first.
    QSettings file(programSettings().fileName(), QSettings::IniFormat);
    EXPECT_EQ(file.value(QStringLiteral("newItem/GMDD")).toStringList(),
              (QStringList{QStringLiteral("上海城隍庙"), QStringLiteral("北京潘家园")}));

    EditorBench next(EditorMode::Add);
    BoxLog boxes;
    ModalAnswerer answers;
    QStringList completions;
    answers
        .then([&](QWidget* widget) {
            widget->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(widget));
            const Editor e = editorOf(widget);
            // The choice is still the preset one although the value used last now heads the list.
            // Being offered must not turn into being selected.
            EXPECT_EQ(e.CPCZ->currentText(), QStringLiteral("木质"));
            EXPECT_EQ(e.CPCZ->itemText(0), QStringLiteral("景德镇瓷"));
            // The preset material has moved down by one place, to make room for the one used last.
            EXPECT_EQ(e.CPCZ->findText(QStringLiteral("木质")), 1);
            EXPECT_EQ(e.CPND->currentText(), QStringLiteral("中华人民共和国"));
            EXPECT_EQ(e.CPND->itemText(0), QStringLiteral("中华人民共和国"));
            // The era used last was in the list already. Adding it as a further entry, instead of
            // listing it once, would raise the count.
            EXPECT_EQ(e.CPND->count(), 28);
            EXPECT_EQ(e.GMDD->text(), QString());
            ASSERT_NE(e.GMDD->completer(), nullptr);
            // A line edit's completer works with the field that has the focus, so the field needs
            // it before the character is sent.
            e.GMDD->setFocus();
            // As an input method types a character the keys cannot name.
            QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), Qt::Key_unknown,
                                QStringLiteral("城"), Qt::NoModifier);
            // The character stands in the middle of 上海城隍庙 and nowhere in 北京潘家园, so one completion
            // means that places are matched anywhere in the text and not just by their beginning.
            for (int row = 0; row < e.GMDD->completer()->completionCount(); ++row) {
                e.GMDD->completer()->setCurrentRow(row);
                completions << e.GMDD->completer()->currentCompletion();
            }
            // Empties the field again, so that the character typed for the test is not stored as a
            // place.
            e.GMDD->clear();
            e.Modify->click();
        })
        .then(boxes.ok());
    ASSERT_EQ(next.editor().exec(), 1);
    ASSERT_TRUE(answers.waitDone());
    EXPECT_EQ(completions, QStringList{QStringLiteral("上海城隍庙")});
    // Columns 2 and 3 are era and material: what is stored is the preset choice, not the value
    // offered.
    EXPECT_EQ(StoredItem::fields(next.path(), next.editor().itemId()).mid(2, 2),
              (QStringList{QStringLiteral("中华人民共和国"), QStringLiteral("木质")}));

    EditorBench editing(EditorMode::Edit);
    editing.itemId = editing.insertItem(storedValues({}));
    ModalAnswerer looks;
    looks.then([](QWidget* widget) {
        const Editor e = editorOf(widget);
        // An edited item gets the list in its own order, without the value used last at the top,
        // and the place has no completer at all.
        EXPECT_EQ(e.CPCZ->itemText(0), QStringLiteral("木质"));
        EXPECT_EQ(e.GMDD->completer(), nullptr);
        e.window->reject();
    });
    editing.editor().exec();
    EXPECT_TRUE(looks.waitDone());
    // Leaves nothing behind that would reorder the lists of the tests that follow.
    programSettings().remove(QStringLiteral("newItem"));
}

// A new item's proposed name is selected: typing replaces it.
TEST(ItemEditor, TypingReplacesTheProposedNameOfANewItem) {
    EditorBench bench(EditorMode::Add);
    BoxLog boxes;
    ModalAnswerer answers;
    answers
        .then([&](QWidget* widget) {
            // Without an active window no field has the focus, and the keys below would have no
            // receiver.
            widget->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(widget));
            const Editor e = editorOf(widget);
            EXPECT_TRUE(e.eCollName->hasFocus());
            // Sent to whatever widget has the focus and not to the name field directly, as the
            // point is where a user's first keys go.
            QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("bowl"));
            e.Modify->click();
        })
        .then(boxes.ok());
    EXPECT_EQ(bench.editor().exec(), 1);
    ASSERT_TRUE(answers.waitDone());
    // Exactly the typed word: had the proposed name not been selected, the letters would have been
    // added to it.
    EXPECT_EQ(bench.editor().itemName(), QStringLiteral("bowl"));
}

// However the date edit gets the focus, the whole date is selected and a date typed as it is shown,
// or in the usual other forms, makes the date meant.
TEST(ItemEditor, ThePurchaseDateTakesADateTypedAsShown) {
    // The two ways into the field behave differently in Qt: a mouse click also places the cursor,
    // which by itself would undo a selection.
    enum class Focus { Tab, Click };
    const QString forms[] = {QStringLiteral("2019-04-08"), QStringLiteral("2019-4-8"),
                             QStringLiteral("20190408"), QStringLiteral("2019/04/08"),
                             QStringLiteral("2019.4.8")};
    for (const Focus focus : {Focus::Tab, Focus::Click}) {
        for (const QString& form : forms) {
            EditorBench bench(EditorMode::Add);
            BoxLog boxes;
            ModalAnswerer answers;
            answers
                .then([&](QWidget* widget) {
                    widget->activateWindow();
                    EXPECT_TRUE(QTest::qWaitForWindowActive(widget));
                    const Editor e = editorOf(widget);
                    // The line edit inside the date edit, which holds the text and its selection.
                    auto* line = e.GMSJ->findChild<QLineEdit*>();
                    if (focus == Focus::Tab)
                        e.GMSJ->setFocus(Qt::TabFocusReason);
                    else
                        QTest::mouseClick(line, Qt::LeftButton, {},
                                          QPoint(line->width() - 4, line->height() / 2));
                    // Lets events still queued by the change of focus be handled before the
                    // selection is read, since it may be made only after the focus has arrived.
                    QTest::qWait(20);
                    // The whole date is selected and not one section of it, so that the typed text
                    // replaces all of it.
                    EXPECT_EQ(line->selectedText(), line->text());
                    QTest::keyClicks(QApplication::focusWidget(), form);
                    e.Modify->click();
                })
                .then(boxes.ok());
            EXPECT_EQ(bench.editor().exec(), 1);
            ASSERT_TRUE(answers.waitDone());
            // Field 6 is the purchase date. Whatever the separators or missing zeros, each form
            // must come out as 8 April 2019.
            EXPECT_EQ(StoredItem::fields(bench.path(), bench.editor().itemId()).value(6),
                      QStringLiteral("2019-04-08 00:00:00"))
                << form.toStdString() << (focus == Focus::Tab ? " tab" : " click");
        }
    }
}

// An empty or blank name is refused; the editor stays open and nothing is written.
TEST(ItemEditor, AnEmptyOrBlankNameIsRefused) {
    // A name of nothing but blanks is treated like an empty one.
    for (const QString& name : {QString(), QStringLiteral("   ")}) {
        EditorBench bench(EditorMode::Edit);
        bench.itemId = bench.insertItem(storedValues({}));
        bench.name = QStringLiteral("紫砂壶");
        BoxLog boxes;
        ModalAnswerer answers;
        bool stillOpen = false;
        answers
            .then([&](QWidget* widget) {
                const Editor e = editorOf(widget);
                e.eCollName->setText(name);
                // A second change beside the name, to see in the row that a refused confirm writes
                // none of the fields.
                e.CPBH->setText(QStringLiteral("changed"));
                e.Modify->click();
            })
            .then(boxes.ok())
            .then([&](QWidget* widget) {
                // After the message the answerer gets the editor again, which shows that the
                // confirm did not close it.
                stillOpen = qobject_cast<ItemEditor*>(widget) != nullptr;
                const Editor e = editorOf(widget);
                // Both fields get back the values they were loaded with. The editor then has no
                // change to ask about, so the cancel closes it at once and no answer to a question
                // is needed.
                e.eCollName->setText(QStringLiteral("紫砂壶"));
                e.CPBH->setText(QStringLiteral("B-7"));
                e.RzBitBtn2->click();
            });
        EXPECT_EQ(bench.editor().exec(), 2);
        ASSERT_TRUE(answers.waitDone());
        EXPECT_EQ(boxes.texts, QStringList{QStringLiteral("请输入藏品名称")});
        EXPECT_TRUE(stillOpen);
        // Still the stored number, not the text entered before the refused confirm.
        EXPECT_EQ(bench.collection.value(QStringLiteral("select CPBH as v from collinfo")),
                  QStringLiteral("B-7"));
    }
}

// The item's pictures, by file name, in their order.
QStringList pictureNames(EditorBench& bench, int itemId) {
    // Sorted in the inner query so that the names come in ID order. For an item without pictures
    // group_concat gives NULL, made an empty text here, and skipping empty parts turns that into
    // an empty list. A file name with a comma would be split in two, so the tests use none.
    return bench.collection
        .value(QStringLiteral("select coalesce(group_concat(FileName, ','), '') as v from "
                              "(select FileName from pic where collid=%1 order by ID)")
                   .arg(itemId))
        .split(QLatin1Char(','), Qt::SkipEmptyParts);
}

// The pictures still waiting for their editor's confirm; none in a database where no editor ever
// added one.
int pendingPictures(EditorBench& bench) {
    // Asks for the table first, since a query on a table that does not exist is an error and not a
    // zero.
    if (bench.collection.value(QStringLiteral(
            "select count(*) as v from sqlite_master where name='pendingpicture'")) == QStringLiteral("0"))
        return 0;
    return bench.collection.value(QStringLiteral("select count(*) as v from pendingpicture")).toInt();
}

// Every row kept for pictures: the pictures with their sizes, their previews, turns and scan
// indexes.
QString pictureRows(EditorBench& bench) {
    // One text for all four tables, to be compared before and after. Each table's rows are sorted
    // within their query, so that the order in the file does not matter. Pictures, previews and
    // indexes go in by their length, not their content.
    QStringList rows;
    for (const QString& select :
         {QStringLiteral("select ID || ':' || FileName || ':' || length(pic) as row from pic"),
          QStringLiteral("select picid || ':' || length(preview) as row from picpreview"),
          QStringLiteral("select picid || ':' || orientation || ':' || quarters as row from picturn"),
          QStringLiteral("select picid || ':' || length(scanindex) as row from picscan")})
        rows << bench.collection.value(
            QStringLiteral("select coalesce(group_concat(row, ','), '') as v from (%1 order by 1)")
                .arg(select));
    return rows.join(QLatin1Char('|'));
}

// Cancelling an edit leaves the item's pictures as they were before the editor opened: those
// added go, with everything stored for them, and those deleted are still there. Confirming keeps
// both changes. A picture change alone is a change to ask about.
TEST(ItemEditor, CancellingAnEditLeavesThePicturesAsTheyWere) {
    // `after` lists the pictures expected once the editor is closed. Where both a picture was
    // added and another deleted, the confirmed and the cancelled case must end with opposite
    // lists.
    const struct {
        const char* what;
        QString added;
        QString deleted;
        bool confirm;
        QStringList after;
    } cases[] = {
        {"added, cancelled", QStringLiteral("added.jpg"), {}, false, {QStringLiteral("before.jpg")}},
        {"deleted, cancelled", {}, QStringLiteral("before.jpg"), false, {QStringLiteral("before.jpg")}},
        {"both, cancelled",
         QStringLiteral("added.jpg"),
         QStringLiteral("before.jpg"),
         false,
         {QStringLiteral("before.jpg")}},
        {"both, confirmed",
         QStringLiteral("added.jpg"),
         QStringLiteral("before.jpg"),
         true,
         {QStringLiteral("added.jpg")}},
    };
    for (const auto& c : cases) {
        EditorBench bench(EditorMode::Edit);
        bench.itemId = bench.insertItem(storedValues({}));
        const QByteArray photo =
            test::PictureFixtures::jpeg(test::PictureFixtures::quadrants(QSize(2000, 1500)));
        // Stored before the editor opens, so that it counts as a picture the item already had and
        // not as one added in this session.
        bench.collection.store.addPicture(
            bench.itemId,
            PictureIntake::prepare(QStringLiteral("before.jpg"), EncodedPicture{PictureType::Jpeg, photo}));
        // Closes the connection the bench used for this, so that the editor opens the store by
        // itself as in the program.
        bench.collection.store.close();
        // Taken after the first picture was stored with everything made for it. A cancelled edit
        // must bring back exactly this.
        const QString before = pictureRows(bench);
        test::TempFolder files;
        // Another size than the first picture, so the two are different files and not just
        // different names.
        files.write(QStringLiteral("added.jpg"),
                    test::PictureFixtures::jpeg(test::PictureFixtures::quadrants(QSize(1800, 1200))));
        QStringList asked;
        // Answers the last box of either ending: OK to the success message after a confirm, or Yes
        // to the question whether to discard the changes.
        const auto askedStep = [&](QWidget* widget) {
            auto* box = qobject_cast<QMessageBox*>(widget);
            ASSERT_NE(box, nullptr);
            asked << box->text();
            box->button(c.confirm ? QMessageBox::Ok : QMessageBox::Yes)->click();
        };
        ModalAnswerer answers;
        answers.then([&](QWidget* widget) {
            // As a user does: through the add button and the picture dialog, the delete button and
            // its question, each done before the next; then Esc or the confirm.
            ModalAnswerer dialogs;
            // The choice of the file is queued before the button is clicked, because the dialog it
            // opens is modal. The inner answerer keeps these dialogs apart from the steps of the
            // outer one.
            if (!c.added.isEmpty()) {
                dialogs.then([&](QWidget* dialog) {
                    test::chooseInFileDialog(qobject_cast<QFileDialog*>(dialog), files.file(c.added));
                });
                test::control<QAbstractButton>(widget, "RzBitBtn3")->click();
                EXPECT_TRUE(dialogs.waitDone());
            }
            if (!c.deleted.isEmpty()) {
                auto* names = test::control<QListWidget>(widget, "RzListBox1");
                // The list shows file names, and the two used here differ, so exactly one entry
                // must match.
                const QList<QListWidgetItem*> found = names->findItems(c.deleted, Qt::MatchExactly);
                ASSERT_EQ(found.size(), 1);
                names->setCurrentItem(found.front());
                // The delete button asks first, so its answer has to be waiting before the click.
                dialogs.answer(QMessageBox::Yes);
                test::control<QAbstractButton>(widget, "RzBitBtn4")->click();
                EXPECT_TRUE(dialogs.waitDone());
            }
            // Queued only now, so that no box or dialog before is taken for it.
            answers.then(askedStep);
            if (c.confirm)
                editorOf(widget).Modify->click();
            else
                QTest::keyClick(widget, Qt::Key_Escape);
        });
        EXPECT_EQ(bench.editor().exec(), c.confirm ? 1 : 2) << c.what;
        ASSERT_TRUE(answers.waitDone()) << c.what;
        EXPECT_EQ(asked, QStringList{c.confirm ? QStringLiteral("成功修改藏品信息")
                                               : QStringLiteral("放弃所做的修改吗？")})
            << c.what;
        EXPECT_EQ(pictureNames(bench, bench.itemId), c.after) << c.what;
        // Once the editor is closed, either way, no picture may remain marked as waiting for a
        // confirm.
        EXPECT_EQ(pendingPictures(bench), 0) << c.what;
        // After a confirm the rows differ by design. After a cancel sizes, previews, turns and
        // indexes must all be as before, not just the names.
        if (!c.confirm) {
            EXPECT_EQ(pictureRows(bench), before) << c.what;
        }
    }
}

// Closing without confirming: without changes at once, with changes only after Yes to the
// question, whose default is No.
TEST(ItemEditor, ClosingWithChangesAsksFirst) {
    // `result` is what exec() gives in the end: 2 when the editor was left, 1 when No kept it open
    // and the test then confirmed it. NoButton as the answer means that no question may come up.
    enum class Way { Escape, CancelButton, CloseBox };
    struct Case {
        Way way;
        bool changed;
        QMessageBox::StandardButton answer;
        int result;
    };
    const Case cases[] = {
        {Way::Escape, false, QMessageBox::NoButton, 2},
        {Way::CancelButton, false, QMessageBox::NoButton, 2},
        {Way::CloseBox, false, QMessageBox::NoButton, 2},
        {Way::Escape, true, QMessageBox::Yes, 2},
        {Way::CancelButton, true, QMessageBox::Yes, 2},
        {Way::CloseBox, true, QMessageBox::Yes, 2},
        {Way::Escape, true, QMessageBox::No, 1},
        {Way::CloseBox, true, QMessageBox::No, 1},
    };
    for (const Case& c : cases) {
        const int way = static_cast<int>(c.way);
        EditorBench bench(EditorMode::Edit);
        bench.itemId = bench.insertItem(storedValues({}));
        bench.name = QStringLiteral("紫砂壶");
        QStringList questions;
        QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
        // Does one of the three ways of closing without a confirm, so the cases differ only in
        // their data. It copies the case, and the steps below can call it at any time.
        const auto close = [c](const Editor& e) {
            switch (c.way) {
            case Way::Escape:
                QTest::keyClick(e.window, Qt::Key_Escape);
                break;
            case Way::CancelButton:
                e.RzBitBtn2->click();
                break;
            case Way::CloseBox:
                e.window->close();
                break;
            }
        };
        ModalAnswerer answers;
        answers.then([&](QWidget* widget) {
            widget->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(widget));
            const Editor e = editorOf(widget);
            // The one change made, and enough for the question; the unchanged cases leave all
            // fields as loaded.
            if (c.changed)
                e.GMDD->setText(QStringLiteral("上海"));
            close(e);
        });
        // A step for the question is queued only where one is expected.
        if (c.answer != QMessageBox::NoButton) {
            answers.then([&](QWidget* widget) {
                auto* box = qobject_cast<QMessageBox*>(widget);
                ASSERT_NE(box, nullptr);
                questions << box->text();
                // Read before the click closes the box. The default button is what Enter presses,
                // and No means that a hasty Enter discards nothing.
                defaultButton = box->standardButton(box->defaultButton());
                box->button(c.answer)->click();
            });
        }
        // After No the editor is still there: confirming closes it.
        if (c.result == 1)
            answers.then([](QWidget* widget) { editorOf(widget).Modify->click(); }).then([](QWidget* widget) {
                qobject_cast<QMessageBox*>(widget)->button(QMessageBox::Ok)->click();
            });
        EXPECT_EQ(bench.editor().exec(), c.result) << way;
        ASSERT_TRUE(answers.waitDone()) << way;
        // Without changes the closing must pass without a question; with them the same question is
        // asked once, whichever way was taken.
        if (c.answer == QMessageBox::NoButton) {
            EXPECT_TRUE(questions.isEmpty()) << way;
        } else {
            EXPECT_EQ(questions, QStringList{QStringLiteral("放弃所做的修改吗？")}) << way;
            EXPECT_EQ(defaultButton, QMessageBox::No) << way;
        }
    }
}

} // namespace
} // namespace koravel
