// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/catalogue/CatalogueDocument.h"

#include "core/Error.h"
#include "core/catalogue/CatalogueElement.h"
#include "core/catalogue/SaveQueue.h"
#include "tests/support/core/TempFolder.h"

#include <QFile>

#include <gtest/gtest.h>

namespace koravel {
namespace {

// Checks how a catalogue moves between tree.xml and memory: opening a missing, sound or unreadable
// file, reading the top-level nodes, changing the tree and saving it in code page 936. The tests
// write raw bytes into a temporary folder, open them through the shared CatalogueDocument, then
// compare the bytes a save leaves behind. A save depends on the open before it: after an open that
// threw, there is no content and the save returns false. Saves go either straight to the file or
// through a SaveQueue, which has to be waited for before the file is read.
class CatalogueDocumentTest : public testing::Test {
protected:
    QString tree() const { return folder.file(QStringLiteral("tree.xml")); }

    // Declared before the catalogue, so that it is destroyed after it: members go in reverse
    // order.
    test::TempFolder folder;
    CatalogueDocument catalogue;
};

// The declaration and the root category "藏品目录" in code page 936.
const QByteArray newCatalogueBytes("<?xml version=\"1.0\" encoding=\"gb2312\"?>"
                                   "<CollFload Name=\"\xB2\xD8\xC6\xB7\xC4\xBF\xC2\xBC\"/>");

TEST_F(CatalogueDocumentTest, WithoutAFileANewCatalogueIsBuiltAndWrittenOnlyBySave) {
    catalogue.open(tree());
    EXPECT_FALSE(QFileInfo::exists(tree()));
    EXPECT_TRUE(catalogue.hasContent());
    // The XML declaration counts as a top-level node, so a new catalogue has two: the declaration
    // at index 0 and the root category after it.
    EXPECT_EQ(catalogue.topLevelCount(), 2);
    EXPECT_EQ(catalogue.document().documentNode().child(0).localName(), QStringLiteral("xml"));
    const XmlNode root = catalogue.topLevelElement();
    EXPECT_EQ(root.localName(), QStringLiteral("CollFload"));
    EXPECT_EQ(CatalogueElement::name(root), QStringLiteral("藏品目录"));
    EXPECT_FALSE(root.hasChildNodes());

    EXPECT_TRUE(catalogue.save(tree()));
    // No line break follows the declaration: the writer adds no white space at all.
    EXPECT_EQ(folder.read(QStringLiteral("tree.xml")), newCatalogueBytes);
}

// Something exists at the path but cannot be read as a file, which must not be taken for a missing
// file: that would build a new catalogue, as in the test before.
TEST_F(CatalogueDocumentTest, AFolderNamedTreeXmlFailsTheLoadAndIsNeverReplaced) {
    QDir(folder.path()).mkdir(QStringLiteral("tree.xml"));
    EXPECT_THROW(catalogue.open(tree()), Error);
    EXPECT_FALSE(catalogue.hasContent());
    EXPECT_FALSE(catalogue.save(tree()));
    EXPECT_TRUE(QFileInfo(tree()).isDir());
}

TEST_F(CatalogueDocumentTest, AnExistingFileIsLoadedAndWrittenBackUnchanged) {
    const QByteArray bytes("<?xml version=\"1.0\" encoding=\"gb2312\"?><CollFload Name=\"\xB2\xD8\">"
                           "<CollFload Name=\"a\"/><Coll Name=\"b\" ID=\"3\"/></CollFload>");
    folder.write(QStringLiteral("tree.xml"), bytes);
    catalogue.open(tree());
    EXPECT_EQ(catalogue.topLevelCount(), 2);
    EXPECT_EQ(catalogue.topLevelElement().childCount(), 2);
    // Replacing the file after the load proves that the save writes the whole document from memory
    // and takes nothing from what is on the disk by then.
    folder.write(QStringLiteral("tree.xml"), "overwritten");
    EXPECT_TRUE(catalogue.save(tree()));
    EXPECT_EQ(folder.read(QStringLiteral("tree.xml")), bytes);
}

TEST_F(CatalogueDocumentTest, AFileThatDoesNotLoadIsNeverWritten) {
    // Well formed up to the point where it stops, with both Coll and CollFload left open, like a
    // file cut short. The part that could be parsed must not count as content, or a save would
    // replace the owner's file with it.
    const QByteArray broken("<?xml version=\"1.0\" encoding=\"gb2312\"?><CollFload Name=\"a\"><Coll>");
    folder.write(QStringLiteral("tree.xml"), broken);
    EXPECT_THROW(catalogue.open(tree()), Error);
    EXPECT_FALSE(catalogue.hasContent());
    EXPECT_EQ(catalogue.topLevelCount(), 0);
    EXPECT_TRUE(catalogue.topLevelElement().isNull());
    EXPECT_FALSE(catalogue.save(tree()));
    EXPECT_EQ(folder.read(QStringLiteral("tree.xml")), broken);
}

TEST_F(CatalogueDocumentTest, TheTopLevelElementIsTheSecondTopLevelNodeWhateverItIs) {
    struct Case {
        QByteArray bytes;
        int count;
        QString second;
    };
    // The position alone decides. Without a declaration the category is the first node, so there
    // is no second and the result is null with an empty name. A comment after the category raises
    // the count to 3 but leaves it second, while a processing instruction before it takes its
    // place.
    const Case cases[] = {
        {"<CollFload Name=\"a\"/>", 1, QString()},
        {"<?xml version=\"1.0\"?><CollFload Name=\"a\"/><!--after-->", 3, QStringLiteral("CollFload")},
        {"<?xml version=\"1.0\"?><?note x?><CollFload Name=\"a\"/>", 3, QStringLiteral("note")},
    };
    for (const Case& c : cases) {
        // The same object opens one file after another, so nodes left from the previous case would
        // show up in the count.
        folder.write(QStringLiteral("tree.xml"), c.bytes);
        catalogue.open(tree());
        EXPECT_EQ(catalogue.topLevelCount(), c.count) << c.bytes.constData();
        EXPECT_EQ(catalogue.topLevelElement().localName(), c.second) << c.bytes.constData();
        EXPECT_EQ(catalogue.topLevelElement().isNull(), c.second.isEmpty()) << c.bytes.constData();
    }
}

TEST_F(CatalogueDocumentTest, ANewCatalogueWithACategoryAndAnItemSavesThemInOrder) {
    catalogue.open(tree());
    XmlNode root = catalogue.topLevelElement();
    XmlNode item = root.appendElement(CatalogueElement::itemTag());
    item.setAttribute(CatalogueElement::nameAttribute(), QStringLiteral("镕"));
    item.setAttribute(CatalogueElement::idAttribute(), 17);
    // Added last but put in front of the item, so the saved text must follow the order of the tree
    // and not that of the calls.
    root.prependElement(CatalogueElement::categoryTag())
        .setAttribute(CatalogueElement::nameAttribute(), QStringLiteral("新建分类"));
    // The item's name becomes the bytes E9 46. The second byte lies below A1, outside the range of
    // plain GB2312, so the save has to encode with the wider code page 936 although the
    // declaration says gb2312.
    ASSERT_TRUE(catalogue.save(tree()));
    EXPECT_EQ(
        folder.read(QStringLiteral("tree.xml")),
        QByteArray(
            "<?xml version=\"1.0\" encoding=\"gb2312\"?><CollFload Name=\"\xB2\xD8\xC6\xB7\xC4\xBF\xC2\xBC\">"
            "<CollFload Name=\"\xD0\xC2\xBD\xA8\xB7\xD6\xC0\xE0\"/><Coll Name=\"\xE9\x46\" ID=\"17\"/>"
            "</CollFload>"));
}

// A document type written into tree.xml by hand, with its entities, is not kept: pugixml reads past
// it and expands no entity of its, and the saves, the first after opening and the ones after a
// change, which copy the unchanged text, write none, so that no entity comes back to be expanded
// by another reader of the file.
TEST_F(CatalogueDocumentTest, ADocumentTypeWrittenByHandIsDroppedAtTheNextSave) {
    folder.write(QStringLiteral("tree.xml"),
                 "<?xml version=\"1.0\" encoding=\"gb2312\"?>\n"
                 "<!DOCTYPE CollFload [<!ENTITY kiln \"\xBE\xB0\xB5\xC2\xD5\xF2\">"
                 "<!ELEMENT CollFload ANY>]>\n"
                 "<CollFload Name=\"\xB2\xD8\"><CollFload Name=\"&kiln;\"><Coll Name=\"a\" ID=\"1\"/>"
                 "</CollFload><CollFload Name=\"b\"/></CollFload>");
    catalogue.open(tree());
    const XmlNode kiln = catalogue.topLevelElement().child(0);
    // The reference stays as literal text: neither replaced by the entity's value nor dropped.
    EXPECT_EQ(CatalogueElement::name(kiln), QStringLiteral("&kiln;"));

    SaveQueue queue;
    ASSERT_TRUE(catalogue.saveThrough(queue, tree()));
    // The queue may still be writing when saveThrough returns, so the file is read only after this
    // wait.
    queue.waitUntilWritten();
    EXPECT_FALSE(folder.read(QStringLiteral("tree.xml")).contains("DOCTYPE"));
    EXPECT_FALSE(folder.read(QStringLiteral("tree.xml")).contains("ENTITY"));

    // Only the second category changes. The first, with the reference and the item, stays
    // untouched, so this save covers the path that reuses unchanged text.
    catalogue.topLevelElement().child(1).setAttribute(CatalogueElement::nameAttribute(),
                                                      QStringLiteral("铜器"));
    ASSERT_TRUE(catalogue.saveThrough(queue, tree()));
    queue.waitUntilWritten();
    const QByteArray saved = folder.read(QStringLiteral("tree.xml"));
    EXPECT_FALSE(saved.contains("DOCTYPE")) << saved.constData();
    EXPECT_FALSE(saved.contains("ENTITY")) << saved.constData();

    // A fresh document reads the result back, showing that the reference, the new name and the
    // nested item's ID all survived both saves.
    CatalogueDocument reloaded;
    reloaded.open(tree());
    EXPECT_EQ(CatalogueElement::name(reloaded.topLevelElement().child(0)), QStringLiteral("&kiln;"));
    EXPECT_EQ(CatalogueElement::name(reloaded.topLevelElement().child(1)), QStringLiteral("铜器"));
    EXPECT_EQ(CatalogueElement::id(reloaded.topLevelElement().child(0).child(0)), 1);
}

} // namespace
} // namespace koravel
