// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/exchange/CollectionExportSource.h"
#include "core/exchange/CsvEncoding.h"
#include "core/exchange/CsvExport.h"
#include "gui/application/ProgramSettings.h"
#include "gui/backup/BackupSettings.h"
#include "gui/find/CollectionFinder.h"
#include "gui/find/ItemTableModel.h"
#include "gui/widgets/ProgressWindow.h"
#include "tests/core/exchange/ExternalTool.h"
#include "tests/core/store/StoredItem.h"
#include "tests/gui/main/MainWindowFixture.h"
#include "tests/support/gui/FileChoice.h"
#include "tests/support/gui/ModalAnswerer.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTableView>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace koravel {
namespace {

using test::chooseInFileDialog;
using test::control;
using test::MainWindowFixture;
using test::ModalAnswerer;
using test::TempFolder;

// The small catalogue with records for its two items: 粉彩盘 (ID 1) in 瓷器 and 铜镜 (ID 2).
class ExchangeWindows : public testing::Test {
protected:
    // `f` is built before this body runs, so the database is there to be filled. The two inserts
    // take IDs 1 and 2 in turn, as the nodes of smallCatalogue() expect; the second leaves out
    // SZJG and GMSJ, which gives the exports a record with gaps.
    ExchangeWindows() {
        test::StoredItem::run(
            f.databasePath(),
            {QStringLiteral("insert into collinfo (CPBH, CPSL, GMJG, SZJG, GMSJ) values "
                            "('FC-1', 1, 1200.5, 3000, '2020-01-02 00:00:00')"),
             QStringLiteral("insert into collinfo (CPBH, CPSL, GMJG) values ('TJ-1', 2, 800)")});
    }

    void focus(const QStringList& path) { f.click(f.node(path)); }
    QString output(const QString& name) const { return files.file(name); }

    // Fills the export dialog and takes it: the target, then the format's index when given.
    static ModalAnswerer::Step fillExport(const QString& target, int format,
                                          QString* shownCategory = nullptr) {
        // The step keeps copies of the target and format but only a pointer to `shownCategory`,
        // which must still be valid when the dialog opens. The text is read first, because the
        // click on OkButton ends the dialog.
        return [target, format, shownCategory](QWidget* dialog) {
            ASSERT_EQ(dialog->objectName(), QStringLiteral("fexport"));
            if (shownCategory != nullptr)
                *shownCategory = control<QLabel>(dialog, "Category")->text();
            control<QLineEdit>(dialog, "Target")->setText(target);
            // A negative format leaves the Format box untouched; the HTML export is called this
            // way.
            if (format >= 0)
                control<QComboBox>(dialog, "Format")->setCurrentIndex(format);
            control<QAbstractButton>(dialog, "OkButton")->click();
        };
    }

    MainWindowFixture f{test::smallCatalogue()};
    TempFolder files;
};

QString pdfText(const QString& path) {
    // The "-" makes pdftotext write to standard output, which is what runTool hands back as
    // `output`.
    return QString::fromUtf8(test::runTool(QStringLiteral("pdftotext"), {path, QStringLiteral("-")}).output);
}

// Clicks "取消" in the progress window once its bar is beyond `beyond` (of 1000). The window lets
// events in each time its task reports, and a timer of no delay runs then.
class ProgressCanceller {
public:
    explicit ProgressCanceller(int beyond) {
        // The lambda copies `beyond` and uses nothing else of the object. The timer is a member,
        // so the polling ends with the canceller, and a loop that needs another limit makes a new
        // one for each case.
        QObject::connect(&timer_, &QTimer::timeout, [beyond] {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                auto* progress = qobject_cast<ProgressWindow*>(widget);
                // With `beyond` at -1 a bar at 0 is already far enough; with 450 the window is
                // left alone up to and including 450. wasCanceled() keeps later ticks from
                // cancelling the same window again.
                if (progress != nullptr && !progress->wasCanceled() && progress->value() > beyond)
                    progress->cancel();
            }
        });
        timer_.start(0);
    }

private:
    QTimer timer_;
};

// Keeps a picture of a window for looking at, where KORAVEL_EXCHANGE_SAMPLES names a folder.
void keepPicture(QWidget* window, const QString& name) {
    // The temporary folder goes when this function returns, so keepSample has to be done with the
    // file by then.
    const TempFolder folder;
    const QString file = folder.file(name);
    window->grab().save(file);
    test::keepSample(file, name);
}

TEST_F(ExchangeWindows, TheFileMenuHoldsTheImportAndTheExportsBeforeQuit) {
    const QList<QAction*> actions = control<QMenu>(&f.window(), "menuFile")->actions();
    QStringList names;
    for (const QAction* action : actions) {
        // Separators are passed over, so moving or adding one does not break this test; the order
        // of the named actions does matter.
        if (!action->isSeparator())
            names << action->objectName();
    }
    EXPECT_EQ(names, (QStringList{QStringLiteral("actionBackup"), QStringLiteral("actionRestore"),
                                  QStringLiteral("actionImportCsv"), QStringLiteral("actionExportCsv"),
                                  QStringLiteral("actionExportPdf"), QStringLiteral("actionExportHtml"),
                                  QStringLiteral("actionQuit")}));
}

