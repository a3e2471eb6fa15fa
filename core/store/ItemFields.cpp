// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/store/ItemFields.h"

#include "core/store/ItemChoices.h"

#include <algorithm>

namespace koravel {
namespace {

// Builds one constant table that describes the twelve record fields, then answers questions about
// a field from its entry instead of from column names. The small format functions supply the
// table's number formats. Each entry's member pointer also settles its kind, through the index of
// the variant: CPSL points to an int, index 1, which is FieldKind::Integer.
constexpr int textLimit = 100;

// The three shapes of a numeric field's display format: pieces, kilograms (to the gram), yuan.
QString pieces() {
    return QStringLiteral(",0 件;(,0)");
}
QString kilograms() {
    return QStringLiteral(",0.00# kg;(,0)");
}
// isAmount() recognises money by this exact text, which GMJG and SZJG carry. Another field given
// this format would count as an amount too, and a price given a different text would not.
QString yuan() {
    return QStringLiteral(",￥0.00;(,0.00)");
}

using Column = FieldPlace::Column;

} // namespace

const std::array<ItemField, 12>& itemFields() {
    // Built once, on the first call, and shared by reference afterwards. Choices are held as
    // addresses, so those lists must outlive the table. A Right entry has to follow its Left
    // partner directly, as CPSL follows CPBH; five such pairs come before the two Both entries.
    static const std::array<ItemField, 12> fields{{
        {QLatin1String("CPBH"),
         QStringLiteral("藏品编号："),
         &ItemRecord::CPBH,
         {},
         textLimit,
         false,
         nullptr,
         {Column::Left}},
        {QLatin1String("CPSL"),
         QStringLiteral("藏品数量："),
         &ItemRecord::CPSL,
         pieces(),
         0,
         false,
         nullptr,
         {Column::Right}},
        {QLatin1String("CPND"),
         QStringLiteral("藏品年代："),
         &ItemRecord::CPND,
         {},
         0,
         false,
         &ItemChoices::eras(),
         {Column::Left}},
        {QLatin1String("CPCZ"),
         QStringLiteral("藏品材质："),
         &ItemRecord::CPCZ,
         {},
         0,
         false,
         &ItemChoices::materials(),
         {Column::Right}},
        {QLatin1String("CPCC"),
         QStringLiteral("藏品尺寸："),
         &ItemRecord::CPCC,
         {},
         textLimit,
         false,
         nullptr,
         {Column::Left}},
        {QLatin1String("CPZL"),
         QStringLiteral("藏品重量："),
         &ItemRecord::CPZL,
         kilograms(),
         0,
         false,
         nullptr,
         {Column::Right}},
        {QLatin1String("GMSJ"),
         QStringLiteral("购买时间："),
         &ItemRecord::GMSJ,
         {},
         0,
         false,
         nullptr,
         {Column::Left}},
        {QLatin1String("GMJG"),
         QStringLiteral("购买价格："),
         &ItemRecord::GMJG,
         yuan(),
         0,
         false,
         nullptr,
         {Column::Right}},
        {QLatin1String("CPPX"),
         QStringLiteral("藏品品相："),
         &ItemRecord::CPPX,
         {},
         0,
         false,
         &ItemChoices::grades(),
         {Column::Left}},
        {QLatin1String("SZJG"),
         QStringLiteral("市值价格："),
         &ItemRecord::SZJG,
         yuan(),
         0,
         false,
         nullptr,
         {Column::Right}},
        {QLatin1String("GMDD"),
         QStringLiteral("购买地点："),
         &ItemRecord::GMDD,
         {},
         textLimit,
         false,
         nullptr,
         {Column::Both}},
        {QLatin1String("BZ"),
         QStringLiteral("相关备注："),
         &ItemRecord::BZ,
         {},
         0,
         true,
         nullptr,
         {Column::Both}},
    }};
    return fields;
}

// Returns the distance from the start to the first entry with multiLine set: BZ is the twelfth, so
// 11. Without such an entry the result would be 12, past the last valid index.
std::size_t notesField() {
    const auto& fields = itemFields();
    return static_cast<std::size_t>(
        std::find_if(fields.begin(), fields.end(), [](const ItemField& field) { return field.multiLine; }) -
        fields.begin());
}

bool isAmount(const ItemField& field) {
    // Every sum of money is shown in yuan, and nothing else is.
    return field.displayFormat == yuan();
}

QString nameCaption() {
    return QStringLiteral("藏品名称：");
}

} // namespace koravel
