// SPDX-License-Identifier: GPL-3.0-or-later

#include "cli/ShowCommand.h"

#include "cli/ShowText.h"
#include "core/catalogue/CatalogueDocument.h"
#include "core/database/SqliteCalls.h"
#include "core/records/ItemJson.h"
#include "core/search/CatalogueIndex.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

namespace koravel::cli {
namespace {

// Prints one item's record together with its name and category path. The name and path come from
// tree.xml by way of catalogueEntry, the rest from the database, and ItemJson joins them into one
// JSON object that serves both output forms. An entry with both strings empty stands for an item
// without a node, so a record left behind in the database can still be asked for by its ID.
struct CatalogueEntry {
    QString name;
    QString path;
};

// The first node of the item in tree order; nothing when no node refers to it.
CatalogueEntry catalogueEntry(const QString& folder, int itemId) {
    const QString tree = QDir(folder).filePath(QStringLiteral("tree.xml"));
    // A folder may have no tree.xml yet; the entry is then empty and the command goes on.
    if (!QFileInfo::exists(tree))
        return {};
    CatalogueDocument document;
    document.open(tree);
    const std::shared_ptr<const CatalogueIndex> index = CatalogueIndex::build(document);
    for (int item = 0; item < index->itemCount(); ++item) {
        if (index->itemId(item) != itemId)
            continue;
        // A node without a category keeps its name and gets an empty path.
        const std::optional<int> category = index->itemCategory(item);
        return {index->itemName(item), category ? index->pathOf(*category) : QString()};
    }
    return {};
}

// Accepts "12" and refuses "12a", "0" and "-3". toInt also reports failure for a number too large
// for an int, such as "3000000000", so no ID is cut short.
int itemIdOf(const QString& argument) {
    bool number = false;
    const int id = argument.toInt(&number);
    if (!number || id <= 0)
        throw Refusal(ExitCode::Usage,
                      QStringLiteral("藏品编号应是正整数：%1 / the item ID must be a positive "
                                     "whole number: %1")
                          .arg(argument));
    return id;
}

} // namespace

// keyPath is captured by value, as the handler outlives this call.
Command showCommand(const QString& keyPath) {
    return {
        QStringLiteral("show"),
        QStringLiteral("FOLDER ID [--json]"),
        QStringLiteral("列出一件藏品的全部资料：十二项信息、款识、尺寸、来源、估价、品相、存放位置和附件"),
        QStringLiteral("Prints one item's whole record: the twelve fields, marks, measurements, provenance, "
                       "valuations, condition checks, location and documents"),
        2,
        {QStringLiteral("--json")},
        [keyPath](Invocation& call) {
            const QString& folder = call.arguments().at(0);
            // Checked first, so a mistyped ID is refused before any waiting for a restore or
            // asking for a password.
            const int itemId = itemIdOf(call.arguments().at(1));
            // Has to come before the password check and both reads, because settling a restore can
            // replace the files they use.
            call.readyToRead(folder);
            const QString database = QDir(folder).filePath(QStringLiteral("Database.dat"));
            call.admit(database, keyPath);
            const CatalogueEntry entry = catalogueEntry(folder, itemId);
            const SqliteDatabase db = sqlite::openExisting(database);
            // Made for both forms: the plain text below is parsed back from it, so a change to the
            // JSON also reaches showText.
            const QByteArray json = ItemJson::show(db.get(), itemId, entry.name, entry.path);
            if (call.hasOption(QStringLiteral("--json"))) {
                call.console().printJson(json);
            } else {
                for (const QString& line : showText(QJsonDocument::fromJson(json).object()))
                    call.console().print(line);
            }
            return ExitCode::Done;
        },
    };
}

} // namespace koravel::cli