TEST_F(ExchangeWindows, ExportsTheFocusedCategoryAsCsvInTheChosenEncoding) {
    // The focus is on an item, yet the export is for the category it lies in: the dialog names 瓷器
    // and not 粉彩盘.
    focus({QStringLiteral("瓷器"), QStringLiteral("粉彩盘")});
    const QString file = output(QStringLiteral("瓷器.csv"));
    QString shown;
    ModalAnswerer answers;
    answers.then(fillExport(file, 1, &shown)).answer(QMessageBox::Ok);
    f.action("actionExportCsv")->trigger();
    ASSERT_TRUE(answers.waitDone());
    EXPECT_EQ(shown, QStringLiteral("导出分类“藏品目录/瓷器”中的 1 件藏品"));
    ASSERT_EQ(answers.texts().size(), 1);
    EXPECT_TRUE(answers.texts().first().startsWith(QStringLiteral("已导出 1 件藏品到：")))
        << answers.texts().first().toStdString();

    const XmlNode porcelain = f.data(f.node({QStringLiteral("瓷器")}))->Element;
    // The expected text is made by the same reading and writing code as the export, so the
    // comparison is about the category and the encoding. The two checks on names after it pin the
    // content down by hand: 粉彩盘 is in, 铜镜 is not.
    const QString expected =
        CsvExport::text(CollectionExportSource::read(porcelain, f.databasePath(), QStringLiteral("瓷器")));
    EXPECT_TRUE(expected.contains(QStringLiteral("粉彩盘,FC-1,1,")));
    EXPECT_FALSE(expected.contains(QStringLiteral("铜镜")));
    EXPECT_EQ(files.read(QStringLiteral("瓷器.csv")), CsvEncodings::encode(expected, CsvEncoding::Gb18030));
}

