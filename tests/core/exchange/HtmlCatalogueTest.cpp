// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/core/exchange/ExchangeSample.h"
#include "tests/core/exchange/ExternalTool.h"

#include "core/database/SqliteCalls.h"
#include "core/database/Transaction.h"
#include "core/exchange/HtmlCatalogue.h"
#include "core/exchange/SafeFileNames.h"
#include "core/records/ItemDocuments.h"
#include "tests/support/core/ErrorOf.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QSet>
#include <QUrl>
#include <QXmlStreamReader>

#include <unistd.h>

#include <gtest/gtest.h>

namespace koravel {
namespace {

using test::SampleCollection;

// What the pages of a catalogue folder link to, read with a strict XML parser.
struct Links {
    // Every href and src, as the file it resolves to (absolute, cleaned), by the page it is on.
    QMap<QString, QStringList> targets;
    // The text of each page's h1.
    QMap<QString, QString> headings;
    // One line for each broken rule, starting with the page's path; a test expects the list to be
    // empty and prints it otherwise.
    QStringList problems;
};

// Reads every page below the folder as XML, so markup that a browser would forgive, such as an
// unclosed tag, is reported as well as bad links.
Links linksOf(const QString& folder) {
    Links links;
    // Symbolic links are resolved here because the check for files outside the folder compares
    // canonical paths; a temporary folder reached through a link would otherwise fail it.
    const QString root = QDir(folder).canonicalPath();
    QDirIterator pages(folder, {QStringLiteral("*.html")}, QDir::Files, QDirIterator::Subdirectories);
    while (pages.hasNext()) {
        const QString page = pages.next();
        QFile file(page);
        file.open(QIODevice::ReadOnly);
        QXmlStreamReader reader(&file);
        while (!reader.atEnd()) {
            if (reader.readNext() != QXmlStreamReader::StartElement)
                continue;
            if (reader.name() == QLatin1String("script"))
                links.problems << page + QStringLiteral(": script");
            if (reader.name() == QLatin1String("h1")) {
                // This reads on to the closing tag, so links inside a heading are not collected.
                // Child elements are included because the default treats them as an error.
                links.headings[page] = reader.readElementText(QXmlStreamReader::IncludeChildElements);
                continue;
            }
            for (const char* attribute : {"href", "src"}) {
                const QString value = reader.attributes().value(QLatin1String(attribute)).toString();
                // An element without the attribute gives an empty value too, and is passed over.
                if (value.isEmpty())
                    continue;
                const QUrl url(value);
                // QUrl calls an address relative when it has no scheme, which is also true of
                // "/items/a.html", so the leading slash needs its own test.
                if (!url.isRelative() || value.startsWith(QLatin1Char('/')))
                    links.problems << page + QStringLiteral(": not relative: ") + value;
                // Links are resolved as a browser does from a local page: "../pictures/a.jpg" on a
                // page in items leads to pictures/a.jpg in the catalogue. Percent signs are
                // decoded first, since the files on disk carry the plain characters.
                const QString target = QDir::cleanPath(QFileInfo(page).absolutePath() + QLatin1Char('/') +
                                                       QUrl::fromPercentEncoding(value.toUtf8()));
                links.targets[page] << target;
                // Existence is tested first because canonicalFilePath() is empty for a missing
                // file, which would then be reported as outside the folder.
                if (!QFileInfo(target).isFile())
                    links.problems << page + QStringLiteral(": missing ") + value;
                else if (!QFileInfo(target).canonicalFilePath().startsWith(root + QLatin1Char('/')))
                    links.problems << page + QStringLiteral(": outside ") + value;
            }
        }
        // An XML error also ends the loop above, so the links after it on that page are not
        // collected; the error entry keeps such a page from passing.
        if (reader.hasError())
            links.problems << page + QStringLiteral(": ") + reader.errorString();
    }
    return links;
}

// Paths are relative to the folder and sorted, since QDirIterator promises no order and the tests
// compare whole lists.
QStringList filesIn(const QString& folder) {
    QStringList files;
    QDirIterator all(folder, QDir::Files, QDirIterator::Subdirectories);
    while (all.hasNext())
        files << QDir(folder).relativeFilePath(all.next());
    files.sort();
    return files;
}

// GoogleTest builds a new fixture for each test, so every test has its own sample and may change
// its folder.
class HtmlCatalogueTest : public testing::Test {
protected:
    SampleCollection sample;
    // Initialised from sample, so it must stay declared after it.
    QString target = sample.folder.file(QStringLiteral("网页目录"));
};

TEST_F(HtmlCatalogueTest, EveryLinkResolvesInsideTheFolderAndEveryPictureIsTheStoredBytes) {
    const ExportCollection collection = sample.read();
    ASSERT_TRUE(HtmlCatalogue::write(collection, target));

    const Links links = linksOf(target);
    EXPECT_TRUE(links.problems.isEmpty()) << links.problems.join(QLatin1Char('\n')).toStdString();
    // One page per category and item besides the index.
    EXPECT_EQ(QDir(target + QStringLiteral("/categories")).entryList(QDir::Files).size(), 4);
    // The item without a record gets a page as well, which makes five.
    EXPECT_EQ(QDir(target + QStringLiteral("/items")).entryList(QDir::Files).size(), 5);

    QSet<QString> linked;
    for (const QStringList& targets : links.targets)
        for (const QString& file : targets)
            linked.insert(QDir(target).relativeFilePath(file));
    for (const ExportItem& item : collection.items) {
        // Finds the page by its heading, because the file name may differ from the item's name.
        // This works only while the names in the sample are distinct; an item without a page gives
        // an empty string and fails the next check.
        const QString page = links.headings.key(item.name);
        ASSERT_TRUE(page.contains(QStringLiteral("/items/"))) << item.name.toStdString();
        QStringList originals;
        // Thumbnails are linked from the page too, so only links into the pictures folder count as
        // originals.
        for (const QString& file : links.targets.value(page)) {
            if (file.contains(QStringLiteral("/pictures/")))
                originals << file;
        }
        const QList<ExportPicture> stored = collection.pictures(item.id);
        // The sizes must agree before the loop uses one index for both lists. The loop then also
        // proves that the links follow the order of the stored pictures.
        ASSERT_EQ(originals.size(), stored.size()) << item.name.toStdString();
        for (qsizetype index = 0; index < stored.size(); ++index) {
            QFile file(originals[index]);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_EQ(file.readAll(), stored[index].data) << originals[index].toStdString();
        }
    }
    // Nothing is in the folder that no page links to, but the pages themselves.
    for (const QString& file : filesIn(target)) {
        if (!file.endsWith(QStringLiteral(".html"))) {
            EXPECT_TRUE(linked.contains(file)) << file.toStdString();
        }
    }
    // Nothing is left beside it.
    EXPECT_EQ(QDir(sample.folder.path()).entryList({QStringLiteral("网页目录*")}, QDir::Dirs),
              QStringList{QStringLiteral("网页目录")});
}

TEST_F(HtmlCatalogueTest, TheIndexCountsTheItemsOfEveryCategoryWithThoseBelowIt) {
    ASSERT_TRUE(HtmlCatalogue::write(sample.read(), target));
    QFile index(target + QStringLiteral("/index.html"));
    ASSERT_TRUE(index.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(index.readAll());
    // Reads the number shown right after a category's link, or -1 when the index has no such
    // entry, so a missing category can't be mistaken for an empty one.
    const auto countOf = [&html](const QString& name) {
        const QRegularExpressionMatch match =
            QRegularExpression(QRegularExpression::escape(name) +
                               QStringLiteral("</a> <span class=\"count\">(\\d+) 件</span>"))
                .match(html);
        return match.hasMatch() ? match.captured(1).toInt() : -1;
    };
    // 瓷器 holds the vase and, in 明/清, the bowl.
    EXPECT_EQ(countOf(QStringLiteral("瓷器")), 2);
    EXPECT_EQ(countOf(QStringLiteral("明/清")), 1);
    const ExportCollection collection = sample.read();
    // The first category is the root, whose count takes in every item at any depth.
    EXPECT_EQ(countOf(collection.categories.front().path.last()), int(collection.items.size()));
}

// The picture shown is turned as the viewer left it; the original beside it keeps its bytes.
TEST(HtmlCatalogue, ShowsAPictureWithTheTurnItWasGivenInTheViewer) {
    test::ExchangeCollection collection;
    const int item = test::addTurnedItem(collection);
    const QString target = collection.folder.file(QStringLiteral("网页目录"));
    const ExportCollection read = collection.read();
    ASSERT_TRUE(HtmlCatalogue::write(read, target));
    const QStringList thumbnails = QDir(target + QStringLiteral("/thumbnails")).entryList(QDir::Files);
    ASSERT_EQ(thumbnails.size(), 1);
    const QImage shown(target + QStringLiteral("/thumbnails/") + thumbnails.front());
    // The stored picture is 240 by 120, so the quarter turn swaps its sides; a picture this small
    // is not scaled.
    EXPECT_EQ(shown.size(), QSize(120, 240));
    EXPECT_TRUE(test::showsTurnedItem(shown));
    const QStringList originals = QDir(target + QStringLiteral("/pictures")).entryList(QDir::Files);
    ASSERT_EQ(originals.size(), 1);
    QFile original(target + QStringLiteral("/pictures/") + originals.front());
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    // The turn must show only in the thumbnail: the original is compared with the bytes read from
    // the database.
    EXPECT_EQ(original.readAll(), read.pictures(item).front().data);
}

TEST_F(HtmlCatalogueTest, NamesOfAnyCharactersBecomeSafeDistinctFileNames) {
    test::ExchangeCollection collection;
    // Covers path steps, separators, device names reserved by Windows with and without an
    // extension, control characters, an empty name, dots alone, equal names, names that differ
    // only in case, and characters with a meaning in URLs. The last name is 200 characters of
    // three UTF-8 bytes each, 600 bytes in all.
    const QStringList names{QStringLiteral("../../逃出"),
                            QStringLiteral("a/b\\c"),
                            QStringLiteral("CON"),
                            QStringLiteral("con.txt"),
                            QStringLiteral("控制\x01字符\n"),
                            QString(),
                            QStringLiteral("..."),
                            QStringLiteral("问号?星号*冒号:"),
                            QStringLiteral("同名"),
                            QStringLiteral("同名"),
                            QStringLiteral("Case"),
                            QStringLiteral("case"),
                            QStringLiteral("#百分号%20与&符号"),
                            QString(200, QChar(0x74F7))};
    // The category's name tries to leave the folder as well, since categories have pages of their
    // own.
    XmlNode category = collection.addCategory(collection.root(), QStringLiteral("../分类"));
    for (const QString& name : names)
        collection.addItem(category, name, {}, {test::samplePicture(64, 64, 10)});
    ASSERT_TRUE(HtmlCatalogue::write(collection.read(), target));

    const Links links = linksOf(target);
    EXPECT_TRUE(links.problems.isEmpty()) << links.problems.join(QLatin1Char('\n')).toStdString();
    const QStringList items = QDir(target + QStringLiteral("/items")).entryList(QDir::Files);
    // As many pages as names means that no item's page replaced another's, not even for the two
    // items called 同名.
    EXPECT_EQ(items.size(), names.size());
    QSet<QString> lower;
    for (const QString& file : filesIn(target)) {
        // Each part of the path is checked by itself, so the rules hold for folders as well as
        // files.
        for (const QString& part : file.split(QLatin1Char('/'))) {
            EXPECT_FALSE(part.contains(QRegularExpression(QStringLiteral("[\\\\:*?\"<>|\\x00-\\x1F]"))))
                << part.toStdString();
            EXPECT_FALSE(part.startsWith(QLatin1Char('.')) || part.endsWith(QLatin1Char('.')));
            // Windows reserves these names with any extension, so "con.html" is refused as much as
            // "con", while "console.html" is allowed.
            EXPECT_FALSE(
                part.contains(QRegularExpression(QStringLiteral("^(con|nul|prn|aux|com\\d|lpt\\d)(\\.|$)"),
                                                 QRegularExpression::CaseInsensitiveOption)))
                << part.toStdString();
            // Common file systems limit a name to 255 bytes, not characters, hence the length in
            // UTF-8.
            EXPECT_LT(part.toUtf8().size(), 255);
        }
        // Compared in lower case because Windows and macOS usually treat "Case.html" and
        // "case.html" as one file, and a copied catalogue would lose a page.
        EXPECT_FALSE(lower.contains(file.toLower())) << file.toStdString();
        lower.insert(file.toLower());
    }
}

TEST_F(HtmlCatalogueTest, ReplacesAnEarlierCatalogueButRefusesAFolderOfOtherFiles) {
    ASSERT_TRUE(HtmlCatalogue::write(sample.read(), target));
    // A page that the new catalogue does not contain: it must be gone afterwards, which shows that
    // the folder is replaced and not written over.
    sample.folder.write(QStringLiteral("网页目录/items/旧的.html"), "old");
    ASSERT_TRUE(HtmlCatalogue::write(sample.read(), target));
    EXPECT_FALSE(QFileInfo::exists(target + QStringLiteral("/items/旧的.html")));

    const QString other = sample.folder.file(QStringLiteral("我的文档"));
    QDir().mkpath(other);
    sample.folder.write(QStringLiteral("我的文档/信.txt"), "keep");
    EXPECT_FALSE(test::errorOf([&] { HtmlCatalogue::write(sample.read(), other); }).isEmpty());
    // The refusal has to come before anything is written or removed, so the folder holds the same
    // single file with the same content.
    EXPECT_EQ(filesIn(other), QStringList{QStringLiteral("信.txt")});
    EXPECT_EQ(sample.folder.read(QStringLiteral("我的文档/信.txt")), QByteArray("keep"));

    // A progress function that returns false cancels the export. The earlier catalogue must
    // survive that, and no partly written folder may stay beside it.
    EXPECT_FALSE(HtmlCatalogue::write(sample.read(), target, [](double) { return false; }));
    EXPECT_TRUE(QFileInfo::exists(target + QStringLiteral("/index.html")));
    EXPECT_EQ(QDir(sample.folder.path()).entryList({QStringLiteral("网页目录*")}, QDir::Dirs),
              QStringList{QStringLiteral("网页目录")});
}

// A screenshot of a page by headless Chromium, 1000 by 800 pixels; null when it fails, with
// the failure added to the test.
QImage screenshotOf(const QString& page, const QString& png, const QString& profile) {
    // The profile folder is given by the caller so that the browser leaves the user's own profile
    // alone.
    QStringList arguments{QStringLiteral("--headless"),
                          QStringLiteral("--disable-gpu"),
                          QStringLiteral("--no-first-run"),
                          QStringLiteral("--disable-background-networking"),
                          QStringLiteral("--disable-component-update"),
                          QStringLiteral("--disable-sync"),
                          QStringLiteral("--user-data-dir=") + profile,
                          QStringLiteral("--window-size=1000,800"),
                          QStringLiteral("--screenshot=") + png,
                          QUrl::fromLocalFile(page).toString()};
    // The browser refuses to run as root inside its sandbox.
    if (geteuid() == 0)
        arguments.prepend(QStringLiteral("--no-sandbox"));
    const test::ToolRun run = test::runTool(QStringLiteral("chromium"), arguments, 180);
    // An EXPECT and not an ASSERT, because GoogleTest's ASSERT macros can't be used in a function
    // that returns a value.
    EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
    return QImage(png);
}

// How many colours a sample of the picture's pixels has: a page with text and pictures has many.
int coloursOf(const QImage& image) {
    // Every fourth pixel in both directions is enough: a screenshot of 1000 by 800 gives 250 × 200
    // = 50,000 samples. A null image gives 0.
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 4)
        for (int x = 0; x < image.width(); x += 4)
            colours.insert(image.pixel(x, y));
    return int(colours.size());
}

TEST_F(HtmlCatalogueTest, AHeadlessBrowserDrawsTheIndexAndACategoryWithItsPictures) {
    ASSERT_TRUE(HtmlCatalogue::write(sample.read(), target));
    const QString profile = sample.folder.file(QStringLiteral("chromium"));
    const QImage index = screenshotOf(target + QStringLiteral("/index.html"),
                                      sample.folder.file(QStringLiteral("index.png")), profile);
    // Kept before the checks, so that the picture can still be looked at when one of them fails.
    test::keepSample(sample.folder.file(QStringLiteral("index.png")), QStringLiteral("html-index.png"));
    ASSERT_EQ(index.size(), QSize(1000, 800));
    EXPECT_GT(coloursOf(index), 20);

    // The page's file name is only known to begin with the category's name, so it is found by
    // pattern.
    const QString category =
        QDirIterator(target + QStringLiteral("/categories"), {QStringLiteral("瓷器*")}).next();
    const QImage porcelain = screenshotOf(category, sample.folder.file(QStringLiteral("瓷器.png")), profile);
    test::keepSample(sample.folder.file(QStringLiteral("瓷器.png")), QStringLiteral("html-category.png"));
    ASSERT_EQ(porcelain.size(), QSize(1000, 800));
    // The thumbnail of the vase is drawn: its sky blue is on the page.
    bool blue = false;
    // Looks for one pixel with a hue from 203 to 217. The saturation must be above 80 as well,
    // because the hue of a nearly grey pixel says little. Both loops stop at the first match.
    for (int y = 0; y < porcelain.height() && !blue; y += 2)
        for (int x = 0; x < porcelain.width() && !blue; x += 2)
            blue = qAbs(QColor(porcelain.pixel(x, y)).hue() - 210) < 8 &&
                   QColor(porcelain.pixel(x, y)).saturation() > 80;
    EXPECT_TRUE(blue);
}

TEST(HtmlCatalogue, AnItemPageShowsTheRecordsBeyondTheFields) {
    test::ExchangeCollection collection;
    // addItem runs first and returns the ID under which the records are stored.
    collection.addRecords(collection.addItem(collection.root(), QStringLiteral("宣德青花碗"), {}));
    const QString target = collection.folder.file(QStringLiteral("网页"));
    ASSERT_TRUE(HtmlCatalogue::write(collection.read(), target, {}));
    const QStringList pages = QDir(target + QStringLiteral("/items")).entryList({QStringLiteral("*.html")});
    ASSERT_EQ(pages.size(), 1);
    QFile file(target + QStringLiteral("/items/") + pages.first());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString page = QString::fromUtf8(file.readAll());
    // Where the heading cell is part of the text, the label is checked together with its value.
    // Several entries of one kind share a cell, separated by line feeds, with the valuation of
    // 2020 before that of 2024.
    for (const QString& shown :
         {QStringLiteral("<th>款识铭文</th><td>大明宣德年制，年款，书写，部位 外底</td>"),
          QStringLiteral("<th>尺寸</th><td>通高 7.5 cm\n口径 16 cm</td>"),
          QStringLiteral("张氏旧藏，1995年，拍卖，佳士得，春拍，拍品 123，价格 5000，USD"),
          QStringLiteral("2020-05-01，李，市场价，800 至 1000 CNY\n2024-01-02，王，市场价，1000 至 2000 CNY"),
          QStringLiteral("<th>存放位置</th><td>书房 › 柜一</td>")})
        EXPECT_TRUE(page.contains(shown)) << shown.toStdString();
}

// Documents are copied as their bytes beside the item's page and linked from it. Their stored
// names are text from the database, which a damaged or hostile record may fill with a path:
// each file stays in the catalogue's folder under a name of its own, its extension kept.
TEST(HtmlCatalogue, AnItemsDocumentsAreItsStoredBytesBesideItsPageWhateverTheirNames) {
    test::ExchangeCollection collection;
    const int item = collection.addItem(collection.root(), QStringLiteral("宣德青花碗"), {});
    // The length is given because the data contains a zero byte, at which a plain string
    // constructor would stop: 9 bytes up to the line feed, 2 escaped ones and 6 for the two
    // Chinese characters make 17.
    const QByteArray certificate("%PDF-1.4\n\x00\xFF证书", 17);
    const QString hostile[] = {QStringLiteral("../../x.sh"), QStringLiteral("a/b"),
                               QStringLiteral("C:\\evil"), QStringLiteral(".."),
                               QStringLiteral("报告\n.p:df")};
    {
        // The block closes the database before the catalogue is read, and the documents are
        // committed by then.
        const SqliteDatabase db = sqlite::openExisting(collection.databasePath());
        Transaction transaction(db.get(), QStringLiteral("test"));
        ItemDocuments::add(db.get(), item, QStringLiteral("鉴定证书.pdf"), certificate);
        // Each of these documents holds its own stored name as content, so a copied file shows
        // which record it came from.
        for (const QString& name : hostile)
            ItemDocuments::add(db.get(), item, name, name.toUtf8());
        transaction.commit();
    }
    const QString target = collection.folder.file(QStringLiteral("网页"));
    ASSERT_TRUE(HtmlCatalogue::write(collection.read(), target, {}));

    // Only what follows the last separator is kept, so "a/b" gives b and "C:\evil" gives evil, and
    // .bin is added where there is no usable extension. In "报告\n.p:df" the line feed and the colon
    // each become an underscore.
    EXPECT_EQ(filesIn(target).filter(QStringLiteral("items/")),
              (QStringList{QStringLiteral("items/_.bin"), QStringLiteral("items/b.bin"),
                           QStringLiteral("items/evil.bin"), QStringLiteral("items/x.sh"),
                           QStringLiteral("items/宣德青花碗.html"), QStringLiteral("items/报告_.p_df.bin"),
                           QStringLiteral("items/鉴定证书.pdf")}));
    // Used as it stands, "../../x.sh" would land from items in this very folder, next to the
    // database. There is no tree.xml because the collection was never saved.
    EXPECT_EQ(QDir(collection.folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              (QStringList{QStringLiteral("Database.dat"), QStringLiteral("网页")}));
    QFile copied(target + QStringLiteral("/items/鉴定证书.pdf"));
    ASSERT_TRUE(copied.open(QIODevice::ReadOnly));
    EXPECT_EQ(copied.readAll(), certificate);
    QFile script(target + QStringLiteral("/items/x.sh"));
    ASSERT_TRUE(script.open(QIODevice::ReadOnly));
    EXPECT_EQ(script.readAll(), QByteArray("../../x.sh"));

    const Links links = linksOf(target);
    EXPECT_TRUE(links.problems.isEmpty()) << links.problems.join(u'\n').toStdString();
    // The targets are stored as cleaned absolute paths, so the names looked up here are put in the
    // same form.
    const QStringList linked =
        links.targets.value(QDir::cleanPath(target + QStringLiteral("/items/宣德青花碗.html")));
    for (const QString& file :
         {QStringLiteral("鉴定证书.pdf"), QStringLiteral("x.sh"), QStringLiteral("b.bin"),
          QStringLiteral("evil.bin"), QStringLiteral("_.bin"), QStringLiteral("报告_.p_df.bin")})
        EXPECT_TRUE(linked.contains(QDir::cleanPath(target + QStringLiteral("/items/") + file)))
            << file.toStdString();
}

} // namespace
} // namespace koravel
