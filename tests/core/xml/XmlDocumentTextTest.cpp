// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/xml/XmlDocument.h"

#include "tests/support/core/TempFolder.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <random>
#include <string>
#include <vector>

namespace koravel {
namespace {

// The text taken for the writing thread copies from the last one every element unchanged since;
// whatever happened in between, it must be what a whole save writes.

// Values that take every path of the escaping: markup, quotes, control characters, text GBK
// lacks (written as references), and one long enough to fill several buffers.
QStringList trickyValues() {
    // Code points 1 to 31 give 31 characters, tab, line feed and carriage return among them. Zero
    // is left out.
    QString controls;
    for (char16_t c = 1; c < 32; ++c)
        controls += QChar(c);
    // The first value is a null string, so an attribute can also be present with nothing in it.
    // The fifth already looks escaped and must have its ampersands escaped again, or reading it
    // back would give other text. The last is 10000 bytes in GBK and 15000 in UTF-8 before its
    // three characters of markup, so these come late in a long run.
    return {QString(),
            QStringLiteral("青花缠枝莲纹瓶"),
            QStringLiteral("a & b < c > d \" e ' f"),
            controls,
            QStringLiteral("&amp; &#20013; ]]> --"),
            QStringLiteral("€ ½ ü 𠀀 😀"),
            QStringLiteral("明").repeated(5000) + QStringLiteral("&\"<")};
}

// Where two texts first differ, and how each goes on from there; empty when they are equal.
std::string difference(const QByteArray& text, const QByteArray& expected) {
    if (text == expected)
        return {};
    qsizetype at = 0;
    // The loop stops at the end of the shorter text, so when one text is only the beginning of the
    // other, the place reported is the length of the shorter one.
    while (at < text.size() && at < expected.size() && text[at] == expected[at])
        ++at;
    // Up to 20 bytes that still agree are shown before the difference: at byte 100 the quotes
    // cover bytes 80 to 139, at byte 5 they start at 0. These are bytes, so a quote may begin or
    // end inside a character.
    const qsizetype from = std::max<qsizetype>(0, at - 20);
    return "at byte " + std::to_string(at) + ": \"" + text.mid(from, 60).toStdString() + "\" instead of \"" +
           expected.mid(from, 60).toStdString() + "\"";
}

// The tests change the one shared document and call expectTextAsAWholeSave() after each step. That
// call also takes the document's text, which becomes the earlier text the next step can copy from,
// so leaving a check out changes what the following one exercises.
class XmlDocumentText : public testing::Test {
protected:
    // The text is compared with that of a copy of the document, which has no text before to copy
    // from and is written whole.
    void expectTextAsAWholeSave(const char* step) {
        // The copy gets nothing but the nodes directly under the document node, comments and
        // instructions around the root included. Inserting each at its own index keeps their
        // order.
        XmlDocument copy;
        const XmlNode top = document.documentNode();
        for (int i = 0; i < top.childCount(); ++i)
            copy.documentNode().insertCopy(top.child(i), i);
        const QByteArray whole = copy.serialise(path());
        // A failed assertion leaves only this helper, not the test that called it, so the loops go
        // on and may report later rounds too. The step and the round in the message tell them
        // apart.
        ASSERT_EQ(difference(document.serialiseText(path()).encoded(), whole), "")
            << step << " (round " << round << ")";
        ASSERT_EQ(difference(document.serialise(path()), whole), "") << step << " (round " << round << ")";
    }

    QString path() const { return folder.file(QStringLiteral("tree.xml")); }

    // Every element, in document order.
    std::vector<XmlNode> elements() const {
        // A stack of nodes still to be visited takes the place of recursion. The document node
        // only starts the walk and is not in the result, and text, comments and other nodes that
        // are not elements are passed over.
        std::vector<XmlNode> found;
        std::vector<XmlNode> pending{document.documentNode()};
        while (!pending.empty()) {
            const XmlNode node = pending.back();
            pending.pop_back();
            for (int i = node.childCount() - 1; i >= 0; --i) {
                const XmlNode child = node.child(i);
                if (child.isElement()) {
                    found.push_back(child);
                    pending.push_back(child);
                }
            }
        }
        return found;
    }

    // A node counts as above itself, because the walk up starts at the node and not at its parent.
    // It ends at the null parent of the document node.
    static bool isAbove(const XmlNode& upper, XmlNode node) {
        for (; !node.isNull(); node = node.parent())
            if (node == upper)
                return true;
        return false;
    }

