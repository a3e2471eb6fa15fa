// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/exchange/CsvImportTable.h"

#include "core/Error.h"

#include <QDir>
#include <QFile>

namespace koravel {

// Reads a CSV file into a header and data records for an import. read() loads and decodes the
// bytes, then hands the text to fromText(), which parses it and splits off the first record.
// Errors from either step are thrown again with the file's path in front.
CsvImportTable CsvImportTable::read(const QString& path, std::optional<CsvEncoding> encoding) {
    const QString shown = QDir::toNativeSeparators(path);
    QFile file(path);
    // Both texts go into one arg() call, which fills the places in a single pass: a "%2" inside
    // the path is left alone.
    if (!file.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("无法读取“%1”：%2").arg(shown, file.errorString()));
    const QByteArray bytes = file.readAll();
    // readAll() returns what it got before a failure, so without this test a file read halfway
    // would be imported as if complete.
    if (file.error() != QFileDevice::NoError)
        throw Error(QStringLiteral("无法读取“%1”：%2").arg(shown, file.errorString()));
    try {
        const CsvEncodings::Decoded decoded = CsvEncodings::decode(bytes, encoding);
        return fromText(decoded.text, decoded.encoding);
    } catch (const Error& error) {
        throw Error(QStringLiteral("无法导入“%1”：%2").arg(shown, error.message()));
    }
}

CsvImportTable CsvImportTable::fromText(const QString& text, CsvEncoding encoding) {
    CsvText::Parsed parsed = CsvText::parse(text);
    if (parsed.records.empty() || parsed.records.front().line != 1)
        throw Error(QStringLiteral("第 1 行应是列标题，但它是空的"));
    CsvImportTable table;
    table.encoding = encoding;
    table.header = parsed.records.front().cells;
    // Begins after the header, which the test above has shown to exist. Records keep the cells
    // they had in the file and are not padded to the header's length.
    table.records.assign(std::make_move_iterator(parsed.records.begin() + 1),
                         std::make_move_iterator(parsed.records.end()));
    table.unclosedQuoteLine = parsed.unclosedQuoteLine;
    return table;
}

std::vector<CsvRecord> CsvImportTable::preview(int count) const {
    // The count is capped at the number of records, so asking for 20 of 5 gives all 5.
    return {records.begin(), records.begin() + std::min<std::ptrdiff_t>(count, std::ssize(records))};
}

} // namespace koravel
