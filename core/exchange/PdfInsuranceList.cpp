// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/exchange/PdfInsuranceList.h"

#include "core/exchange/ExchangeFields.h"
#include "core/exchange/ExportTotals.h"
#include "core/exchange/FieldText.h"
#include "core/exchange/PdfPages.h"
#include "core/exchange/PdfPicture.h"
#include "core/exchange/PrintFont.h"

#include <algorithm>
#include <array>

namespace koravel {
namespace {

// The columns: picture, number, name, purchase price, market value; widths in millimetres of
// the 180 between the margins.
constexpr std::array<double, 5> widths{18, 26, 62, 37, 37};

// A value that cannot be read as a number is printed as its own text, so it still shows in the
// list although it has no amount format.
QString money(const FieldValue& value) {
    const std::optional<double> number = FieldText::numberOf(value);
    return number ? FieldText::amount(*number) : FieldText::plain(value, FieldKind::Real);
}

// The length of the longest start of `text` that is no wider than `width`; at least one
// character, which a line shows even when it is wider. The starts tried double in length until
// one is too wide, and the fitting length is then halved in on, so that the cost follows the
// length of the line, never that of the whole text.
qsizetype fittingLength(const QFontMetricsF& metrics, const QString& text, double width) {
    const auto fits = [&](qsizetype length) { return metrics.horizontalAdvance(text.left(length)) <= width; };
    // From here on `fitting` is a length accepted as fitting, 1 without being measured, and
    // `tooLong` is one found too wide or one past the end. The search is over when they are
    // neighbours. An empty text would also give 1, so callers pass text that has characters.
    qsizetype fitting = 1;
    qsizetype tooLong = text.size() + 1;
    // With 100 characters of which 37 fit, 2, 4, 8, 16 and 32 fit and 64 does not. The halving
    // then tries 48, 40, 36, 38 and 37 and ends with 37.
    for (qsizetype probe = 2; probe < tooLong; probe *= 2) {
        const qsizetype length = std::min(probe, text.size());
        if (fits(length))
            fitting = length;
        else
            tooLong = length;
        // The whole text has been measured. If it fits, `tooLong` is still one past the end and
        // the halving below has nothing to do.
        if (length == text.size())
            break;
    }
    while (tooLong - fitting > 1) {
        const qsizetype middle = fitting + (tooLong - fitting) / 2;
        if (fits(middle))
            fitting = middle;
        else
            tooLong = middle;
    }
    return fitting;
}

// Draws the list from the top down. `y_` is where the next line starts; the public methods draw
// there and move it on by what they used. category(), item() and sum() first call ensureRoom(),
// which may open a page and draw the column heads again. title() must come first, since it draws
// the heads of the first page.
class ListPainter {
public:
    ListPainter(PdfPages& pages, const ExportCollection& collection)
        : pages_(pages), collection_(collection), y_(pages.body().top()) {}

    void title() {
        QPainter& painter = pages_.painter();
        painter.setPen(Qt::black);
        painter.setFont(PrintFont::font(16, true));
        const QRectF line(body().left(), y_, body().width(), PdfPages::mm(10));
        painter.drawText(line, Qt::AlignLeft | Qt::AlignVCenter,
                         QStringLiteral("保险清单：%1").arg(collection_.name));
        painter.setFont(PrintFont::font(9));
        painter.drawText(line, Qt::AlignRight | Qt::AlignVCenter, FieldText::longDate(collection_.date));
        y_ = line.bottom() + PdfPages::mm(3);
        heads();
    }

    void category(const QStringList& path) {
        // Asks for 24 mm, the heading and a row together, so a heading with just 12 mm left moves
        // to the next page with its items.
        ensureRoom(PdfPages::mm(8) + rowHeight());
        QPainter& painter = pages_.painter();
        painter.setPen(Qt::black);
        painter.setFont(PrintFont::font(10, true));
        const QRectF line(body().left(), y_, body().width(), PdfPages::mm(8));
        painter.drawText(line.adjusted(PdfPages::mm(1), 0, 0, 0), Qt::AlignLeft | Qt::AlignBottom,
                         path.join(QStringLiteral(" / ")));
        y_ = line.bottom() + PdfPages::mm(1);
    }

