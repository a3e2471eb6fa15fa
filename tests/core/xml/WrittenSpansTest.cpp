// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/xml/WrittenSpans.h"

#include <gtest/gtest.h>

namespace koravel {
namespace {

// root > upper > (middle > lower > item, and an item), and root > other > an item; each element
// with children has a span.
class WrittenSpansTest : public testing::Test {
protected:
    void SetUp() override {
        root = document.append_child("CollFload");
        upper = root.append_child("CollFload");
        middle = upper.append_child("CollFload");
        lower = middle.append_child("CollFload");
        item = lower.append_child("Coll");
        upper.append_child("Coll");
        other = root.append_child("CollFload");
        other.append_child("Coll");
        for (const pugi::xml_node node : {root, upper, middle, lower, other})
            spans.set(node, {1, 2, false});
    }

    bool changed(pugi::xml_node node) { return spans.find(node)->changed; }

    pugi::xml_document document;
    pugi::xml_node root, upper, middle, lower, item, other;
    WrittenSpans spans;
};

TEST_F(WrittenSpansTest, AChangeMarksTheElementAndEveryOneAboveItOnly) {
    spans.changing(item);
    EXPECT_TRUE(changed(lower) && changed(middle) && changed(upper) && changed(root));
    EXPECT_FALSE(changed(other));
    spans.changing(other);
    EXPECT_TRUE(changed(other));
}

TEST_F(WrittenSpansTest, AnElementLeavingTakesTheSpansUnderItAndChangesItsParent) {
    spans.leaving(middle);
    EXPECT_EQ(spans.find(middle), nullptr);
    EXPECT_EQ(spans.find(lower), nullptr);
    EXPECT_TRUE(changed(upper) && changed(root));
    EXPECT_FALSE(changed(other));
    // The spans above stay: the elements there are found again through them.
    EXPECT_EQ(spans.find(upper)->offset, 1u);
}

TEST_F(WrittenSpansTest, AnElementLeftWithoutChildrenKeepsNoSpan) {
    spans.leaving(item);
    EXPECT_EQ(spans.find(lower), nullptr);
    EXPECT_TRUE(changed(middle) && changed(upper) && changed(root));
}

} // namespace
} // namespace koravel
