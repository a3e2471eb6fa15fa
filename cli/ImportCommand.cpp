// SPDX-License-Identifier: GPL-3.0-or-later

#include "cli/ImportCommand.h"

#include "cli/CategoryOption.h"
#include "core/backup/AutomaticBackups.h"
#include "core/backup/CollectionBackup.h"
#include "core/catalogue/CatalogueDocument.h"
#include "core/catalogue/CatalogueElement.h"
#include "core/collection/CollectionLock.h"
#include "core/exchange/CollectionImport.h"
#include "core/exchange/CsvImportTable.h"
#include "core/exchange/ImportJson.h"
#include "core/exchange/ImportMapping.h"
#include "core/exchange/ImportPlacement.h"
#include "core/exchange/ImportPlan.h"
#include "core/exchange/ImportRepeats.h"

#include <QDir>
#include <QFileInfo>

namespace koravel::cli {
namespace {

// Builds the import command, which turns the rows of a CSV file into items below one category. The
// handler checks the options, opens the collection for writing, reads the table, maps its columns
// to fields and makes a plan; up to there the import itself has written nothing. Only when the
// plan has usable rows does it take a backup and apply them, saving the same in-memory catalogue
// that holds the chosen category. Warnings go out through complain along the way, and tell reports
// the outcome at the end.
const QString csv = QStringLiteral("--csv");
const QString categoryOption = QStringLiteral("--category");
const QString mapOption = QStringLiteral("--map");
const QString json = QStringLiteral("--json");
const QString usage = QStringLiteral("FOLDER --csv FILE --category PATH [--map HEADER=字段]… [--json]");
const QString listSeparator = QStringLiteral("、");

// Lets the handler use an option's value directly: it either returns one or ends the command with
// the usage text.
QString required(const Invocation& call, const QString& option) {
    if (const std::optional<QString> value = call.value(option))
        return *value;
    throw Refusal(ExitCode::Usage,
                  QStringLiteral("缺少选项 / missing option: %1\n用法 / usage: koravel-cli import %2")
                      .arg(option, usage));
}

// Turns each --map into a pair of header and field, in the order given. The split is at the last
// "=": "编号=旧=名称" has it at index 4, which gives the header "编号=旧" and the field "名称".
std::vector<ColumnChoice> columnChoices(const Invocation& call) {
    std::vector<ColumnChoice> choices;
    for (const QString& given : call.values(mapOption)) {
        // A target's name holds no "=", a header may.
        const qsizetype sign = given.lastIndexOf(QLatin1Char('='));
        // -1 means there is no "=", and 0 means nothing stands before it, as in "=名称". An empty
        // field, as in "名称=", gets past this test and is left to targetNamed.
        if (sign <= 0)
            throw Refusal(
                ExitCode::Usage,
                QStringLiteral("--map 应写作“列标题=字段” / --map takes HEADER=字段: %1").arg(given));
        const QString field = given.mid(sign + 1);
        const std::optional<ColumnTarget> target = ImportMapping::targetNamed(field);
        if (!target)
            throw Refusal(ExitCode::Usage,
                          QStringLiteral("没有“%1”这个字段；可以导入为 / no such field; the fields are: %2")
                              .arg(field, ImportMapping::targetNames().join(listSeparator)));
        choices.push_back({given.left(sign), *target});
    }
    // Empty when no --map was given; the columns are then matched by their headers alone.
    return choices;
}

// The columns matched by their headers, then as the command line chose.
QList<ColumnTarget> mappingOf(const QStringList& header, const std::vector<ColumnChoice>& choices) {
    // Receives the chosen headers that the file does not have. Such a choice stops the import,
    // since ignoring a mistyped header would leave its column out unnoticed. Only the first is
    // named, next to the headers that do exist.
    QStringList unmatched;
    const QList<ColumnTarget> mapping = ImportMapping::withChoices(header, choices, &unmatched);
    if (!unmatched.isEmpty())
        throw Refusal(ExitCode::Usage,
                      QStringLiteral("文件中没有标题为“%1”的列；列标题是 / the file has no such column; its "
                                     "headers are: %2")
                          .arg(unmatched.first(), header.join(listSeparator)));
    return mapping;
}

// The rows whose path's first name stands for the chosen category though it names another.
void tellReading(Invocation& call, const ImportPlan& plan, const XmlNode& category) {
    // Has to use the same PathReading as the call of CollectionImport::apply, or the warning would
    // describe another placement than the one carried out.
    const ImportPlacement placement(category, PathReading::FirstIsChosen);
    // Points into plan.rows, which stays unchanged during this call. It is null exactly when count
    // is 0, so the test after the loop covers both.
    const ImportRow* first = nullptr;
    int count = 0;
    for (const ImportRow& row : plan.rows) {
        if (!placement.readingMatters(row.path))
            continue;
        first = first == nullptr ? &row : first;
        ++count;
    }
    if (first == nullptr)
        return;
    const QString lines = count == 1 ? QStringLiteral("第 %1 行").arg(first->line)
                                     : QStringLiteral("第 %1 行等 %2 行").arg(first->line).arg(count);
    call.console().complain(
        QStringLiteral("%1“路径”的第一级（“%2”）不是分类“%3”的名称，仍代表这个分类，其余各级建在它下面 / "
                       "the first name of 路径 on %4 line(s), from line %5 on, stands for the category all "
                       "the same")
            .arg(lines, first->path.first(), CatalogueElement::name(category))
            .arg(count)
            .arg(first->line));
}

// Reports in one of two forms. The JSON form is a single document that also carries the ignored
// columns; the plain form leaves them out, because the handler has already named them through
// complain. Repeated numbers are a notice only: their rows are not counted as rejected here.
void tell(Invocation& call, const ImportResult& result, const QStringList& ignored,
          const std::vector<RepeatedNumber>& repeats) {
    if (call.hasOption(json)) {
        call.console().printJson(ImportJson::of(result, ignored, repeats));
        return;
    }
    call.console().print(QStringLiteral("已导入 %1 件藏品 / imported %1 items").arg(result.imported));
    for (const ImportRejection& rejection : result.rejected)
        call.console().print(QStringLiteral("第 %1 行未导入 / line %1 not imported: %2")
                                 .arg(rejection.line)
                                 .arg(rejection.reason));
    // Each repeat is described as a list of its own, so every repeated number gets its own line.
    for (const RepeatedNumber& repeat : repeats)
        call.console().print(
            QStringLiteral("藏品编号重复，仍已导入 / repeated number, imported all the same: %1")
                .arg(ImportRepeats::describe({repeat}, 1)));
}

} // namespace

// keyPath is copied into the handler, which is called only after this function has returned.
Command importCommand(const QString& keyPath) {
    return {
        QStringLiteral("import"),
        usage,
        QStringLiteral(
            "先备份收藏，再把 CSV 文件中的藏品导入分类（路径列中的下级分类没有时新建），列出未能"
            "导入的行及原因、忽略的列和重复的藏品编号；--map 指定列标题对应的字段，没有“名称”列时不导入"),
        QStringLiteral("Backs the collection up, then imports the items of a CSV file into the category "
                       "(making the categories below it that the 路径 column names), and lists the lines "
                       "that could not be imported with the reasons, the columns ignored and the repeated "
                       "numbers; --map names the field of a column, and a file without a 名称 column is "
                       "refused"),
        1,
        {json},
        [keyPath](Invocation& call) {
            // The options are checked before the lock is taken, so a mistake in them costs neither
            // a password prompt nor an upgrade of the collection.
            const QString file = required(call, csv);
            const QString path = required(call, categoryOption);
            const std::vector<ColumnChoice> choices = columnChoices(call);
            const QString folder = call.arguments().first();
            const QDir files(folder);
            const QString database = files.filePath(QStringLiteral("Database.dat"));
            const QString treePath = files.filePath(QStringLiteral("tree.xml"));
            // Held, though not used again, until the handler returns or throws; its destruction
            // ends the hold on the collection. The call also settles an unfinished restore, asks
            // for the password and upgrades the collection, so the catalogue must be opened after
            // it and not before.
            const std::unique_ptr<CollectionLock> lock = call.openForWriting(folder, keyPath);
            CatalogueDocument catalogue;
            catalogue.open(treePath);
            // A node of the catalogue above, not a copy to be merged later: what apply adds below
            // it is what the save callback writes out.
            const XmlNode category = categoryAt(catalogue, path);
            // A file that cannot be read stops the import before the backup.
            const CsvImportTable table = CsvImportTable::read(file);
            // Also refuses a --map whose header the file lacks, still ahead of the backup.
            const QList<ColumnTarget> mapping = mappingOf(table.header, choices);
            const QStringList ignored = ImportMapping::ignored(table.header, mapping);
            // Said before the check for a missing column, so that a user who is about to be
            // refused also sees which headers were not recognised and may need a --map.
            if (!ignored.isEmpty())
                call.console().complain(QStringLiteral("忽略的列 / ignored columns: ") +
                                        ignored.join(listSeparator));
            const QStringList missing = ImportMapping::missing(mapping);
            // Ends as Failed rather than Usage: the command line is well formed, it is the file
            // that lacks the column. The one argument fills every "%1" of the message.
            if (!missing.isEmpty())
                throw Refusal(ExitCode::Failed,
                              QStringLiteral(
                                  "文件中没有“%1”列，没有导入任何藏品；用 --map '列标题=%1' 指明哪一列是%1 / "
                                  "no %1 column, nothing imported; name it with --map 'HEADER=%1'")
                                  .arg(missing.first()));
            const ImportPlan plan = ImportPlan::of(table, mapping);
            tellReading(call, plan, category);
            // Must run before apply. Afterwards the tree and the database would already hold the
            // new items, and rows could be found to repeat themselves.
            const std::vector<RepeatedNumber> repeats =
                ImportRepeats(catalogue.topLevelElement(), database).of(plan);
            // Starts with the rows the plan turned down, so that a file without one usable row
            // still gets its lines and reasons reported. If there are usable rows, the result of
            // apply replaces this one entirely.
            ImportResult result;
            result.rejected = plan.rejected;
            // Without usable rows neither a backup nor a save is made.
            if (!plan.rows.empty()) {
                // A new collection's catalogue exists only in memory until its first save, and a
                // backup takes both files.
                if (!QFileInfo::exists(treePath))
                    catalogue.save(treePath);
                // Taken ahead of apply so that it holds the collection as it was before the
                // import.
                CollectionBackup::toFolder(folder, AutomaticBackups::defaultFolder(folder));
                // Without a progress nothing cancels it: it runs to its end or throws.
                result = *CollectionImport::apply(plan, category, PathReading::FirstIsChosen, database,
                                                  [&] { catalogue.save(treePath); });
            }
            // Comes before the check below, which may throw: the rejected lines are listed even
            // when the command then fails.
            tell(call, result, ignored, repeats);
            // Lines were there and none was taken: the shell must not hear of a success.
            if (result.imported == 0 && !result.rejected.empty())
                throw Refusal(ExitCode::Failed,
                              QStringLiteral("没有导入任何藏品：%1 行都未能导入 / nothing imported: none of "
                                             "the %1 lines could be imported")
                                  .arg(result.rejected.size()));
            // Reached with a partial success too: 3 rows imported and 2 rejected still end as
            // Done. So does a file with no rows at all, as nothing in it was rejected.
            return ExitCode::Done;
        },
        {csv, categoryOption, mapOption},
        false,
        {mapOption},
    };
}

} // namespace koravel::cli
