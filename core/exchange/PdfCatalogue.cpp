// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/exchange/PdfCatalogue.h"

#include "core/exchange/ExchangeFields.h"
#include "core/exchange/ExportTotals.h"
#include "core/exchange/FieldText.h"
#include "core/exchange/PdfPages.h"
#include "core/exchange/PdfPicture.h"
#include "core/exchange/PrintFont.h"
#include "core/exchange/RecordText.h"

#include <QTextLayout>

namespace koravel {
namespace {

using mm = PdfPages;

QString displayPath(const QStringList& path) {
    return path.join(QStringLiteral(" / "));
}

// Lays `text` out in lines of the rect's width from `start`, draws the lines that fit and
// returns where the text not drawn begins (text.size() when all was drawn).
qsizetype drawFlowing(QPainter& painter, const QString& text, qsizetype start, const QFont& font,
                      const QRectF& rect) {
    // Lays out just the text from `start` on, so the positions the layout gives must have `start`
    // added to be positions in `text`.
    QTextLayout layout(text.mid(start), font, painter.device());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    double y = 0;
    qsizetype end = text.size();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(rect.width());
        if (y + line.height() > rect.height()) {
            end = start + line.textStart();
            break;
        }
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout.endLayout();
    for (int index = 0; index < layout.lineCount(); ++index) {
        const QTextLine line = layout.lineAt(index);
        // Leaves out the line that was laid out but did not fit.
        if (start + line.textStart() >= end)
            break;
        line.draw(&painter, rect.topLeft());
    }
    return end;
}

// Draws the cover from the top down by moving one rectangle, `line`, so the position of a text
// depends on the moves before it. The collection must have at least one category, whose path is
// printed under the name.
void drawCover(PdfPages& pages, const ExportCollection& collection, ExportAmounts amounts) {
    QPainter& painter = pages.painter();
    const QRectF body = pages.body();
    const ExportTotals totals = ExportTotals::of(collection.items);
    painter.setPen(Qt::black);
    painter.setFont(PrintFont::font(30, true));
    QRectF line(body.left(), body.top() + body.height() * 0.28, body.width(), mm::mm(18));
    painter.drawText(line, Qt::AlignCenter, collection.name);
    painter.setFont(PrintFont::font(14));
    line.translate(0, mm::mm(18));
    painter.drawText(line, Qt::AlignCenter, displayPath(collection.categories.front().path));
    line.translate(0, mm::mm(12));
    painter.drawText(line, Qt::AlignCenter, FieldText::longDate(collection.date));

    QStringList lines{QStringLiteral("藏品 %1 件，数量合计 %2")
                          .arg(totals.items)
                          .arg(FieldText::plainNumber(totals.pieces))};
    if (amounts == ExportAmounts::Shown)
        lines << QStringLiteral("购买价格合计 %1").arg(FieldText::amount(totals.cost))
              << QStringLiteral("市值价格合计 %1").arg(FieldText::amount(totals.value));
    painter.setFont(PrintFont::font(12));
    line.translate(0, mm::mm(40));
    for (const QString& text : lines) {
        painter.drawText(line, Qt::AlignCenter, text);
        line.translate(0, mm::mm(10));
    }
}

// Draws the cards of the items for write(). draw() lays out one card and drawRest() a page of text
// left over from it; both end in drawNotes() and return a position in the whole card text, which
// write() passes back as the next start. The pages and the collection are held by reference and
// must outlive the painter.
class CardPainter {
public:
    CardPainter(PdfPages& pages, const ExportCollection& collection, ExportAmounts amounts)
        : pages_(pages), collection_(collection) {
        // Every field but the notes, which go under the pictures.
        const QList<ExchangeField>& fields = ExchangeFields::all();
        // Stops one short of the end because the notes are the last field, which cardText() and
        // drawNotes() rely on too. Moving the notes within ExchangeFields::all() would need a
        // change in all three places.
        for (qsizetype index = 0; index + 1 < fields.size(); ++index)
            if (amounts == ExportAmounts::Shown || !fields[index].amount)
                shownFields_.push_back(int(index));
    }

