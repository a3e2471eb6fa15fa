// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/xml/XmlDocument.h"

#include <gtest/gtest.h>

#include <memory>

namespace koravel {
namespace {

// Enough elements that their nodes take many of the parser's memory pages.
constexpr int manyItems = 400000;

void addItems(XmlNode parent, int count, const QString& name) {
    for (int i = 0; i < count; ++i)
        parent.appendElement(QStringLiteral("Coll")).setAttribute(QStringLiteral("Name"), name);
}

// Two documents built in turn, one dropped and the other grown and shrunk: the nodes that stay in
// use stay whole.
TEST(XmlDocumentMemory, DocumentsBuiltAndDroppedInTurnKeepTheirNodesWhole) {
    auto big = std::make_unique<XmlDocument>();
    XmlDocument small;
    XmlNode bigRoot = big->addDocumentElement(QStringLiteral("CollFload"));
    XmlNode smallRoot = small.addDocumentElement(QStringLiteral("CollFload"));
    for (int round = 0; round < 4; ++round) {
        addItems(bigRoot, manyItems / 4, QStringLiteral("大件"));
        addItems(smallRoot, 10, QStringLiteral("小件%1").arg(round));
    }
    big.reset();
    // The memory of the big document is given back; the small one's nodes are still there.
    addItems(smallRoot, manyItems, QStringLiteral("后来"));
    ASSERT_EQ(smallRoot.childCount(), 40 + manyItems);
    for (int round = 0; round < 4; ++round) {
        for (int i = 0; i < 10; ++i)
            EXPECT_EQ(smallRoot.child(round * 10 + i).attribute(QStringLiteral("Name")),
                      QStringLiteral("小件%1").arg(round));
    }
    EXPECT_EQ(smallRoot.child(40 + manyItems - 1).attribute(QStringLiteral("Name")), QStringLiteral("后来"));
    // Removed nodes give their memory back; the last one is still whole.
    for (int i = 0; i < 40 + manyItems - 1; ++i)
        smallRoot.removeChild(0);
    EXPECT_EQ(smallRoot.childCount(), 1);
    EXPECT_EQ(smallRoot.child(0).attribute(QStringLiteral("Name")), QStringLiteral("后来"));
}

} // namespace
} // namespace koravel
