// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/catalogue/CatalogueElement.h"

#include <gtest/gtest.h>

namespace koravel {
namespace {

// Checks how catalogue elements are read: the tag alone decides between item and category, with
// case and full length counting, and the Name and ID attributes fall back to empty and zero when
// they are missing or malformed.
TEST(CatalogueElement, OnlyAnElementNamedExactlyCollIsAnItem) {
    XmlDocument document;
    XmlNode root = document.addDocumentElement(QStringLiteral("CollFload"));
    const std::pair<const char*, ElementKind> cases[] = {
        {"Coll", ElementKind::Item},      {"CollFload", ElementKind::Category},
        {"coll", ElementKind::Category},  {"COLL", ElementKind::Category},
        {"Colls", ElementKind::Category}, {"Other", ElementKind::Category},
    };
    for (const auto& [tag, kind] : cases)
        EXPECT_EQ(CatalogueElement::kind(root.appendElement(QString::fromLatin1(tag))), kind) << tag;
}

TEST(CatalogueElement, NameAndIdReadMissingOrMalformedValuesAsEmptyAndZero) {
    XmlDocument document;
    XmlNode item = document.addDocumentElement(QStringLiteral("Coll"));
    // A null QString equals an empty one, so this does not tell the two apart.
    EXPECT_EQ(CatalogueElement::name(item), QString());
    EXPECT_EQ(CatalogueElement::id(item), 0);
    item.setAttribute(QStringLiteral("Name"), QStringLiteral("青花瓷"));
    EXPECT_EQ(CatalogueElement::name(item), QStringLiteral("青花瓷"));

    // The values sit at the edges of qint32: 2147483647 is read, while 2147483648 gives 0 and does
    // not wrap round. The lowest value is written as a subtraction because 2147483648 does not fit
    // an int literal.
    const std::pair<const char*, qint32> ids[] = {
        {"12", 12},
        {"-5", -5},
        {"+8", 8},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"2147483648", 0},
        {"99999999999", 0},
        {"", 0},
        {"abc", 0},
        {"12abc", 0},
        {"1.5", 0},
        {"0x10", 0},
    };
    for (const auto& [text, id] : ids) {
        // Setting the attribute again replaces the value of the round before on the same node.
        item.setAttribute(QStringLiteral("ID"), QString::fromLatin1(text));
        EXPECT_EQ(CatalogueElement::id(item), id) << text;
    }
}

} // namespace
} // namespace koravel
