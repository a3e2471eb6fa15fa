// SPDX-License-Identifier: GPL-3.0-or-later

#include "cli/ImportCommand.h"

#include "cli/CategoryOption.h"
#include "core/backup/AutomaticBackups.h"
#include "core/backup/CollectionBackup.h"
#include "core/catalogue/CatalogueDocument.h"
#include "core/collection/CollectionLock.h"
#include "core/exchange/CollectionImport.h"
#include "core/exchange/CsvImportTable.h"
#include "core/exchange/ImportJson.h"
#include "core/exchange/ImportMapping.h"
#include "core/exchange/ImportPlan.h"

#include <QDir>
#include <QFileInfo>

namespace koravel::cli {
namespace {

// Imports the rows of a CSV file into a category and tells which lines were left out. The options,
// the password, the category and the CSV file are dealt with before the import's backup, so a
// mistake in them stops the command early. An ImportPlan then divides the file into rows to import
// and rejected lines. The catalogue is held in memory, and CollectionImport::apply() gets a
// callback that saves it to tree.xml.
const QString csv = QStringLiteral("--csv");
const QString categoryOption = QStringLiteral("--category");
const QString json = QStringLiteral("--json");
const QString usage = QStringLiteral("FOLDER --csv FILE --category PATH [--json]");

// Turns an absent option into a usage refusal. An empty value is returned as it is; judging it is
// left to the caller.
QString required(const Invocation& call, const QString& option) {
    if (const std::optional<QString> value = call.value(option))
        return *value;
    throw Refusal(ExitCode::Usage,
                  QStringLiteral("缺少选项 / missing option: %1\n用法 / usage: koravel-cli import %2")
                      .arg(option, usage));
}

// With --json the result is a single document, and the early return keeps the text lines out of
// it.
void tell(Invocation& call, const ImportResult& result) {
    if (call.hasOption(json)) {
        call.console().printJson(ImportJson::of(result));
        return;
    }
    call.console().print(QStringLiteral("已导入 %1 件藏品 / imported %1 items").arg(result.imported));
    for (const ImportRejection& rejection : result.rejected)
        call.console().print(QStringLiteral("第 %1 行未导入 / line %1 not imported: %2")
                                 .arg(rejection.line)
                                 .arg(rejection.reason));
}

} // namespace

Command importCommand(const QString& keyPath) {
    return {
        QStringLiteral("import"),
        usage,
        QStringLiteral("先备份收藏，再把 CSV 文件中的藏品导入分类（路径列中的下级分类没有时新建），列出未能"
                       "导入的行及原因"),
        QStringLiteral("Backs the collection up, then imports the items of a CSV file into the category "
                       "(making the categories below it that the 路径 column names), and lists the lines "
                       "that could not be imported with the reasons"),
        1,
        {json},
        [keyPath](Invocation& call) {
            // Both options are fetched before the lock is taken, so a usage mistake ends the
            // command without a password prompt and without touching the collection.
            const QString file = required(call, csv);
            const QString path = required(call, categoryOption);
            const QString folder = call.arguments().first();
            const QDir files(folder);
            const QString database = files.filePath(QStringLiteral("Database.dat"));
            const QString treePath = files.filePath(QStringLiteral("tree.xml"));
            // The catalogue is opened only after this call, because openForWriting() first settles
            // a restore and upgrades the collection. The lock object lives until the handler ends,
            // past the last save.
            const std::unique_ptr<CollectionLock> lock = call.openForWriting(folder, keyPath);
            CatalogueDocument catalogue;
            catalogue.open(treePath);
            const XmlNode category = categoryAt(catalogue, path);
            // A file that cannot be read stops the import before the backup.
            const CsvImportTable table = CsvImportTable::read(file);
            const ImportPlan plan = ImportPlan::of(table, ImportMapping::match(table.header));
            ImportResult result;
            // Needed when no row is usable: apply() is then skipped, and tell() still has the
            // rejected lines to list. Otherwise the result of apply() replaces this one.
            result.rejected = plan.rejected;
            // Without a usable row there is nothing to write, so neither the save, the backup nor
            // the import takes place.
            if (!plan.rows.empty()) {
                // A new collection's catalogue exists only in memory until its first save, and a
                // backup takes both files.
                if (!QFileInfo::exists(treePath))
                    catalogue.save(treePath);
                // Has to stand before apply(): if the backup throws, the import is not started.
                CollectionBackup::toFolder(folder, AutomaticBackups::defaultFolder(folder));
                // Without a progress nothing cancels it: it runs to its end or throws.
                result =
                    *CollectionImport::apply(plan, category, database, [&] { catalogue.save(treePath); });
            }
            // Told before the check below can throw, so the reasons are out even when the command
            // fails. With 0 imported and 3 rejected, the three lines come first and then the
            // refusal; with 0 and 0 the command ends as Done.
            tell(call, result);
            // Lines were there and none was taken: the shell must not hear of a success.
            if (result.imported == 0 && !result.rejected.empty())
                throw Refusal(ExitCode::Failed,
                              QStringLiteral("没有导入任何藏品：%1 行都未能导入 / nothing imported: none of "
                                             "the %1 lines could be imported")
                                  .arg(result.rejected.size()));
            return ExitCode::Done;
        },
        {csv, categoryOption},
    };
}

} // namespace koravel::cli
