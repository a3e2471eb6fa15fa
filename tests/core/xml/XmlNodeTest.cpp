// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/xml/XmlDocument.h"

#include "tests/support/core/TempFolder.h"

#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <vector>

namespace koravel {
namespace {

// A document whose two categories hold numbered items, beside a plain list of what each
// category should hold: child(index) is checked against the list after every step.
class XmlNodeChildren : public testing::Test {
protected:
    // The numbers run on from one category to the other: the first holds 0-0 to 0-39, the second
    // 1-40 to 1-79.
    void SetUp() override {
        XmlNode root = document.addDocumentElement(QStringLiteral("CollFload"));
        for (int c = 0; c < 2; ++c) {
            XmlNode category = root.appendElement(QStringLiteral("CollFload"));
            categories.push_back(category);
            expected.emplace_back();
            for (int i = 0; i < 40; ++i)
                append(c);
        }
    }

    void append(int c) {
        // The number only ever goes up, so no two items share a name, even after removals, and a
        // wrong node is always noticed by its name.
        const QString name = QStringLiteral("%1-%2").arg(c).arg(serial++);
        categories[c].appendElement(QStringLiteral("Coll")).setAttribute(QStringLiteral("Name"), name);
        expected[c].push_back(name);
    }

    void prepend(int c) {
        const QString name = QStringLiteral("%1-%2").arg(c).arg(serial++);
        categories[c].prependElement(QStringLiteral("Coll")).setAttribute(QStringLiteral("Name"), name);
        expected[c].insert(expected[c].begin(), name);
    }

    // The index must be one that the list has, because erasing outside a vector is undefined. The
    // document's own removeChild() is more lenient, as the test that empties a category shows.
    void remove(int c, int index) {
        categories[c].removeChild(index);
        expected[c].erase(expected[c].begin() + index);
    }

    void expectChild(int c, int index) {
        const XmlNode child = categories[c].child(index);
        // Stops here on a null node, so that a missing child is reported once and not again
        // through its name and parent.
        ASSERT_FALSE(child.isNull()) << "category " << c << " index " << index;
        EXPECT_EQ(child.attribute(QStringLiteral("Name")), expected[c][static_cast<size_t>(index)])
            << "category " << c << " index " << index;
        EXPECT_EQ(child.parent(), categories[c]);
    }

    // The children are looked up forwards and then backwards, so each is reached both from the one
    // before it and from the one after it. The indexes just outside the range, the count and -1,
    // must give null nodes.
    void expectAllInOrder(int c) {
        const int count = static_cast<int>(expected[c].size());
        EXPECT_EQ(categories[c].childCount(), count);
        for (int i = 0; i < count; ++i)
            expectChild(c, i);
        for (int i = count - 1; i >= 0; --i)
            expectChild(c, i);
        EXPECT_TRUE(categories[c].child(count).isNull());
        EXPECT_TRUE(categories[c].child(-1).isNull());
    }

