// SPDX-License-Identifier: GPL-3.0-or-later

#include "cli/ExportCommand.h"

#include "cli/CategoryOption.h"
#include "core/catalogue/CatalogueDocument.h"
#include "core/catalogue/CatalogueElement.h"
#include "core/exchange/CollectionExportSource.h"
#include "core/exchange/CsvExport.h"
#include "core/exchange/HtmlCatalogue.h"
#include "core/exchange/PdfCatalogue.h"
#include "core/exchange/PdfInsuranceList.h"

#include <QDir>

namespace koravel::cli {
namespace {

// Builds the export command. Its handler picks the one output the options ask for, settles an
// interrupted restore, asks for the password, then reads the chosen subtree into a single
// ExportCollection that write hands to the matching writer. The checks come first because write
// relies on them: it takes the target of the chosen kind without testing that it is there. The
// option names below are shared by the checks, the command's option lists and exportDrawsPages, so
// each is spelled in one place.
const QString csv = QStringLiteral("--csv");
const QString pdf = QStringLiteral("--pdf");
const QString html = QStringLiteral("--html");
const QString encodingOption = QStringLiteral("--encoding");
const QString cards = QStringLiteral("--cards");
const QString insurance = QStringLiteral("--insurance");
const QString categoryOption = QStringLiteral("--category");
const QString noAmounts = QStringLiteral("--no-amounts");

const QString usage = QStringLiteral(
    "FOLDER --csv FILE [--encoding utf-8|gb18030] | --pdf FILE [--cards|--insurance] | --html DIR "
    "[--no-amounts] [--category PATH]");

// Both texts go in with one arg call, which fills the places in a single pass. A "%2" inside the
// problem, which may quote what the user typed, therefore stays as it is.
Refusal usageRefusal(const QString& problem) {
    return Refusal(ExitCode::Usage,
                   QStringLiteral("%1\n用法 / usage: koravel-cli export %2").arg(problem, usage));
}

// The one kind of export the command line asks for, with the options that belong to it only.
QString chosenKind(const Invocation& call) {
    // Collects the kinds that were given a value, so that none and several are caught by one test:
    // "--csv a.csv --pdf b.pdf" makes two and is refused, as is a line with none of the three.
    QStringList kinds;
    for (const QString& kind : {csv, pdf, html}) {
        if (call.value(kind))
            kinds << kind;
    }
    if (kinds.size() != 1)
        throw usageRefusal(
            QStringLiteral("请选择一种导出：--csv、--pdf 或 --html / choose one of --csv, --pdf, --html"));
    const QString& kind = kinds.first();
    if (call.value(encodingOption) && kind != csv)
        throw usageRefusal(QStringLiteral("--encoding 只用于 --csv / --encoding goes with --csv only"));
    // Past this check either option implies a PDF export, so the next one need not look at the
    // kind again.
    if ((call.hasOption(cards) || call.hasOption(insurance)) && kind != pdf)
        throw usageRefusal(QStringLiteral("--cards 和 --insurance 只用于 --pdf / they go with --pdf only"));
    if (call.hasOption(cards) && call.hasOption(insurance))
        throw usageRefusal(
            QStringLiteral("--cards 和 --insurance 只能选一个 / choose one of --cards, --insurance"));
    // An insurance list is its amounts; a CSV file is the records as they are, for a program.
    if (call.hasOption(noAmounts) && (kind == csv || call.hasOption(insurance)))
        throw usageRefusal(
            QStringLiteral("--no-amounts 只用于 PDF 藏品卡片和 --html / --no-amounts goes with "
                           "the PDF catalogue cards and --html only"));
    return kind;
}

// write calls this for a CSV file only. The name is resolved while the arguments of
// CsvExport::write are being made, so an unknown encoding is refused before that writer starts.
CsvEncoding chosenEncoding(const Invocation& call) {
    const std::optional<QString> name = call.value(encodingOption);
    if (!name)
        return CsvEncoding::Utf8;
    const std::optional<CsvEncoding> encoding = CsvEncodings::fromName(*name);
    if (!encoding)
        throw usageRefusal(QStringLiteral("没有这种编码 / no such encoding: ") + *name);
    return *encoding;
}

// Without a progress nothing cancels the export: it runs to its end or throws.
void write(const Invocation& call, const QString& kind, const ExportCollection& collection) {
    // Dereferenced unchecked: chosenKind returns only a kind that has a value.
    const QString target = *call.value(kind);
    // Passed on only to the HTML pages and the PDF cards. With the other two outputs chosenKind
    // has already refused --no-amounts, so nothing is dropped silently here.
    const ExportAmounts amounts = call.hasOption(noAmounts) ? ExportAmounts::LeftOut : ExportAmounts::Shown;
    // The last branch is a PDF without --insurance. --cards is not looked at, as it names what
    // happens anyway; a new kind needs its own branch, or it would end up as PDF cards.
    if (kind == csv)
        CsvExport::write(collection, target, chosenEncoding(call));
    else if (kind == html)
        HtmlCatalogue::write(collection, target, {}, amounts);
    else if (call.hasOption(insurance))
        PdfInsuranceList::write(collection, target);
    else
        PdfCatalogue::write(collection, target, 1, {}, amounts);
}

} // namespace

// The handler keeps its own copy of keyPath, since it runs after this function has returned and a
// reference could outlive the string.
Command exportCommand(const QString& keyPath) {
    return {
        QStringLiteral("export"),
        usage,
        QStringLiteral("把分类（默认根目录）下的藏品导出为 CSV 文件（默认 UTF-8 带 BOM）、PDF 藏品卡片"
                       "（--cards，默认）或保险清单（--insurance），或 HTML 目录文件夹；"
                       "--no-amounts 让藏品卡片和 HTML 目录不含任何金额"),
        QStringLiteral("Exports the items of a category (the root by default) as a CSV file (UTF-8 with a "
                       "byte order mark by default), PDF catalogue cards (--cards, the default) or an "
                       "insurance list (--insurance), or a folder of HTML pages; with --no-amounts the "
                       "cards and the HTML pages show no amount"),
        1,
        {cards, insurance, noAmounts},
        [keyPath](Invocation& call) {
            // Comes before the collection is touched, so a wrong combination of options is
            // reported without a password prompt.
            const QString kind = chosenKind(call);
            const QDir folder(call.arguments().first());
            // Must precede admit and both reads: settling a restore can change the files, and the
            // password code is itself read from Database.dat. No lock is held once this returns.
            call.readyToRead(folder.path());
            const QString database = folder.filePath(QStringLiteral("Database.dat"));
            call.admit(database, keyPath);
            CatalogueDocument catalogue;
            catalogue.open(folder.filePath(QStringLiteral("tree.xml")));
            const std::optional<QString> path = call.value(categoryOption);
            const XmlNode category = path ? categoryAt(catalogue, *path) : catalogue.topLevelElement();
            const ExportCollection collection =
                CollectionExportSource::read(category, database, CatalogueElement::name(category));
            write(call, kind, collection);
            // The count fills both "%1" places, then the path fills "%2". The path goes in last
            // because a chained arg call also searches the text put in before it, and a folder
            // name may contain something like "%1".
            call.console().print(QStringLiteral("已导出 %1 件藏品到 %2 / exported %1 items to %2")
                                     .arg(collection.items.size())
                                     .arg(QDir::cleanPath(*call.value(kind))));
            return ExitCode::Done;
        },
        {csv, pdf, html, encodingOption, categoryOption},
    };
}

// Matches the bare word "--pdf" anywhere after or at the command name: "export C --pdf a.pdf"
// gives true, "export C --csv a.csv" false. value(0) yields an empty string for an empty list, so
// a call without arguments is simply false.
bool exportDrawsPages(const QStringList& commandLine) {
    return commandLine.value(0) == QStringLiteral("export") && commandLine.contains(pdf);
}

} // namespace koravel::cli