    void item(const ExportItem& item) {
        // Must come before the cells are computed, because a page change moves `y_`.
        ensureRoom(rowHeight());
        QPainter& painter = pages_.painter();
        const std::array<QRectF, 5> cells = cellsAt(y_, rowHeight());
        const QList<ExportPicture> pictures =
            item.pictureCount > 0 ? collection_.pictures(item.id) : QList<ExportPicture>();
        if (!pictures.isEmpty()) {
            const QRectF box =
                cells[0].adjusted(PdfPages::mm(1), PdfPages::mm(1), -PdfPages::mm(1), -PdfPages::mm(1));
            PdfPicture::draw(painter, PdfPicture::decode(pictures.front(), box.size()), box);
        }
        painter.setPen(Qt::black);
        painter.setFont(PrintFont::font(9));
        const QString number = FieldText::plain(item.fields[ExchangeFields::number], FieldKind::Text);
        drawCell(cells[1], number, Qt::AlignLeft);
        drawCell(cells[2], item.name, Qt::AlignLeft);
        drawAmount(cells[3], money(item.fields[ExchangeFields::purchasePrice]));
        drawAmount(cells[4], money(item.fields[ExchangeFields::marketValue]));
        painter.setPen(QColor(210, 210, 210));
        painter.drawLine(QPointF(body().left(), y_ + rowHeight()), QPointF(body().right(), y_ + rowHeight()));
        y_ += rowHeight();
    }

    void sum(const QString& caption, const ExportTotals& totals, bool grand) {
        ensureRoom(PdfPages::mm(9));
        QPainter& painter = pages_.painter();
        const std::array<QRectF, 5> cells = cellsAt(y_, PdfPages::mm(8));
        painter.setPen(Qt::black);
        painter.setFont(PrintFont::font(grand ? 10 : 9, true));
        // The label spans the number and name columns, while the sums stay in the amount columns
        // under the figures they add up.
        const QRectF label(cells[1].left(), cells[1].top(), cells[2].right() - cells[1].left(),
                           cells[1].height());
        drawCell(label, QStringLiteral("%1（%2 件）").arg(caption).arg(totals.items), Qt::AlignLeft);
        drawAmount(cells[3], FieldText::amount(totals.cost));
        drawAmount(cells[4], FieldText::amount(totals.value));
        painter.setPen(QPen(Qt::black, grand ? PdfPages::mm(0.5) : PdfPages::mm(0.2)));
        painter.drawLine(QPointF(cells[3].left(), y_), QPointF(body().right(), y_));
        // A subtotal moves on 2 mm more than its 8 mm line, which sets it apart from the next
        // category. The grand total has nothing after it.
        y_ += PdfPages::mm(grand ? 8 : 10);
    }

private:
    QRectF body() const { return pages_.body(); }
    static double rowHeight() { return PdfPages::mm(16); }

    std::array<QRectF, 5> cellsAt(double top, double height) const {
        std::array<QRectF, 5> cells;
        double left = body().left();
        // The widths add up to 180, so scaling by the real body width makes the columns fill it
        // exactly. In a body of 171 mm the factor is 0.95 and the name column gets 58.9 mm instead
        // of 62.
        const double scale = body().width() / PdfPages::mm(180);
        for (std::size_t index = 0; index < widths.size(); ++index) {
            const double width = PdfPages::mm(widths[index]) * scale;
            cells[index] = QRectF(left, top, width, height);
            left += width;
        }
        return cells;
    }

    // An amount on one line, in a smaller font where it is too wide for the cell.
    void drawAmount(const QRectF& cell, const QString& text) {
        QPainter& painter = pages_.painter();
        const QRectF inner =
            cell.adjusted(PdfPages::mm(1.5), PdfPages::mm(1), -PdfPages::mm(1.5), -PdfPages::mm(1));
        painter.save();
        QFont font = painter.font();
        // Shrinks the font by half points instead of cutting the text, so no digit is dropped.
        // From 9 points it takes at most ten steps down to 4, where it stops even if the amount is
        // still too wide. The painter is restored afterwards, so the next cell starts from the
        // caller's font.
        while (font.pointSizeF() > 4 &&
               QFontMetricsF(font, painter.device()).horizontalAdvance(text) > inner.width())
            font.setPointSizeF(font.pointSizeF() - 0.5);
        painter.setFont(font);
        painter.drawText(inner, Qt::AlignRight | Qt::AlignVCenter, text);
        painter.restore();
    }

