// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/records/LocationPage.h"

#include "core/records/RecordEdit.h"
#include "core/records/StoragePlaces.h"
#include "gui/application/ErrorGuard.h"
#include "gui/records/StoragePlacesDialog.h"
#include "gui/widgets/DateEdit.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace koravel {
namespace {

// Shows where an item is kept and its past moves, and in the editor takes a new place with the
// move's date and reason. Each input goes straight into the RecordEdit that the page shares by
// reference with its owner, which must keep it alive and call refresh after replacing its
// contents. The choice lies in edit_.placeId, while edit_.record keeps the place as stored.
// Whether PlaceText or PlaceBox is null tells the viewer from the editor.
QString nowhere() {
    return QStringLiteral("（未记录）");
}

// An empty path stands for no place, both in the viewer's label and at either end of a move.
QString shownPath(const QString& path) {
    return path.isEmpty() ? nowhere() : path;
}

} // namespace

LocationPage::LocationPage(RecordEdit& edit, std::function<sqlite3*()> db, bool editable, QWidget* parent)
    : QWidget(parent), edit_(edit), db_(std::move(db)), MoveList(new QTableWidget(this)) {
    MoveList->setObjectName(QStringLiteral("MoveList"));
    MoveList->setColumnCount(4);
    MoveList->setHorizontalHeaderLabels(
        {QStringLiteral("日期"), QStringLiteral("移出"), QStringLiteral("移入"), QStringLiteral("原因")});
    MoveList->horizontalHeader()->setStretchLastSection(true);
    MoveList->verticalHeader()->setDefaultSectionSize(24);
    MoveList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    MoveList->setSelectionBehavior(QAbstractItemView::SelectRows);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(4, 4, 4, 4);
    auto* form = new QFormLayout;
    column->addLayout(form);
    if (!editable) {
        PlaceText = new QLabel(this);
        PlaceText->setObjectName(QStringLiteral("PlaceText"));
        PlaceText->setTextInteractionFlags(Qt::TextSelectableByMouse);
        form->addRow(QStringLiteral("存放位置："), PlaceText);
    } else {
        auto* placeRow = new QHBoxLayout;
        PlaceBox = new QComboBox(this);
        PlaceBox->setObjectName(QStringLiteral("PlaceBox"));
        PlaceBox->setMinimumContentsLength(24);
        placeRow->addWidget(PlaceBox, 1);
        auto* manage = new QPushButton(QStringLiteral("管理位置…"), this);
        manage->setObjectName(QStringLiteral("ManagePlaces"));
        manage->setAutoDefault(false);
        placeRow->addWidget(manage);
        form->addRow(QStringLiteral("存放位置："), placeRow);
        auto* moveRow = new QHBoxLayout;
        MoveDate = new DateEdit(this);
        MoveDate->setDate(QDate::currentDate());
        MoveDate->setObjectName(QStringLiteral("MoveDate"));
        moveRow->addWidget(MoveDate);
        MoveReason = new QLineEdit(this);
        MoveReason->setObjectName(QStringLiteral("MoveReason"));
        MoveReason->setPlaceholderText(QStringLiteral("移动原因"));
        moveRow->addWidget(MoveReason, 1);
        form->addRow(QStringLiteral("移动日期："), moveRow);
        // setDate ran before dateChanged was connected, so the first date has to be put into edit_
        // by hand.
        edit_.moveDate = MoveDate->date();

        // activated is sent only when the user chooses. currentIndexChanged would also be sent
        // while fillPlaces clears and refills the box, and would overwrite edit_.placeId.
        connect(PlaceBox, &QComboBox::activated, this,
                [this] { edit_.placeId = PlaceBox->currentData().toLongLong(); });
        connect(MoveDate, &QDateEdit::dateChanged, this,
                [this](const QDate& date) { edit_.moveDate = date; });
        connect(MoveReason, &QLineEdit::textChanged, this,
                [this](const QString& reason) { edit_.moveReason = reason.trimmed(); });
        connect(manage, &QAbstractButton::clicked, this, [this] { guard([this] { managePlaces(); }); });
    }
    column->addWidget(new QLabel(QStringLiteral("移动记录："), this));
    column->addWidget(MoveList, 1);
}

void LocationPage::refresh() {
    if (PlaceText != nullptr)
        PlaceText->setText(shownPath(StoragePlaces::pathText(edit_.record.location)));
    if (PlaceBox != nullptr)
        fillPlaces();
    MoveList->setRowCount(0);
    // These are the moves already in the record; a place just chosen in PlaceBox adds no row.
    for (const LocationMove& move : edit_.record.moves) {
        const int row = MoveList->rowCount();
        MoveList->insertRow(row);
        MoveList->setItem(row, 0, new QTableWidgetItem(move.date.toString(Qt::ISODate)));
        MoveList->setItem(row, 1, new QTableWidgetItem(shownPath(move.from)));
        MoveList->setItem(row, 2, new QTableWidgetItem(shownPath(move.to)));
        MoveList->setItem(row, 3, new QTableWidgetItem(move.reason));
    }
    MoveList->resizeColumnsToContents();
}

void LocationPage::fillPlaces() {
    PlaceBox->clear();
    // Index 0 carries id 0, so an item without a place finds this entry through findData like any
    // other.
    PlaceBox->addItem(nowhere(), qint64(0));
    sqlite3* db = db_();
    for (const StoragePlace& place : StoragePlaces::all(db))
        PlaceBox->addItem(StoragePlaces::pathText(StoragePlaces::path(db, place.id)), place.id);
    const int chosen = PlaceBox->findData(edit_.placeId);
    // A place removed meanwhile in the manager held no item, so the one chosen can only have been
    // a move not yet confirmed: the item stays where it is kept.
    if (chosen < 0)
        edit_.placeId = edit_.record.placeId;
    // Looked up again because placeId may just have changed. With places 4 and 7 at indexes 1 and
    // 2, a chosen 9 that is gone falls back to a stored 4 and selects index 1. A place not found
    // gives -1, which becomes index 0.
    PlaceBox->setCurrentIndex(std::max(0, PlaceBox->findData(edit_.placeId)));
}

void LocationPage::managePlaces() {
    StoragePlacesDialog manager(db_(), this);
    manager.exec();
    // Refilled however the dialog was closed, since its result does not tell whether places
    // changed. The choice is kept by id, so it survives a new order or a new path text.
    fillPlaces();
}

} // namespace koravel
