// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/access/Crypt.h"
#include "core/backup/CheckedArchive.h"
#include "core/catalogue/CatalogueElement.h"
#include "core/collection/CollectionLock.h"
#include "core/exchange/CollectionExportSource.h"
#include "core/exchange/CsvEncoding.h"
#include "core/exchange/CsvExport.h"
#include "core/exchange/CsvText.h"
#include "core/store/CollectionStore.h"
#include "tests/cli/CliProcess.h"
#include "tests/core/exchange/ExchangeSample.h"
#include "tests/core/exchange/ExternalTool.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace koravel {
namespace {

using test::Ending;
using test::ExchangeCollection;
using test::runCli;
using test::SampleCollection;
using test::TempFolder;

const QString exportCommand = QStringLiteral("export");
const QString importCommand = QStringLiteral("import");

// A file that cannot be opened gives the same empty bytes as an empty one. A check that something
// is absent from the result therefore needs another check that the file was read.
QByteArray contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The "-" makes pdftotext write to its standard output instead of a file beside the PDF, so the
// folder listings in the tests see just what the export wrote.
QString pdfText(const QString& path) {
    return QString::fromUtf8(test::runTool(QStringLiteral("pdftotext"), {path, QStringLiteral("-")}).output);
}

// The names of the files in a folder, or none when it is missing.
QStringList filesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::Files);
}

// googletest builds a new fixture object for each test, so each one starts with a fresh sample and
// an empty target. The target is a folder apart from the collection: whatever lies in it was put
// there by the command.
class CliExport : public testing::Test {
protected:
    QString output(const QString& name) const { return target.file(name); }
    // The collection's folder goes straight after the command name and the options follow it. The
    // exit code is left for the caller to check, since some tests expect a failure.
    Ending run(const QStringList& options) const {
        return runCli(QStringList{exportCommand, sample.folder.path()} + options);
    }

    SampleCollection sample;
    TempFolder target;
};

// The expected text comes from the same core functions that the program is built on. The test
// therefore shows that the command hands them the right items, category and encoding; it does not
// pin down the CSV layout itself.
TEST_F(CliExport, WritesTheCsvOfTheWholeCatalogueOrOfACategoryInEitherEncoding) {
    const Ending whole = run({QStringLiteral("--csv"), output(QStringLiteral("all.csv"))});
    ASSERT_EQ(whole.exitCode, 0) << whole.errors.toStdString();
    EXPECT_TRUE(whole.output.contains(QStringLiteral("已导出 5 件藏品"))) << whole.output.toStdString();
    const QByteArray utf8 = contents(output(QStringLiteral("all.csv")));
    EXPECT_TRUE(utf8.startsWith("\xEF\xBB\xBF"));
    // The first three bytes are the UTF-8 byte order mark checked above. They are cut off before
    // decoding because the expected text is compared without one.
    EXPECT_EQ(QString::fromUtf8(utf8.mid(3)), CsvExport::text(sample.read()));

    // The category is named by its path from the root, with the root's own name 藏品目录 first. The
    // refused cases further down show that 瓷器 alone is not enough.
    const Ending porcelain =
        run({QStringLiteral("--csv"), output(QStringLiteral("瓷器.csv")), QStringLiteral("--encoding"),
             QStringLiteral("gb18030"), QStringLiteral("--category"), QStringLiteral("藏品目录/瓷器")});
    ASSERT_EQ(porcelain.exitCode, 0) << porcelain.errors.toStdString();
    // The expected text is read from this node, so the test stops here if the sample's first
    // category is ever another one. Otherwise the comparison below would fail for a reason that is
    // hard to see.
    const XmlNode category = sample.root().child(0);
    ASSERT_EQ(CatalogueElement::name(category), QStringLiteral("瓷器"));
    const QString expected = CsvExport::text(
        CollectionExportSource::read(category, sample.databasePath(), QStringLiteral("瓷器")));
    // The file is compared as encoded bytes and not as decoded text, so a wrong encoding or any
    // extra byte at either end fails the test.
    EXPECT_EQ(contents(output(QStringLiteral("瓷器.csv"))),
              CsvEncodings::encode(expected, CsvEncoding::Gb18030));
    // The expected text is itself computed, so it is checked too: it must hold a piece from 瓷器 and
    // must not hold the jade piece, or a category filter that let everything through would go
    // unnoticed.
    EXPECT_TRUE(expected.contains(QStringLiteral("青花缠枝莲纹梅瓶")));
    EXPECT_FALSE(expected.contains(QStringLiteral("白玉")));
}