// With search results in the table, an export takes them in place of the focused category.
TEST_F(ExchangeWindows, ExportsTheSearchResultsShown) {
    // The root is focused and holds both items, so a count of 1 in the dialog can come only from
    // the search.
    focus({});
    auto* edit = f.window().findChild<QLineEdit*>(QStringLiteral("SearchEdit"));
    // The spy is set up before Enter is sent; a searchDone emitted earlier than the spy would be
    // lost and the wait would run its full ten seconds.
    QSignalSpy done(f.window().findChild<CollectionFinder*>(), &CollectionFinder::searchDone);
    edit->setText(QStringLiteral("铜镜"));
    emit edit->returnPressed();
    ASSERT_TRUE(done.wait(10000));

    const QString file = output(QStringLiteral("results.csv"));
    QString shown;
    ModalAnswerer answers;
    answers.then(fillExport(file, 0, &shown)).answer(QMessageBox::Ok);
    f.action("actionExportCsv")->trigger();
    ASSERT_TRUE(answers.waitDone());
    EXPECT_EQ(shown, QStringLiteral("导出搜索结果中的 1 件藏品"));
    const QString text = CsvEncodings::decode(files.read(QStringLiteral("results.csv"))).text;
    EXPECT_TRUE(text.contains(QStringLiteral("铜镜,TJ-1,2,"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("粉彩盘")));
}

TEST_F(ExchangeWindows, ExportsCataloguePagesTheInsuranceListAndHtmlOfTheWholeCatalogue) {
    focus({});
    const QString cards = output(QStringLiteral("cards.pdf"));
    const QString insurance = output(QStringLiteral("insurance.pdf"));
    const QString html = output(QStringLiteral("网页"));
    const struct {
        const char* action;
        QString target;
        int format;
    } exports[] = {
        {"actionExportPdf", cards, 1},
        {"actionExportPdf", insurance, 2},
        {"actionExportHtml", html, -1},
    };
    // The three rows differ in action and format: index 1 gives the catalogue pages, 2 the
    // insurance list, and the HTML export keeps the format as it is.
    for (const auto& e : exports) {
        SCOPED_TRACE(e.target.toStdString());
        ModalAnswerer answers;
        answers.then(fillExport(e.target, e.format)).answer(QMessageBox::Ok);
        f.action(e.action)->trigger();
        ASSERT_TRUE(answers.waitDone());
        EXPECT_TRUE(answers.texts().first().startsWith(QStringLiteral("已导出 2 件藏品到：")));
    }
    test::keepSample(cards, QStringLiteral("program-cards.pdf"));
    test::keepSample(insurance, QStringLiteral("program-insurance.pdf"));
    // Two cards to a page: the cover and one page.
    const QString info = QString::fromUtf8(test::runTool(QStringLiteral("pdfinfo"), {cards}).output);
    // Two items at two to a page fill one page, and the cover makes two. The newline in the
    // pattern directly after the 2 keeps 20 or 21 from matching.
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+2\\n")))) << info.toStdString();
    const QString cardText = pdfText(cards);
    EXPECT_TRUE(cardText.contains(QStringLiteral("粉彩盘")) && cardText.contains(QStringLiteral("铜镜")))
        << cardText.toStdString();
    const QString listText = pdfText(insurance);
    EXPECT_TRUE(listText.contains(QStringLiteral("保险清单"))) << listText.toStdString();
    EXPECT_TRUE(listText.contains(QStringLiteral("TJ-1")));
    // For HTML the target is a folder: index.html lies in it, and items holds one file for each of
    // the two records.
    EXPECT_TRUE(QFile::exists(QDir(html).filePath(QStringLiteral("index.html"))));
    EXPECT_EQ(QDir(QDir(html).filePath(QStringLiteral("items"))).entryList(QDir::Files).size(), 2);
}

// An export is proposed in the folder the last one went to, an HTML catalogue's folder included,
// for as long as that folder is there; before any, and once it is gone, in the collection folder.
TEST_F(ExchangeWindows, AnExportIsProposedWhereTheLastOneWent) {
    // Takes away the export folder remembered from earlier tests, so the first proposal really is
    // the one made before any export.
    programSettings().clear();
    focus({});
    const QDir out(files.path());
    ASSERT_TRUE(out.mkdir(QStringLiteral("一")) && out.mkdir(QStringLiteral("二")));
    const QString collection = QDir::toNativeSeparators(f.folder().path());
    // The rows must stay in this order, as a proposal follows from the row before: the CSV goes to
    // 一, so the PDF is proposed in 一; the PDF goes to 二, so the HTML folder is proposed in 二.
    const struct {
        const char* action;
        QString proposed;
        QString target;
    } exports[] = {
        {"actionExportCsv", collection + QStringLiteral("/藏品目录.csv"),
         out.filePath(QStringLiteral("一/a.csv"))},
        {"actionExportPdf", QDir::toNativeSeparators(out.filePath(QStringLiteral("一/藏品目录.pdf"))),
         out.filePath(QStringLiteral("二/a.pdf"))},
        {"actionExportHtml", QDir::toNativeSeparators(out.filePath(QStringLiteral("二/藏品目录 网页目录"))),
         out.filePath(QStringLiteral("二/网页"))},
    };
    for (const auto& e : exports) {
        SCOPED_TRACE(e.action);
        QString proposed;
        ModalAnswerer answers;
        answers
            .then([&proposed, &e](QWidget* dialog) {
                // Read before fillExport overwrites it. The second pair of parentheses runs the
                // step at once on the dialog that is already open.
                proposed = control<QLineEdit>(dialog, "Target")->text();
                fillExport(e.target, -1)(dialog);
            })
            .answer(QMessageBox::Ok);
        f.action(e.action)->trigger();
        ASSERT_TRUE(answers.waitDone());
        EXPECT_EQ(proposed, e.proposed);
    }

    // With 二 the folder of the last export is gone. 一 still exists, but the proposal goes back to
    // the collection folder and not to the export before.
    ASSERT_TRUE(QDir(out.filePath(QStringLiteral("二"))).removeRecursively());
    QString proposed;
    ModalAnswerer answers;
    answers.then([&proposed](QWidget* dialog) {
        proposed = control<QLineEdit>(dialog, "Target")->text();
        control<QAbstractButton>(dialog, "CancelButton")->click();
    });
    f.action("actionExportCsv")->trigger();
    ASSERT_TRUE(answers.waitDone());
    EXPECT_EQ(proposed, collection + QStringLiteral("/藏品目录.csv"));
}

TEST_F(ExchangeWindows, AnExportLeftInItsDialogWritesNothing) {
    ModalAnswerer answers;
    answers.then([](QWidget* dialog) {
        // "导出" without a target asks for one and stays open.
        control<QLineEdit>(dialog, "Target")->clear();
        control<QAbstractButton>(dialog, "OkButton")->click();
    });
    answers.answer(QMessageBox::Ok);
    answers.then([this](QWidget* box) {
        // Back in the dialog after the message.
        EXPECT_EQ(box->objectName(), QStringLiteral("fexport"));
        // A usable target is filled in before the cancelling, so the empty folder at the end is
        // the cancel's doing and not that of a missing target.
        control<QLineEdit>(box, "Target")->setText(output(QStringLiteral("never.csv")));
        control<QAbstractButton>(box, "CancelButton")->click();
    });
    f.action("actionExportCsv")->trigger();
    ASSERT_TRUE(answers.waitDone());
    EXPECT_EQ(answers.texts(), QStringList{QStringLiteral("请选择导出到哪个文件")});
    EXPECT_TRUE(QDir(files.path()).isEmpty());
}

TEST_F(ExchangeWindows, AnExportCancelledInItsProgressWindowWritesNothing) {
    const struct {
        const char* action;
        QString target;
        int format;
    } exports[] = {
        {"actionExportCsv", output(QStringLiteral("a.csv")), 0},
        {"actionExportPdf", output(QStringLiteral("a.pdf")), 2},
        {"actionExportHtml", output(QStringLiteral("网页")), -1},
    };
    for (const auto& e : exports) {
        SCOPED_TRACE(e.action);
        // Made before the action is triggered, because trigger() returns only after the export has
        // ended; -1 cancels at the first tick that finds the bar at 0 or more.
        const ProgressCanceller canceller(-1);
        ModalAnswerer answers;
        answers.then(fillExport(e.target, e.format)).answer(QMessageBox::Ok);
        f.action(e.action)->trigger();
        ASSERT_TRUE(answers.waitDone());
        EXPECT_EQ(answers.texts(), QStringList{QStringLiteral("导出已取消，没有写入任何文件")});
        EXPECT_EQ(QDir(files.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                  QStringList());
    }
}

TEST(ProgressWindow, AnswersFalseOnceCancelled) {
    QWidget parent;
    ProgressWindow window(QStringLiteral("正在导出…"), &parent);
    // The function works on `window`, which therefore has to outlive it. A share of 0.25 becomes
    // 250 on the bar of 1000. After cancel() the answer is false, which tells a running task to
    // stop.
    const Progress progress = window.progress();
    EXPECT_TRUE(progress(0.25));
    EXPECT_EQ(window.value(), 250);
    window.cancel();
    EXPECT_FALSE(progress(0.5));
}

class ImportWindow : public ExchangeWindows {
protected:
    // What an import remembers belongs to the test that made it.
    ImportWindow() { programSettings().remove(QStringLiteral("import")); }

    QString writeCsv(const QByteArray& bytes) const {
        files.write(QStringLiteral("in.csv"), bytes);
        return files.file(QStringLiteral("in.csv"));
    }
    static ModalAnswerer::Step chooseFile(const QString& file) {
        return [file](QWidget* dialog) {
            auto* chooser = qobject_cast<QFileDialog*>(dialog);
            ASSERT_NE(chooser, nullptr);
            chooseInFileDialog(chooser, file);
        };
    }
    // Also empty when 备份 was never created, so isEmpty() covers both no folder and no archive.
    QStringList backups() { return QDir(f.folder().file(QStringLiteral("备份"))).entryList(QDir::Files); }
};

TEST_F(ImportWindow, ShowsTheMappingAndTheBadRowsThenImportsTheGoodOnesAfterABackup) {
    const QString file = writeCsv(QStringLiteral("路径,名称,藏品数量,购买时间,产地\r\n"
                                                 "瓷器,青花碗,2,2020-01-02,景德镇\r\n"
                                                 "瓷器,破碗,两个,,\r\n"
                                                 "瓷器/宋,鬲式炉,1,2001年3月5日,龙泉\r\n")
                                      .toUtf8());
    focus({QStringLiteral("瓷器"), QStringLiteral("粉彩盘")});
    // The values are copied out while the dialog is open and compared later, as its controls
    // cannot be counted on once it has closed.
    struct {
        int previewRows = 0;
        QString category;
        QString unknownColumn;
        QStringList rejected;
        QString summary;
    } seen;
    ModalAnswerer answers;
    answers.then(chooseFile(file)).then([&seen](QWidget* dialog) {
        ASSERT_EQ(dialog->objectName(), QStringLiteral("fimport"));
        seen.previewRows = control<QTableWidget>(dialog, "Preview")->rowCount();
        seen.category = control<QLabel>(dialog, "Category")->text();
        // Target4 belongs to the fifth column, 产地, counting from 0. The program finds no field for
        // that header, so the column starts as 不导入 until 藏品材质 is chosen.
        auto* origin = control<QComboBox>(dialog, "Target4");
        seen.unknownColumn = origin->currentText();
        origin->setCurrentText(QStringLiteral("藏品材质"));
        for (int row = 0; row < control<QListWidget>(dialog, "Rejected")->count(); ++row)
            seen.rejected << control<QListWidget>(dialog, "Rejected")->item(row)->text();
        seen.summary = control<QLabel>(dialog, "Summary")->text();
        keepPicture(dialog, QStringLiteral("import-dialog.png"));
        control<QAbstractButton>(dialog, "OkButton")->click();
    });
    answers.answer(QMessageBox::Ok);
    f.action("actionImportCsv")->trigger();
    ASSERT_TRUE(answers.waitDone());

    EXPECT_EQ(seen.previewRows, 3);
    EXPECT_EQ(seen.category, QStringLiteral("藏品目录/瓷器"));
    EXPECT_EQ(seen.unknownColumn, QStringLiteral("不导入"));
    ASSERT_EQ(seen.rejected.size(), 1);
    EXPECT_TRUE(seen.rejected.first().startsWith(QStringLiteral("第 3 行：")))
        << seen.rejected.first().toStdString();
    EXPECT_TRUE(seen.summary.startsWith(QStringLiteral("将导入 2 件藏品；1 行有错误，不导入")))
        << seen.summary.toStdString();
    EXPECT_EQ(answers.texts(), QStringList{QStringLiteral("已导入 2 件藏品；1 行有错误，没有导入")});

    // The existing children keep their places and the new ones are added behind them. 瓷器 at the
    // start of the paths meant the focused category itself, so no second 瓷器 appears below it.
    EXPECT_EQ(f.childNames(f.node({QStringLiteral("瓷器")})),
              (QStringList{QStringLiteral("青花"), QStringLiteral("粉彩盘"), QStringLiteral("青花碗"),
                           QStringLiteral("宋")}));
    EXPECT_NE(f.node({QStringLiteral("瓷器"), QStringLiteral("宋"), QStringLiteral("鬲式炉")}), nullptr);
    EXPECT_TRUE(f.treeFile().contains(QStringLiteral("<Coll Name=\"鬲式炉\"")));
    // The ID comes from the new node, which ties node and record together: fields[3] is 景德镇
    // because the column was sent to 藏品材质 in the dialog.
    const int bowl = f.data(f.node({QStringLiteral("瓷器"), QStringLiteral("青花碗")}))->ID;
    const QStringList fields = test::StoredItem::fields(f.databasePath(), bowl);
    ASSERT_EQ(fields.size(), 12);
    EXPECT_EQ(fields[1], QStringLiteral("2"));
    EXPECT_EQ(fields[3], QStringLiteral("景德镇"));
    EXPECT_EQ(backups().size(), 1);
}

// The backup before an import goes where the automatic backups go, the folder set in 设置… too.
TEST_F(ImportWindow, BacksUpIntoTheFolderOfTheAutomaticBackups) {
    const QString file = writeCsv(QByteArray("名称,藏品数量\r\n青花碗,2\r\n"));
    const TempFolder automatic;
    BackupSettings::setAutomaticFolder(f.folder().path(), automatic.path());
    ModalAnswerer answers;
    answers.then(chooseFile(file))
        .then([](QWidget* dialog) { control<QAbstractButton>(dialog, "OkButton")->click(); })
        .answer(QMessageBox::Ok);
    f.action("actionImportCsv")->trigger();
    ASSERT_TRUE(answers.waitDone());
    // Taken back before the comparisons, since the ImportWindow constructor clears just the
    // "import" group and this setting would outlive the test.
    BackupSettings::setAutomaticFolder(f.folder().path(), QString());
    EXPECT_EQ(answers.texts(), QStringList{QStringLiteral("已导入 1 件藏品")});
    EXPECT_EQ(QDir(automatic.path()).entryList(QDir::Files).size(), 1);
    EXPECT_TRUE(backups().isEmpty());
}

// What the dialog showed of where the rows land and how the paths may be read.
struct Landings {
    bool asked = false;
    QStringList readings;
    QStringList before;
    QStringList after;
    bool importableBefore = true;
    // Starts as false while all the cases expect true, so a dialog step that never ran cannot pass
    // unnoticed.
    bool importableAfter = false;
};

QStringList landingsOf(QWidget* dialog) {
    auto* preview = control<QTableWidget>(dialog, "Preview");
    QStringList landings;
    // Column 0 of the preview is where a row would land; the columns of the file follow after it.
    for (int row = 0; row < preview->rowCount(); ++row)
        landings << preview->item(row, 0)->text();
    return landings;
}

// A 路径 whose first name is not the chosen category's is read as the user says, after the
// preview shows where each reading puts the rows.
TEST_F(ImportWindow, AsksHowAPathFromAnotherFirstNameIsReadAndShowsWhereEachRowLands) {
    // The cases share one collection and run in order, so a later one sees the categories made by
    // an earlier one. 新建 marks a category that is not there yet: in the first case 粉彩 is new under
    // 瓷器, while 瓷器 alone is not.
    const struct {
        const char* what;
        QStringList focused;
        QString csv;
        // The index picked in PathReading, or -1 where no question is expected: in the last case
        // the paths begin with 瓷器, the focused category, or are empty.
        int reading;
        Landings expected;
        QStringList importedAt;
    } cases[] = {
        {"into the root",
         {},
         QStringLiteral("路径,名称\r\n瓷器/粉彩,粉彩碗\r\n瓷器,青花罐\r\n"),
         0,
         {true,
          {QStringLiteral("整条路径放在“藏品目录”之下（瓷器/粉彩 → 藏品目录/瓷器/粉彩）"),
           QStringLiteral("第一级代表“藏品目录”，其余各级放在它之下（瓷器/粉彩 → 藏品目录/粉彩）")},
          {QStringLiteral("（请先选择“路径”如何理解）"), QStringLiteral("（请先选择“路径”如何理解）")},
          {QStringLiteral("藏品目录/瓷器/粉彩（新建）"), QStringLiteral("藏品目录/瓷器")},
          false,
          true},
         {QStringLiteral("瓷器"), QStringLiteral("粉彩"), QStringLiteral("粉彩碗")}},
        {"from the root",
         {QStringLiteral("瓷器")},
         QStringLiteral("路径,名称\r\n铜器,铜爵\r\n瓷器/宋,鬲式炉\r\n"),
         1,
         {true,
          {QStringLiteral("整条路径放在“瓷器”之下（铜器 → 藏品目录/瓷器/铜器）"),
           QStringLiteral("路径从根分类“藏品目录”起（铜器 → 藏品目录/铜器）"),
           QStringLiteral("第一级代表“瓷器”，其余各级放在它之下（铜器 → 藏品目录/瓷器）")},
          {QStringLiteral("（请先选择“路径”如何理解）"), QStringLiteral("藏品目录/瓷器/宋（新建）")},
          {QStringLiteral("藏品目录/铜器（新建）"), QStringLiteral("藏品目录/瓷器/宋（新建）")},
          false,
          true},
         {QStringLiteral("铜器"), QStringLiteral("铜爵")}},
        {"the chosen category's name first",
         {QStringLiteral("瓷器")},
         QStringLiteral("路径,名称\r\n瓷器/青花,青花盘\r\n,白瓷杯\r\n"),
         -1,
         {false, {}, {QStringLiteral("藏品目录/瓷器/青花"), QStringLiteral("藏品目录/瓷器")}, {}, true, true},
         {QStringLiteral("瓷器"), QStringLiteral("青花"), QStringLiteral("青花盘")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString file = writeCsv(c.csv.toUtf8());
        focus(c.focused);
        Landings seen;
        ModalAnswerer answers;
        answers.then(chooseFile(file)).then([&](QWidget* dialog) {
            auto* readings = control<QComboBox>(dialog, "PathReading");
            auto* ok = control<QAbstractButton>(dialog, "OkButton");
            seen.asked = readings->isVisible();
            for (int index = 0; index < readings->count(); ++index)
                seen.readings << readings->itemText(index);
            // Rows that can be placed without an answer are placed already. In the second case
            // 瓷器/宋 begins with the focused category and shows its place, while 铜器 waits for the
            // choice.
            seen.before = landingsOf(dialog);
            seen.importableBefore = ok->isEnabled();
            if (c.reading >= 0) {
                // No reading is preselected, and OkButton stays disabled until one is chosen, so a
                // path cannot be read in a way the user did not pick.
                EXPECT_EQ(readings->currentIndex(), -1);
                if (c.reading == 1)
                    keepPicture(dialog, QStringLiteral("import-dialog-question.png"));
                readings->setCurrentIndex(c.reading);
                // The preview is read directly after the choice, so it has to be filled again
                // before setCurrentIndex() returns.
                seen.after = landingsOf(dialog);
                if (c.reading == 0)
                    keepPicture(dialog, QStringLiteral("import-dialog-reading.png"));
            }
            seen.importableAfter = ok->isEnabled();
            ok->click();
        });
        answers.answer(QMessageBox::Ok);
        f.action("actionImportCsv")->trigger();
        ASSERT_TRUE(answers.waitDone());
        EXPECT_EQ(seen.asked, c.expected.asked);
        EXPECT_EQ(seen.readings, c.expected.readings);
        EXPECT_EQ(seen.before, c.expected.before);
        EXPECT_EQ(seen.after, c.expected.after);
        EXPECT_EQ(seen.importableBefore, c.expected.importableBefore);
        EXPECT_EQ(seen.importableAfter, c.expected.importableAfter);
        EXPECT_NE(f.node(c.importedAt), nullptr);
    }
    // Nothing was made beside the categories the file named.
    EXPECT_EQ(f.childNames(f.node({})),
              (QStringList{QStringLiteral("瓷器"), QStringLiteral("铜镜"), QStringLiteral("铜器")}));
}

// The 藏品编号 the import repeats are named before and after, and the search finds them.
TEST_F(ImportWindow, NamesTheRepeatedNumbersAndTheSearchFindsThem) {
    const QString file = writeCsv(QStringLiteral("名称,藏品编号\r\n新盘,FC-1\r\n").toUtf8());
    focus({});
    QString summary;
    ModalAnswerer answers;
    answers.then(chooseFile(file)).then([&](QWidget* dialog) {
        summary = control<QLabel>(dialog, "Summary")->text();
        control<QAbstractButton>(dialog, "OkButton")->click();
    });
    answers.answer(QMessageBox::Ok);
    f.action("actionImportCsv")->trigger();
    ASSERT_TRUE(answers.waitDone());
    EXPECT_TRUE(summary.contains(QStringLiteral("藏品编号重复（仍会导入）：FC-1（第 2 行，已有“粉彩盘”）")))
        << summary.toStdString();
    ASSERT_EQ(answers.texts().size(), 1);
    EXPECT_EQ(answers.texts().first(),
              QStringLiteral("已导入 1 件藏品\n\n藏品编号重复（仍已导入）：FC-1（第 2 行，已有“粉彩盘”）\n"
                             "在搜索框中输入“藏品编号:重复”可以找出编号重复的藏品。"));

    auto* edit = f.window().findChild<QLineEdit*>(QStringLiteral("SearchEdit"));
    QSignalSpy done(f.window().findChild<CollectionFinder*>(), &CollectionFinder::searchDone);
    edit->setText(QStringLiteral("藏品编号:重复"));
    emit edit->returnPressed();
    ASSERT_TRUE(done.wait(10000));
    const QAbstractItemModel* table = f.control<QTableView>("ItemTable")->model();
    QStringList found;
    for (int row = 0; row < table->rowCount(); ++row)
        found << table->index(row, ItemTableModel::NameColumn).data().toString();
    // Both holders of the number are found, the item that had it first and the imported one; 铜镜
    // with TJ-1 is not.
    EXPECT_EQ(found, (QStringList{QStringLiteral("粉彩盘"), QStringLiteral("新盘")}));
}

// The next import starts in the folder of the last one's file, and a column the user chose for
// keeps its target in the next file with that header.
TEST_F(ImportWindow, RemembersTheFolderOfTheFileAndTheColumnsChosen) {
    const QString file = writeCsv(QStringLiteral("分类,名称\r\n瓷器,白瓷碗\r\n").toUtf8());
    focus({QStringLiteral("瓷器")});
    QString startedIn;
    int remembered = -1;
    // The steps for both imports are queued up front: three for the first, then two for the
    // second, which is left with CancelButton.
    ModalAnswerer answers;
    answers.then(chooseFile(file)).then([](QWidget* dialog) {
        control<QComboBox>(dialog, "Target0")->setCurrentIndex(1);
        control<QAbstractButton>(dialog, "OkButton")->click();
    });
    answers.answer(QMessageBox::Ok);
    answers.then([&](QWidget* dialog) {
        auto* chooser = qobject_cast<QFileDialog*>(dialog);
        ASSERT_NE(chooser, nullptr);
        startedIn = chooser->directory().absolutePath();
        chooseInFileDialog(chooser, file);
    });
    // The same file is opened again, so the header 分类 is the same; its box must show index 1
    // without anyone setting it.
    answers.then([&](QWidget* dialog) {
        remembered = control<QComboBox>(dialog, "Target0")->currentIndex();
        control<QAbstractButton>(dialog, "CancelButton")->click();
    });
    f.action("actionImportCsv")->trigger();
    f.action("actionImportCsv")->trigger();
    ASSERT_TRUE(answers.waitDone());
    EXPECT_NE(f.node({QStringLiteral("瓷器"), QStringLiteral("白瓷碗")}), nullptr);
    EXPECT_EQ(startedIn, QDir(files.path()).absolutePath());
    EXPECT_EQ(remembered, 1);
}

// An import into the root makes its children anew; the categories that were open stay open.
TEST_F(ImportWindow, KeepsTheOpenCategoriesOpen) {
    // 藏品目录 is the root's own name, and the root is focused, so the path means the root itself; no
    // question is asked and 新碗 lands beside 瓷器.
    const QString file = writeCsv(QStringLiteral("路径,名称\r\n藏品目录,新碗\r\n").toUtf8());
    f.tree().setExpanded(f.node({QStringLiteral("瓷器")}), true);
    focus({});
    ModalAnswerer answers;
    answers.then(chooseFile(file))
        .then([](QWidget* dialog) { control<QAbstractButton>(dialog, "OkButton")->click(); })
        .answer(QMessageBox::Ok);
    f.action("actionImportCsv")->trigger();
    ASSERT_TRUE(answers.waitDone());
    MainWindowFixture::settle();

    ASSERT_EQ(f.childNames(f.node({})),
              (QStringList{QStringLiteral("瓷器"), QStringLiteral("铜镜"), QStringLiteral("新碗")}));
    VirtualNode* porcelain = f.node({})->child(0);
    EXPECT_TRUE(f.tree().isExpanded(porcelain));
    // 青花 and 粉彩盘: the open category has its children too, not just its open state.
    EXPECT_EQ(porcelain->childCount(), 2);
}

TEST_F(ImportWindow, LeftInItsDialogChangesNothing) {
    const QString file = writeCsv(QByteArray("名称,藏品数量\r\n青花碗,2\r\n"));
    const QByteArray tree = f.folder().read(QStringLiteral("tree.xml"));
    ModalAnswerer answers;
    answers.then(chooseFile(file)).then([](QWidget* dialog) {
        control<QAbstractButton>(dialog, "CancelButton")->click();
    });
    f.action("actionImportCsv")->trigger();
    ASSERT_TRUE(answers.waitDone());
    EXPECT_EQ(f.folder().read(QStringLiteral("tree.xml")), tree);
    // The collection has records 1 and 2, so an imported item would have taken ID 3.
    EXPECT_EQ(test::StoredItem::rows(f.databasePath(), 3), 0);
    EXPECT_TRUE(backups().isEmpty());
}

// "取消" in the progress window, during the backup or while the rows go in: the collection is as
// it was, and only a finished backup stays.
TEST_F(ImportWindow, ACancelInTheProgressWindowLeavesTheCollectionAsItWas) {
    const QString file = writeCsv(QByteArray("名称,藏品数量\r\n青花碗,2\r\n白瓷碗,1\r\n"));
    const QByteArray tree = f.folder().read(QStringLiteral("tree.xml"));
    // Run in this order the counts stay separate: the first case leaves no archive, so the one
    // found after the second is that case's own. At 450 the backup, which ends at 400, is finished
    // and stays.
    const struct {
        const char* when;
        // The progress window is cancelled once its bar is beyond this; the backup takes it to 400.
        int beyond;
        int backups;
    } cases[] = {{"during the backup", -1, 0}, {"while the rows go in", 450, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.when);
        const ProgressCanceller canceller(c.beyond);
        ModalAnswerer answers;
        answers.then(chooseFile(file))
            .then([](QWidget* dialog) { control<QAbstractButton>(dialog, "OkButton")->click(); })
            .answer(QMessageBox::Ok);
        f.action("actionImportCsv")->trigger();
        ASSERT_TRUE(answers.waitDone());
        EXPECT_EQ(answers.texts(), QStringList{QStringLiteral("导入已取消，收藏没有改变")});
        EXPECT_EQ(f.folder().read(QStringLiteral("tree.xml")), tree);
        EXPECT_EQ(test::StoredItem::rows(f.databasePath(), 3), 0);
        // Nothing was added to the catalogue in memory either: the next save would write it.
        EXPECT_EQ(f.window().catalogue().topLevelElement().childCount(), 2);
        EXPECT_EQ(backups().size(), c.backups);
    }
}

TEST_F(ImportWindow, ReadsTheFileInTheEncodingItShowsOrTheOneChosen) {
    const QString file = writeCsv(
        CsvEncodings::encode(QStringLiteral("名称,藏品年代\r\n青花碗,明代\r\n"), CsvEncoding::Gb18030));
    struct {
        QString detected;
        QString firstCell;
        // Starts as true, the opposite of what is expected, so a step that never ran fails the
        // test.
        bool importableAsUtf8 = true;
        QString utf8Summary;
        QString gb18030Cell;
    } seen;
    ModalAnswerer answers;
    answers.then(chooseFile(file)).then([&seen](QWidget* dialog) {
        // The box starts on the detected encoding. Index 1 then forces UTF-8, which these bytes
        // are not, and index 2 GB18030, which brings the text back.
        auto* encoding = control<QComboBox>(dialog, "Encoding");
        auto* preview = control<QTableWidget>(dialog, "Preview");
        seen.detected = encoding->currentText();
        // Column 0 is the place where the row lands, so the file's first column, 名称, is at 1 and
        // 藏品年代 at 2.
        seen.firstCell = preview->item(0, 1)->text();
        encoding->setCurrentIndex(1);
        // Choosing the wrong encoding is no dead end: OkButton is disabled and Summary names the
        // reason, and another choice reads the file again.
        seen.importableAsUtf8 = control<QAbstractButton>(dialog, "OkButton")->isEnabled();
        seen.utf8Summary = control<QLabel>(dialog, "Summary")->text();
        encoding->setCurrentIndex(2);
        seen.gb18030Cell = preview->item(0, 2)->text();
        control<QAbstractButton>(dialog, "CancelButton")->click();
    });
    f.action("actionImportCsv")->trigger();
    ASSERT_TRUE(answers.waitDone());
    EXPECT_EQ(seen.detected, QStringLiteral("自动识别（GB18030）"));
    EXPECT_EQ(seen.firstCell, QStringLiteral("青花碗"));
    EXPECT_FALSE(seen.importableAsUtf8);
    EXPECT_TRUE(seen.utf8Summary.contains(QStringLiteral("不是 UTF-8 编码的文字")))
        << seen.utf8Summary.toStdString();
    EXPECT_EQ(seen.gb18030Cell, QStringLiteral("明代"));
}

} // namespace
} // namespace koravel
