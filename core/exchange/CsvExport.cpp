// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/exchange/CsvExport.h"

#include "core/catalogue/CategoryPath.h"
#include "core/exchange/CsvFormulaEscape.h"
#include "core/exchange/CsvText.h"
#include "core/exchange/ExchangeFields.h"
#include "core/exchange/ExportFile.h"
#include "core/exchange/FieldText.h"
#include "core/exchange/RecordText.h"

namespace koravel {

// Builds the table as one string in memory, encodes it whole and passes the bytes to ExportFile,
// which gives them the target's name on commit. header() and text() fix the column order
// separately, so a column added to one needs its cell at the same place in the other.
QStringList CsvExport::header() {
    QStringList header{QStringLiteral("路径"), QStringLiteral("名称")};
    for (const ExchangeField& field : ExchangeFields::all())
        header << field.caption;
    header << QStringLiteral("图片数");
    // The flat parts of the records beyond the twelve fields come after every column that older
    // readers know, which keep their places.
    header << QStringLiteral("最新估价") << QStringLiteral("存放位置") << QStringLiteral("尺寸明细");
    return header;
}

namespace {

// A field as its cell: a stored text escaped against formulas, a stored number as it is.
QString cellOf(const FieldValue& value, FieldKind kind) {
    const QString plain = FieldText::plain(value, kind);
    // The stored type decides, not the field's kind: the text "-5" in a number field becomes '-5,
    // while the number -5 stays -5.
    return std::holds_alternative<QString>(value) ? CsvFormulaEscape::escaped(plain) : plain;
}

} // namespace

QString CsvExport::text(const ExportCollection& collection) {
    const QList<ExchangeField>& fields = ExchangeFields::all();
    QString text = CsvText::record(header());
    for (const ExportItem& item : collection.items) {
        QStringList cells{CsvFormulaEscape::escaped(
                              CategoryPath::join(collection.categories[std::size_t(item.category)].path)),
                          CsvFormulaEscape::escaped(item.name)};
        for (qsizetype index = 0; index < fields.size(); ++index)
            cells << cellOf(item.fields[index], fields[index].kind);
        cells << QString::number(item.pictureCount);
        const ExtendedRecord record = collection.records ? collection.records(item.id) : ExtendedRecord();
        const std::optional<double> valuation = RecordText::newestValuation(record);
        // An item without a valuation gets an empty cell, not 0, so the record keeps its column
        // count.
        cells << (valuation ? FieldText::plainNumber(*valuation) : QString())
              << CsvFormulaEscape::escaped(RecordText::location(record))
              << CsvFormulaEscape::escaped(RecordText::measurements(record));
        text += CsvText::record(cells);
    }
    return text;
}

bool CsvExport::write(const ExportCollection& collection, const QString& path, CsvEncoding encoding,
                      const Progress& progress) {
    // Encoding comes before the file is opened, so a character that cannot be encoded throws
    // before a temporary file exists.
    const QByteArray bytes = CsvEncodings::encode(text(collection), encoding);
    if (progress && !progress(0.5))
        return false;
    ExportFile file(path);
    file.write(bytes);
    // Returning before commit() leaves the removal of the temporary file to ExportFile's
    // destructor.
    if (progress && !progress(1.0))
        return false;
    file.commit();
    return true;
}

} // namespace koravel