TEST_F(CliExport, WritesCataloguePagesAnInsuranceListAndAnHtmlCatalogue) {
    const QString cards = output(QStringLiteral("cards.pdf"));
    const QString insurance = output(QStringLiteral("insurance.pdf"));
    const QString html = output(QStringLiteral("html"));
    // The three exports share one target folder and all run before anything is read. The listing
    // at the end of the test can then name the whole content of the folder.
    for (const QStringList& options :
         {QStringList{QStringLiteral("--pdf"), cards},
          QStringList{QStringLiteral("--pdf"), insurance, QStringLiteral("--insurance"),
                      QStringLiteral("--category"), QStringLiteral("藏品目录/玉器")},
          QStringList{QStringLiteral("--html"), html}}) {
        const Ending ending = run(options);
        EXPECT_EQ(ending.exitCode, 0) << options.join(u' ').toStdString() << ending.errors.toStdString();
    }
    const QString cardText = pdfText(cards);
    EXPECT_TRUE(cardText.contains(QStringLiteral("青花缠枝莲纹梅瓶"))) << cardText.toStdString();
    // Each character of this name also has a look-alike in Unicode's block of Kangxi radicals,
    // such as U+2F00 for 一. A PDF whose text came out as those would look right on the page but
    // fail here, because the comparison is by code point.
    EXPECT_TRUE(cardText.contains(QStringLiteral("白玉一人口大山水火木金長門言食青龍鼎")));
    const QString listText = pdfText(insurance);
    EXPECT_TRUE(listText.contains(QStringLiteral("保险清单"))) << listText.toStdString();
    EXPECT_TRUE(listText.contains(QStringLiteral("白玉一人口大山水火木金長門言食青龍鼎")));
    // The list was made for 藏品目录/玉器, so the vase from 瓷器 must not be in it, although the cards
    // made from the whole catalogue do show it.
    EXPECT_FALSE(listText.contains(QStringLiteral("青花缠枝莲纹梅瓶")));
    EXPECT_TRUE(QFile::exists(QDir(html).filePath(QStringLiteral("index.html"))));
    // The sample has five items and each gets a file of its own in the items folder; index.html
    // lies one level above and is not counted.
    EXPECT_EQ(filesIn(QDir(html).filePath(QStringLiteral("items"))).size(), 5);
    // Nothing is left beside the files under a temporary name.
    EXPECT_EQ(
        QDir(target.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
        (QStringList{QStringLiteral("cards.pdf"), QStringLiteral("html"), QStringLiteral("insurance.pdf")}));
}

// With --no-amounts the cards and the pages show everything but the amounts.
TEST_F(CliExport, LeavesTheAmountsOutOfTheCardsAndTheHtmlCatalogueWhenAsked) {
    const QString cards = output(QStringLiteral("cards.pdf"));
    const QString html = output(QStringLiteral("html"));
    for (const QStringList& options :
         {QStringList{QStringLiteral("--pdf"), cards, QStringLiteral("--no-amounts")},
          QStringList{QStringLiteral("--html"), html, QStringLiteral("--no-amounts")}}) {
        const Ending ending = run(options);
        ASSERT_EQ(ending.exitCode, 0) << options.join(u' ').toStdString() << ending.errors.toStdString();
    }
    // The page is opened here with an assertion instead of through contents(): an unreadable page
    // would give an empty text there, and the checks for absent amounts would pass on it.
    QFile page(QDir(html).filePath(QStringLiteral("index.html")));
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    for (const QString& text : {pdfText(cards), QString::fromUtf8(page.readAll())}) {
        // One of the two headings has to be found first. Without this, an empty text, for instance
        // from a PDF that pdftotext could not read, would satisfy both checks below.
        EXPECT_TRUE(text.contains(QStringLiteral("我的收藏")) || text.contains(QStringLiteral("藏品目录")))
            << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("1,234,567"))) << text.toStdString();
        // The label has to go along with the number. A card that kept 购买价格 with an empty value
        // beside it would still tell the reader that an amount was left out.
        EXPECT_FALSE(text.contains(QStringLiteral("购买价格"))) << text.toStdString();
    }
}

