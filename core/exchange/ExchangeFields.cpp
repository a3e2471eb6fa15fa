#include "core/exchange/ExchangeFields.h"

namespace koravel {

const QList<ExchangeField>& ExchangeFields::all() {
    static const QList<ExchangeField> fields{
        {QStringLiteral("CPBH"), QStringLiteral("藏品编号"), FieldKind::Text, {}},
        {QStringLiteral("CPSL"), QStringLiteral("藏品数量"), FieldKind::Integer,
         QStringLiteral(",0 件;(,0)")},
        {QStringLiteral("CPND"), QStringLiteral("藏品年代"), FieldKind::Text, {}},
        {QStringLiteral("CPCZ"), QStringLiteral("藏品材质"), FieldKind::Text, {}},
        {QStringLiteral("CPCC"), QStringLiteral("藏品尺寸"), FieldKind::Text, {}},
        {QStringLiteral("CPZL"), QStringLiteral("藏品重量"), FieldKind::Real,
         QStringLiteral(",0.00 kg;(,0)")},
        {QStringLiteral("GMSJ"), QStringLiteral("购买时间"), FieldKind::Date, {}},
        {QStringLiteral("GMJG"), QStringLiteral("购买价格"), FieldKind::Real,
         QStringLiteral(",￥0.00;(,0.00)")},
        {QStringLiteral("CPPX"), QStringLiteral("藏品品相"), FieldKind::Text, {}},
        {QStringLiteral("SZJG"), QStringLiteral("市值价格"), FieldKind::Real,
         QStringLiteral(",￥0.00;(,0.00)")},
        {QStringLiteral("GMDD"), QStringLiteral("购买地点"), FieldKind::Text, {}},
        {QStringLiteral("BZ"), QStringLiteral("相关备注"), FieldKind::Text, {}},
    };
    return fields;
}

} // namespace koravel
