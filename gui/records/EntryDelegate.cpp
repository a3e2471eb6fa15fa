// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/records/EntryDelegate.h"

#include "gui/records/EntryCellText.h"
#include "gui/widgets/DateEdit.h"

#include <QComboBox>
#include <QDoubleValidator>
#include <QLineEdit>

namespace koravel {
namespace {

bool isLink(EntryColumn::Kind kind) {
    return kind == EntryColumn::Kind::Picture || kind == EntryColumn::Kind::Pictures ||
           kind == EntryColumn::Kind::Document;
}

QString noneText() {
    return QStringLiteral("（无）");
}

} // namespace

EntryDelegate::EntryDelegate(const std::vector<EntryColumn>& columns, const EntryLinks& links,
                             QObject* parent)
    : QStyledItemDelegate(parent), columns_(columns), links_(links) {}

std::vector<LinkChoice> EntryDelegate::linkChoices(const EntryColumn& column) const {
    const auto& choices = column.kind == EntryColumn::Kind::Document ? links_.documents : links_.pictures;
    return choices ? choices() : std::vector<LinkChoice>();
}

QWidget* EntryDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                     const QModelIndex& index) const {
    const EntryColumn& column = columns_.at(std::size_t(index.column()));
    if (column.kind == EntryColumn::Kind::Choice) {
        auto* box = new QComboBox(parent);
        box->setEditable(column.freeText);
        box->setInsertPolicy(QComboBox::NoInsert);
        box->addItem(QString());
        box->addItems(column.choices);
        return box;
    }
    if (isLink(column.kind)) {
        auto* box = new QComboBox(parent);
        box->addItem(noneText(), qint64(0));
        for (const LinkChoice& choice : linkChoices(column))
            box->addItem(choice.name, choice.id);
        return box;
    }
    if (column.kind == EntryColumn::Kind::Date) {
        auto* edit = new DateEdit(parent);
        edit->setBlankAllowed(true);
        return edit;
    }
    auto* edit = new QLineEdit(parent);
    if (column.kind == EntryColumn::Kind::Number) {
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
            box->setCurrentIndex(std::max(0, box->findData(ids.isEmpty() ? qint64(0) : ids.first())));
        } else if (isLink(column.kind)) {
            box->setCurrentIndex(std::max(0, box->findData(value.toLongLong())));
        } else {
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
        }
    } else if (auto* date = qobject_cast<DateEdit*>(editor)) {
        value = date->enteredDate();
    } else if (auto* line = qobject_cast<QLineEdit*>(editor)) {
        bool number = false;
        const double amount = QLocale::c().toDouble(line->text().trimmed(), &number);
        if (column.kind != EntryColumn::Kind::Number)
            value = line->text().trimmed();
        else if (number)
            value = amount;
    }
    model->setData(index, value, Qt::UserRole);
    model->setData(index, entryCellText(column, value, links_), Qt::DisplayRole);
}

} // namespace koravel