TEST_F(CliExport, RefusesAWrongCommandLineWithoutWritingAnything) {
    const QString file = output(QStringLiteral("out"));
    // Exit code 2 stands for a command line that is wrong in itself: no format or two, a format
    // without its path, or an option that does not go with the format. Exit code 1 is for a
    // well-formed one whose category is not in the catalogue, as with 藏品目录/书画, or with 瓷器, which
    // lacks the root's name.
    const struct {
        QStringList options;
        int exitCode;
    } cases[] = {
        {{}, 2},
        {{QStringLiteral("--csv")}, 2},
        {{QStringLiteral("--csv"), file, QStringLiteral("--pdf"), file}, 2},
        {{QStringLiteral("--pdf"), file, QStringLiteral("--encoding"), QStringLiteral("gb18030")}, 2},
        {{QStringLiteral("--csv"), file, QStringLiteral("--encoding"), QStringLiteral("latin-1")}, 2},
        {{QStringLiteral("--csv"), file, QStringLiteral("--insurance")}, 2},
        {{QStringLiteral("--pdf"), file, QStringLiteral("--cards"), QStringLiteral("--insurance")}, 2},
        {{QStringLiteral("--csv"), file, QStringLiteral("--no-amounts")}, 2},
        {{QStringLiteral("--pdf"), file, QStringLiteral("--insurance"), QStringLiteral("--no-amounts")}, 2},
        {{QStringLiteral("--csv"), file, QStringLiteral("--category"), QStringLiteral("藏品目录/书画")}, 1},
        {{QStringLiteral("--csv"), file, QStringLiteral("--category"), QStringLiteral("瓷器")}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.options.join(u' ').toStdString());
        const Ending ending = run(c.options);
        EXPECT_EQ(ending.exitCode, c.exitCode) << ending.errors.toStdString();
        EXPECT_FALSE(ending.errors.isEmpty());
        // All cases share the target folder, so a file left by one case also fails those after it;
        // the first failing trace is the one to look at.
        EXPECT_TRUE(filesIn(target.path()).isEmpty());
    }
}

TEST_F(CliExport, ReadsTheRecordsOnlyWithTheAccessPassword) {
    // The store is a temporary that is destroyed at the end of this statement, before the tool is
    // started on the same database.
    CollectionStore(sample.databasePath()).setPasswordCode(EncodePassword(QStringLiteral("龙泉")));
    const QString file = output(QStringLiteral("all.csv"));
    const Ending refused =
        runCli({exportCommand, sample.folder.path(), QStringLiteral("--csv"), file}, QByteArray("wrong\n"));
    // Exit code 4 means that the password was not accepted. It differs from 1 and 2, so a script
    // can tell it from a failed export or a wrong command line.
    EXPECT_EQ(refused.exitCode, 4);
    EXPECT_FALSE(QFile::exists(file));
    // The password is not ASCII, so it is passed as UTF-8 bytes, with the line end that closes the
    // input. This run also shows that a refused attempt does not keep the next one out.
    const Ending admitted = runCli({exportCommand, sample.folder.path(), QStringLiteral("--csv"), file},
                                   QStringLiteral("龙泉\n").toUtf8());
    EXPECT_EQ(admitted.exitCode, 0) << admitted.errors.toStdString();
    EXPECT_TRUE(QFile::exists(file));
}

// An empty collection with the category 瓷器 under its root, and a CSV file to import into it.
class CliImport : public testing::Test {
protected:
    // The tool runs in its own process and sees only what is on disk, so the category must be
    // saved before a test starts it.
    CliImport() {
        collection.addCategory(collection.root(), QStringLiteral("瓷器"));
        collection.save();
    }

