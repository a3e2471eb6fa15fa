/*
 * Describes the item fields in constant tables that are built at the first call and live until the
 * program ends, so the references handed out stay valid. The item's name is kept apart from the
 * main table and has an empty column, so code that builds SQL from columns must not treat it like
 * the others. The text fields are filtered from the main table at each call and returned as a
 * copy, so they follow its kinds and order.
 */
#include "core/search/ItemFields.h"

namespace koravel {

const std::vector<ItemField>& itemFields() {
    static const std::vector<ItemField> fields{
        {QStringLiteral("CPBH"), QStringLiteral("藏品编号："), FieldKind::Text},
        {QStringLiteral("CPSL"), QStringLiteral("藏品数量："), FieldKind::Integer},
        {QStringLiteral("CPND"), QStringLiteral("藏品年代："), FieldKind::Text},
        {QStringLiteral("CPCZ"), QStringLiteral("藏品材质："), FieldKind::Text},
        {QStringLiteral("CPCC"), QStringLiteral("藏品尺寸："), FieldKind::Text},
        {QStringLiteral("CPZL"), QStringLiteral("藏品重量："), FieldKind::Number},
        {QStringLiteral("GMSJ"), QStringLiteral("购买时间："), FieldKind::Date},
        {QStringLiteral("GMJG"), QStringLiteral("购买价格："), FieldKind::Number},
        {QStringLiteral("CPPX"), QStringLiteral("藏品品相："), FieldKind::Text},
        {QStringLiteral("SZJG"), QStringLiteral("市值价格："), FieldKind::Number},
        {QStringLiteral("GMDD"), QStringLiteral("购买地点："), FieldKind::Text},
        {QStringLiteral("BZ"), QStringLiteral("相关备注："), FieldKind::Text},
    };
    return fields;
}

const ItemField& nameField() {
    static const ItemField name{QString(), QStringLiteral("藏品名称："), FieldKind::Text};
    return name;
}

// Seven of the twelve fields pass the filter, from CPBH to BZ; numbers and dates are left out.
std::vector<ItemField> textFields() {
    std::vector<ItemField> text;
    for (const ItemField& field : itemFields()) {
        if (field.kind == FieldKind::Text)
            text.push_back(field);
    }
    return text;
}

} // namespace koravel
