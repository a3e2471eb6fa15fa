// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/exchange/CsvExport.h"

#include "core/catalogue/CategoryPath.h"
#include "core/exchange/CsvText.h"
#include "core/exchange/ExchangeFields.h"
#include "core/exchange/ExportFile.h"
#include "core/exchange/FieldText.h"

namespace koravel {

QStringList CsvExport::header() {
    QStringList header{QStringLiteral("路径"), QStringLiteral("名称")};
    for (const ExchangeField& field : ExchangeFields::all())
        header << field.caption;
    header << QStringLiteral("图片数");
    return header;
}

QString CsvExport::text(const ExportCollection& collection) {
    const QList<ExchangeField>& fields = ExchangeFields::all();
    QString text = CsvText::record(header());
    for (const ExportItem& item : collection.items) {
        QStringList cells{CategoryPath::join(collection.categories[std::size_t(item.category)].path),
                          item.name};
        for (qsizetype index = 0; index < fields.size(); ++index)
            cells << FieldText::plain(item.fields[index], fields[index].kind);
        cells << QString::number(item.pictureCount);
        text += CsvText::record(cells);
    }
    return text;
}

bool CsvExport::write(const ExportCollection& collection, const QString& path, CsvEncoding encoding,
                      const Progress& progress) {
    const QByteArray bytes = CsvEncodings::encode(text(collection), encoding);
    if (progress && !progress(0.5))
        return false;
    ExportFile file(path);
    file.write(bytes);
    if (progress && !progress(1.0))
        return false;
    file.commit();
    return true;
}

} // namespace koravel