    // Each call writes the same in.csv that importInto() names, as UTF-8 without a byte order
    // mark. It has to come before the command is run.
    void writeCsv(const QString& text) const { files.write(QStringLiteral("in.csv"), text.toUtf8()); }
    // The list is returned by value, so a test can append further options to it with << or +
    // without changing later calls.
    QStringList importInto(const QString& category) const {
        return {importCommand,
                collection.folder.path(),
                QStringLiteral("--csv"),
                files.file(QStringLiteral("in.csv")),
                QStringLiteral("--category"),
                category};
    }
    // A backup folder that was never made gives an empty list as well, so an empty result means
    // that no backup file exists, whether or not the folder does.
    QStringList backups() const { return filesIn(collection.folder.file(QStringLiteral("备份"))); }
    QString tree() const { return QString::fromUtf8(contents(collection.treePath())); }

    ExchangeCollection collection;
    TempFolder files;
};

TEST_F(CliImport, ImportsTheGoodRowsAfterABackupAndListsTheBadWithTheirLines) {
    writeCsv(QStringLiteral("路径,名称,藏品数量,购买价格,购买时间\r\n"
                            "瓷器,青花碗,2,1200.5,2020-01-02\r\n"
                            "瓷器,破碗,两个,,\r\n"
                            "瓷器/宋/官窑,鬲式炉,1,,2001年3月5日\r\n"
                            "瓷器,错日期,1,,2020-13-40\r\n"));
    const QByteArray before = contents(collection.treePath());
    const Ending ending = runCli(importInto(QStringLiteral("藏品目录/瓷器")) << QStringLiteral("--json"));
    ASSERT_EQ(ending.exitCode, 0) << ending.errors.toStdString();
    const QJsonObject result = QJsonDocument::fromJson(ending.output.toUtf8()).object();
    EXPECT_EQ(result.value(QStringLiteral("imported")).toInt(), 2) << ending.output.toStdString();
    const QJsonArray rejected = result.value(QStringLiteral("rejected")).toArray();
    ASSERT_EQ(rejected.size(), 2);
    EXPECT_EQ(rejected[0].toObject().value(QStringLiteral("line")).toInt(), 3);
    EXPECT_EQ(rejected[1].toObject().value(QStringLiteral("line")).toInt(), 5);
    EXPECT_FALSE(rejected[0].toObject().value(QStringLiteral("reason")).toString().isEmpty());

    // Only the accepted rows may have a record in the database. A rejected row that left one
    // behind would show up here as a third or fourth.
    EXPECT_EQ(ExchangeCollection::recordCount(collection.databasePath()), 2);
    // The catalogue is opened afresh from disk, because the fixture's own collection object was
    // filled before the tool changed the files.
    CatalogueDocument catalogue;
    catalogue.open(collection.treePath());
    const ExportCollection imported =
        CollectionExportSource::read(catalogue.topLevelElement(), collection.databasePath(), {});
    ASSERT_EQ(imported.items.size(), 2u);
    EXPECT_EQ(imported.items[0].name, QStringLiteral("青花碗"));
    // The row's path was 瓷器/宋/官窑 and the target 藏品目录/瓷器. The first name stands for the target
    // itself, so there is no second 瓷器 below it, and the import has made the categories 宋 and 官窑,
    // which were not there.
    EXPECT_EQ(imported.categories[std::size_t(imported.items[1].category)].path,
              (QStringList{QStringLiteral("藏品目录"), QStringLiteral("瓷器"), QStringLiteral("宋"),
                           QStringLiteral("官窑")}));
    // Field 7 is the purchase price. It is compared as a number, so a price kept as the text
    // "1200.5" would not be equal.
    EXPECT_EQ(imported.items[0].fields[7], FieldValue(1200.5));

    // The backup holds the collection as it was before.
    ASSERT_EQ(backups().size(), 1) << backups().join(u' ').toStdString();
    // The archive is unpacked into this folder, so it is declared first: locals are destroyed in
    // reverse order, and the folder has to outlast the archive object.
    const TempFolder unpacked;
    const CheckedArchive archive(
        QDir(collection.folder.file(QStringLiteral("备份"))).filePath(backups().first()), unpacked.path(),
        QStringLiteral("checked-"), {}, {});
    EXPECT_TRUE(archive.problems().isEmpty()) << archive.problems().join(u'\n').toStdString();
    // The backup's tree must equal the bytes read before the import. A backup made after the rows
    // were added would be a sound archive too, but would differ here.
    EXPECT_EQ(contents(archive.treePath()), before);

    // The same file is imported a second time, now into the root and without --json. The same two
    // rows are good, and the text output has to give the rejected lines by the same numbers as the
    // JSON did.
    const Ending plain = runCli(importInto(QStringLiteral("藏品目录")));
    EXPECT_EQ(plain.exitCode, 0);
    EXPECT_TRUE(plain.output.startsWith(QStringLiteral("已导入 2 件藏品"))) << plain.output.toStdString();
    EXPECT_TRUE(plain.output.contains(QStringLiteral("第 3 行未导入"))) << plain.output.toStdString();
    // Into the root, the paths' first name 瓷器 stands for it: the tool says so.
    EXPECT_TRUE(plain.errors.contains(
        QStringLiteral("第 2 行等 2 行“路径”的第一级（“瓷器”）不是分类“藏品目录”的名称，仍代表这个分类")))
        << plain.errors.toStdString();
}