    // Text in a cell, wrapped to the lines the cell holds, the last elided.
    void drawCell(const QRectF& cell, const QString& text, Qt::Alignment alignment) {
        QPainter& painter = pages_.painter();
        const QRectF inner =
            cell.adjusted(PdfPages::mm(1.5), PdfPages::mm(1), -PdfPages::mm(1.5), -PdfPages::mm(1));
        const QFontMetricsF metrics(painter.font(), painter.device());
        // At least one line, however low the cell. A row of 16 mm leaves 14 inside the margins,
        // which holds three lines at a spacing of 4 mm.
        const int lines = std::max(1, int(inner.height() / metrics.lineSpacing()));
        QStringList wrapped;
        // Turns line breaks in the text into spaces, so that the lines counted below are the only
        // ones drawn.
        QString rest = text.simplified();
        while (!rest.isEmpty() && wrapped.size() < lines) {
            const qsizetype fit = fittingLength(metrics, rest, inner.width());
            // On the last line allowed, the whole remainder goes to elidedText(), so the ellipsis
            // shows that text was cut. Earlier lines break at the character that no longer fits,
            // not between words.
            if (wrapped.size() == lines - 1 && fit < rest.size()) {
                wrapped << metrics.elidedText(rest, Qt::ElideRight, inner.width());
                break;
            }
            wrapped << rest.left(fit);
            rest = rest.mid(fit);
        }
        painter.drawText(inner, alignment | Qt::AlignVCenter, wrapped.join(QLatin1Char('\n')));
    }

    // Uses the same cells as the rows, so the heads stand over their columns, with the two amounts
    // to the right as in drawAmount(). Leaves its own pen and font on the painter.
    void heads() {
        QPainter& painter = pages_.painter();
        const std::array<QRectF, 5> cells = cellsAt(y_, PdfPages::mm(8));
        painter.fillRect(QRectF(body().left(), y_, body().width(), PdfPages::mm(8)), QColor(235, 235, 235));
        painter.setPen(Qt::black);
        painter.setFont(PrintFont::font(9, true));
        const QStringList heads{QStringLiteral("图片"), ExchangeFields::all()[ExchangeFields::number].caption,
                                QStringLiteral("名称"),
                                ExchangeFields::all()[ExchangeFields::purchasePrice].caption,
                                ExchangeFields::all()[ExchangeFields::marketValue].caption};
        for (std::size_t index = 0; index < cells.size(); ++index)
            drawCell(cells[index], heads[qsizetype(index)], index >= 3 ? Qt::AlignRight : Qt::AlignLeft);
        y_ += PdfPages::mm(9);
    }

    // A height that fits exactly stays on the page. Since heads() changes pen and font when a page
    // is opened, callers set theirs after this call.
    void ensureRoom(double height) {
        if (y_ + height <= body().bottom())
            return;
        pages_.newPage();
        y_ = body().top();
        heads();
    }

    PdfPages& pages_;
    const ExportCollection& collection_;
    double y_;
};

} // namespace

bool PdfInsuranceList::write(const ExportCollection& collection, const QString& path,
                             const Progress& progress) {
    // The items by category, categories in the order their first item comes in the tree.
    std::vector<std::vector<const ExportItem*>> groups(collection.categories.size());
    // A category enters when its first item arrives: items in categories 2, 0, 2 give the order 2,
    // 0, with two items in group 2. A category without items gets no heading. The groups point
    // into `collection.items`, and item.category must be an index into `collection.categories`.
    std::vector<std::size_t> order;
    for (const ExportItem& item : collection.items) {
        std::vector<const ExportItem*>& group = groups[std::size_t(item.category)];
        if (group.empty())
            order.push_back(std::size_t(item.category));
        group.push_back(&item);
    }

    PdfPages pages(path, QStringLiteral("保险清单：%1").arg(collection.name), false);
    ListPainter list(pages, collection);
    list.title();
    std::size_t done = 0;
    for (const std::size_t category : order) {
        list.category(collection.categories[category].path);
        for (const ExportItem* item : groups[category]) {
            list.item(*item);
            // `done` advances only when there is a progress function, its one reader. A false
            // answer leaves before finish().
            if (progress && !progress(double(++done) / double(collection.items.size())))
                return false;
        }
        list.sum(QStringLiteral("小计"), ExportTotals::of(groups[category]), false);
    }
    // Computed from the items themselves, not from the subtotals. A collection without items gives
    // the title, the heads and this line.
    list.sum(QStringLiteral("总计"), ExportTotals::of(collection.items), true);
    pages.finish();
    return true;
}

} // namespace koravel