    XmlDocument document;
    // The nodes are taken once in SetUp() and used through all later changes to their children.
    std::vector<XmlNode> categories;
    std::vector<std::vector<QString>> expected;
    int serial = 0;
};

TEST_F(XmlNodeChildren, InOrderBackwardsAndInterleavedVisitsFindTheRightNodes) {
    expectAllInOrder(0);
    // Backwards from the end before anything was counted.
    for (int i = 39; i >= 0; --i)
        expectChild(1, i);
    // Two parents visited in turn, one forwards and one backwards.
    for (int i = 0; i < 40; ++i) {
        // The two parents are visited alternately, so a position remembered for one must not be
        // used for the other.
        expectChild(0, i);
        expectChild(1, 39 - i);
    }
    // Jumps in every direction.
    std::mt19937 random(7);
    for (int step = 0; step < 300; ++step)
        expectChild(static_cast<int>(random() % 2), static_cast<int>(random() % 40));
    // Looking past the end, just beyond it or far beyond, gives a null node and must not upset the
    // next look-up, which is checked last.
    EXPECT_TRUE(categories[1].child(40).isNull());
    EXPECT_TRUE(categories[1].child(1000).isNull());
    expectChild(1, 39);
}

TEST_F(XmlNodeChildren, ChangesToTheChildrenAreSeenAtOnce) {
    struct Step {
        const char* what;
        int category;
        int index; // for removals; -1 appends, -2 prepends
    };
    // The indexes depend on the steps before them. The first category goes from 40 items to 39 and
    // 38, so 37 is its last. The second goes to 39, 40 and 41, so 40 is its last. A step added or
    // moved means working the later ones out again.
    const Step steps[] = {
        {"remove the cursor's node", 0, 20},
        {"remove the first", 0, 0},
        {"remove the last", 0, 37},
        {"append", 0, -1},
        {"prepend", 0, -2},
        {"remove in the other", 1, 5},
        {"append to the other", 1, -1},
        {"prepend to the other", 1, -2},
        {"remove the new last", 1, 40},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        // Leave the cursors of both parents near the place that changes.
        expectChild(0, 19);
        expectChild(1, static_cast<int>(expected[1].size()) - 1);
        // The result is not needed. Asking for the count just before the change means that a
        // remembered count would be out of date right after it.
        categories[step.category].childCount();
        if (step.index == -1)
            append(step.category);
        else if (step.index == -2)
            prepend(step.category);
        else
            remove(step.category, step.index);
        // Both categories are checked after every step, so a change in one that disturbs the other
        // is caught too.
        expectAllInOrder(0);
        expectAllInOrder(1);
    }
}

TEST_F(XmlNodeChildren, RemovingEverythingLeavesNoChildren) {
    // Taking the middle item leaves neighbours on both sides until few remain: 40 items give index
    // 20, and the last one gives 0.
    while (!expected[0].empty())
        remove(0, static_cast<int>(expected[0].size()) / 2);
    EXPECT_EQ(categories[0].childCount(), 0);
    EXPECT_FALSE(categories[0].hasChildNodes());
    EXPECT_TRUE(categories[0].child(0).isNull());
    // Removing from an empty node does nothing, and the other category must still be complete
    // afterwards.
    categories[0].removeChild(0);
    expectAllInOrder(1);
    EXPECT_TRUE(categories[1].hasChildNodes());
}

TEST(XmlNode, AttributesReadMissingAsNulloptAndWriteIntegersInDecimal) {
    XmlDocument document;
    XmlNode item = document.addDocumentElement(QStringLiteral("Coll"));
    EXPECT_EQ(item.attribute(QStringLiteral("Name")), std::nullopt);
    // Setting a null string still creates the attribute. It then reads as an empty string, which
    // differs from the nullopt of an attribute that is missing.
    item.setAttribute(QStringLiteral("Name"), QString());
    EXPECT_EQ(item.attribute(QStringLiteral("Name")), QString());
    // INT_MIN has no positive counterpart in an int, so a conversion that first changed the sign
    // would overflow.
    const std::pair<int, const char*> numbers[] = {
        {0, "0"}, {-42, "-42"}, {INT_MAX, "2147483647"}, {INT_MIN, "-2147483648"}};
    for (const auto& [number, text] : numbers) {
        item.setAttribute(QStringLiteral("ID"), number);
        EXPECT_EQ(item.attribute(QStringLiteral("ID")), QString::fromLatin1(text));
    }
    // Attribute names are compared with their case: ID was set, id was not.
    EXPECT_EQ(item.attribute(QStringLiteral("id")), std::nullopt);
}

// Calls on a null node can be chained without checks: each question gets an empty answer, and
// adding a child gives another null node.
TEST(XmlNode, NullNodesAnswerEmptyAndChangeNothing) {
    XmlNode none;
    EXPECT_TRUE(none.isNull());
    EXPECT_FALSE(none.isElement());
    EXPECT_EQ(none.localName(), QString());
    EXPECT_EQ(none.childCount(), 0);
    EXPECT_FALSE(none.hasChildNodes());
    EXPECT_TRUE(none.child(0).isNull());
    EXPECT_TRUE(none.parent().isNull());
    EXPECT_EQ(none.attribute(QStringLiteral("Name")), std::nullopt);
    EXPECT_TRUE(none.appendElement(QStringLiteral("Coll")).isNull());
    EXPECT_TRUE(none.prependElement(QStringLiteral("Coll")).isNull());
}

TEST(XmlNode, ParentsLeadUpToTheDocumentNode) {
    XmlDocument document;
    XmlNode root = document.addDocumentElement(QStringLiteral("CollFload"));
    XmlNode item = root.appendElement(QStringLiteral("Coll"));
    EXPECT_EQ(item.parent(), root);
    EXPECT_EQ(root.parent(), document.documentNode());
    // The document node is the only one in this tree with no parent, which is what ends a walk
    // upwards. It is no element and has no name.
    EXPECT_TRUE(document.documentNode().parent().isNull());
    EXPECT_EQ(document.documentNode().localName(), QString());
    EXPECT_FALSE(document.documentNode().isElement());
}

} // namespace
} // namespace koravel