TEST_F(CliImport, ChangesNothingWhenRefused) {
    writeCsv(QStringLiteral("名称,藏品数量\r\n青花碗,2\r\n"));
    const QByteArray tree = contents(collection.treePath());
    // An import touches three things: the catalogue file, the database records and the backup
    // folder. Every refusal below is checked against all three, so a backup made before the
    // command is refused counts as a change too.
    const auto unchanged = [&] {
        EXPECT_EQ(contents(collection.treePath()), tree);
        EXPECT_EQ(ExchangeCollection::recordCount(collection.databasePath()), 0);
        EXPECT_TRUE(backups().isEmpty());
    };
    {
        // The lock lives only to the end of this block. Held any longer, it would turn the cases
        // below, which expect 1 and 2, into refusals with exit code 3.
        CollectionLock program(collection.folder.path());
        ASSERT_EQ(program.take(), CollectionLock::Outcome::Taken);
        const Ending inUse = runCli(importInto(QStringLiteral("藏品目录")));
        EXPECT_EQ(inUse.exitCode, 3) << inUse.errors.toStdString();
        unchanged();
    }
    const struct {
        const char* what;
        QStringList commandLine;
        int exitCode;
    } cases[] = {
        {"no category",
         QStringList{importCommand, collection.folder.path(), QStringLiteral("--csv"),
                     files.file(QStringLiteral("in.csv"))},
         2},
        {"a category the catalogue lacks", importInto(QStringLiteral("藏品目录/玉器")), 1},
        {"a file that is not there",
         QStringList{importCommand, collection.folder.path(), QStringLiteral("--csv"),
                     files.file(QStringLiteral("missing.csv")), QStringLiteral("--category"),
                     QStringLiteral("藏品目录")},
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Ending ending = runCli(c.commandLine);
        EXPECT_EQ(ending.exitCode, c.exitCode) << ending.errors.toStdString();
        unchanged();
    }
    // The password is set only now, after the cases above, which give none. It goes into the
    // database, so the tree and the number of records stay as unchanged() expects them.
    CollectionStore(collection.databasePath()).setPasswordCode(EncodePassword(QStringLiteral("龙泉")));
    const Ending refused = runCli(importInto(QStringLiteral("藏品目录")), QByteArray("wrong\n"));
    EXPECT_EQ(refused.exitCode, 4);
    unchanged();
    // The same command line and the same CSV file now go through. This shows that the refusals
    // above came from their own causes and not from a fault in the file.
    const Ending admitted = runCli(importInto(QStringLiteral("藏品目录")), QStringLiteral("龙泉\n").toUtf8());
    EXPECT_EQ(admitted.exitCode, 0) << admitted.errors.toStdString();
    EXPECT_EQ(ExchangeCollection::recordCount(collection.databasePath()), 1);
}

TEST_F(CliImport, FailsWhenEveryLineIsRejectedAndStillListsThem) {
    writeCsv(QStringLiteral("路径,名称,藏品数量,购买时间\r\n"
                            "瓷器,破碗,两个,\r\n"
                            "瓷器,错日期,1,2020-13-40\r\n"));
    const QByteArray tree = contents(collection.treePath());
    // Both runs use the same collection. That works because neither imports anything, so the
    // second starts from the state in which the first did.
    for (const bool json : {false, true}) {
        SCOPED_TRACE(json ? "--json" : "text");
        QStringList commandLine = importInto(QStringLiteral("藏品目录"));
        if (json)
            commandLine << QStringLiteral("--json");
        const Ending ending = runCli(commandLine);
        EXPECT_EQ(ending.exitCode, 1) << ending.output.toStdString();
        // The message goes to standard error in both forms. Standard output then holds nothing but
        // the list, and with --json it can still be parsed although the command failed.
        EXPECT_TRUE(ending.errors.contains(QStringLiteral("没有导入任何藏品")))
            << ending.errors.toStdString();
        if (json)
            EXPECT_EQ(QJsonDocument::fromJson(ending.output.toUtf8())
                          .object()
                          .value(QStringLiteral("rejected"))
                          .toArray()
                          .size(),
                      2)
                << ending.output.toStdString();
        else
            EXPECT_TRUE(ending.output.contains(QStringLiteral("第 3 行未导入")))
                << ending.output.toStdString();
    }
    EXPECT_EQ(contents(collection.treePath()), tree);
    EXPECT_EQ(ExchangeCollection::recordCount(collection.databasePath()), 0);
    // No backup is expected here, unlike in an import with at least one good row: with nothing to
    // write, the collection is left without a new file.
    EXPECT_TRUE(backups().isEmpty());
}

// A spreadsheet of the user's own, its path and price under headers of its own.
TEST_F(CliImport, NamesTheColumnsItIgnoresAndTakesThemWhereTheMapSays) {
    // Only 名称 and 相关备注 are headers that the import knows by itself. 分类, 价格 and 图片数 are not, and
    // are reported in the order in which they stand in the file.
    writeCsv(QStringLiteral("分类,名称,价格,相关备注,图片数\r\n"
                            "藏品目录/瓷器,粉彩碗,1200,口沿有冲,0\r\n"));
    const Ending ignoring = runCli(importInto(QStringLiteral("藏品目录")) << QStringLiteral("--json"));
    ASSERT_EQ(ignoring.exitCode, 0) << ignoring.errors.toStdString();
    EXPECT_TRUE(ignoring.errors.contains(QStringLiteral("忽略的列 / ignored columns: 分类、价格、图片数")))
        << ignoring.errors.toStdString();
    EXPECT_EQ(
        QJsonDocument::fromJson(ignoring.output.toUtf8()).object().value(QStringLiteral("ignored_columns")),
        QJsonArray({QStringLiteral("分类"), QStringLiteral("价格"), QStringLiteral("图片数")}));

    // Each --map is written as header=field, with the file's own header on the left, and the
    // option may be repeated. With 分类 and 价格 mapped, only 图片数 is left to be ignored.
    const Ending mapped =
        runCli(importInto(QStringLiteral("藏品目录"))
               << QStringLiteral("--map") << QStringLiteral("分类=路径") << QStringLiteral("--map")
               << QStringLiteral("价格=购买价格") << QStringLiteral("--json"));
    ASSERT_EQ(mapped.exitCode, 0) << mapped.errors.toStdString();
    EXPECT_EQ(
        QJsonDocument::fromJson(mapped.output.toUtf8()).object().value(QStringLiteral("ignored_columns")),
        QJsonArray({QStringLiteral("图片数")}));
    CatalogueDocument catalogue;
    catalogue.open(collection.treePath());
    const ExportCollection imported =
        CollectionExportSource::read(catalogue.topLevelElement(), collection.databasePath(), {});
    // In tree order: the second import where its 分类 says, with its price; the first, in the
    // root after the category, without them.
    ASSERT_EQ(imported.items.size(), 2u);
    EXPECT_EQ(imported.categories[std::size_t(imported.items[0].category)].path,
              (QStringList{QStringLiteral("藏品目录"), QStringLiteral("瓷器")}));
    EXPECT_EQ(imported.items[0].fields[7], FieldValue(1200.0));
    // Field 11 is the remark, the last of the twelve fields. It arrives without a map because its
    // header already is the field's name.
    EXPECT_EQ(imported.items[0].fields[11], FieldValue(QStringLiteral("口沿有冲")));
    EXPECT_EQ(imported.categories[std::size_t(imported.items[1].category)].path,
              QStringList{QStringLiteral("藏品目录")});
    // An empty variant means that the item has no price at all, which is not the same as a price
    // of 0. The first import ignored the column 价格, so nothing was stored.
    EXPECT_EQ(imported.items[1].fields[7], FieldValue(std::monostate{}));
}

TEST_F(CliImport, RefusesAFileWithoutANameColumnAndAMapThatDoesNotFit) {
    writeCsv(QStringLiteral("标题,价格\r\n青花碗,1200\r\n"));
    const QByteArray tree = contents(collection.treePath());
    const auto unchanged = [&] {
        EXPECT_EQ(contents(collection.treePath()), tree);
        EXPECT_EQ(ExchangeCollection::recordCount(collection.databasePath()), 0);
        EXPECT_TRUE(backups().isEmpty());
    };
    // Without a map the command line is right and the file does not fit, which gives exit code 1.
    // A map that is malformed, names no known field or names a header not in the file is a wrong
    // command line and gives 2.
    const struct {
        const char* what;
        QStringList options;
        int exitCode;
        QString says;
    } cases[] = {
        {"no 名称 column", {}, 1, QStringLiteral("文件中没有“名称”列，没有导入任何藏品")},
        {"a map without =",
         {QStringLiteral("--map"), QStringLiteral("标题")},
         2,
         QStringLiteral("--map 应写作")},
        {"a field that is none",
         {QStringLiteral("--map"), QStringLiteral("标题=题目")},
         2,
         QStringLiteral("没有“题目”这个字段；可以导入为 / no such field; the fields are: 路径、名称、编号")},
        {"a header the file lacks",
         {QStringLiteral("--map"), QStringLiteral("名字=名称")},
         2,
         QStringLiteral("文件中没有标题为“名字”的列")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Ending ending = runCli(importInto(QStringLiteral("藏品目录")) + c.options);
        EXPECT_EQ(ending.exitCode, c.exitCode) << ending.errors.toStdString();
        EXPECT_TRUE(ending.errors.contains(c.says)) << ending.errors.toStdString();
        unchanged();
    }
    // The file refused above is accepted once 标题 is mapped to 名称. Its column 价格 is still unknown,
    // but an ignored column does not make the import fail.
    const Ending mapped = runCli(importInto(QStringLiteral("藏品目录"))
                                 << QStringLiteral("--map") << QStringLiteral("标题=名称"));
    EXPECT_EQ(mapped.exitCode, 0) << mapped.errors.toStdString();
    EXPECT_EQ(ExchangeCollection::recordCount(collection.databasePath()), 1);
}

// Repeated numbers are imported all the same, and listed.
TEST_F(CliImport, ListsTheNumbersItRepeats) {
    // This item carries the number FC-1 before the import, so a repeat against the collection is
    // tested as well as one inside the file.
    collection.addItem(collection.root(), QStringLiteral("粉彩盘"),
                       {{QStringLiteral("CPBH"), QStringLiteral("FC-1")}});
    collection.save();
    writeCsv(QStringLiteral("名称,藏品编号\r\n新盘,FC-1\r\n甲,N-9\r\n乙,N-9\r\n丙,N-10\r\n"));
    const Ending json = runCli(importInto(QStringLiteral("藏品目录")) << QStringLiteral("--json"));
    ASSERT_EQ(json.exitCode, 0) << json.errors.toStdString();
    const QJsonObject result = QJsonDocument::fromJson(json.output.toUtf8()).object();
    EXPECT_EQ(result.value(QStringLiteral("imported")).toInt(), 4);
    const QJsonArray repeated = result.value(QStringLiteral("repeated_numbers")).toArray();
    ASSERT_EQ(repeated.size(), 2) << json.output.toStdString();
    EXPECT_EQ(repeated[0].toObject().value(QStringLiteral("number")).toString(), QStringLiteral("FC-1"));
    // "items" names the pieces that had the number before this import, while "lines" gives the
    // places in the file. A user can find both sides of a repeat with them.
    EXPECT_EQ(repeated[0]
                  .toObject()
                  .value(QStringLiteral("items"))
                  .toArray()[0]
                  .toObject()
                  .value(QStringLiteral("name")),
              QStringLiteral("粉彩盘"));
    EXPECT_EQ(repeated[1].toObject().value(QStringLiteral("lines")), QJsonArray({3, 4}));

    // The second import of the same file finds 甲 and 乙 from the first one in the collection. The
    // message for N-9 therefore gives the two lines and the two items as well.
    const Ending text = runCli(importInto(QStringLiteral("藏品目录")));
    ASSERT_EQ(text.exitCode, 0) << text.errors.toStdString();
    EXPECT_TRUE(text.output.contains(QStringLiteral("藏品编号重复，仍已导入 / repeated number, imported all "
                                                    "the same: N-9（第 3、4 行，已有“甲”、“乙”）")))
        << text.output.toStdString();
}

// What a user does to move a collection's records into another: the one's export, the other's
// import, gives the same rows, but for the pictures, which a CSV file does not carry.
TEST(CliExchange, AnExportImportedIntoAnEmptyCollectionExportsAlike) {
    const SampleCollection sample;
    const ExchangeCollection empty;
    const TempFolder files;
    const QString first = files.file(QStringLiteral("first.csv"));
    const QString second = files.file(QStringLiteral("second.csv"));
    ASSERT_EQ(runCli({exportCommand, sample.folder.path(), QStringLiteral("--csv"), first}).exitCode, 0);
    // The output is compared below as one whole string. QJsonObject keeps its keys sorted, so
    // their order is fixed, and a new key in the result means that the expected text has to
    // change.
    const Ending imported =
        runCli({importCommand, empty.folder.path(), QStringLiteral("--csv"), first,
                QStringLiteral("--category"), QStringLiteral("藏品目录"), QStringLiteral("--json")});
    ASSERT_EQ(imported.exitCode, 0) << imported.errors.toStdString();
    // The columns beyond the twelve fields are for reading: the import names them as ignored.
    EXPECT_EQ(imported.output,
              QStringLiteral(R"({"ignored_columns":["图片数","最新估价","存放位置","尺寸明细"],"imported":5,)"
                             R"("rejected":[],"repeated_numbers":[]})"
                             "\n"));
    ASSERT_EQ(runCli({exportCommand, empty.folder.path(), QStringLiteral("--csv"), second}).exitCode, 0);

    // The column is found by its header in the first record and its cell removed from every row,
    // the header included. The file must therefore have a header with 图片数 and rows that reach that
    // far, as removeAt() needs a valid index.
    const auto withoutPictureCounts = [](const QString& path) {
        std::vector<QStringList> rows;
        const QByteArray bytes = contents(path);
        const std::vector<CsvRecord> records = CsvText::parse(CsvEncodings::decode(bytes).text).records;
        const qsizetype count = records.front().cells.indexOf(QStringLiteral("图片数"));
        for (const CsvRecord& record : records) {
            QStringList cells = record.cells;
            cells.removeAt(count);
            rows.push_back(cells);
        }
        return rows;
    };
    const std::vector<QStringList> before = withoutPictureCounts(first);
    // The header and the sample's five items make six rows. Without this check, two exports that
    // both lost their items would count as alike.
    EXPECT_EQ(before.size(), 6u);
    // The rows are compared in order, so the import must also keep the order of items and
    // categories. The other ignored columns stay in the comparison: a value that the sample had in
    // one of them would not come through the import and would fail here.
    EXPECT_EQ(withoutPictureCounts(second), before);
}

} // namespace
} // namespace koravel
