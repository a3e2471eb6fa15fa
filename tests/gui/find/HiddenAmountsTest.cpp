// SPDX-License-Identifier: GPL-3.0-or-later

// "隐藏金额": one switch that hides every amount in every window, remembered from one run to the
// next, and the exports that leave the amounts out.

#include "tests/gui/find/FindFixture.h"

#include "core/database/SqliteCalls.h"
#include "gui/find/SummaryBar.h"
#include "gui/widgets/NumericEdit.h"
#include "tests/support/gui/ModalAnswerer.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace koravel::test {
namespace {

// 青花瓶 (1) has a valuation of 10 000 to 15 000 and a provenance bought for 9 500.
const char* const recordsSql =
    "INSERT INTO valuation (collid, seq, date, valuer, low, high, currency) "
    "VALUES (1, 0, '2020-01-01', '李先生', 10000, 15000, 'CNY');"
    "INSERT INTO provenance (collid, seq, source, price, currency) VALUES (1, 0, '张氏旧藏', 9500, 'CNY');";

// The texts of a column of a record table of the viewer.
QStringList columnOf(QTableWidget* table, const QString& caption) {
    // A caption that no column has gives an empty list, so a wrong caption fails the caller's
    // comparison. The header cells and the cells of the column must all have items, as their texts
    // are read directly.
    QStringList texts;
    for (int column = 0; column < table->columnCount(); ++column)
        if (table->horizontalHeaderItem(column)->text() == caption)
            for (int row = 0; row < table->rowCount(); ++row)
                texts << table->item(row, column)->text();
    return texts;
}

// The tests here check one switch across the table, the viewer, the status bar, the totals window
// and the export dialogs. focus() and totalsShown() take the fixture as an argument because a
// second window may be open beside f.
class AmountsHidden : public testing::Test {
protected:
    void SetUp() override {
        // The window is already open, so the rows are written through a connection of their own;
        // the tests focus an item only afterwards, when the viewer has the records to show.
        const SqliteDatabase db = sqlite::openExisting(f.databasePath());
        sqlite::runScript(db.get(), QString::fromUtf8(recordsSql), QStringLiteral("test"));
    }

    void focus(FindFixture& fixture, const QStringList& path) {
        fixture.click(fixture.node(path));
        FindFixture::settle();
    }
    QString amountShown(const char* field) { return f.control<NumericEdit>(field)->text(); }
    QTableWidget* recordTable(const char* name) { return f.control<QTableWidget>(name); }
    QString totalsShown(FindFixture& fixture) {
        auto* bar = fixture.control<SummaryBar>("SummaryBar");
        // Waits for the totals themselves, not for a wording of the bar. It is an EXPECT because
        // ASSERT cannot be used in a function that returns a value, so after a timeout the text is
        // returned all the same.
        EXPECT_TRUE(FindFixture::waitUntil([bar] { return bar->totals().has_value(); }));
        return bar->text();
    }

