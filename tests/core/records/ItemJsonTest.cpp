// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/core/records/RecordsFixture.h"

#include "core/records/ItemDocuments.h"
#include "core/records/ItemJson.h"
#include "core/records/StoragePlaces.h"
#include "tests/support/core/ErrorOf.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace koravel {
namespace {

// Checks the JSON that ItemJson::show builds for one item, parsed back into a Qt object so that
// the expectations compare values and not formatting. The first test stores fields and entries of
// every list for an item and follows each of them into the output; the second looks at an item
// with no entries, where lists and location must still be present. Both go through shown(), which
// hands in a fixed name and category path that come back under name and path. The third test calls
// show() directly, because it expects an error instead of text.
class ShownItem : public test::RecordsFixture {
protected:
    QJsonObject shown(int itemId) const {
        QJsonParseError error;
        const QJsonDocument document =
            QJsonDocument::fromJson(ItemJson::show(db.get(), itemId, QStringLiteral("青花缠枝莲纹碗"),
                                                   QStringLiteral("藏品目录/瓷器")),
                                    &error);
        // An ASSERT macro cannot be used here, since it returns without a value and this method
        // returns an object. After a parse error the object is empty, so the callers' expectations
        // fail as well.
        EXPECT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
        return document.object();
    }
};

TEST_F(ShownItem, HoldsTheTwelveFieldsAsStoredAndTheEntriesInTheUsersOrder) {
    // The values cover the column kinds the output has to tell apart: text, a whole number,
    // decimals, a date with a time part, and NULL. SZJG and CPPX are left out because the
    // valuation and the condition check stored below set them.
    run(QStringLiteral(
            "UPDATE collinfo SET CPBH='QH-001', CPSL=2, CPND='明宣德', CPZL=0.35, GMSJ='2019-05-01 "
            "00:00:00', GMJG=12000.5, CPCC=NULL, BZ='口沿一处小磕' WHERE ID=%1")
            .arg(item));
    // pictureOf counts from 0, so this is the item's second picture, found again below as
    // pictures[1].
    const qint64 picture = pictureOf(item, 1);
    // Declared outside the lambda because the expectations at the end compare the links and the
    // documents list with this ID.
    qint64 certificate = 0;
    committed([&] {
        certificate =
            ItemDocuments::add(db.get(), item, QStringLiteral("证书.pdf"), QByteArray("%PDF-1.4 证书"));
        // The document has to be added first, because the provenance entry below links to it by
        // ID. The first mark links to a picture and the second carries 0, which stands for no link
        // and must come out as null.
        ExtendedRecords::replaceMarks(
            db.get(), item,
            {{QStringLiteral("大明宣德年制"), QStringLiteral("年款"), QStringLiteral("书写"),
              QStringLiteral("外底"), QStringLiteral("宣德"), picture},
             {QStringLiteral("印"), QStringLiteral("印章"), {}, {}, {}, 0}});
        // The third measurement has a part and a unit but no value, so that an absent number can
        // be told from 0 in the output.
        ExtendedRecords::replaceMeasurements(db.get(), item,
                                             {{QStringLiteral("口径"), 16.0, QStringLiteral("cm")},
                                              {QStringLiteral("通高"), 7.0, QStringLiteral("cm")},
                                              {QStringLiteral("底径"), std::nullopt, QStringLiteral("mm")}});
        ExtendedRecords::replaceProvenance(
            db.get(), item,
            {{QStringLiteral("某拍卖公司"), QStringLiteral("2015年春"), QStringLiteral("拍卖"),
              QStringLiteral("某拍卖公司"), QStringLiteral("春拍"), QStringLiteral("1032"), 230000.0,
              QStringLiteral("人民币"), certificate}});
        // Only the upper value is given. It is enough to set the market value, and the lower one
        // must come out as null.
        ExtendedRecords::replaceValuations(
            db.get(), item,
            {{QDate(2020, 7, 9), QStringLiteral("保险公司"), QStringLiteral("保险重置价"), std::nullopt,
              300000.0, QStringLiteral("人民币"), QStringLiteral("保单 118"), 0}});
        ExtendedRecords::replaceConditions(db.get(), item,
                                           {{QDate(2021, 6, 30),
                                             QStringLiteral("修复师"),
                                             QStringLiteral("基本完整"),
                                             QStringLiteral("口沿有冲"),
                                             QStringLiteral("冲线 2 cm"),
                                             {picture}}});
        // The parent comes first, since the cabinet is added under its ID; 0 as the parent makes a
        // top-level place. The slash in the cabinet's name is deliberate: it tests whether a name
        // can be mistaken for two levels of the path.
        const qint64 room = StoragePlaces::add(db.get(), 0, QStringLiteral("书房"));
        const qint64 cabinet = StoragePlaces::add(db.get(), room, QStringLiteral("柜/一"));
        StoragePlaces::moveItem(db.get(), item, cabinet, QDate(2022, 5, 6), QStringLiteral("入藏"));
    });

    const QJsonObject json = shown(item);
    EXPECT_EQ(json[QStringLiteral("id")].toInt(), item);
    EXPECT_EQ(json[QStringLiteral("name")].toString(), QStringLiteral("青花缠枝莲纹碗"));
    EXPECT_EQ(json[QStringLiteral("path")].toString(), QStringLiteral("藏品目录/瓷器"));

    const QJsonObject fields = json[QStringLiteral("fields")].toObject();
    // QJsonObject returns its keys sorted, so this list is alphabetical and says nothing about the
    // order in the text. Comparing the whole list also fails on an extra column, such as ID.
    EXPECT_EQ(fields.keys(),
              QStringList({QStringLiteral("BZ"), QStringLiteral("CPBH"), QStringLiteral("CPCC"),
                           QStringLiteral("CPCZ"), QStringLiteral("CPND"), QStringLiteral("CPPX"),
                           QStringLiteral("CPSL"), QStringLiteral("CPZL"), QStringLiteral("GMDD"),
                           QStringLiteral("GMJG"), QStringLiteral("GMSJ"), QStringLiteral("SZJG")}));
    EXPECT_EQ(fields[QStringLiteral("CPBH")], QJsonValue(QStringLiteral("QH-001")));
    EXPECT_EQ(fields[QStringLiteral("CPSL")], QJsonValue(2));
    EXPECT_EQ(fields[QStringLiteral("CPZL")], QJsonValue(0.35));
    // The stored text is '2019-05-01 00:00:00'; only the date part is shown.
    EXPECT_EQ(fields[QStringLiteral("GMSJ")], QJsonValue(QStringLiteral("2019-05-01")));
    EXPECT_EQ(fields[QStringLiteral("GMJG")], QJsonValue(12000.5));
    // A missing key would read as Undefined, which is not equal to Null, so this also proves that
    // the key is present.
    EXPECT_EQ(fields[QStringLiteral("CPCC")], QJsonValue(QJsonValue::Null));
    // Written by the newest valuation and condition check.
    EXPECT_EQ(fields[QStringLiteral("SZJG")], QJsonValue(300000.0));
    EXPECT_EQ(fields[QStringLiteral("CPPX")], QJsonValue(QStringLiteral("基本完整")));

    const QJsonArray pictures = json[QStringLiteral("pictures")].toArray();
    ASSERT_EQ(pictures.size(), 2);
    // Whole objects are compared, so a key too many fails as well as one too few. The extra
    // parentheses are needed because the preprocessor would otherwise split the macro's arguments
    // at the commas inside the braces.
    EXPECT_EQ(pictures[1].toObject(), (QJsonObject{{QStringLiteral("id"), picture},
                                                   {QStringLiteral("file"), QStringLiteral("p1.jpg")},
                                                   {QStringLiteral("exc"), QStringLiteral("jpg")},
                                                   {QStringLiteral("bytes"), 3}}));

    const QJsonArray marks = json[QStringLiteral("marks")].toArray();
    ASSERT_EQ(marks.size(), 2);
    EXPECT_EQ(marks[0].toObject(), (QJsonObject{{QStringLiteral("text"), QStringLiteral("大明宣德年制")},
                                                {QStringLiteral("kind"), QStringLiteral("年款")},
                                                {QStringLiteral("method"), QStringLiteral("书写")},
                                                {QStringLiteral("place"), QStringLiteral("外底")},
                                                {QStringLiteral("reading"), QStringLiteral("宣德")},
                                                {QStringLiteral("picture"), picture}}));
    // The 0 stored for this mark must not appear as a picture ID.
    EXPECT_EQ(marks[1].toObject()[QStringLiteral("picture")], QJsonValue(QJsonValue::Null));

    const QJsonArray measurements = json[QStringLiteral("measurements")].toArray();
    ASSERT_EQ(measurements.size(), 3);
    EXPECT_EQ(measurements[0].toObject(), (QJsonObject{{QStringLiteral("part"), QStringLiteral("口径")},
                                                       {QStringLiteral("value"), 16.0},
                                                       {QStringLiteral("unit"), QStringLiteral("cm")}}));
    // Index 2 is the measurement without a value, which also shows that the entries kept the order
    // in which they were given.
    EXPECT_EQ(measurements[2].toObject()[QStringLiteral("value")], QJsonValue(QJsonValue::Null));

    EXPECT_EQ(json[QStringLiteral("provenance")].toArray().at(0).toObject(),
              (QJsonObject{{QStringLiteral("source"), QStringLiteral("某拍卖公司")},
                           {QStringLiteral("date"), QStringLiteral("2015年春")},
                           {QStringLiteral("kind"), QStringLiteral("拍卖")},
                           {QStringLiteral("house"), QStringLiteral("某拍卖公司")},
                           {QStringLiteral("sale"), QStringLiteral("春拍")},
                           {QStringLiteral("lot"), QStringLiteral("1032")},
                           {QStringLiteral("price"), 230000.0},
                           {QStringLiteral("currency"), QStringLiteral("人民币")},
                           {QStringLiteral("document"), certificate}}));
    // The absent lower value and the document link of 0 both become null, while the dates of
    // valuations, checks and moves are written as year-month-day.
    EXPECT_EQ(json[QStringLiteral("valuations")].toArray().at(0).toObject(),
              (QJsonObject{{QStringLiteral("date"), QStringLiteral("2020-07-09")},
                           {QStringLiteral("valuer"), QStringLiteral("保险公司")},
                           {QStringLiteral("basis"), QStringLiteral("保险重置价")},
                           {QStringLiteral("low"), QJsonValue::Null},
                           {QStringLiteral("high"), 300000.0},
                           {QStringLiteral("currency"), QStringLiteral("人民币")},
                           {QStringLiteral("reference"), QStringLiteral("保单 118")},
                           {QStringLiteral("document"), QJsonValue::Null}}));
    EXPECT_EQ(json[QStringLiteral("conditions")].toArray().at(0).toObject(),
              (QJsonObject{{QStringLiteral("date"), QStringLiteral("2021-06-30")},
                           {QStringLiteral("by"), QStringLiteral("修复师")},
                           {QStringLiteral("grade"), QStringLiteral("基本完整")},
                           {QStringLiteral("state"), QStringLiteral("口沿有冲")},
                           {QStringLiteral("notes"), QStringLiteral("冲线 2 cm")},
                           {QStringLiteral("pictures"), QJsonArray{picture}}}));
    // The location joins the levels with a slash, so a slash inside a name is escaped with a
    // backslash: 书房 and 柜/一 give 书房/柜\/一.
    EXPECT_EQ(json[QStringLiteral("location")].toString(), QStringLiteral("书房/柜\\/一"));
    // Moves join the levels with another separator and leave the slash in the name as it is. This
    // is the item's first move, so there is no earlier place and from is an empty string.
    EXPECT_EQ(json[QStringLiteral("moves")].toArray().at(0).toObject(),
              (QJsonObject{{QStringLiteral("date"), QStringLiteral("2022-05-06")},
                           {QStringLiteral("from"), QString()},
                           {QStringLiteral("to"), QStringLiteral("书房 › 柜/一")},
                           {QStringLiteral("reason"), QStringLiteral("入藏")}}));
    // The type and the size were not passed to add(). The 15 bytes are the 9 characters of
    // "%PDF-1.4 " with its space, plus two Chinese characters of 3 bytes each in UTF-8.
    EXPECT_EQ(json[QStringLiteral("documents")].toArray(),
              (QJsonArray{QJsonObject{{QStringLiteral("id"), certificate},
                                      {QStringLiteral("file"), QStringLiteral("证书.pdf")},
                                      {QStringLiteral("type"), QStringLiteral("application/pdf")},
                                      {QStringLiteral("bytes"), 15}}}));
}

TEST_F(ShownItem, OfAnItemWithNothingRecordedHasEmptyListsAndNoLocation) {
    // The fixture's item has pictures of its own, which must go before the pictures list can be
    // expected to be empty.
    run(QStringLiteral("DELETE FROM pic WHERE collid=%1").arg(other));
    const QJsonObject json = shown(other);
    for (const char* list : {"pictures", "marks", "measurements", "provenance", "valuations", "conditions",
                             "moves", "documents"}) {
        // toArray() returns an empty array for a missing or null value too, so only this check
        // proves that the list is written.
        EXPECT_TRUE(json[QLatin1String(list)].isArray()) << list;
        EXPECT_TRUE(json[QLatin1String(list)].toArray().isEmpty()) << list;
    }
    // Compared as a value and not through toString(), which would also give an empty string for a
    // missing key or a null.
    EXPECT_EQ(json[QStringLiteral("location")], QJsonValue(QString()));
    EXPECT_EQ(json[QStringLiteral("fields")].toObject()[QStringLiteral("GMSJ")],
              QJsonValue(QJsonValue::Null));
    // The market value is shown from the item's own row, so it is there although the list of
    // valuations is empty.
    EXPECT_EQ(json[QStringLiteral("fields")].toObject()[QStringLiteral("SZJG")], QJsonValue(1000.0));
}

TEST_F(ShownItem, OfAnItemWithoutARecordIsAnError) {
    // The name and path can be empty here, since the message is expected to identify the item by
    // its number.
    const QString message = test::errorOf([&] { ItemJson::show(db.get(), 999, QString(), QString()); });
    EXPECT_TRUE(message.contains(QStringLiteral("编号 999 的藏品在数据库中没有记录")))
        << message.toStdString();
}

} // namespace
} // namespace koravel
