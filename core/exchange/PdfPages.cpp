// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/exchange/PdfPages.h"

#include "core/Error.h"
#include "core/exchange/PrintFont.h"

#include <QPageLayout>
#include <QPageSize>

namespace koravel {

// Sets up one A4 PDF and keeps its page count, while callers draw through painter() between page
// changes. Both newPage() and finish() stamp the footer on the page being left, so a page gets its
// number only as it ends. finish() has to come last, since it alone commits the file.
PdfPages::PdfPages(const QString& path, const QString& title, bool cover)
    : family_(PrintFont::family()), cover_(cover), file_(path), writer_(&file_.device()) {
    writer_.setResolution(dotsPerInch);
    writer_.setTitle(title);
    writer_.setCreator(QStringLiteral("Koravel"));
    writer_.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                      QMarginsF(15, 15, 15, 12), QPageLayout::Millimeter));
    if (!painter_.begin(&writer_))
        throw Error(QStringLiteral("无法开始写出 PDF 文件"));
    const QRectF page(QPointF(0, 0), QSizeF(writer_.width(), writer_.height()));
    footer_ = QRectF(page.left(), page.bottom() - mm(6), page.width(), mm(6));
    // The body gives up 9 mm at the bottom: 6 mm for the footer and 3 mm of clear space above it.
    body_ = QRectF(page.left(), page.top(), page.width(), page.height() - mm(9));
}

void PdfPages::numberPage() {
    // The cover still counts, so the page after it prints 2.
    if (cover_ && page_ == 1)
        return;
    painter_.save();
    painter_.setFont(PrintFont::font(8));
    painter_.setPen(QColor(90, 90, 90));
    painter_.drawText(footer_, Qt::AlignHCenter | Qt::AlignBottom, QStringLiteral("第 %1 页").arg(page_));
    painter_.restore();
}

void PdfPages::newPage() {
    // A disk that filled up stops the export here rather than after the last page.
    file_.checkWrites();
    numberPage();
    if (!writer_.newPage())
        throw Error(QStringLiteral("无法写出 PDF 文件的下一页"));
    ++page_;
}

void PdfPages::finish() {
    numberPage();
    // Ending the painter makes QPdfWriter write the document's closing parts, so it must precede
    // commit().
    if (!painter_.end())
        throw Error(QStringLiteral("无法写完 PDF 文件"));
    file_.commit();
}

} // namespace koravel
