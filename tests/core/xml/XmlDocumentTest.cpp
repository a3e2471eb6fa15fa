// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/xml/XmlDocument.h"

#include "core/Error.h"
#include "core/text/Gbk.h"
#include "tests/support/core/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

// Shows compared file contents as text in failure messages.
void PrintTo(const QByteArray& bytes, std::ostream* out) {
    *out << testing::PrintToString(bytes.toStdString());
}

namespace koravel {
namespace {

// Each test gets its own folder and an empty document. Most put bytes in with load(), edit the
// tree or not, and compare what saved() returns byte for byte, so the expected texts fix the
// writer's exact spelling.
class XmlDocumentTest : public testing::Test {
protected:
    // Writes the bytes as tree.xml and loads them.
    void load(const QByteArray& bytes) {
        folder.write(QStringLiteral("tree.xml"), bytes);
        document.load(folder.file(QStringLiteral("tree.xml")));
    }

    // Saves under another name than load() uses, so the bytes compared come from the writer and
    // not from the input file.
    QByteArray saved() {
        document.save(folder.file(QStringLiteral("saved.xml")));
        return folder.read(QStringLiteral("saved.xml"));
    }

    // The message of the error that loading the bytes throws.
    QString loadFailure(const QByteArray& bytes) {
        // Only Error is caught; an exception of another type ends the test as a failure.
        try {
            load(bytes);
        } catch (const Error& error) {
            return error.message();
        }
        ADD_FAILURE() << "the load did not fail";
        return {};
    }

    // Child 0 is the declaration, so this holds only for a document that has one and no other node
    // before the root. Tests without a declaration take child(0) themselves.
    XmlNode root() { return document.documentNode().child(1); }