    // Draws the card into `card` with `text` (cardText) under the fields and pictures; returns
    // where the text stops (its length when all fitted).
    qsizetype draw(const ExportItem& item, const QString& text, const QRectF& card) {
        QPainter& painter = pages_.painter();
        painter.setPen(Qt::black);
        painter.setFont(PrintFont::font(16, true));
        const QRectF title(card.left(), card.top(), card.width(), mm::mm(10));
        painter.drawText(title, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                         painter.fontMetrics().elidedText(item.name, Qt::ElideRight, int(title.width())));
        painter.setFont(PrintFont::font(9));
        painter.setPen(QColor(80, 80, 80));
        painter.drawText(QRectF(card.left(), title.bottom(), card.width(), mm::mm(6)),
                         Qt::AlignLeft | Qt::AlignVCenter,
                         displayPath(collection_.categories[std::size_t(item.category)].path));
        painter.setPen(QColor(150, 150, 150));
        painter.drawLine(QPointF(card.left(), title.bottom() + mm::mm(7)),
                         QPointF(card.right(), title.bottom() + mm::mm(7)));

        const double top = title.bottom() + mm::mm(10);
        const double height = card.bottom() - top;
        // The picture takes half the room under the heading, 120 mm at most, and the rest hangs
        // from it. On a card 200 mm high, measured from its top, the picture runs from 20 to 110,
        // the strip from 113 to 135 and the notes from 139 to 200.
        const double pictureHeight = std::min(height * 0.5, mm::mm(120));
        const QRectF large(card.left(), top, card.width() * 0.55, pictureHeight);
        const double stripTop = large.bottom() + mm::mm(3);
        const QRectF strip(card.left(), stripTop, large.width(), mm::mm(22));
        drawPictures(item, large, strip);

        // As tall as the picture and the strip together, so that the notes can start below both
        // columns. On a card 180 mm wide the picture takes 99 mm, the gap 6 and the fields 75.
        const QRectF fields(large.right() + mm::mm(6), top, card.right() - large.right() - mm::mm(6),
                            strip.bottom() - top);
        drawFields(item, fields);

        const QRectF notes(card.left(), strip.bottom() + mm::mm(4), card.width(),
                           card.bottom() - strip.bottom() - mm::mm(4));
        return drawNotes(text, notes, 0);
    }

    // The text from `start` on a page of its own; returns where it stops.
    qsizetype drawRest(const ExportItem& item, const QString& text, qsizetype start, const QRectF& page) {
        QPainter& painter = pages_.painter();
        painter.setPen(Qt::black);
        painter.setFont(PrintFont::font(12, true));
        const QRectF title(page.left(), page.top(), page.width(), mm::mm(9));
        // Elided in the middle so that the mark at the end, which tells a continued page from a
        // card, survives a long name.
        painter.drawText(title, Qt::AlignLeft | Qt::AlignVCenter,
                         painter.fontMetrics().elidedText(item.name + QStringLiteral("（续）"),
                                                          Qt::ElideMiddle, int(title.width())));
        return drawNotes(text,
                         QRectF(page.left(), title.bottom() + mm::mm(3), page.width(),
                                page.bottom() - title.bottom() - mm::mm(3)),
                         start);
    }