    FreshViewSettings fresh;
    FindFixture f;
};

TEST_F(AmountsHidden, TheSwitchHidesEveryAmountInEveryWindowAndIsRemembered) {
    const QString mask = QStringLiteral("****");
    QAction* hide = f.action("actionHideAmounts");
    ASSERT_TRUE(f.control<QMenu>("menuView")->actions().contains(hide));
    EXPECT_EQ(hide->text(), QStringLiteral("隐藏金额"));
    focus(f, {QStringLiteral("瓷器")});
    // Seen unmasked first, so that the masks below are known to come from the switch.
    ASSERT_EQ(f.column(QStringLiteral("购买价格")).first(), QStringLiteral("￥12,000.00"));

    hide->trigger();
    // The category is not focused again: the table in view has to change by itself. Both price
    // columns are masked, and the date of purchase below is not.
    EXPECT_EQ(f.column(QStringLiteral("购买价格")), (QStringList{mask, mask}));
    EXPECT_EQ(f.column(QStringLiteral("市值价格")), (QStringList{mask, mask}));
    EXPECT_EQ(f.column(QStringLiteral("购买时间")).first(), QStringLiteral("2019-05-01"));
    EXPECT_TRUE(totalsShown(f).contains(QStringLiteral("购买合计 ****　市值合计 ****")))
        << totalsShown(f).toStdString();

    focus(f, {QStringLiteral("瓷器"), QStringLiteral("青花瓶")});
    ASSERT_TRUE(f.viewer().isVisible());
    EXPECT_EQ(amountShown("GMJG"), mask);
    EXPECT_EQ(amountShown("SZJG"), mask);
    // The tooltip is checked as well, since an amount left there would still be readable under the
    // mask.
    EXPECT_TRUE(f.control<NumericEdit>("GMJG")->toolTip().isEmpty());
    // The quantity is shown in the same kind of field and stays, so the mask depends on which
    // field it is and not on the widget's type.
    EXPECT_EQ(amountShown("CPSL"), QStringLiteral("1 件"));
    EXPECT_EQ(columnOf(recordTable("ValuationList"), QStringLiteral("低估")), QStringList{mask});
    EXPECT_EQ(columnOf(recordTable("ValuationList"), QStringLiteral("高估")), QStringList{mask});
    EXPECT_EQ(columnOf(recordTable("ValuationList"), QStringLiteral("估价人")),
              QStringList{QStringLiteral("李先生")});
    EXPECT_EQ(columnOf(recordTable("ProvenanceList"), QStringLiteral("价格")), QStringList{mask});

    f.action("actionSummary")->trigger();
    FindFixture::settle();
    auto* summary = f.window().findChild<QWidget*>(QStringLiteral("fsummary"));
    ASSERT_NE(summary, nullptr);
    // The totals window is opened after the switch was set and must start with its own check box
    // in the same state.
    EXPECT_TRUE(control<QCheckBox>(summary, "HideAmounts")->isChecked());

    // The owner editing sees the amounts.
    QString edited;
    ModalAnswerer answers;
    // The step is set up before the click because the modal editor holds the test until it is
    // closed. It copies the amount out and rejects, so that nothing is written; the copy is
    // compared after waitDone().
    answers.then([&edited](QWidget* editor) {
        edited = control<NumericEdit>(editor, "GMJG")->text();
        qobject_cast<QDialog*>(editor)->reject();
    });
    f.button("collEdit")->click();
    ASSERT_TRUE(answers.waitDone());
    EXPECT_EQ(edited, QStringLiteral("￥12,000.00"));

    {
        // A second window, made while the first is still open, must find the switch already saved.
        // The block ends its life before the switch is turned off below.
        FindFixture again;
        EXPECT_TRUE(again.action("actionHideAmounts")->isChecked());
        focus(again, {QStringLiteral("瓷器")});
        EXPECT_EQ(again.column(QStringLiteral("购买价格")), (QStringList{mask, mask}));
    }

    // Unchecked in the totals window, the switch shows every amount again, everywhere.
    control<QCheckBox>(summary, "HideAmounts")->click();
    // The check box in the totals window and the menu's action are one state: changing either
    // changes the other, and the viewer still in view follows without a new click. The record
    // tables show their amounts as plain numbers, 15000, where the price field shows ￥12,000.00.
    EXPECT_FALSE(hide->isChecked());
    EXPECT_EQ(amountShown("GMJG"), QStringLiteral("￥12,000.00"));
    EXPECT_EQ(columnOf(recordTable("ValuationList"), QStringLiteral("高估")),
              QStringList{QStringLiteral("15000")});
    EXPECT_EQ(columnOf(recordTable("ProvenanceList"), QStringLiteral("价格")),
              QStringList{QStringLiteral("9500")});
}

// The printed and HTML catalogues offer "不含金额", chosen to start with while amounts are hidden;
// an insurance list is its amounts, and a CSV file the records as they are.
TEST_F(AmountsHidden, TheCatalogueExportsOfferToLeaveTheAmountsOut) {
    // The starting values are the opposite of what the PDF dialog must show, so its expectations
    // cannot pass if the step that reads the dialog never ran.
    struct Seen {
        bool shown = false;
        bool checked = false;
        bool enabledForInsurance = true;
    };
    // Opens an export's dialog, notes the state of its 不含金额 box and rejects it, so nothing is
    // exported.
    const auto look = [this](const char* action, Seen& seen) {
        ModalAnswerer answers;
        answers.then([&seen](QWidget* dialog) {
            auto* noAmounts = control<QCheckBox>(dialog, "NoAmounts");
            // isHidden() tells whether the box itself was hidden, whatever the state of the dialog
            // around it.
            seen.shown = !noAmounts->isHidden();
            seen.checked = noAmounts->isChecked();
            auto* format = control<QComboBox>(dialog, "Format");
            // Only a dialog with three formats has the insurance list, as the third. The box's
            // first state is read before the format is changed, since the change can alter the
            // box.
            if (format->count() == 3) {
                format->setCurrentIndex(2);
                seen.enabledForInsurance = noAmounts->isEnabled();
            }
            qobject_cast<QDialog*>(dialog)->reject();
        });
        f.action(action)->trigger();
        ASSERT_TRUE(answers.waitDone());
    };
    Seen csv, pdf, html;
    // Hidden before the dialogs open, because the box takes its first state from the switch.
    f.action("actionHideAmounts")->trigger();
    look("actionExportCsv", csv);
    look("actionExportPdf", pdf);
    look("actionExportHtml", html);
    EXPECT_FALSE(csv.shown);
    EXPECT_TRUE(pdf.shown && pdf.checked);
    EXPECT_FALSE(pdf.enabledForInsurance);
    EXPECT_TRUE(html.shown && html.checked);

    // Taken at its word: the catalogue written has no amount.
    QTemporaryDir out;
    // A folder that does not exist yet inside the temporary one, which removes all it holds when
    // the test ends.
    const QString folder = QDir(out.path()).filePath(QStringLiteral("网页"));
    ModalAnswerer answers;
    // Two modal windows follow each other, the export dialog and then a message box. The 不含金额 box
    // is not touched, so the export runs with the state the dialog opened with.
    answers
        .then([&folder](QWidget* dialog) {
            control<QLineEdit>(dialog, "Target")->setText(folder);
            control<QAbstractButton>(dialog, "OkButton")->click();
        })
        .answer(QMessageBox::Ok);
    f.action("actionExportHtml")->trigger();
    ASSERT_TRUE(answers.waitDone());
    QFile index(QDir(folder).filePath(QStringLiteral("index.html")));
    ASSERT_TRUE(index.open(QIODevice::ReadOnly));
    const QString page = QString::fromUtf8(index.readAll());
    // The quantity total must be there, which shows that the totals were written at all; only then
    // does the absence of the price total and its figure mean something.
    EXPECT_TRUE(page.contains(QStringLiteral("数量合计"))) << page.toStdString();
    EXPECT_FALSE(page.contains(QStringLiteral("购买价格合计"))) << page.toStdString();
    EXPECT_FALSE(page.contains(QStringLiteral("16,300.50"))) << page.toStdString();
}

} // namespace
} // namespace koravel::test