    // One change of a kind the catalogue makes, at random places.
    void change(std::mt19937& random) {
        // The list is built again for each change, so it holds no element that an earlier change
        // removed.
        const std::vector<XmlNode> all = elements();
        const auto pick = [&](const std::vector<XmlNode>& from) {
            // An empty list would make size() - 1 wrap around. It cannot be empty here, since no
            // change removes or moves the root element.
            return from[std::uniform_int_distribution<size_t>(0, from.size() - 1)(random)];
        };
        const QStringList values = trickyValues();
        const QString value = values[std::uniform_int_distribution<int>(0, int(values.size()) - 1)(random)];
        XmlNode node = pick(all);
        // The range includes childCount() itself, which stands for a place after the last child.
        const int position = std::uniform_int_distribution<int>(0, node.childCount())(random);
        switch (std::uniform_int_distribution<int>(0, 7)(random)) {
        case 0:
            node.setAttribute(QStringLiteral("Name"), value);
            break;
        case 1:
            // Only the names Extra0, Extra1 and Extra2 occur, so an element picked again may have
            // a value replaced instead of an attribute added.
            node.setAttribute(QStringLiteral("Extra%1").arg(round % 3), value);
            break;
        case 2:
            node.appendElement(QStringLiteral("Coll")).setAttribute(QStringLiteral("Name"), value);
            break;
        case 3:
            // Elements added bare, with nothing set on them afterwards.
            if (round % 3 == 0)
                node.appendElement(QStringLiteral("Coll"));
            else if (round % 3 == 1)
                node.prependElement(QStringLiteral("Coll"));
            else
                node.prependElement(QStringLiteral("CollFload")).appendElement(QStringLiteral("Coll"));
            break;
        case 4:
            // A position equal to the count wraps to the first child: with 4 children, 4 becomes
            // 0. The child removed may be text or a comment as well as an element.
            if (node.childCount() > 0)
                node.removeChild(position % node.childCount());
            break;
        case 5: {
            const XmlNode moved = pick(all);
            // An element cannot go into itself or below itself, as that would cut a loop off from
            // the tree. The root stays where it is, so the document keeps its one top element.
            if (!isAbove(moved, node) && !moved.parent().isNull() &&
                moved.parent() != document.documentNode())
                node.insertMoved(moved, position);
            break;
        }
        case 6: {
            const XmlNode copied = pick(all);
            // A copy may go below the element it is made from, which a move may not. The root is
            // left out, since each copy of it would about double the tree.
            if (copied.parent() != document.documentNode())
                node.insertCopy(copied, position);
            break;
        }
        default:
            // A new encoding alters the bytes of elements that nobody touched: 明 takes two bytes
            // in GBK and three in UTF-8. Text copied from before the switch would therefore be
            // wrong.
            document.setEncoding(round % 5 == 0 ? QStringLiteral("utf-8") : QStringLiteral("gb2312"));
            break;
        }
    }