    // The notes, then the records beyond the twelve fields (marks, measurements, provenance, the
    // valuations' history, ...) under their captions, with their line breaks as the Unicode line
    // separator, the only one QTextLayout breaks lines at.
    static QString cardText(const ExportItem& item, const ExtendedRecord& record) {
        // Trimmed, so that notes made of blanks count as empty and put no gap above the first
        // section.
        QString text = FieldText::plain(item.fields.last(), FieldKind::Text).trimmed();
        for (const RecordSection& section : RecordText::sections(record)) {
            if (!text.isEmpty())
                text += QStringLiteral("\n\n");
            text += QStringLiteral("【%1】\n").arg(section.caption) + section.lines.join(QLatin1Char('\n'));
        }
        // The pair goes first: replaced one by one, its two characters would give two line breaks.
        text.replace(QStringLiteral("\r\n"), QChar(QChar::LineSeparator));
        text.replace(QLatin1Char('\r'), QChar(QChar::LineSeparator));
        return text.replace(QLatin1Char('\n'), QChar(QChar::LineSeparator));
    }

private:
    void drawPictures(const ExportItem& item, const QRectF& large, const QRectF& strip) {
        QPainter& painter = pages_.painter();
        // Asked for only when the item counts pictures; an empty answer leads to the same
        // placeholder as a count of zero.
        const QList<ExportPicture> pictures =
            item.pictureCount > 0 ? collection_.pictures(item.id) : QList<ExportPicture>();
        if (pictures.isEmpty()) {
            painter.setPen(QColor(170, 170, 170));
            painter.drawRect(large);
            painter.setFont(PrintFont::font(10));
            painter.drawText(large, Qt::AlignCenter, QStringLiteral("没有图片"));
            return;
        }
        PdfPicture::draw(painter, PdfPicture::decode(pictures.front(), large.size()), large);
        const double side = strip.height();
        // A row of n squares has n - 1 gaps, so one gap is added to the width before dividing by
        // square and gap. A strip 99 mm wide and 22 high gives 101 / 24, hence 4 squares, which
        // take 94 mm.
        const int fitting = int((strip.width() + mm::mm(2)) / (side + mm::mm(2)));
        // The first picture is the large one already, so the strip has one fewer to show and
        // starts at pictures[1]. An item with a single picture leaves it empty.
        const int shown = std::min<int>(int(pictures.size()) - 1, fitting);
        for (int index = 0; index < shown; ++index) {
            // When pictures are left over, the last box holds their number instead of a picture.
            // With 8 pictures and 4 boxes, three boxes show pictures[1] to pictures[3] and the
            // fourth reports 8 - 1 - 3 = 4 more.
            const bool last = index == shown - 1 && pictures.size() - 1 > shown;
            const QRectF box(strip.left() + index * (side + mm::mm(2)), strip.top(), side, side);
            if (last) {
                painter.setPen(QColor(120, 120, 120));
                painter.setFont(PrintFont::font(8));
                painter.drawText(box, Qt::AlignCenter | Qt::TextWordWrap,
                                 QStringLiteral("另有 %1 张").arg(pictures.size() - 1 - index));
                continue;
            }
            PdfPicture::draw(painter, PdfPicture::decode(pictures[index + 1], box.size()), box);
        }
    }

    void drawFields(const ExportItem& item, const QRectF& area) {
        QPainter& painter = pages_.painter();
        const QList<ExchangeField>& fields = ExchangeFields::all();
        const int rows = int(shownFields_.size());
        // The rows share the height but grow no taller than 9 mm. Eleven rows in 115 mm would get
        // 10.5 each and are held to 9; in the 75 mm of a card 120 mm high they get 6.8.
        const double rowHeight = std::min(area.height() / rows, mm::mm(9));
        const double captionWidth = mm::mm(22);
        for (int at = 0; at < rows; ++at) {
            const int index = shownFields_[std::size_t(at)];
            const QRectF row(area.left(), area.top() + at * rowHeight, area.width(), rowHeight);
            painter.setPen(QColor(90, 90, 90));
            painter.setFont(PrintFont::font(9));
            painter.drawText(QRectF(row.left(), row.top(), captionWidth, row.height()),
                             Qt::AlignLeft | Qt::AlignVCenter, fields[index].caption + QStringLiteral("："));
            painter.setPen(Qt::black);
            painter.setFont(PrintFont::font(10));
            const QRectF value(row.left() + captionWidth, row.top(), row.width() - captionWidth,
                               row.height());
            const QString text = FieldText::display(item.fields[index], fields[index]);
            painter.drawText(value, Qt::AlignLeft | Qt::AlignVCenter,
                             painter.fontMetrics().elidedText(text, Qt::ElideRight, int(value.width())));
        }
    }