    test::TempFolder folder;
    XmlDocument document;
};

// The literals here are UTF-8, so they pass through QString on the way to GBK. Gbk::encode turns a
// character outside GBK into "?", so such a character must not be used in text given to this.
QByteArray gbk(const char* utf8) {
    return Gbk::encode(QString::fromUtf8(utf8));
}

TEST_F(XmlDocumentTest, AFileThisProgramWroteIsWrittenBackByteForByte) {
    // The input is spelled as the writer spells it: ">" and "'" stay plain, while a newline and a
    // tab in a value are "&#10;" and "&#09;". Another spelling of the same content would load, but
    // not compare equal. 2147483647 is the largest 32-bit signed number.
    const QByteArray file = gbk("<?xml version=\"1.0\" encoding=\"gb2312\"?>"
                                "<CollFload Name=\"藏品目录\">"
                                "<CollFload Name=\"瓷器 &amp; 玉器 &lt;明> &quot;清&quot; 'x'&#10;&#09;\">"
                                "<Coll Name=\"镕金杯\" ID=\"12\"/><CollFload Name=\"\"/></CollFload>"
                                "<Coll Name=\"铜镜\" ID=\"2147483647\"/></CollFload>");
    load(file);
    EXPECT_EQ(document.encoding(), QStringLiteral("gb2312"));
    const XmlNode category = root().child(0);
    EXPECT_EQ(category.attribute(QStringLiteral("Name")), QStringLiteral("瓷器 & 玉器 <明> \"清\" 'x'\n\t"));
    // This character is in GBK but not in GB2312: a file declared as gb2312 is read as GBK.
    EXPECT_EQ(category.child(0).attribute(QStringLiteral("Name")), QStringLiteral("镕金杯"));
    EXPECT_EQ(saved(), file);
}

// A large file is read a megabyte at a time: a pair cut by the end of a piece, wherever the cut
// falls, is read whole, and a byte that is not GBK is reported where it stands in the file.
TEST_F(XmlDocumentTest, AFileOfSeveralMegabytesReadsWholeWhereverItsPiecesEnd) {
    const QByteArray head = gbk("<?xml version=\"1.0\" encoding=\"gb2312\"?><r a=\"");
    // Must match the size of the pieces the loader reads, or the cuts below miss their places.
    constexpr qsizetype piece = qsizetype(1) << 20;
    for (const qsizetype shift : {1, 2, 3}) {
        SCOPED_TRACE(shift);
        // The filler makes the first pair start `shift` bytes before the end of the first piece.
        // With 1 that pair is cut in half, with 2 it ends exactly at the cut, and with 3 the
        // second pair is cut. The pieces have an even length, so later cuts fall in the same way.
        QByteArray value(piece - head.size() - shift, 'x');
        for (int i = 0; i < 600000; ++i)
            value += gbk("青花");
        const QByteArray file = head + value + "\"/>";
        load(file);
        // Compares as GBK bytes, which is the form the value was built in.
        EXPECT_EQ(Gbk::encode(*root().attribute(QStringLiteral("a"))), value);
        EXPECT_EQ(saved(), file);
    }
    QByteArray lines;
    for (int i = 0; i < 12000; ++i)
        lines += QByteArray(99, 'x') + "\n";
    // 0x81 opens a pair, but 0x20 cannot be its second byte.
    const QString message = loadFailure(head + lines + "\x81\x20\"/>");
    EXPECT_TRUE(message.contains(QStringLiteral("文件中有不属于 GBK 编码的字节\nLine: 12001\n")))
        << message.toStdString();
}

// The euro sign is one byte in GBK and three in UTF-8: a file full of them outgrows the room
// reserved for its text, which then moves while it is read.
TEST_F(XmlDocumentTest, AFileWhoseTextOutgrowsItsReservedRoomReadsWhole) {
    const QByteArray head = gbk("<?xml version=\"1.0\" encoding=\"gb2312\"?><r a=\"");
    // 3 MiB of euro signs become 9 MiB of UTF-8.
    const QByteArray euros(3 << 20, '\x80');
    const QByteArray file = head + euros + "\"/>";
    load(file);
    // The euro sign is a single UTF-16 unit, so the string has as many units as the file had
    // bytes.
    EXPECT_EQ(*root().attribute(QStringLiteral("a")), QString(euros.size(), QChar(0x20AC)));
    EXPECT_EQ(saved(), file);
}

TEST_F(XmlDocumentTest, CharactersOutsideGbkAreWrittenAsReferencesAndReadBackEqual) {
    load(gbk("<?xml version=\"1.0\" encoding=\"gb2312\"?><CollFload Name=\"x\"/>"));
    // The first character has a GBK pair (E9 46); the emoji, U+20000 and U+3400 have none.
    const QString name = QStringLiteral("镕\U0001F600𠀀 & 㐀");
    root().setAttribute(QStringLiteral("Name"), name);
    const QByteArray bytes = saved();
    // A character beyond U+FFFF, two units in the QString, has to come out as one reference and
    // not as two surrogates. The "&" of the text is escaped, while those that open the references
    // are not.
    EXPECT_EQ(bytes, QByteArray("<?xml version=\"1.0\" encoding=\"gb2312\"?>"
                                "<CollFload Name=\"\xE9\x46&#x1F600;&#x20000; &amp; &#x3400;\"/>"));

    load(bytes);
    EXPECT_EQ(root().attribute(QStringLiteral("Name")), name);
}

TEST_F(XmlDocumentTest, AUtf8DocumentIsReadAndWrittenInUtf8) {
    // In UTF-8 the emoji is written as its own bytes; references are for characters the declared
    // encoding lacks.
    const QByteArray file = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                                           "<CollFload Name=\"藏品\U0001F600\"/>")
                                .toUtf8();
    load(file);
    EXPECT_EQ(root().attribute(QStringLiteral("Name")), QStringLiteral("藏品\U0001F600"));
    EXPECT_EQ(saved(), file);
}

TEST_F(XmlDocumentTest, AByteOrderMarkIsReadAndNotWritten) {
    load("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?><CollFload/>");
    // Two children, the declaration and the root: the mark leaves no text node in front of them.
    EXPECT_EQ(document.documentNode().childCount(), 2);
    EXPECT_EQ(document.encoding(), QStringLiteral("utf-8"));
    EXPECT_EQ(saved(), QByteArray("<?xml version=\"1.0\" encoding=\"utf-8\"?><CollFload/>"));
}

TEST_F(XmlDocumentTest, ASymbolicLinkIsWrittenThroughAndKept) {
    QDir(folder.path()).mkdir(QStringLiteral("real"));
    folder.write(QStringLiteral("real/tree.xml"), "<CollFload Name=\"old\"/>");
    // The link's target is relative, so it has to be resolved from the folder the link is in.
    ASSERT_TRUE(QFile::link(QStringLiteral("real/tree.xml"), folder.file(QStringLiteral("tree.xml"))));
    document.load(folder.file(QStringLiteral("tree.xml")));
    document.documentNode().child(0).setAttribute(QStringLiteral("Name"), QStringLiteral("new"));
    document.save(folder.file(QStringLiteral("tree.xml")));
    // Replacing the link itself would leave a plain file here and the old name in real/tree.xml;
    // the two checks together rule that out.
    EXPECT_TRUE(QFileInfo(folder.file(QStringLiteral("tree.xml"))).isSymLink());
    EXPECT_EQ(folder.read(QStringLiteral("real/tree.xml")), QByteArray("<CollFload Name=\"new\"/>"));
}

TEST_F(XmlDocumentTest, ALinkToNothingIsNotWrittenThrough) {
    ASSERT_TRUE(QFile::link(QStringLiteral("elsewhere/tree.xml"), folder.file(QStringLiteral("tree.xml"))));
    // With the folder there, a write through the link would succeed, so the missing file checked
    // at the end shows that the save refused and not that the path was impossible.
    QDir(folder.path()).mkdir(QStringLiteral("elsewhere"));
    document.addDocumentElement(QStringLiteral("CollFload"));
    try {
        document.save(folder.file(QStringLiteral("tree.xml")));
        ADD_FAILURE() << "saved through a dangling link";
    } catch (const Error& error) {
        EXPECT_TRUE(error.message().startsWith(
            QStringLiteral("无法保存“%1”").arg(folder.file(QStringLiteral("tree.xml")))))
            << error.what();
        EXPECT_TRUE(error.message().contains(QStringLiteral("不存在"))) << error.what();
    }
    // The failed save must neither create the target nor replace the link.
    EXPECT_FALSE(QFileInfo::exists(folder.file(QStringLiteral("elsewhere/tree.xml"))));
    EXPECT_TRUE(QFileInfo(folder.file(QStringLiteral("tree.xml"))).isSymLink());
}

TEST_F(XmlDocumentTest, EditingAttributesKeepsTheirOrder) {
    // An attribute that exists changes its value where it stands; one that is missing goes to the
    // end. In the last case both are missing, so they follow the order of the calls below, Name
    // and then ID.
    const std::pair<const char*, const char*> cases[] = {
        {"<Coll Name=\"a\" ID=\"1\"/>", "<Coll Name=\"新名\" ID=\"-7\"/>"},
        {"<Coll ID=\"1\" Name=\"a\"/>", "<Coll ID=\"-7\" Name=\"新名\"/>"},
        {"<Coll ID=\"1\"/>", "<Coll ID=\"-7\" Name=\"新名\"/>"},
        {"<Coll/>", "<Coll Name=\"新名\" ID=\"-7\"/>"},
    };
    const QByteArray declaration("<?xml version=\"1.0\" encoding=\"gb2312\"?>");
    for (const auto& [before, after] : cases) {
        load(declaration + "<CollFload>" + gbk(before) + "</CollFload>");
        XmlNode item = root().child(0);
        item.setAttribute(QStringLiteral("Name"), QStringLiteral("新名"));
        item.setAttribute(QStringLiteral("ID"), -7);
        EXPECT_EQ(saved(), declaration + "<CollFload>" + gbk(after) + "</CollFload>") << before;
    }
}

TEST_F(XmlDocumentTest, IndentationIsDroppedOnLoadAndNotWritten) {
    // Mixes both kinds of line end, tabs, spaces and a blank before "/>", none of which may come
    // back.
    load("<?xml version=\"1.0\" encoding=\"gb2312\"?>\r\n"
         "<CollFload Name=\"r\">\r\n"
         "\t<CollFload Name=\"c\">\n"
         "\t\t<Coll Name=\"i\" ID=\"1\"/>\n"
         "\t</CollFload>\n"
         "  <Coll Name=\"j\" ID=\"2\" />\n"
         "</CollFload>\n");
    EXPECT_EQ(document.documentNode().childCount(), 2);
    // Whitespace between elements makes no text nodes; otherwise the children would number more
    // than the two elements.
    EXPECT_EQ(root().childCount(), 2);
    EXPECT_EQ(root().child(0).childCount(), 1);
    EXPECT_EQ(saved(), QByteArray("<?xml version=\"1.0\" encoding=\"gb2312\"?><CollFload Name=\"r\">"
                                  "<CollFload Name=\"c\"><Coll Name=\"i\" ID=\"1\"/></CollFload>"
                                  "<Coll Name=\"j\" ID=\"2\"/></CollFload>"));
}

TEST_F(XmlDocumentTest, AFileWithoutDeclarationIsReadAsUtf8AndWrittenBackWithout) {
    const QByteArray file = QStringLiteral("<CollFload Name=\"藏品目录\"/>").toUtf8();
    load(file);
    EXPECT_EQ(document.documentNode().childCount(), 1);
    EXPECT_EQ(document.documentNode().child(0).localName(), QStringLiteral("CollFload"));
    // UTF-8 is assumed for reading but not recorded, which is why the save adds no declaration.
    EXPECT_EQ(document.encoding(), QString());
    EXPECT_EQ(saved(), file);
}

TEST_F(XmlDocumentTest, ExtraTopLevelNodesAreKeptInPlace) {
    const QByteArray file("<?xml version=\"1.0\" encoding=\"gb2312\"?><!--before-->"
                          "<?koravel note?><CollFload Name=\"r\"/><!--after--><?tail?>");
    load(file);
    const XmlNode top = document.documentNode();
    ASSERT_EQ(top.childCount(), 6);
    // The declaration counts as a node named "xml", a processing instruction goes by its target,
    // and a comment has an empty name.
    const char* names[] = {"xml", "", "koravel", "CollFload", "", "tail"};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(top.child(i).localName(), QString::fromLatin1(names[i])) << i;
    EXPECT_TRUE(top.child(3).isElement());
    EXPECT_FALSE(top.child(0).isElement());
    EXPECT_EQ(saved(), file);
}

TEST_F(XmlDocumentTest, ADocumentTypeIsSkippedAndNoEntityIsFetched) {
    folder.write(QStringLiteral("secret.txt"), "SECRET-CONTENT");
    const QString secret = folder.file(QStringLiteral("secret.txt"));
    // The entities cover an absolute and a relative external file, a parameter entity used inside
    // the subset, and one that multiplies another.
    load("<?xml version=\"1.0\" encoding=\"gb2312\"?>"
         "<!DOCTYPE CollFload [<!ENTITY x SYSTEM \"file://" +
         secret.toUtf8() +
         "\"><!ENTITY y SYSTEM \"secret.txt\"><!ENTITY % p SYSTEM \"secret.txt\"> %p;"
         "<!ENTITY lol \"lol\"><!ENTITY lol2 \"&lol;&lol;&lol;&lol;\">]>"
         "<CollFload Name=\"&x;&y;&lol2;\">&y;</CollFload>");
    // The document type leaves no node, so the root is still child 1.
    EXPECT_EQ(document.documentNode().childCount(), 2);
    // References to declared entities stay as literal text, neither expanded nor refused. On
    // saving, their "&" is escaped like any other, which gives "&amp;x;".
    EXPECT_EQ(root().attribute(QStringLiteral("Name")), QStringLiteral("&x;&y;&lol2;"));
    const QByteArray bytes = saved();
    EXPECT_FALSE(bytes.contains("SECRET")) << bytes.constData();
    EXPECT_FALSE(bytes.contains("DOCTYPE")) << bytes.constData();
    EXPECT_EQ(bytes, QByteArray("<?xml version=\"1.0\" encoding=\"gb2312\"?>"
                                "<CollFload Name=\"&amp;x;&amp;y;&amp;lol2;\">&amp;y;</CollFload>"));
}

TEST_F(XmlDocumentTest, AFileThatDoesNotParseGivesReasonLineAndText) {
    struct Case {
        QByteArray bytes;
        QString reason;
        int line;
        QString text;
    };
    const QByteArray declaration("<?xml version=\"1.0\" encoding=\"gb2312\"?>\n");
    // The text expected is what stands at the fault, cut after 40 characters: for the mismatched
    // end tag it starts behind "</" and stops inside the comment, and for latin1 it starts at the
    // file's beginning and ends with the "<" of the root. Bytes that do not decode show as U+FFFD,
    // one for each.
    const Case cases[] = {
        {"", QStringLiteral("没有根元素"), 1, QString()},
        {declaration, QStringLiteral("没有根元素"), 2, QString()},
        {declaration + gbk("<CollFload Name=\"藏\">\n<Coll Name=\"镕\" ID=\"1\">\n</CollFload>\n"
                           "<!-- 后面还有很多很多的文字，一直写到四十个字以后也没有结束的地方 -->"),
         QStringLiteral("结束标记与开始标记不匹配"), 4,
         QStringLiteral("CollFload>\n<!-- 后面还有很多很多的文字，一直写到四十个字以后也没")},
        {declaration + "<CollFload Name=\"a>\n\n<Coll/>", QStringLiteral("属性"), 2,
         QStringLiteral("a>\n\n<Coll/>")},
        {declaration + "<CollFload>\xB2\xD8\xFF\xFF</CollFload>", QStringLiteral("GBK"), 2,
         QStringLiteral("\uFFFD\uFFFD</CollFload>")},
        {"<CollFload>\n\xC3</CollFload>", QStringLiteral("UTF-8"), 2, QStringLiteral("\uFFFD</CollFload>")},
        {"<?xml version=\"1.0\" encoding=\"latin1\"?><a/>", QStringLiteral("latin1"), 1,
         QStringLiteral("<?xml version=\"1.0\" encoding=\"latin1\"?><")},
        // References that name no character: beyond U+10FFFF, a surrogate, zero.
        {declaration + "<CollFload Name=\"&#x1F600000;\"/>", QStringLiteral("字符引用"), 2,
         QStringLiteral("&#x1F600000;\"/>")},
        {declaration + "<CollFload>\n<Coll Name=\"&#xD800;\"/></CollFload>", QStringLiteral("字符引用"), 3,
         QStringLiteral("&#xD800;\"/></CollFload>")},
        {declaration + "<CollFload Name=\"&#0;\"/>", QStringLiteral("字符引用"), 2,
         QStringLiteral("&#0;\"/>")},
        {declaration + "<CollFload Name=\"&#99999999999999999999;\"/>", QStringLiteral("字符引用"), 2,
         QStringLiteral("&#99999999999999999999;\"/>")},
    };
    for (const Case& c : cases) {
        const QString message = loadFailure(c.bytes);
        const QStringList parts = message.split(QLatin1Char('\n'));
        // The parts are indexed below, so a message too short has to stop the test here.
        ASSERT_GE(parts.size(), 3) << message.toStdString();
        EXPECT_TRUE(parts[0].startsWith(
            QStringLiteral("无法读取“%1”：").arg(folder.file(QStringLiteral("tree.xml")))))
            << message.toStdString();
        EXPECT_TRUE(parts[0].contains(c.reason)) << message.toStdString();
        EXPECT_EQ(parts[1], QStringLiteral("Line: %1").arg(c.line)) << message.toStdString();
        // The excerpt may hold newlines of its own, so all from the third line on is taken as one,
        // not parts[2].
        EXPECT_EQ(message.section(QLatin1Char('\n'), 2), c.text) << message.toStdString();
        EXPECT_TRUE(document.isEmpty());
        EXPECT_EQ(document.documentNode().childCount(), 0);
    }
}

TEST_F(XmlDocumentTest, AFailedLoadLeavesTheDocumentWithoutContent) {
    // Content is loaded first, so that the emptiness checked below comes from the failed load and
    // not from a new document.
    load("<CollFload Name=\"a\"><Coll/></CollFload>");
    ASSERT_FALSE(document.isEmpty());
    loadFailure("<CollFload Name=\"a\"><Coll></CollFload>");
    EXPECT_TRUE(document.isEmpty());
    // Asking for a child that is not there gives a null node.
    EXPECT_TRUE(document.documentNode().child(0).isNull());
    // A document without content refuses to save, and does so before a file appears.
    EXPECT_THROW(document.save(folder.file(QStringLiteral("saved.xml"))), Error);
    EXPECT_FALSE(QFileInfo::exists(folder.file(QStringLiteral("saved.xml"))));
}

TEST_F(XmlDocumentTest, AFileThatCannotBeReadIsAClearError) {
    // None of these may block: a pipe would wait for a writer if it were opened.
    QDir(folder.path()).mkdir(QStringLiteral("folder.xml"));
    // Nobody opens the pipe's other end, so a load that opened it for reading in the ordinary way
    // would hang the test instead of failing it.
    ASSERT_EQ(mkfifo(QFile::encodeName(folder.file(QStringLiteral("pipe.xml"))).constData(), 0600), 0);
    const QString paths[] = {folder.file(QStringLiteral("missing.xml")),
                             folder.file(QStringLiteral("folder.xml")),
                             folder.file(QStringLiteral("pipe.xml"))};
    for (const QString& path : paths) {
        try {
            document.load(path);
            ADD_FAILURE() << "loaded " << path.toStdString();
        } catch (const Error& error) {
            EXPECT_TRUE(error.message().contains(QDir::toNativeSeparators(path))) << error.what();
            EXPECT_TRUE(error.message().contains(QStringLiteral("\nLine: 0\n"))) << error.what();
        }
        EXPECT_TRUE(document.isEmpty());
    }
}

TEST_F(XmlDocumentTest, DeclarationIsRebuiltInOrderAndKeptFirst) {
    // Setting the version of an empty document creates the declaration, before there is any root.
    document.setVersion(QStringLiteral("1.0"));
    ASSERT_EQ(document.documentNode().childCount(), 1);
    EXPECT_EQ(document.documentNode().child(0).localName(), QStringLiteral("xml"));
    document.addDocumentElement(QStringLiteral("CollFload"));
    EXPECT_EQ(saved(), QByteArray("<?xml version=\"1.0\"?><CollFload/>"));

    // Set in the reverse of the order they are written in: the encoding has to go between the
    // version and standalone whichever call comes first.
    document.setStandalone(QStringLiteral("yes"));
    document.setEncoding(QStringLiteral("gb2312"));
    EXPECT_EQ(saved(),
              QByteArray("<?xml version=\"1.0\" encoding=\"gb2312\" standalone=\"yes\"?><CollFload/>"));
    // A null string takes the attribute out of the declaration.
    document.setStandalone(QString());
    document.setVersion(QStringLiteral("1.0"));
    EXPECT_EQ(saved(), QByteArray("<?xml version=\"1.0\" encoding=\"gb2312\"?><CollFload/>"));
    // Setting the version again changes the declaration in place, so there are still just the
    // declaration and the root.
    EXPECT_EQ(document.documentNode().childCount(), 2);
    EXPECT_EQ(document.version(), QStringLiteral("1.0"));
    EXPECT_EQ(document.standalone(), QString());

    // A document takes one root element; the second is refused.
    EXPECT_THROW(document.addDocumentElement(QStringLiteral("Second")), Error);
}

TEST_F(XmlDocumentTest, ADeclarationIsMadeFirstForADocumentWithoutOne) {
    load("<!--c--><CollFload/>");
    document.setEncoding(QStringLiteral("GBK"));
    // The new declaration goes before the comment that was first, and holds only what was set: no
    // version is filled in.
    EXPECT_EQ(saved(), QByteArray("<?xml encoding=\"GBK\"?><!--c--><CollFload/>"));
}

TEST_F(XmlDocumentTest, ADeclaredEncodingThatCannotBeWrittenFailsTheSave) {
    load("<CollFload/>");
    // Setting the name is accepted as it is; the error comes when the text has to be encoded, and
    // no file may be left by then.
    document.setEncoding(QStringLiteral("latin1"));
    EXPECT_THROW(document.save(folder.file(QStringLiteral("saved.xml"))), Error);
    EXPECT_FALSE(QFileInfo::exists(folder.file(QStringLiteral("saved.xml"))));
}

} // namespace
} // namespace koravel
