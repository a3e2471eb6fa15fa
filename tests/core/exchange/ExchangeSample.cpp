// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/core/exchange/ExchangeSample.h"

#include "core/database/SqliteCalls.h"
#include "core/database/Transaction.h"
#include "core/records/ExtendedRecords.h"
#include "core/records/StoragePlaces.h"

#include "core/catalogue/CatalogueElement.h"
#include "core/database/DatabaseConnection.h"
#include "core/database/DatabaseQuery.h"
#include "core/exchange/CollectionExportSource.h"
#include "core/picture/JpegEncoder.h"
#include "core/store/CollectionDatabase.h"
#include "core/store/CollectionStore.h"

#include <QPainter>

namespace koravel::test {

// Builds small collections for the exchange tests: a database of records and pictures next to a
// catalogue tree whose items refer to them by id. Records are written to the database at once,
// while tree changes stay in memory until save(), so tests that read the tree file have to save
// first. SampleCollection fills such a collection with awkward names and values that the export
// and round trip tests expect literally. The functions at the end make pictures whose colours and
// orientation can be recognised after encoding.
ExchangeCollection::ExchangeCollection() {
    CollectionDatabase::createIfMissing(databasePath());
    document.open(treePath());
}

XmlNode ExchangeCollection::addCategory(XmlNode parent, const QString& name) {
    XmlNode category = parent.appendElement(CatalogueElement::categoryTag());
    category.setAttribute(CatalogueElement::nameAttribute(), name);
    return category;
}

// Inserts an empty row, finds its id, then reopens that row for editing and writes the given
// columns by name. The tree element comes last, so an exception from the database leaves no item
// pointing at a half-written record.
int ExchangeCollection::addItem(XmlNode category, const QString& name, const QMap<QString, QVariant>& columns,
                                const QList<QByteArray>& pictures) {
    DatabaseConnection connection(databasePath());
    DatabaseQuery query(connection);
    query.addLine(QStringLiteral("insert into collinfo default values"));
    query.execute();
    query.clear();
    // The highest id belongs to the row just inserted as long as nothing else writes to the
    // database in between and ids increase.
    query.addLine(QStringLiteral("select max(ID) as id from collinfo"));
    query.open();
    const int id = query.readInt(QStringLiteral("id"));
    query.clear();
    query.addLine(QStringLiteral("select * from collinfo where id=?"));
    query.bindInt(1, id);
    query.open();
    query.edit();
    for (auto column = columns.begin(); column != columns.end(); ++column) {
        const QVariant& value = column.value();
        // Only a variant without a value is skipped, leaving the column as the insert made it. In
        // Qt 6 a variant holding a null QString is not itself null, so it goes on to writeText.
        if (value.isNull())
            continue;
        // The C++ type of the value decides how it is stored: 7 is written as an integer and 7.0
        // as a double. Every other type, qint64 included, ends up as text.
        if (value.typeId() == QMetaType::Int)
            query.writeInt(column.key(), value.toInt());
        else if (value.typeId() == QMetaType::Double)
            query.writeDouble(column.key(), value.toDouble());
        else
            query.writeText(column.key(), value.toString());
    }
    query.post();
    for (const QByteArray& picture : pictures) {
        query.clear();
        // The query serves to give append() the columns of the table; the new row does not come
        // from the selection.
        query.addLine(QStringLiteral("select * from pic where id=0"));
        query.open();
        query.append();
        query.writeBytes(QStringLiteral("pic"), picture);
        query.writeText(QStringLiteral("exc"), QStringLiteral("jpg"));
        // Ties the picture to the record inserted above.
        query.writeInt(QStringLiteral("collid"), id);
        query.writeText(QStringLiteral("FileName"), name + QStringLiteral(".jpg"));
        query.post();
    }
    XmlNode item = category.appendElement(CatalogueElement::itemTag());
    item.setAttribute(CatalogueElement::nameAttribute(), name);
    item.setAttribute(CatalogueElement::idAttribute(), id);
    return id;
}

// The id should be one the database does not use, or the item would pick up another item's record.
void ExchangeCollection::addItemWithoutRecord(XmlNode category, const QString& name, int id) {
    XmlNode item = category.appendElement(CatalogueElement::itemTag());
    item.setAttribute(CatalogueElement::nameAttribute(), name);
    item.setAttribute(CatalogueElement::idAttribute(), id);
}

// Counts every row in the table, whether or not a tree item refers to it.
int ExchangeCollection::recordCount(const QString& databasePath) {
    DatabaseConnection connection(databasePath);
    DatabaseQuery query(connection);
    query.addLine(QStringLiteral("select count(*) as n from collinfo"));
    query.open();
    return query.readInt(QStringLiteral("n"));
}

void ExchangeCollection::addRecords(int itemId) {
    const SqliteDatabase db = sqlite::openExisting(databasePath());
    // Declared after db and therefore destroyed before it, so a rollback caused by an exception
    // still finds the database open.
    Transaction transaction(db.get(), QStringLiteral("test"));
    ExtendedRecords::replaceMarks(db.get(), itemId,
                                  {{QStringLiteral("大明宣德年制"), QStringLiteral("年款"),
                                    QStringLiteral("书写"), QStringLiteral("外底"), QString(), 0}});
    ExtendedRecords::replaceMeasurements(db.get(), itemId,
                                         {{QStringLiteral("通高"), 7.5, QStringLiteral("cm")},
                                          {QStringLiteral("口径"), 16.0, QStringLiteral("cm")}});
    ExtendedRecords::replaceProvenance(
        db.get(), itemId,
        {{QStringLiteral("张氏旧藏"), QStringLiteral("1995年"), QStringLiteral("拍卖"),
          QStringLiteral("佳士得"), QStringLiteral("春拍"), QStringLiteral("123"), 5000.0,
          QStringLiteral("USD"), 0}});
    // The two entries differ in date and amounts so that a test can tell which one the export
    // chose: 1000 for 2020 or 2000 for 2024.
    ExtendedRecords::replaceValuations(db.get(), itemId,
                                       {{QDate(2020, 5, 1), QStringLiteral("李"), QStringLiteral("市场价"),
                                         800.0, 1000.0, QStringLiteral("CNY"), QString(), 0},
                                        {QDate(2024, 1, 2), QStringLiteral("王"), QStringLiteral("市场价"),
                                         1000.0, 2000.0, QStringLiteral("CNY"), QString(), 0}});
    // A parent id of 0 puts the place at the top level. The id that add returns then serves as the
    // parent of the cabinet, giving a path of two steps.
    const qint64 study = StoragePlaces::add(db.get(), 0, QStringLiteral("书房"));
    StoragePlaces::moveItem(db.get(), itemId, StoragePlaces::add(db.get(), study, QStringLiteral("柜一")),
                            QDate(2024, 2, 3), QString());
    // Without this call everything above would be rolled back when the function returns.
    transaction.commit();
}

// Combines the tree as it is in memory with the database on disk, so items can be read before
// save() has been called.
ExportCollection ExchangeCollection::read() const {
    return CollectionExportSource::read(root(), databasePath(), QStringLiteral("我的收藏"));
}

// The order of the calls is the order of the records in the export test, and the values are chosen
// for their difficulty: quotes, commas, mixed line breaks, characters beyond the basic plane and a
// sum that is not exactly 0.3. A change here has to be matched in the expected CSV.
SampleCollection::SampleCollection() {
    XmlNode porcelain = addCategory(root(), QStringLiteral("瓷器"));
    vase = addItem(porcelain, QStringLiteral("青花缠枝莲纹梅瓶"),
                   {{QStringLiteral("CPBH"), QStringLiteral("0012")},
                    {QStringLiteral("CPSL"), 2},
                    {QStringLiteral("CPND"), QStringLiteral("明代")},
                    {QStringLiteral("CPCZ"), QStringLiteral("瓷")},
                    {QStringLiteral("CPCC"), QStringLiteral("高 32 cm, 口径 6 cm")},
                    {QStringLiteral("CPZL"), 0.1 + 0.2},
                    {QStringLiteral("GMSJ"), QStringLiteral("2019-03-05 00:00:00")},
                    {QStringLiteral("GMJG"), 1234567.5},
                    {QStringLiteral("CPPX"), QStringLiteral("极优品")},
                    {QStringLiteral("SZJG"), 2.5e6},
                    {QStringLiteral("GMDD"), QStringLiteral("北京 \"潘家园\"")},
                    {QStringLiteral("BZ"), QStringLiteral("第一行\r\n第二行，有逗号\n第三行")}},
                   {samplePicture(1200, 900, 210), samplePicture(600, 800, 30)});
    // The slash is part of the name, so a path has to escape it to keep this one category from
    // being read as two.
    XmlNode dynasties = addCategory(porcelain, QStringLiteral("明/清"));
    bowl = addItem(dynasties, QStringLiteral("粉彩\"百鹿\"尊, 一对"),
                   {{QStringLiteral("CPSL"), 1},
                    {QStringLiteral("GMJG"), 88000.0},
                    {QStringLiteral("SZJG"), 120000.25},
                    {QStringLiteral("GMSJ"), QStringLiteral("2021-11-30 00:00:00")}},
                   {samplePicture(800, 800, 120)});
    addItem(root(), QStringLiteral("鎏金铜佛 😀 𠀀"),
            {{QStringLiteral("CPSL"), 1}, {QStringLiteral("CPZL"), -0.5}});
    XmlNode jadeCategory = addCategory(root(), QStringLiteral("玉器"));
    // The number is given as an empty text and not left out, so that both kinds of emptiness occur
    // in the sample.
    jade = addItem(jadeCategory, QStringLiteral("白玉一人口大山水火木金長門言食青龍鼎"),
                   {{QStringLiteral("CPBH"), QString()}, {QStringLiteral("GMJG"), 300.0}});
    // Leaves a tree item whose record does not exist, which readers must still list.
    addItemWithoutRecord(jadeCategory, QStringLiteral("失踪的记录"), 9999);
    save();
}

// The hue must be from 0 to 359. The ellipse takes the opposite hue, 30 for a background of 210,
// and is inset by a sixth on each side, so a 1200 by 900 picture gets one of 800 by 600.
QByteArray samplePicture(int width, int height, int hue) {
    QImage image(width, height, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.fillRect(image.rect(), QColor::fromHsv(hue, 120, 230));
    painter.setBrush(QColor::fromHsv((hue + 180) % 360, 200, 150));
    painter.drawEllipse(image.rect().adjusted(width / 6, height / 6, -width / 6, -height / 6));
    // The painter must let go of the image before it is encoded.
    painter.end();
    return JpegEncoder::encode(image, 85);
}

// The stored picture is 240 by 120, red on the left and blue on the right. Turned, it should stand
// upright with red on top, which is what showsTurnedItem looks for.
int addTurnedItem(ExchangeCollection& collection) {
    QImage halves(240, 120, QImage::Format_RGB32);
    halves.fill(Qt::red);
    // The temporary painter is gone at the end of this statement, so the image is free to be
    // encoded below.
    QPainter(&halves).fillRect(120, 0, 120, 120, Qt::blue);
    const int id = collection.addItem(collection.root(), QStringLiteral("转过的"), {},
                                      {JpegEncoder::encode(halves, 95)});
    collection.save();
    CollectionStore store(collection.databasePath());
    // front() relies on the item having a picture, which the call to addItem above has provided.
    store.writeTurn(store.pictures(id).front().id, PictureTurn{1, 1});
    return id;
}

bool showsTurnedItem(const QImage& image) {
    // JPEG compression shifts colours slightly, so each channel may be off by up to 59.
    const auto near = [](QRgb pixel, QRgb expected) {
        return std::abs(qRed(pixel) - qRed(expected)) < 60 &&
               std::abs(qGreen(pixel) - qGreen(expected)) < 60 &&
               std::abs(qBlue(pixel) - qBlue(expected)) < 60;
    };
    const int x = image.width() / 2;
    // The shape is tested first, so a picture that was not turned, or an empty image, is refused
    // before a pixel is read. The samples lie at a quarter and three quarters of the height, well
    // away from the blurred seam in the middle.
    return image.height() > image.width() && near(image.pixel(x, image.height() / 4), qRgb(255, 0, 0)) &&
           near(image.pixel(x, image.height() * 3 / 4), qRgb(0, 0, 255));
}

} // namespace koravel::test
