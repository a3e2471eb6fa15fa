// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/records/EntryDelegate.h"

#include "gui/application/MessageBox.h"
#include "gui/records/EntryCellText.h"
#include "gui/widgets/DateEdit.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDoubleValidator>
#include <QLineEdit>
#include <QTimer>

namespace koravel {
namespace {

// Edits the cells of an entry list with a widget chosen by the column's kind: a box for choices
// and links, a date field, or a line for text and numbers. createEditor makes the widget,
// setEditorData fills it from the typed value under Qt::UserRole, and setModelData reads it back
// and stores both that value and its display text. The latter two recognise the widget by its
// class, then use the column's kind to tell a link box, which carries IDs, from a choice box,
// which carries text.
bool isLink(EntryColumn::Kind kind) {
    return kind == EntryColumn::Kind::Picture || kind == EntryColumn::Kind::Pictures ||
           kind == EntryColumn::Kind::Document;
}

QString noneText() {
    return QStringLiteral("（无）");
}

// The list a box drops down is as wide as its entries, whatever the width of the cell.
QComboBox* widenedList(QComboBox* box) {
    QAbstractItemView* entries = box->view();
    // The widest entry, the frame on both sides, and room for a scroll bar, which would otherwise
    // cover the ends of the entries.
    entries->setMinimumWidth(entries->sizeHintForColumn(0) + 2 * entries->frameWidth() +
                             entries->style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    return box;
}

// Said once the cell's editor has closed: a box opened while it closes would take its focus away
// and commit it again.
void refuseChoice(QObject* context, const EntryColumn& column, const QString& entered) {
    // Composed now and captured as a string, since `column` and `entered` are references that need
    // not last until the timer fires. If `context` is destroyed first, the message is dropped.
    const QString message = QStringLiteral("“%1”不是可选的%2，请从列表中选择：%3")
                                .arg(entered, column.caption, column.choices.join(QStringLiteral("、")));
    QTimer::singleShot(0, context, [message] { MessageBox::message(message); });
}

} // namespace

EntryDelegate::EntryDelegate(const std::vector<EntryColumn>& columns, const EntryLinks& links,
                             QObject* parent)
    : QStyledItemDelegate(parent), columns_(columns), links_(links) {}

// Asks the callback at each call, so an editor opened later offers the items of that moment. An
// unset callback leaves the box with its "none" entry alone.
std::vector<LinkChoice> EntryDelegate::linkChoices(const EntryColumn& column) const {
    const auto& choices = column.kind == EntryColumn::Kind::Document ? links_.documents : links_.pictures;
    return choices ? choices() : std::vector<LinkChoice>();
}

QWidget* EntryDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                     const QModelIndex& index) const {
    const EntryColumn& column = columns_.at(std::size_t(index.column()));
    if (column.kind == EntryColumn::Kind::Choice) {
        // Editable, so that a choice can be typed or pasted as well as picked; setModelData refuses
        // a text that is not one of a fixed list's choices.
        auto* box = new QComboBox(parent);
        box->setEditable(true);
        // Otherwise Enter would add the typed text to the box's own list.
        box->setInsertPolicy(QComboBox::NoInsert);
        // The blank entry lets the user clear the cell by picking.
        box->addItem(QString());
        box->addItems(column.choices);
        return widenedList(box);
    }
    if (isLink(column.kind)) {
        auto* box = new QComboBox(parent);
        // Carries 0 as qint64, the value an unlinked cell holds, so findData matches it and
        // choosing it stores "no link".
        box->addItem(noneText(), qint64(0));
        for (const LinkChoice& choice : linkChoices(column))
            box->addItem(choice.name, choice.id);
        return widenedList(box);
    }
    if (column.kind == EntryColumn::Kind::Date) {
        auto* edit = new DateEdit(parent);
        edit->setBlankAllowed(true);
        return edit;
    }
    auto* edit = new QLineEdit(parent);
    if (column.kind == EntryColumn::Kind::Number) {
        // Bounds typing to 0 through 1e15 with up to four decimals and no exponent. The C locale
        // makes the point the decimal sign on every system, as setModelData parses with the same
        // locale.
        auto* amounts = new QDoubleValidator(0, 1e15, 4, edit);
        amounts->setNotation(QDoubleValidator::StandardNotation);
        amounts->setLocale(QLocale::c());
        edit->setValidator(amounts);
    }
    return edit;
}

void EntryDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    const EntryColumn& column = columns_.at(std::size_t(index.column()));
    const QVariant value = index.data(Qt::UserRole);
    if (auto* box = qobject_cast<QComboBox*>(editor)) {
        if (column.kind == EntryColumn::Kind::Pictures) {
            const QList<qint64> ids = value.value<QList<qint64>>();
            // findData gives -1 for an ID no longer offered, which max turns into the "none" entry
            // at 0. Only the first picture is shown: a cell holding 4 and 7 opens on 4, and
            // committing it stores 4 alone.
            box->setCurrentIndex(std::max(0, box->findData(ids.isEmpty() ? qint64(0) : ids.first())));
        } else if (isLink(column.kind)) {
            box->setCurrentIndex(std::max(0, box->findData(value.toLongLong())));
        } else {
            // The box is editable, so a stored text that is not among the choices still appears.
            box->setCurrentText(value.toString());
        }
    } else if (auto* date = qobject_cast<DateEdit*>(editor)) {
        date->showDate(value.toDate());
    } else if (auto* line = qobject_cast<QLineEdit*>(editor)) {
        line->setText(entryCellText(column, value, links_));
    }
}

void EntryDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const {
    const EntryColumn& column = columns_.at(std::size_t(index.column()));
    QVariant value;
    if (auto* box = qobject_cast<QComboBox*>(editor)) {
        if (column.kind == EntryColumn::Kind::Pictures) {
            const qint64 id = box->currentData().toLongLong();
            value = QVariant::fromValue(id != 0 ? QList<qint64>{id} : QList<qint64>());
        } else if (isLink(column.kind)) {
            value = box->currentData().toLongLong();
        } else {
            value = box->currentText().trimmed();
            // Empty text is accepted as no choice. A refused text returns before either setData,
            // so the cell keeps its former value and text.
            if (!column.freeText && !value.toString().isEmpty() &&
                !column.choices.contains(value.toString())) {
                refuseChoice(model, column, value.toString());
                return;
            }
        }
    } else if (auto* date = qobject_cast<DateEdit*>(editor)) {
        value = date->enteredDate();
    } else if (auto* line = qobject_cast<QLineEdit*>(editor)) {
        bool number = false;
        // Text that does not parse, an empty line included, leaves `value` null, which a number
        // column takes as no amount.
        const double amount = QLocale::c().toDouble(line->text().trimmed(), &number);
        if (column.kind != EntryColumn::Kind::Number)
            value = line->text().trimmed();
        else if (number)
            value = amount;
    }
    // The value and its text are separate roles in the model; writing one alone would leave the
    // cell showing something other than what it holds.
    model->setData(index, value, Qt::UserRole);
    model->setData(index, entryCellText(column, value, links_), Qt::DisplayRole);
}

} // namespace koravel
