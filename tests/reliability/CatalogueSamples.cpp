// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/reliability/CatalogueSamples.h"

#include "core/catalogue/CatalogueElement.h"

namespace koravel::test {

// Sample A has 20 * 100 = 2000 items and B has 21 * 100 = 2100, and every name carries the
// sample's mark, so the two differ in size as well as in text.
void buildSample(CatalogueDocument& document, Sample sample) {
    // A path that never exists: open() then builds a new catalogue.
    document.open(QStringLiteral("/nonexistent/tree.xml"));
    XmlNode root = document.topLevelElement();
    const QString mark = sample == Sample::A ? QStringLiteral("甲") : QStringLiteral("乙");
    const int categories = sample == Sample::A ? 20 : 21;
    for (int c = 0; c < categories; ++c) {
        XmlNode category = root.appendElement(CatalogueElement::categoryTag());
        category.setAttribute(CatalogueElement::nameAttribute(), QStringLiteral("%1类 %2").arg(mark).arg(c));
        for (int i = 0; i < 100; ++i) {
            XmlNode item = category.appendElement(CatalogueElement::itemTag());
            item.setAttribute(CatalogueElement::nameAttribute(),
                              QStringLiteral("%1藏品 %2-%3").arg(mark).arg(c).arg(i));
            // Unique because i stays below 1000: item 7 of category 3 gets 3007.
            item.setAttribute(CatalogueElement::idAttribute(), c * 1000 + i);
        }
    }
}

} // namespace koravel::test
