// SPDX-License-Identifier: GPL-3.0-or-later

#include "bench/SaveCases.h"

#include "bench/PlainXml.h"
#include "core/catalogue/CatalogueDocument.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <stdexcept>

namespace koravel::bench {

std::vector<CaseResult> saveCases(const QString& treePath, const std::string& itemsLabel) {
    const QDir folder = QFileInfo(treePath).dir();
    const QString programCopy = folder.filePath(QStringLiteral("saved-by-program.xml"));
    const QString plainCopy = folder.filePath(QStringLiteral("saved-plainly.xml"));
    CatalogueDocument catalogue;
    catalogue.open(treePath);
    PlainXml::Document plain;
    PlainXml::open(treePath, plain);

    const MedianPair times = medianPairSeconds([&] { catalogue.document().serialise(programCopy); },
                                               [&] { PlainXml::serialise(plain.document); });
    QFile::remove(programCopy);
    QFile::remove(plainCopy);
    return {
        {"save " + itemsLabel + " items (vs plain pugixml save + iconv)", "s", times.work, times.baseline,
         0.30},
    };
}

} // namespace koravel::bench
