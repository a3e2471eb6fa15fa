// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/core/records/RecordsFixture.h"

#include "core/records/ItemDocuments.h"
#include "tests/support/core/ErrorOf.h"

namespace koravel {
namespace {

using test::errorOf;

// An entry with one field set.
template <typename Entry, typename Value> Entry with(Value Entry::*field, Value value) {
    // Value is deduced from the member and from the argument alike, so both must have the same
    // type: a price needs std::optional(-1.0), as a plain -1.0 would not compile. The other fields
    // keep what a default-constructed entry has.
    Entry entry;
    entry.*field = std::move(value);
    return entry;
}

// One kind of entries: three distinct entries of it, one of them edited, and how the kind is
// written and read. `first` and `second` are pictures of the item, `document` one of its documents.
struct Links {
    // A link of 0 means none, which is why entries without a picture or document carry 0.
    qint64 first = 0;
    qint64 second = 0;
    qint64 document = 0;
};

// Each kind is a type without state that offers the same members: `name`, `Entry`, `three`,
// `edited`, `replace` and `of`. The typed tests reach them through TypeParam, so a further kind
// needs this whole set and a place in `Kinds`.
struct Marks {
    static constexpr const char* name = "Marks";
    using Entry = Mark;
    static std::vector<Mark> three(const Links& links) {
        // The first and third marks link to different pictures of the item; the second links to
        // none and has no reading. QString compares null and empty as equal, so that reading may
        // come back as either.
        return {{QStringLiteral("大明宣德年制"), QStringLiteral("年款"), QStringLiteral("书写"),
                 QStringLiteral("外底"), QStringLiteral("宣德年间所制"), links.first},
                {QStringLiteral("慎德堂制"), QStringLiteral("堂名款"), QStringLiteral("模印"),
                 QStringLiteral("底足内"), QString(), 0},
                {QStringLiteral("乾隆御览之宝"), QStringLiteral("印章"), QStringLiteral("刻划"),
                 QStringLiteral("画心右上"), QStringLiteral("乾隆皇帝鉴藏印"), links.second}};
    }
    static Mark edited(Mark mark) {
        mark.reading = QStringLiteral("道光年间，慎德堂为圆明园中的殿堂");
        mark.method = QStringLiteral("书写");
        return mark;
    }
    static void replace(sqlite3* db, int itemId, const std::vector<Mark>& marks) {
        ExtendedRecords::replaceMarks(db, itemId, marks);
    }
    static std::vector<Mark> of(const ExtendedRecord& record) { return record.marks; }
};

struct Measurements {
    static constexpr const char* name = "Measurements";
    using Entry = Measurement;
    static std::vector<Measurement> three(const Links&) {
        // The third has a unit but no number, so a value that is absent has to come back as absent
        // and not as 0.
        return {{QStringLiteral("通高"), 7.2, QStringLiteral("cm")},
                {QStringLiteral("口径"), 16.0, QStringLiteral("cm")},
                {QStringLiteral("底径"), std::nullopt, QStringLiteral("mm")}};
    }
    static Measurement edited(Measurement measurement) {
        measurement.value = 58.5;
        return measurement;
    }
    static void replace(sqlite3* db, int itemId, const std::vector<Measurement>& measurements) {
        ExtendedRecords::replaceMeasurements(db, itemId, measurements);
    }
    static std::vector<Measurement> of(const ExtendedRecord& record) { return record.measurements; }
};

struct Provenances {
    static constexpr const char* name = "Provenances";
    using Entry = Provenance;
    static std::vector<Provenance> three(const Links& links) {
        // No price and a price of 0.0 are different things here: the first entry has none, the
        // third has zero, and both must survive the round trip. The dates are free text, from 清末
        // to 2019-05-01, and only the second entry links to a document.
        return {{QStringLiteral("张氏旧藏"),
                 QStringLiteral("清末"),
                 QStringLiteral("继承"),
                 {},
                 {},
                 {},
                 std::nullopt,
                 {},
                 0},
                {QStringLiteral("北京某拍卖公司"), QStringLiteral("2015年春"), QStringLiteral("拍卖"),
                 QStringLiteral("某拍卖公司"), QStringLiteral("瓷器工艺品专场"), QStringLiteral("1032"),
                 230000.0, QStringLiteral("人民币"), links.document},
                {QStringLiteral("友人"),
                 QStringLiteral("2019-05-01"),
                 QStringLiteral("交换"),
                 {},
                 {},
                 {},
                 0.0,
                 {},
                 0}};
    }
    static Provenance edited(Provenance provenance) {
        provenance.price = 250000.0;
        provenance.lot = QStringLiteral("1033");
        return provenance;
    }
    static void replace(sqlite3* db, int itemId, const std::vector<Provenance>& provenance) {
        ExtendedRecords::replaceProvenance(db, itemId, provenance);
    }
    static std::vector<Provenance> of(const ExtendedRecord& record) { return record.provenance; }
};

struct Valuations {
    static constexpr const char* name = "Valuations";
    using Entry = Valuation;
    static std::vector<Valuation> three(const Links& links) {
        // The second valuation has only an upper amount and the third an invalid QDate, so a
        // missing bound and a missing date are both covered.
        return {{QDate(2016, 3, 1), QStringLiteral("某鉴定中心"), QStringLiteral("市场价"), 80000.0, 120000.0,
                 QStringLiteral("人民币"), QStringLiteral("鉴字第 16-031 号"), links.document},
                {QDate(2020, 7, 9),
                 QStringLiteral("保险公司"),
                 QStringLiteral("保险重置价"),
                 std::nullopt,
                 300000.0,
                 QStringLiteral("人民币"),
                 {},
                 0},
                {QDate(),
                 QStringLiteral("拍卖行"),
                 QStringLiteral("拍卖估价"),
                 150000.0,
                 200000.0,
                 QStringLiteral("港币"),
                 {},
                 0}};
    }
    static Valuation edited(Valuation valuation) {
        // The tests apply this to the second valuation, where it raises 300000 to 350000 with no
        // lower amount set, so the rule that low may not exceed high does not come into play.
        valuation.high = 350000.0;
        valuation.reference = QStringLiteral("保单 2020-118");
        return valuation;
    }
    static void replace(sqlite3* db, int itemId, const std::vector<Valuation>& valuations) {
        ExtendedRecords::replaceValuations(db, itemId, valuations);
    }
    static std::vector<Valuation> of(const ExtendedRecord& record) { return record.valuations; }
};

struct Conditions {
    static constexpr const char* name = "Conditions";
    using Entry = ConditionCheck;
    static std::vector<ConditionCheck> three(const Links& links) {
        // The picture lists have one, two and no members. The second puts `second` before `first`,
        // against the order of their IDs, so a read that sorted by ID would give a different list.
        return {{QDate(2018, 1, 5),
                 QStringLiteral("本人"),
                 QStringLiteral("完整"),
                 QStringLiteral("良好"),
                 QStringLiteral("釉面无伤"),
                 {links.first}},
                {QDate(2021, 6, 30),
                 QStringLiteral("修复师"),
                 QStringLiteral("基本完整"),
                 QStringLiteral("口沿有冲"),
                 QStringLiteral("冲线约 2 cm"),
                 {links.second, links.first}},
                {QDate(2022, 2, 2), QStringLiteral("本人"), QString(), QStringLiteral("未变"), {}, {}}};
    }
    static ConditionCheck edited(ConditionCheck check) {
        check.notes = QStringLiteral("冲线约 3 cm");
        // Needs at least one picture, as back() on an empty vector is undefined. The third check
        // has none and so must not be passed here; the second goes from {second, first} to
        // {first}.
        check.pictureIds = {check.pictureIds.back()};
        return check;
    }
    static void replace(sqlite3* db, int itemId, const std::vector<ConditionCheck>& checks) {
        ExtendedRecords::replaceConditions(db, itemId, checks);
    }
    static std::vector<ConditionCheck> of(const ExtendedRecord& record) { return record.conditions; }
};

// Holds what the typed tests share: links for both items, and `stored` and `replace`, which pass
// the work on to the kind under test. The base does not depend on Kind, so its members can be
// named here without `this->`; the tests themselves need it.
template <typename Kind> class EntriesOfEachKind : public test::RecordsFixture {
protected:
    EntriesOfEachKind() {
        committed([&] {
            links = {pictureOf(item, 0), pictureOf(item, 1),
                     ItemDocuments::add(db.get(), item, QStringLiteral("证书.pdf"), QByteArray("%PDF-1.4"))};
            // Links must lead to the item's own pictures and documents, so the other item needs a
            // set of its own.
            otherLinks = {
                pictureOf(other, 0), pictureOf(other, 1),
                ItemDocuments::add(db.get(), other, QStringLiteral("发票.pdf"), QByteArray("%PDF-1.4"))};
        });
    }

    // Reads on the connection that `replace` writes on, so it also shows the changes of a
    // transaction that is still open.
    std::vector<typename Kind::Entry> stored(int itemId) const { return Kind::of(record(itemId)); }
    void replace(int itemId, const std::vector<typename Kind::Entry>& entries) {
        Kind::replace(db.get(), itemId, entries);
    }

    Links links;
    Links otherLinks;
};

using Kinds = testing::Types<Marks, Measurements, Provenances, Valuations, Conditions>;
// GoogleTest would number the types by default; with this the suites show up as
// EntriesOfEachKind/Marks and so on.
struct KindName {
    template <typename Kind> static std::string GetName(int) { return Kind::name; }
};
TYPED_TEST_SUITE(EntriesOfEachKind, Kinds, KindName);

TYPED_TEST(EntriesOfEachKind, AreAddedEditedReorderedAndRemovedInOneCallEach) {
    // A structured binding cannot take a vector apart, so the entries are copied into a tuple; the
    // copies outlive `three`.
    const auto [a, b, c] = [&] {
        const auto three = TypeParam::three(this->links);
        return std::tuple(three[0], three[1], three[2]);
    }();
    const auto others = TypeParam::three(this->otherLinks);
    // The other item holds an entry throughout, so a replace that reached beyond its own item
    // would show in the later checks.
    this->committed([&] { this->replace(this->other, {others[2]}); });

    this->committed([&] { this->replace(this->item, {a, b}); });
    EXPECT_EQ(this->stored(this->item), (std::vector{a, b}));

    const auto bEdited = TypeParam::edited(b);
    // One call edits b, adds c and moves a from first place to last: {a, b} becomes {b edited, c,
    // a}. The order of the list is the order read back.
    this->committed([&] { this->replace(this->item, {bEdited, c, a}); });
    EXPECT_EQ(this->stored(this->item), (std::vector{bEdited, c, a}));

    this->committed([&] { this->replace(this->item, {c}); });
    EXPECT_EQ(this->stored(this->item), (std::vector{c}));

    // The other item's entries are its own.
    EXPECT_EQ(this->stored(this->other), (std::vector{others[2]}));
    this->committed([&] { this->replace(this->item, {}); });
    EXPECT_TRUE(this->stored(this->item).empty());
    EXPECT_EQ(this->stored(this->other), (std::vector{others[2]}));
}

TYPED_TEST(EntriesOfEachKind, ARolledBackTransactionKeepsTheOldState) {
    const auto three = TypeParam::three(this->links);
    this->committed([&] { this->replace(this->item, {three[0], three[1]}); });
    const ExtendedRecord before = this->record(this->item);
    // Two columns of collinfo are joined into one text, so a single comparison covers both. In
    // SQLite a NULL on either side of || makes the whole result NULL, so a lost value shows as
    // well.
    const QString twelveBefore =
        this->value(QStringLiteral("SELECT SZJG || '|' || CPPX FROM collinfo WHERE ID=%1").arg(this->item));

    // Replaces {first, second} by {second edited, third}, so removing, editing, moving and adding
    // all have to be undone.
    this->rolledBack([&] {
        this->replace(this->item, {TypeParam::edited(three[1]), three[2]});
        // Inside the transaction the change is seen.
        EXPECT_EQ(this->stored(this->item), (std::vector{TypeParam::edited(three[1]), three[2]}));
    });
    EXPECT_EQ(this->record(this->item), before);
    EXPECT_EQ(
        this->value(QStringLiteral("SELECT SZJG || '|' || CPPX FROM collinfo WHERE ID=%1").arg(this->item)),
        twelveBefore);
}

TYPED_TEST(EntriesOfEachKind, AreWrittenOnlyInsideATransactionAndForAnItemWithARecord) {
    const auto three = TypeParam::three(this->links);
    const QString outside = errorOf([&] { this->replace(this->item, {three[0]}); });
    EXPECT_TRUE(outside.contains(QStringLiteral("事务"))) << outside.toStdString();
    EXPECT_TRUE(this->stored(this->item).empty());

    this->committed([&] {
        // errorOf catches the error inside the transaction, which then commits as usual. Reading
        // 999 afterwards therefore shows what the refused call left behind.
        const QString missing = errorOf([&] { this->replace(999, {three[1]}); });
        EXPECT_TRUE(missing.contains(QStringLiteral("编号 999"))) << missing.toStdString();
    });
    EXPECT_TRUE(this->stored(999).empty());
}

class Entries : public test::RecordsFixture {};

// Each case writes one good entry and then a faulty one in second place.
struct Refusal {
    const char* what;
    std::function<void(sqlite3* db, int itemId, qint64 foreignPicture, qint64 foreignDocument)> write;
    // A part of the expected error text, held as UTF-8 and turned into a QString for the
    // comparison.
    const char* message;
};

TEST_F(Entries, AreRefusedWholeForAKindNotOfferedANegativeAmountOrALinkToAnotherItem) {
    qint64 foreignDocument = 0;
    committed([&] {
        foreignDocument = ItemDocuments::add(db.get(), other, QStringLiteral("a.txt"), QByteArray("x"));
        // Gives the item an entry beforehand, so that a refusal which had already removed the old
        // entries would change the record.
        ExtendedRecords::replaceMarks(db.get(), item, {{QStringLiteral("旧款"), {}, {}, {}, {}, 0}});
    });
    // Valid in itself, so the refusal has to come from the entry after it; the messages count from
    // 1 and hence name 第 2 条.
    const Mark good{QStringLiteral("款"), QStringLiteral("年款"), {}, {}, {}, 0};
    const std::vector<Refusal> refusals{
        {"mark kind",
         [&](sqlite3* d, int id, qint64, qint64) {
             ExtendedRecords::replaceMarks(
                 d, id, {good, {QStringLiteral("款"), QStringLiteral("底款"), {}, {}, {}, 0}});
         },
         "第 2 条款识的类别“底款”"},
        {"mark method",
         [&](sqlite3* d, int id, qint64, qint64) {
             ExtendedRecords::replaceMarks(
                 d, id, {good, {QStringLiteral("款"), {}, QStringLiteral("烧制"), {}, {}, 0}});
         },
         "第 2 条款识的做法“烧制”"},
        {"mark picture of another item",
         [&](sqlite3* d, int id, qint64 picture, qint64) {
             // The picture exists but belongs to `other`, so a check for its existence alone would
             // accept it.
             ExtendedRecords::replaceMarks(d, id, {good, {QStringLiteral("款"), {}, {}, {}, {}, picture}});
         },
         "第 2 条款识所链接的图片"},
        {"measured part",
         [&](sqlite3* d, int id, qint64, qint64) {
             ExtendedRecords::replaceMeasurements(
                 d, id,
                 {{QStringLiteral("通高"), 1.0, QStringLiteral("cm")}, {QStringLiteral("足径"), 1.0, {}}});
         },
         "第 2 条尺寸的部位“足径”"},
        {"unit",
         [&](sqlite3* d, int id, qint64, qint64) {
             ExtendedRecords::replaceMeasurements(d, id,
                                                  {{QStringLiteral("通高"), 1.0, QStringLiteral("cm")},
                                                   {QStringLiteral("长"), 1.0, QStringLiteral("寸")}});
         },
         "第 2 条尺寸的单位“寸”"},
        {"negative measurement",
         [&](sqlite3* d, int id, qint64, qint64) {
             ExtendedRecords::replaceMeasurements(d, id,
                                                  {{QStringLiteral("通高"), 1.0, QStringLiteral("cm")},
                                                   {QStringLiteral("长"), -2.0, QStringLiteral("cm")}});
         },
         "第 2 条尺寸的数值"},
        {"measurement not a number",
         [&](sqlite3* d, int id, qint64, qint64) {
             // The empty first entry is accepted. Comparisons with NaN are false, so a check for
             // values below 0 would miss the second, and SQLite would store a bound NaN as NULL.
             ExtendedRecords::replaceMeasurements(d, id, {{}, {QStringLiteral("长"), std::nan(""), {}}});
         },
         "第 2 条尺寸的数值"},
        {"provenance kind",
         [&](sqlite3* d, int id, qint64, qint64) {
             ExtendedRecords::replaceProvenance(d, id, {{}, with(&Provenance::kind, QStringLiteral("盗掘"))});
         },
         "第 2 条来源的方式“盗掘”"},
        {"negative price",
         [&](sqlite3* d, int id, qint64, qint64) {
             ExtendedRecords::replaceProvenance(d, id, {{}, with(&Provenance::price, std::optional(-1.0))});
         },
         "第 2 条来源的价格"},
        {"provenance document of another item",
         [&](sqlite3* d, int id, qint64, qint64 document) {
             ExtendedRecords::replaceProvenance(d, id, {{}, with(&Provenance::documentId, document)});
         },
         "第 2 条来源所链接的附件"},
        {"valuation basis",
         [&](sqlite3* d, int id, qint64, qint64) {
             ExtendedRecords::replaceValuations(d, id,
                                                {{}, with(&Valuation::basis, QStringLiteral("心理价"))});
         },
         "第 2 条估价的依据“心理价”"},
        {"low above high",
         [&](sqlite3* d, int id, qint64, qint64) {
             // Each amount is valid alone; only the pair, 5.0 above 4.0, is refused. The entry is
             // spelled out because `with` sets a single field.
             ExtendedRecords::replaceValuations(d, id, {{}, Valuation{QDate(), {}, {}, 5.0, 4.0, {}, {}, 0}});
         },
         "第 2 条估价的下限高于上限"},
        {"negative high",
         [&](sqlite3* d, int id, qint64, qint64) {
             // No lower amount is given, so the message about the upper one comes from its sign
             // and not from comparing the two.
             ExtendedRecords::replaceValuations(d, id, {{}, with(&Valuation::high, std::optional(-4.0))});
         },
         "第 2 条估价的上限"},
        {"valuation document of another item",
         [&](sqlite3* d, int id, qint64, qint64 document) {
             ExtendedRecords::replaceValuations(d, id, {{}, with(&Valuation::documentId, document)});
         },
         "第 2 条估价所链接的附件"},
        {"grade",
         [&](sqlite3* d, int id, qint64, qint64) {
             ExtendedRecords::replaceConditions(d, id,
                                                {{}, with(&ConditionCheck::grade, QStringLiteral("全新"))});
         },
         "第 2 条品相检查的完残程度“全新”"},
        {"condition picture of another item",
         [&](sqlite3* d, int id, qint64 picture, qint64) {
             ExtendedRecords::replaceConditions(
                 d, id, {{}, with(&ConditionCheck::pictureIds, std::vector{picture})});
         },
         "第 2 条品相检查所链接的图片"},
    };
    const ExtendedRecord before = record(item);
    const QString twelve = QStringLiteral("SELECT SZJG || '|' || CPPX FROM collinfo WHERE ID=%1").arg(item);
    const QString twelveBefore = value(twelve);
    for (const Refusal& refusal : refusals) {
        // The transaction is committed although the write failed, because errorOf has caught the
        // error. Anything written before the faulty entry was met would therefore stay and show in
        // the comparisons below.
        committed([&] {
            const QString message =
                errorOf([&] { refusal.write(db.get(), item, pictureOf(other, 0), foreignDocument); });
            EXPECT_TRUE(message.contains(QString::fromUtf8(refusal.message)))
                << refusal.what << ": " << message.toStdString();
        });
        EXPECT_EQ(record(item), before) << refusal.what;
        EXPECT_EQ(value(twelve), twelveBefore) << refusal.what;
    }
}

TEST_F(Entries, LinksToDeletedPicturesAndDocumentsReadAsNone) {
    const qint64 first = pictureOf(item, 0);
    const qint64 second = pictureOf(item, 1);
    qint64 document = 0;
    committed([&] {
        document = ItemDocuments::add(db.get(), item, QStringLiteral("证书.pdf"), QByteArray("%PDF"));
        ExtendedRecords::replaceMarks(db.get(), item, {{QStringLiteral("款"), {}, {}, {}, {}, first}});
        ExtendedRecords::replaceConditions(db.get(), item,
                                           {with(&ConditionCheck::pictureIds, std::vector{first, second})});
        ExtendedRecords::replaceProvenance(db.get(), item, {with(&Provenance::documentId, document)});
        ExtendedRecords::replaceValuations(db.get(), item, {with(&Valuation::documentId, document)});
    });
    // The picture commands delete pictures by themselves, without knowing the records.
    run(QStringLiteral("DELETE FROM pic WHERE ID=%1").arg(first));
    // An empty list removes the item's documents, here the one that both the provenance and the
    // valuation link to.
    committed([&] { ItemDocuments::replace(db.get(), item, {}); });

    const ExtendedRecord read = record(item);
    EXPECT_EQ(read.marks.at(0).pictureId, 0);
    // Only the deleted picture drops out of the list; the other stays.
    EXPECT_EQ(read.conditions.at(0).pictureIds, std::vector<qint64>{second});
    EXPECT_EQ(read.provenance.at(0).documentId, 0);
    EXPECT_EQ(read.valuations.at(0).documentId, 0);
    // Looks at the table itself, since a read that merely hid dead links would pass the checks
    // above.
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM provenance WHERE docid IS NOT NULL")),
              QStringLiteral("0"));
}

TEST_F(Entries, ADatabaseWithoutTheTablesReadsAsNoEntriesAndRefusesWrites) {
    // One missing table is enough for the record to read as empty, and for writes to be refused
    // with the message that the database is not upgraded yet.
    run(QStringLiteral("DROP TABLE mark"));
    EXPECT_EQ(record(item), ExtendedRecord{});
    committed([&] {
        const QString message = errorOf([&] { ExtendedRecords::replaceMarks(db.get(), item, {{}}); });
        EXPECT_TRUE(message.contains(QStringLiteral("尚未升级"))) << message.toStdString();
    });
}

} // namespace
} // namespace koravel
