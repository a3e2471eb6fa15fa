// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/Error.h"
#include "core/catalogue/CatalogueDocument.h"
#include "core/catalogue/CatalogueElement.h"
#include "fuzz/FuzzChecks.h"
#include "tests/support/core/TempFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace koravel {
namespace {

QByteArray gb(const char* text) {
    return QByteArray("<?xml version=\"1.0\" encoding=\"gb2312\"?>") + text;
}

// Catalogue files made to hurt the program that opens them: each has a clear outcome (it loads
// and is harmless, or it is refused with an Error), without a crash, a hang or a file read from
// outside the catalogue.
class HostileCatalogue : public testing::Test {
protected:
    QString tree() const { return folder.file(QStringLiteral("tree.xml")); }

    test::TempFolder folder;
    CatalogueDocument document;
};

TEST_F(HostileCatalogue, AnExternalEntityIsNeitherReadNorExpanded) {
    test::TempFolder elsewhere;
    elsewhere.write(QStringLiteral("secret.txt"), "SECRET-7731");
    const QByteArray url = "file://" + QFile::encodeName(elsewhere.file(QStringLiteral("secret.txt")));
    folder.write(QStringLiteral("tree.xml"),
                 "<?xml version=\"1.0\"?><!DOCTYPE CollFload [<!ENTITY secret SYSTEM \"" + url +
                     "\"><!ENTITY % remote SYSTEM \"" + url +
                     "\">%remote;]>"
                     "<CollFload Name=\"&secret;\"><Coll Name=\"x&secret;\" ID=\"1\"/></CollFload>");
    try {
        document.open(tree());
    } catch (const Error&) {
        return;
    }
    EXPECT_FALSE(CatalogueElement::name(document.topLevelElement()).contains(QStringLiteral("SECRET")));
    EXPECT_FALSE(
        CatalogueElement::name(document.topLevelElement().child(0)).contains(QStringLiteral("SECRET")));
    document.save(tree());
    EXPECT_FALSE(folder.read(QStringLiteral("tree.xml")).contains("SECRET"));
}

TEST_F(HostileCatalogue, AnEntityBombStaysUnexpanded) {
    QByteArray entities = "<!ENTITY lol0 \"lol\">";
    for (int level = 1; level < 10; ++level)
        entities += QStringLiteral("<!ENTITY lol%1 \"%2\">")
                        .arg(level)
                        .arg(QStringLiteral("&lol%1;").arg(level - 1).repeated(10))
                        .toUtf8();
    folder.write(
        QStringLiteral("tree.xml"),
        gb(QByteArray("<!DOCTYPE CollFload [" + entities + "]><CollFload Name=\"&lol9;\"/>").constData()));
    try {
        document.open(tree());
    } catch (const Error&) {
        return;
    }
    EXPECT_LE(CatalogueElement::name(document.topLevelElement()).size(), 10);
    document.save(tree());
    EXPECT_LT(QFileInfo(tree()).size(), 4096);
}

TEST_F(HostileCatalogue, CategoriesNestedAHundredThousandDeepLoadWalkAndSave) {
    constexpr int depth = 100'000;
    QByteArray bytes = gb("");
    for (int i = 0; i < depth; ++i)
        bytes += "<CollFload Name=\"层\">";
    bytes += "<Coll Name=\"底\" ID=\"9\"/>";
    for (int i = 0; i < depth; ++i)
        bytes += "</CollFload>";
    // The file declares gb2312: the Chinese names are written in it.
    bytes.replace("层", "\xB2\xE3").replace("底", "\xB5\xD7");
    folder.write(QStringLiteral("tree.xml"), bytes);
    document.open(tree());
    EXPECT_EQ(fuzz::treeNodeCount(document), depth + 1);
    document.save(tree());
    EXPECT_EQ(folder.read(QStringLiteral("tree.xml")), bytes);

    CatalogueDocument reloaded;
    reloaded.open(tree());
    XmlNode node = reloaded.topLevelElement();
    for (int i = 1; i < depth; ++i)
        node = node.child(0);
    EXPECT_EQ(CatalogueElement::id(node.child(0)), 9);
    EXPECT_EQ(CatalogueElement::name(node.child(0)), QStringLiteral("底"));
}

TEST_F(HostileCatalogue, AnAttributeOfTwoHundredMegabytesLoadsAndSavesWhole) {
    // 96 Mi characters of two GBK bytes each, written a piece at a time.
    constexpr int pieces = 96;
    constexpr qsizetype pieceCharacters = 1 << 20;
    {
        QFile file(tree());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(gb("<CollFload Name=\""));
        const QByteArray piece = QByteArray("\xB4\xC9").repeated(pieceCharacters);
        for (int i = 0; i < pieces; ++i)
            file.write(piece);
        file.write("\"/>");
    }
    const qint64 size = QFileInfo(tree()).size();
    ASSERT_GT(size, 200'000'000);
    document.open(tree());
    const QString name = CatalogueElement::name(document.topLevelElement());
    EXPECT_EQ(name.size(), pieces * pieceCharacters);
    EXPECT_EQ(name.front(), QChar(u'瓷'));
    EXPECT_EQ(name.back(), QChar(u'瓷'));
    document.save(tree());
    EXPECT_EQ(QFileInfo(tree()).size(), size);
}

// Something that is not a regular file in place of tree.xml is never read: a folder, a named
// pipe, a device (directly or through a symbolic link) or a link to nothing. The load says what
// stands there, the catalogue stays without content, and no save puts a file in its place.
TEST_F(HostileCatalogue, AnythingButARegularFileInPlaceOfTheFileIsNeitherReadNorReplaced) {
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("folder")));
    ASSERT_EQ(mkfifo(QFile::encodeName(folder.file(QStringLiteral("pipe"))).constData(), 0600), 0);
    struct Case {
        QString target;
        QString said;
    };
    std::vector<Case> cases = {
        {folder.file(QStringLiteral("folder")), QStringLiteral("文件夹")},
        {folder.file(QStringLiteral("pipe")), QStringLiteral("命名管道")},
        {folder.file(QStringLiteral("gone.xml")), QStringLiteral("不存在")},
        {QStringLiteral("/dev/zero"), QStringLiteral("设备")},
        {QStringLiteral("/dev/urandom"), QStringLiteral("设备")},
    };
    // A device node of the test's own, so that a save that went wrong would replace only that.
    const QString ownDevice = folder.file(QStringLiteral("zero"));
    if (mknod(QFile::encodeName(ownDevice).constData(), S_IFCHR | 0600, makedev(1, 5)) == 0)
        cases.push_back({ownDevice, QStringLiteral("设备")});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target.toStdString());
        QFile::remove(tree());
        ASSERT_TRUE(QFile::link(c.target, tree()));

        XmlDocument xml;
        try {
            xml.load(tree());
            ADD_FAILURE() << "loaded";
        } catch (const Error& error) {
            EXPECT_TRUE(error.message().startsWith(QStringLiteral("无法读取“%1”").arg(tree())))
                << error.what();
            EXPECT_TRUE(error.message().contains(c.target)) << error.what();
            EXPECT_TRUE(error.message().contains(c.said)) << error.what();
        }
        CatalogueDocument catalogue;
        EXPECT_THROW(catalogue.open(tree()), Error);
        EXPECT_FALSE(catalogue.hasContent());
        EXPECT_FALSE(catalogue.save(tree()));
        if (c.target.startsWith(folder.path())) {
            CatalogueDocument fresh;
            fresh.open(folder.file(QStringLiteral("none.xml")));
            EXPECT_THROW(fresh.save(tree()), Error);
            EXPECT_FALSE(QFileInfo(c.target).isFile());
            EXPECT_TRUE(QFileInfo(tree()).isSymLink());
        }
    }
}

} // namespace
} // namespace koravel
