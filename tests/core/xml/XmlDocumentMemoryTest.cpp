// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/xml/XmlDocument.h"

#include "tests/support/core/TempFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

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

// A file of `count` empty elements under one root: each takes four bytes of text and a whole node
// of the tree, far more than a catalogue's tree takes for its text.
QByteArray emptyElements(int count) {
    QByteArray file("<?xml version=\"1.0\" encoding=\"gb2312\"?><r>");
    for (int i = 0; i < count; ++i)
        file += "<a/>";
    return file + "</r>";
}

// A loaded tree that needs more room than its memory was made for goes on in the heap; edits
// after the load take their nodes from the heap, and dropping nodes of either kind, or the whole
// document, gives each back where it came from.
TEST(XmlDocumentMemory, ALoadedTreeLargerThanItsRoomAndItsLaterEditsStayWhole) {
    test::TempFolder folder;
    const QByteArray file = emptyElements(manyItems);
    folder.write(QStringLiteral("tree.xml"), file);
    XmlDocument document;
    document.load(folder.file(QStringLiteral("tree.xml")));
    XmlNode root = document.documentNode().child(1);
    ASSERT_EQ(root.childCount(), manyItems);
    document.save(folder.file(QStringLiteral("saved.xml")));
    EXPECT_EQ(folder.read(QStringLiteral("saved.xml")), file);

    addItems(root, manyItems, QStringLiteral("后来"));
    for (int i = 0; i < manyItems; ++i)
        root.removeChild(0);
    ASSERT_EQ(root.childCount(), manyItems);
    EXPECT_EQ(root.child(manyItems - 1).attribute(QStringLiteral("Name")), QStringLiteral("后来"));

    document.load(folder.file(QStringLiteral("tree.xml")));
    EXPECT_EQ(document.documentNode().child(1).childCount(), manyItems);
}

// Documents built on another thread while a large file loads take none of the loaded tree's
// memory: they stay whole when the loaded document goes.
TEST(XmlDocumentMemory, DocumentsBuiltOnOtherThreadsOutliveALoadedTree) {
    test::TempFolder folder;
    folder.write(QStringLiteral("tree.xml"), emptyElements(manyItems / 4));
    auto loaded = std::make_unique<XmlDocument>();
    XmlDocument built;
    XmlNode builtRoot = built.addDocumentElement(QStringLiteral("CollFload"));
    std::atomic<bool> loading{true};
    int rounds = 0;
    std::thread builder([&] {
        do {
            addItems(builtRoot, 1000, QStringLiteral("别处%1").arg(rounds));
            ++rounds;
        } while (loading.load());
    });
    for (int i = 0; i < 5; ++i)
        loaded->load(folder.file(QStringLiteral("tree.xml")));
    loading.store(false);
    builder.join();
    loaded.reset();

    ASSERT_EQ(builtRoot.childCount(), rounds * 1000);
    for (int round = 0; round < rounds; ++round)
        ASSERT_EQ(builtRoot.child(round * 1000 + 999).attribute(QStringLiteral("Name")),
                  QStringLiteral("别处%1").arg(round));
}

} // namespace
} // namespace koravel
