// SPDX-License-Identifier: GPL-3.0-or-later

#include "bench/SaveCases.h"

#include "bench/PlainXml.h"
#include "core/catalogue/CatalogueDocument.h"
#include "core/catalogue/CatalogueElement.h"

#include <QDir>
#include <QFileInfo>

#include <stdexcept>

namespace koravel::bench {

std::vector<CaseResult> saveCases(const QString& treePath, const std::string& itemsLabel) {
    const QDir folder = QFileInfo(treePath).dir();
    // Named in messages only: serialising writes nothing.
    const QString programCopy = folder.filePath(QStringLiteral("saved-by-program.xml"));
    PlainXml::Document plain;
    PlainXml::open(treePath, plain);
    const auto plainSave = [&] { PlainXml::serialise(plain.document); };

    // The first save after opening writes the whole text; every later one copies what did not
    // change since the last. A save follows a change: one item renamed, another each time.
    std::vector<double> firstSaves, firstBaselines;
    for (int run = 0; run < runsPerCase; ++run) {
        CatalogueDocument opened;
        opened.open(treePath);
        firstSaves.push_back(secondsOf([&] { opened.document().serialise(programCopy); }));
        firstBaselines.push_back(secondsOf(plainSave));
    }
    CatalogueDocument catalogue;
    catalogue.open(treePath);
    catalogue.document().serialise(programCopy);
    XmlNode items = catalogue.topLevelElement();
    while (!items.child(0).isNull() && items.child(0).hasChildNodes())
        items = items.child(0);
    int renamed = 0;
    const MedianPair later = medianPairSeconds(
        [&] {
            items.child(renamed).setAttribute(CatalogueElement::nameAttribute(),
                                              QStringLiteral("改名%1").arg(renamed));
            ++renamed;
            catalogue.document().serialise(programCopy);
        },
        plainSave);
    return {
        {"save " + itemsLabel + " items, the first after opening (vs plain pugixml save + iconv)", "s",
         median(firstSaves), median(firstBaselines), 0.30},
        {"save " + itemsLabel + " items, one item changed since the last (vs the same plain save)", "s",
         later.work, later.baseline, 0.30},
    };
}

} // namespace koravel::bench
