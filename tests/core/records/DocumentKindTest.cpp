// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/records/DocumentKind.h"

#include <QMimeDatabase>

#include <gtest/gtest.h>

namespace koravel {
namespace {

// Checks the word shown to the user for a MIME type: a fixed Chinese word for the usual kinds, the
// MIME database's description for others. Different types may share a word, and an unknown,
// generic or empty type falls back to "文件".
TEST(DocumentKind, NamesTheUsualKindsInAWord) {
    const struct {
        const char* type;
        const char* word;
    } cases[] = {
        {"image/png", "图片"},
        {"image/jpeg", "图片"},
        {"image/tiff", "图片"},
        {"application/pdf", "PDF 文档"},
        {"application/x-pdf", "PDF 文档"},
        {"application/msword", "Word 文档"},
        {"application/vnd.openxmlformats-officedocument.wordprocessingml.document", "Word 文档"},
        {"application/vnd.oasis.opendocument.text", "文字处理文档"},
        {"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet", "Excel 表格"},
        {"text/csv", "电子表格"},
        {"application/vnd.ms-powerpoint", "演示文稿"},
        {"text/plain", "文本"},
        {"text/html", "网页"},
        {"message/rfc822", "电子邮件"},
        {"application/zip", "压缩文件"},
        {"video/mp4", "视频"},
        {"audio/mpeg", "音频"},
        {"application/octet-stream", "文件"},
        {"application/x-unknown-to-everyone", "文件"},
        {"", "文件"},
    };
    // The types are plain ASCII, but the words are Chinese and have to be read as UTF-8.
    for (const auto& [type, word] : cases)
        EXPECT_EQ(DocumentKind::of(QString::fromLatin1(type)), QString::fromUtf8(word)) << type;
}

// A type outside the usual kinds is described as the system's MIME database describes it, never
// shown as its bare name.
TEST(DocumentKind, DescribesAnyOtherTypeAsTheMimeDatabaseDoes) {
    const QString type = QStringLiteral("application/x-sqlite3");
    const QString word = DocumentKind::of(type);
    // The description can vary with the system's language and database, so it is looked up here
    // rather than written out.
    EXPECT_EQ(word, QMimeDatabase().mimeTypeForName(type).comment());
    // Two empty strings would satisfy the comparison above, so an empty description must fail by
    // itself.
    EXPECT_FALSE(word.isEmpty());
    EXPECT_NE(word, type);
}

} // namespace
} // namespace koravel
