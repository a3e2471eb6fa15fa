// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

namespace koravel {

// The kind of a document (附件) in a word the owner reads in the list, told from its MIME type:
// "图片", "PDF 文档", "Word 文档"…; for a type outside the usual kinds, the description the
// system's MIME database gives it, and "文件" where it has none.
class DocumentKind {
public:
    static QString of(const QString& mimeType);
};

} // namespace koravel
