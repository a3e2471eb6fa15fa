// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/records/DocumentPage.h"
#include "core/records/RecordEdit.h"
#include "tests/support/gui/Controls.h"

#include <QBuffer>
#include <QImage>
#include <QTableWidget>

#include <gtest/gtest.h>

namespace koravel {
namespace {

// Checks the kind shown for documents of three sorts: they are put into a record edit, the page
// lists them on refresh, and the second column is read back from top to bottom in the order they
// were added. The picture is a real encoded PNG, so its bytes agree with its name.
QByteArray pngBytes() {
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::darkRed);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return buffer.data();
}

// The list says what each document is in a word, never its MIME type.
TEST(DocumentPage, TheListNamesTheKindOfEachDocument) {
    RecordEdit edit;
    edit.addDocument(QStringLiteral("证书.png"), pngBytes());
    edit.addDocument(QStringLiteral("发票.pdf"), QByteArrayLiteral("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n"));
    edit.addDocument(QStringLiteral("说明.txt"), QStringLiteral("来源说明").toUtf8());
    // The loader gives back no bytes, so the kinds expected below can come only from what the edit
    // holds.
    DocumentPage page(
        edit, [](qint64) { return QByteArray(); }, false);
    page.refresh();
    const auto* list = test::control<QTableWidget>(&page, "DocumentList");
    ASSERT_EQ(list->rowCount(), 3);
    QStringList kinds;
    for (int row = 0; row < list->rowCount(); ++row)
        kinds << list->item(row, 1)->text();
    EXPECT_EQ(kinds,
              (QStringList{QStringLiteral("图片"), QStringLiteral("PDF 文档"), QStringLiteral("文本")}));
}

} // namespace
} // namespace koravel
