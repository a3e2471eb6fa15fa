// SPDX-License-Identifier: GPL-3.0-or-later

// Imports the CSV file FILE into the root of the collection in COLLECTION, as the tool does, and
// kills itself at its N-th step: each report of the import's progress, and just before and just
// after the save of tree.xml. Writes one byte to file descriptor 3 when it is about to start;
// exits with 0 when the import has fewer steps than N.
#include "core/catalogue/CatalogueDocument.h"
#include "core/exchange/CollectionImport.h"
#include "core/exchange/CsvImportTable.h"
#include "core/exchange/ImportMapping.h"
#include "core/exchange/ImportPlan.h"

#include <QDir>
#include <QString>

#include <csignal>
#include <cstdlib>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc != 4)
        return 2;
    const QDir collection(QString::fromLocal8Bit(argv[1]));
    const QString file = QString::fromLocal8Bit(argv[2]);
    const long dieAt = std::strtol(argv[3], nullptr, 10);
    long steps = 0;
    const auto step = [&] {
        if (++steps == dieAt)
            raise(SIGKILL);
    };
    if (write(3, "i", 1) != 1)
        return 3;
    const QString tree = collection.filePath(QStringLiteral("tree.xml"));
    koravel::CatalogueDocument catalogue;
    catalogue.open(tree);
    const koravel::CsvImportTable table = koravel::CsvImportTable::read(file);
    const koravel::ImportPlan plan =
        koravel::ImportPlan::of(table, koravel::ImportMapping::match(table.header));
    koravel::CollectionImport::apply(
        plan, catalogue.topLevelElement(), koravel::PathReading::FirstIsChosen,
        collection.filePath(QStringLiteral("Database.dat")),
        [&] {
            step();
            catalogue.save(tree);
            step();
        },
        [&](double) {
            step();
            return true;
        });
    return 0;
}
