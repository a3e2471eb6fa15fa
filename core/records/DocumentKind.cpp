// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/records/DocumentKind.h"

#include <QMimeDatabase>

#include <array>

namespace koravel {
namespace {

struct Kind {
    const char* mimeType;
    const char* word;
};

// The kinds a collector keeps with an item: scans and photos of certificates, invoices and
// letters; catalogue entries and reports as PDF, office files and plain text; now and then a
// film or a recording.
constexpr std::array<Kind, 22> kinds{{
    {"application/pdf", "PDF 文档"},
    {"application/msword", "Word 文档"},
    {"application/vnd.openxmlformats-officedocument.wordprocessingml.document", "Word 文档"},
    {"application/vnd.oasis.opendocument.text", "文字处理文档"},
    {"application/rtf", "文字处理文档"},
    {"application/vnd.ms-excel", "Excel 表格"},
    {"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet", "Excel 表格"},
    {"application/vnd.oasis.opendocument.spreadsheet", "电子表格"},
    {"text/csv", "电子表格"},
    {"application/vnd.ms-powerpoint", "演示文稿"},
    {"application/vnd.openxmlformats-officedocument.presentationml.presentation", "演示文稿"},
    {"application/vnd.oasis.opendocument.presentation", "演示文稿"},
    {"text/html", "网页"},
    {"application/xhtml+xml", "网页"},
    {"message/rfc822", "电子邮件"},
    {"application/zip", "压缩文件"},
    {"application/x-7z-compressed", "压缩文件"},
    {"application/vnd.rar", "压缩文件"},
    {"application/x-rar-compressed", "压缩文件"},
    {"application/gzip", "压缩文件"},
    {"application/x-tar", "压缩文件"},
    {"application/octet-stream", "文件"},
}};

// Whole families of types, by what their name begins with.
constexpr std::array<Kind, 4> families{{
    {"image/", "图片"},
    {"video/", "视频"},
    {"audio/", "音频"},
    {"text/", "文本"},
}};

} // namespace

QString DocumentKind::of(const QString& mimeType) {
    const QMimeType type = QMimeDatabase().mimeTypeForName(mimeType);
    // An alias ("application/x-pdf") stands for the type it names.
    const QString name = type.isValid() ? type.name() : mimeType;
    for (const Kind& kind : kinds)
        if (name == QLatin1String(kind.mimeType))
            return QString::fromUtf8(kind.word);
    for (const Kind& family : families)
        if (name.startsWith(QLatin1String(family.mimeType)))
            return QString::fromUtf8(family.word);
    const QString described = type.isValid() ? type.comment() : QString();
    return described.isEmpty() ? QStringLiteral("文件") : described;
}

} // namespace koravel
