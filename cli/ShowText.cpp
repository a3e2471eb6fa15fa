// SPDX-License-Identifier: GPL-3.0-or-later

#include "cli/ShowText.h"

#include "core/store/ItemFields.h"

#include <QJsonArray>

namespace koravel::cli {
namespace {

// Turns one item's JSON record into lines: the captioned fields first, then each list under its
// heading. A value that is missing or is neither number nor string becomes an empty string in
// text(), and what follows depends on the place: the fields at the top keep their caption with
// nothing after it, while entryLine() drops the part and entries() drops an empty list together
// with its heading. A key that does not match the JSON therefore raises no error; its data is just
// absent from the output.
QString text(const QJsonValue& value) {
    // Fifteen significant digits hide binary rounding and trailing zeros: 0.1 + 0.2 prints as 0.3
    // and 12.0 as 12. From 1e15 on, the 'g' format switches to an exponent.
    if (value.isDouble())
        return QString::number(value.toDouble(), 'g', 15);
    return value.toString();
}

// The parts of an entry that it has, in the order of `keys`, between `separator`s; `labels` go
// before the parts they are given for.
QString entryLine(const QJsonObject& entry, const QStringList& keys, const QJsonObject& labels,
                  const QString& separator) {
    QStringList parts;
    for (const QString& key : keys) {
        const QString part = text(entry.value(key));
        // A numeric zero is the text "0", not empty, so a price of 0 is kept. A key without a
        // label gets an empty prefix.
        if (!part.isEmpty())
            parts << labels.value(key).toString() + part;
    }
    return QStringLiteral("  ") + parts.join(separator);
}

void entries(QStringList& lines, const QString& heading, const QJsonArray& list, const QStringList& keys,
             const QJsonObject& labels = {}, const QString& separator = QStringLiteral("，")) {
    if (list.isEmpty())
        return;
    lines << heading + QStringLiteral("：");
    for (const QJsonValue& entry : list)
        lines << entryLine(entry.toObject(), keys, labels, separator);
}

} // namespace

QStringList showText(const QJsonObject& item) {
    QStringList lines{QStringLiteral("编号：") + text(item.value(QStringLiteral("id"))),
                      nameCaption() + item.value(QStringLiteral("name")).toString(),
                      QStringLiteral("分类：") + item.value(QStringLiteral("path")).toString()};
    const QJsonObject fields = item.value(QStringLiteral("fields")).toObject();
    // The column name is also the key inside "fields", so the order and captions come from
    // itemFields() and not from the JSON.
    for (const ItemField& field : itemFields())
        lines << field.caption + text(fields.value(field.column));
    // Just the number of pictures is shown; a record without the array counts as 0.
    lines << QStringLiteral("图片：%1 张").arg(item.value(QStringLiteral("pictures")).toArray().size());

    entries(lines, QStringLiteral("款识铭文"), item.value(QStringLiteral("marks")).toArray(),
            {QStringLiteral("text"), QStringLiteral("kind"), QStringLiteral("method"),
             QStringLiteral("place"), QStringLiteral("reading")},
            {{QStringLiteral("place"), QStringLiteral("部位 ")},
             {QStringLiteral("reading"), QStringLiteral("释读 ")}});
    // Spaces instead of commas make a measurement read as one phrase: part 口径, value 12.5 and unit
    // cm give "口径 12.5 cm" after the indent.
    entries(lines, QStringLiteral("尺寸"), item.value(QStringLiteral("measurements")).toArray(),
            {QStringLiteral("part"), QStringLiteral("value"), QStringLiteral("unit")}, {},
            QStringLiteral(" "));
    entries(lines, QStringLiteral("来源"), item.value(QStringLiteral("provenance")).toArray(),
            {QStringLiteral("source"), QStringLiteral("date"), QStringLiteral("kind"),
             QStringLiteral("house"), QStringLiteral("sale"), QStringLiteral("lot"), QStringLiteral("price"),
             QStringLiteral("currency")},
            {{QStringLiteral("lot"), QStringLiteral("拍品 ")},
             {QStringLiteral("price"), QStringLiteral("价格 ")}});
    entries(lines, QStringLiteral("估价"), item.value(QStringLiteral("valuations")).toArray(),
            {QStringLiteral("date"), QStringLiteral("valuer"), QStringLiteral("basis"), QStringLiteral("low"),
             QStringLiteral("high"), QStringLiteral("currency"), QStringLiteral("reference")},
            {{QStringLiteral("low"), QStringLiteral("低估 ")},
             {QStringLiteral("high"), QStringLiteral("高估 ")}});
    entries(lines, QStringLiteral("品相检查"), item.value(QStringLiteral("conditions")).toArray(),
            {QStringLiteral("date"), QStringLiteral("by"), QStringLiteral("grade"), QStringLiteral("state"),
             QStringLiteral("notes")});
    // The location is a single string, not a list, so it is tested here instead of going through
    // entries().
    const QString location = item.value(QStringLiteral("location")).toString();
    if (!location.isEmpty())
        lines << QStringLiteral("存放位置：") + location;
    entries(lines, QStringLiteral("移动记录"), item.value(QStringLiteral("moves")).toArray(),
            {QStringLiteral("date"), QStringLiteral("from"), QStringLiteral("to"), QStringLiteral("reason")},
            {{QStringLiteral("from"), QStringLiteral("从 ")}, {QStringLiteral("to"), QStringLiteral("到 ")}});
    entries(lines, QStringLiteral("附件"), item.value(QStringLiteral("documents")).toArray(),
            {QStringLiteral("file"), QStringLiteral("type"), QStringLiteral("bytes")},
            {{QStringLiteral("bytes"), QStringLiteral("字节数 ")}});
    return lines;
}

} // namespace koravel::cli
