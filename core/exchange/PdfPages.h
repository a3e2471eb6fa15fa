// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/exchange/ExportFile.h"

#include <QPainter>
#include <QPdfWriter>
#include <QRectF>
#include <QString>

#include <memory>

namespace koravel {

// An A4 PDF being written for an export, at 300 dots per inch: the painter, the area inside the
// margins, new pages with their numbers. The file keeps a temporary name until finish().
class PdfPages {
public:
    // With `cover`, the first page carries no number. Throws Error. Needs a QGuiApplication
    // (PrintFont).
    PdfPages(const QString& path, const QString& title, bool cover);

    QPainter& painter() { return painter_; }
    // The area inside the margins, above the page number.
    QRectF body() const { return body_; }
    // Device pixels of a length in millimetres.
    static double mm(double millimetres) { return millimetres * dotsPerInch / 25.4; }
    static constexpr int dotsPerInch = 300;

    // Ends the current page, numbered unless it is the cover, and starts the next.
    void newPage();
    // Numbers the last page, ends the document and gives the file its name. Throws Error.
    void finish();

private:
    void numberPage();

    // First: the font is checked before anything is written.
    QString family_;
    bool cover_;
    ExportFile file_;
    QPdfWriter writer_;
    QPainter painter_;
    QRectF body_;
    QRectF footer_;
    int page_ = 1;
};

} // namespace koravel