    // Draws the caption only at the start of the text; a continued page gives the whole area to
    // the text. The result counts from the beginning of `notes`, not from `start`.
    qsizetype drawNotes(const QString& notes, const QRectF& area, qsizetype start) {
        QPainter& painter = pages_.painter();
        double top = area.top();
        if (start == 0) {
            painter.setPen(QColor(90, 90, 90));
            painter.setFont(PrintFont::font(9));
            painter.drawText(QRectF(area.left(), top, area.width(), mm::mm(7)),
                             Qt::AlignLeft | Qt::AlignVCenter,
                             ExchangeFields::all().last().caption + QStringLiteral("："));
            top += mm::mm(7);
        }
        // The caption stands even without text. Returning 0, the length of the empty text, tells
        // write() that no further page is needed.
        if (notes.isEmpty())
            return 0;
        painter.setPen(Qt::black);
        return drawFlowing(painter, notes, start, PrintFont::font(10),
                           QRectF(area.left(), top, area.width(), area.bottom() - top));
    }

    PdfPages& pages_;
    const ExportCollection& collection_;
    // The indices into ExchangeFields::all() of the fields beside the pictures, in their order.
    std::vector<int> shownFields_;
};

} // namespace

// Draws the cover, then the cards in the order of the items, with the pages each text runs on to
// directly after its card. finish() is reached only when no progress call has answered false.
bool PdfCatalogue::write(const ExportCollection& collection, const QString& path, int cardsPerPage,
                         const Progress& progress, ExportAmounts amounts) {
    PdfPages pages(path, collection.name, true);
    drawCover(pages, collection, amounts);
    CardPainter cards(pages, collection, amounts);
    const QRectF body = pages.body();
    // Anything below 2, zero and negative numbers included, means one card; anything above means
    // two.
    const int perPage = cardsPerPage >= 2 ? 2 : 1;
    // Takes the 8 mm gap between two cards off before dividing: a body 248 mm high gives two cards
    // of 120, starting at 0 and 128.
    const double cardHeight = (body.height() - (perPage - 1) * PdfPages::mm(8)) / perPage;
    // Starts as if the page were full, so that the first card opens a new page and the cover stays
    // by itself.
    int onPage = perPage;
    const std::size_t count = collection.items.size();
    for (std::size_t index = 0; index < count; ++index) {
        const ExportItem& item = collection.items[index];
        if (onPage == perPage) {
            pages.newPage();
            onPage = 0;
        }
        const QRectF card(body.left(), body.top() + onPage * (cardHeight + PdfPages::mm(8)), body.width(),
                          cardHeight);
        ++onPage;
        // A collection without a `records` function gives an empty record, and the text is then
        // built from the notes.
        const ExtendedRecord record = collection.records ? collection.records(item.id) : ExtendedRecord();
        const QString text = CardPainter::cardText(
            item, amounts == ExportAmounts::Shown ? record : RecordText::withoutAmounts(record));
        qsizetype notesDrawn = cards.draw(item, text, card);
        const qsizetype notesSize = text.size();
        while (notesDrawn < notesSize) {
            pages.newPage();
            const qsizetype next = cards.drawRest(item, text, notesDrawn, body);
            // A page that took no text would be followed by the same page again without end, so
            // the loop stops here.
            if (next == notesDrawn)
                break;
            notesDrawn = next;
            // Counts the continued page as full, so the next item opens a new one. With two cards
            // to a page, a long text on the upper card therefore leaves the lower half of its page
            // empty.
            onPage = perPage;
        }
        // Reported after the item's last page; the share reaches 1 with the last item.
        if (progress && !progress(double(index + 1) / double(count)))
            return false;
    }
    pages.finish();
    return true;
}

} // namespace koravel