    test::TempFolder folder;
    XmlDocument document;
    // Used in the messages and also read by change() to choose names and encodings, so the test
    // loops must count with this member and not with a local variable.
    int round = 0;
};

TEST_F(XmlDocumentText, AfterAnyChangesTheTextIsWhatAWholeSaveWrites) {
    // A file this program would not write, with every kind of node kept on reading.
    folder.write(
        QStringLiteral("tree.xml"),
        "<?xml version=\"1.0\" encoding=\"utf-8\"?><!--before--><?keep this?>"
        "<CollFload Name=\"root\"><?pi inside?><CollFload Name=\"a\">text &amp; more<![CDATA[<x>]]>"
        "<!--note--><Coll Name=\"1\" ID=\"1\"/></CollFload><CollFload Name=\"b\"><CollFload Name=\"c\">"
        "<Coll Name=\"2\"/><Coll Name=\"3\"/></CollFload></CollFload></CollFload><!--after-->");
    for (const unsigned seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
        // The same document object is loaded again for each seed, so from the second seed on, the
        // text of the previous tree must not find its way into the new one.
        document.load(path());
        std::mt19937 random(seed);
        expectTextAsAWholeSave("loaded");
        for (round = 0; round < 150; ++round) {
            // With no changes at all, the text is taken twice from the same tree and must come out
            // the same.
            const int changes = std::uniform_int_distribution<int>(0, 3)(random);
            for (int i = 0; i < changes; ++i)
                change(random);
            expectTextAsAWholeSave("changed");
        }
    }
}

// The tree has 1969 elements: the root, 6 upper categories, 36 lower ones with 50 items each, and
// 6 categories beside them with 20 items each. Each round changes one place, so nearly all of the
// text could be copied from the round before.
TEST_F(XmlDocumentText, ACatalogueOfManyCategoriesChangedInOnePlaceAtATime) {
    document.setVersion(QStringLiteral("1.0"));
    document.setEncoding(QStringLiteral("gb2312"));
    XmlNode root = document.addDocumentElement(QStringLiteral("CollFload"));
    std::vector<XmlNode> leaves;
    for (int a = 0; a < 6; ++a) {
        XmlNode upper = root.appendElement(QStringLiteral("CollFload"));
        upper.setAttribute(QStringLiteral("Name"), QStringLiteral("瓷器%1").arg(a));
        for (int b = 0; b < 6; ++b) {
            XmlNode lower = upper.appendElement(QStringLiteral("CollFload"));
            lower.setAttribute(QStringLiteral("Name"), QStringLiteral("玉器%1").arg(b));
            for (int i = 0; i < 50; ++i)
                lower.appendElement(QStringLiteral("Coll"))
                    .setAttribute(QStringLiteral("Name"), QString::number(i));
            // These nodes are kept through all the rounds. That works because the rounds remove
            // items only and never a category.
            leaves.push_back(lower);
        }
        // A category of items beside the categories of categories.
        XmlNode beside = root.appendElement(QStringLiteral("CollFload"));
        for (int i = 0; i < 20; ++i)
            beside.appendElement(QStringLiteral("Coll"))
                .setAttribute(QStringLiteral("Name"), QString::number(i));
    }
    expectTextAsAWholeSave("built");
    std::mt19937 random(7);
    for (round = 0; round < 200; ++round) {
        XmlNode category = leaves[std::uniform_int_distribution<size_t>(0, leaves.size() - 1)(random)];
        switch (round % 4) {
        case 0:
            category.appendElement(QStringLiteral("Coll"))
                .setAttribute(QStringLiteral("Name"), QStringLiteral("新"));
            break;
        case 1:
            // The count cannot be zero here: a category starts with 50 items, and even if every
            // removal fell on the same one, the fiftieth would come in round 198, after the last
            // use of this case in round 197.
            category.child(round % category.childCount())
                .setAttribute(QStringLiteral("Name"), QStringLiteral("改"));
            break;
        case 2:
            category.removeChild(0);
            break;
        default:
            // The name changes on an element whose six lower categories stay as they were, so its
            // start tag is new while its content is not.
            category.parent().setAttribute(QStringLiteral("Name"), QStringLiteral("名%1").arg(round));
            break;
        }
        expectTextAsAWholeSave("one change");
    }
}

TEST_F(XmlDocumentText, ATextStillBeingWrittenIsNotOverwrittenByTheNextOnes) {
    XmlNode root = document.addDocumentElement(QStringLiteral("CollFload"));
    for (int i = 0; i < 100; ++i)
        root.appendElement(QStringLiteral("CollFload")).appendElement(QStringLiteral("Coll"));
    // This text is held until the end of the test, while the document goes on to change and to be
    // written again.
    const XmlDocument::Text first = document.serialiseText(path());
    const QByteArray firstBytes = first.encoded();
    // The later texts are let go at once, so that their buffers are filled again.
    for (int i = 0; i < 5; ++i) {
        root.child(i).setAttribute(QStringLiteral("Name"), QString::number(i));
        // The Text is a temporary and is gone at the end of this statement; only its encoded bytes
        // remain.
        const QByteArray text = document.serialiseText(path()).encoded();
        EXPECT_TRUE(text.contains(QByteArray("<CollFload Name=\"" + QByteArray::number(i) + "\">")));
    }
    // Encoding the held text a second time must give the same bytes, although five later texts
    // were made in between.
    EXPECT_EQ(first.encoded(), firstBytes);
    EXPECT_FALSE(firstBytes.contains("Name="));
}

TEST_F(XmlDocumentText, AnotherFileLoadedIsWrittenAsItsOwn) {
    folder.write(QStringLiteral("one.xml"), "<?xml version=\"1.0\"?><a><b><c/></b><b><c/></b></a>");
    folder.write(QStringLiteral("two.xml"), "<?xml version=\"1.0\"?><x><y><z/></y></x>");
    document.load(folder.file(QStringLiteral("one.xml")));
    // The result is not used. The call is there so that an earlier text exists when the attribute
    // is set and when the other file is loaded.
    document.serialiseText(path());
    document.documentNode().child(1).child(0).setAttribute(QStringLiteral("n"), QStringLiteral("1"));
    document.serialiseText(path());
    document.load(folder.file(QStringLiteral("two.xml")));
    // The second file is smaller but nested in the same way, so anything copied by position from
    // the first would show up as an a, a b or the attribute n.
    EXPECT_EQ(document.serialiseText(path()).encoded(),
              QByteArray("<?xml version=\"1.0\"?><x><y><z/></y></x>"));
}

} // namespace
} // namespace koravel
