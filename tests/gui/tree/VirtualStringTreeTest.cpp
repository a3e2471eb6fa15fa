// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/tree/VirtualStringTree.h"

#include "core/Error.h"
#include "tests/support/gui/ModalAnswerer.h"

#include <QApplication>

#include <gtest/gtest.h>

namespace koravel {
namespace {

using test::ModalAnswerer;

// Lets queued work run: a box it shows is answered inside, in the box's own event loop.
void settle() {
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

// A tree of one root with `children` children, whose texts fail to be read.
struct FailingTree {
    explicit FailingTree(int children) {
        tree.OnInitNode = [this](VirtualNode* parent, VirtualNode* node) {
            if (parent == nullptr)
                tree.setHasChildren(node, true);
        };
        tree.OnInitChildren = [children](VirtualNode*, int& count) { count = children; };
        tree.OnGetText = [](VirtualNode* node, int, QString&) {
            throw Error(QStringLiteral("第 %1 个节点无法读取").arg(node->index()));
        };
        tree.resize(300, 2000);
        tree.setRootNodeCount(1);
        tree.setExpanded(tree.rootNode(0), true);
        tree.show();
    }

    VirtualStringTree tree;
};

// Painting asks every row for its text: a failure there is never shown from inside the painting,
// and many failures make one box, shown once the painting is over. Painted again, the same rows
// make no new box until rows come or go.
TEST(VirtualStringTree, AFailureWhilePaintingIsShownOnceAfterwards) {
    FailingTree failing(50);
    ModalAnswerer answers;
    answers.answer(QMessageBox::Ok).answer(QMessageBox::Ok).answer(QMessageBox::Ok);
    failing.tree.grab();
    EXPECT_TRUE(answers.texts().isEmpty()) << "an error box was shown while the tree painted";
    settle();
    ASSERT_EQ(answers.texts().size(), 1);
    EXPECT_EQ(answers.texts().first(), QStringLiteral("第 0 个节点无法读取."));
    failing.tree.grab();
    settle();
    EXPECT_EQ(answers.texts().size(), 1);

    VirtualNode* root = failing.tree.rootNode(0);
    failing.tree.deleteChildren(root);
    failing.tree.setHasChildren(root, true);
    failing.tree.setExpanded(root, true);
    failing.tree.grab();
    settle();
    EXPECT_EQ(answers.texts().size(), 2);
}

} // namespace
} // namespace koravel
