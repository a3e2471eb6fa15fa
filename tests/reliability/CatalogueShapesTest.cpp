// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/store/CollectionDatabase.h"
#include "core/text/Gbk.h"
#include "fuzz/TreeCommandRun.h"
#include "tests/support/core/TempFolder.h"

#include <gtest/gtest.h>

namespace koravel {
namespace {

// Puts the declaration in front and encodes the whole. GBK extends gb2312, so characters found in
// both have the same bytes and the declaration holds for them.
QByteArray declared(const QString& body) {
    return Gbk::encode(QStringLiteral("<?xml version=\"1.0\" encoding=\"gb2312\"?>") + body);
}

// One catalogue file, byte for byte, with what the command run must report for it.
struct Shape {
    const char* name;
    QByteArray bytes;
    // The count the report must give: 1 for every shape except the one without a declaration,
    // which gives 0.
    int topLevelNodes;
    // A message some command must show, or empty.
    QString message;
};

const QString noCategory = QStringLiteral("请选择一个分类");

// Well-formed catalogues of shapes this program never writes, each opened in the main window and
// put through the whole command set on its first nodes: nothing may crash, break the tree's
// mirror of the document or write a file that does not load again.
TEST(CatalogueShapes, EveryCommandKeepsTheTreeAndTheFileSound) {
    // In these files Coll is an item and CollFload a category. The shapes vary what stands at the
    // top, what surrounds the root and what is nested in what. The last one combines missing and
    // empty names, an ID that is no number, one too large for 32 bits (99999999999), a negative
    // one, a tag in lower case and an unknown tag.
    const Shape shapes[] = {
        {"an item as the top-level element", declared(QStringLiteral("<Coll Name=\"x\" ID=\"1\"/>")), 1,
         noCategory},
        {"a top-level item holding items and a category",
         declared(QStringLiteral(
             "<Coll Name=\"x\" ID=\"1\"><Coll Name=\"y\" ID=\"2\"/><CollFload Name=\"z\"/></Coll>")),
         1, noCategory},
        {"a comment after the root",
         declared(QStringLiteral(
             "<CollFload Name=\"根\"><CollFload Name=\"甲\"><Coll Name=\"乙\" ID=\"1\"/></CollFload>"
             "<Coll Name=\"丙\" ID=\"2\"/></CollFload><!--注释-->")),
         1, QString()},
        {"comments and processing instructions after the root",
         declared(QStringLiteral(
             "<CollFload Name=\"根\"><Coll Name=\"乙\" ID=\"1\"/><CollFload Name=\"甲\"/></CollFload>"
             "<!--a--><?b c?><!--d-->")),
         1, QString()},
        {"a comment between the declaration and the root",
         declared(
             QStringLiteral("<!--注释--><CollFload Name=\"根\"><Coll Name=\"乙\" ID=\"1\"/></CollFload>")),
         1, noCategory},
        {"a processing instruction named like an item before the root",
         declared(QStringLiteral("<?Coll Name=\"x\" ID=\"3\"?><CollFload Name=\"根\"/>")), 1, noCategory},
        {"no declaration",
         Gbk::encode(QStringLiteral("<CollFload Name=\"根\"><Coll Name=\"乙\" ID=\"1\"/></CollFload>")), 0,
         QString()},
        {"text, comments and processing instructions inside categories",
         declared(
             QStringLiteral("<CollFload Name=\"根\">文字<!--c--><?p q?><CollFload Name=\"甲\">u</CollFload>"
                            "<Coll Name=\"乙\" ID=\"1\"/></CollFload>")),
         1, noCategory},
        {"an item holding a category",
         declared(QStringLiteral("<CollFload Name=\"根\"><Coll Name=\"乙\" ID=\"1\"><CollFload Name=\"丁\">"
                                 "<Coll Name=\"戊\" ID=\"2\"/></CollFload></Coll></CollFload>")),
         1, QString()},
        {"names, IDs and tags this program never writes",
         declared(
             QStringLiteral("<CollFload><Coll/><Coll ID=\"abc\" Name=\"\"/><Coll ID=\"99999999999\"/>"
                            "<coll Name=\"小写\"/><Other Name=\"别的\"><Coll Name=\"深\" ID=\"-5\"/></Other>"
                            "</CollFload>")),
         1, QString()},
    };
    for (const Shape& shape : shapes) {
        // The shapes share one test, so the name is needed to tell which of them failed.
        SCOPED_TRACE(shape.name);
        // A new folder for each shape: the commands may change both the catalogue and the
        // database, and nothing of that may reach the next shape.
        test::TempFolder folder;
        folder.write(QStringLiteral("tree.xml"), shape.bytes);
        const QString database = folder.file(QStringLiteral("Database.dat"));
        // The database has to be there before the commands run, as its path is handed to them
        // together with the catalogue's.
        CollectionDatabase::createIfMissing(database);
        constexpr int nodes = 6;
        // The report gathers what went wrong, the number of top-level nodes and the messages
        // shown, so one run serves all the checks below.
        const fuzz::CommandReport report =
            fuzz::runEveryCommand(folder.file(QStringLiteral("tree.xml")), database, nodes);
        // These checks do not end the test on failure, so the remaining shapes still run.
        EXPECT_EQ(report.problems, QStringList());
        EXPECT_EQ(report.topLevelNodes, shape.topLevelNodes);
        // A shape without an expected message passes whatever was shown. Otherwise one message has
        // to equal the text in full, since contains() on a string list compares whole entries.
        if (!shape.message.isEmpty()) {
            EXPECT_TRUE(report.messages.contains(shape.message)) << report.messages.join(u'|').toStdString();
        }
    }
}

} // namespace
} // namespace koravel
