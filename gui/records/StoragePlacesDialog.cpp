// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/records/StoragePlacesDialog.h"

#include "core/database/Transaction.h"
#include "core/records/StoragePlaces.h"
#include "core/store/CollectionStore.h"
#include "gui/application/ErrorGuard.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <map>

namespace koravel {
namespace {

QString changeFailed() {
    return QStringLiteral("无法修改存放位置");
}

// Runs the change between the opening of the transaction and its commit. If the change throws, the
// commit is skipped and the exception goes on to the caller, so the fill() that follows in
// addPlace, renamePlace and removePlace does not run either.
template <typename Change> void stored(sqlite3* db, Change change) {
    Transaction transaction(db, changeFailed());
    change();
    transaction.commit();
}

} // namespace

StoragePlacesDialog::StoragePlacesDialog(sqlite3* db, QWidget* parent)
    : QDialog(parent), db_(db), PlaceTree(new QTreeWidget(this)) {
    setObjectName(QStringLiteral("fplaces"));
    setWindowTitle(caption());
    resize(420, 360);
    PlaceTree->setObjectName(QStringLiteral("PlaceTree"));
    PlaceTree->setHeaderHidden(true);

    auto* buttons = new QVBoxLayout;
    // This helper captures by reference and is used only while the constructor runs. The connected
    // handler outlives it, so that one holds copies of `this` and `click`, and the actions take
    // the dialog as an argument instead of capturing anything.
    const auto button = [&](const char* name, const QString& text, auto click) {
        auto* pressed = new QPushButton(text, this);
        pressed->setObjectName(QLatin1String(name));
        // Push buttons in a QDialog are auto-default unless told otherwise, and Enter could then
        // press one of these.
        pressed->setAutoDefault(false);
        buttons->addWidget(pressed);
        // Database errors are thrown from inside the click, and Qt does not support exceptions
        // leaving a slot, so each action runs within guard.
        connect(pressed, &QAbstractButton::clicked, this,
                [this, click] { guard([this, click] { click(this); }); });
    };
    button("PlaceAddRoom", QStringLiteral("添加房间…"), [](StoragePlacesDialog* self) { self->addPlace(0); });
    button("PlaceAdd", QStringLiteral("添加下级…"),
           [](StoragePlacesDialog* self) { self->addPlace(self->currentPlace()); });
    button("PlaceRename", QStringLiteral("重命名…"), [](StoragePlacesDialog* self) { self->renamePlace(); });
    button("PlaceRemove", QStringLiteral("删除"), [](StoragePlacesDialog* self) { self->removePlace(); });
    buttons->addStretch(1);

    auto* close = new QDialogButtonBox(QDialogButtonBox::Close, this);
    close->button(QDialogButtonBox::Close)->setText(QStringLiteral("关闭"));
    // The Close button has the reject role, so the box emits rejected(). The dialog still ends as
    // accepted, since each change was stored when it was made and there is nothing to take back.
    connect(close, &QDialogButtonBox::rejected, this, &QDialog::accept);

    auto* row = new QHBoxLayout;
    row->addWidget(PlaceTree, 1);
    row->addLayout(buttons);
    auto* column = new QVBoxLayout(this);
    column->addLayout(row, 1);
    column->addWidget(close);
    guard([this] { fill(0); });
}

void StoragePlacesDialog::run(CollectionStore& store, QWidget* parent) {
    StoragePlacesDialog manager(store.connection().handle(), parent);
    manager.exec();
}

// Rebuilds the whole tree from the database and makes `current` the current place. An item is hung
// under its parent by looking the parent up among those already made, so a parent has to be listed
// before its children. With place 1 (parent 0) and then place 2 (parent 1), 1 goes to the top
// because 0 is not in the map, and 2 goes under 1.
void StoragePlacesDialog::fill(qint64 current) {
    PlaceTree->clear();
    std::map<qint64, QTreeWidgetItem*> items;
    for (const StoragePlace& place : StoragePlaces::all(db_)) {
        const auto parent = items.find(place.parentId);
        auto* item =
            parent != items.end() ? new QTreeWidgetItem(parent->second) : new QTreeWidgetItem(PlaceTree);
        item->setText(0, place.name);
        item->setData(0, Qt::UserRole, place.id);
        items[place.id] = item;
    }
    PlaceTree->expandAll();
    // With 0, or an ID that is no longer listed, no item is made current here.
    if (const auto found = items.find(current); found != items.end())
        PlaceTree->setCurrentItem(found->second);
}

// 0 stands for no current place. Rename and remove then do nothing, while adding a place takes 0
// as the top of the tree.
qint64 StoragePlacesDialog::currentPlace() const {
    const QTreeWidgetItem* item = PlaceTree->currentItem();
    return item != nullptr ? item->data(0, Qt::UserRole).toLongLong() : 0;
}

void StoragePlacesDialog::addPlace(qint64 parentId) {
    // The path of the parent is put into the prompt, so the user sees where the new place will go.
    // At the top the prompt has no such part.
    const QString within =
        parentId == 0
            ? QString()
            : QStringLiteral("（在“%1”中）").arg(StoragePlaces::pathText(StoragePlaces::path(db_, parentId)));
    bool accepted = false;
    const QString name =
        QInputDialog::getText(this, caption(), QStringLiteral("新位置的名称%1：").arg(within),
                              QLineEdit::Normal, QString(), &accepted);
    // Only a cancelled prompt stops here; an empty name that was confirmed goes on to
    // StoragePlaces::add.
    if (!accepted)
        return;
    // Declared outside the change so that the new ID outlives the transaction and fill() can make
    // the new place current.
    qint64 added = 0;
    stored(db_, [&] { added = StoragePlaces::add(db_, parentId, name); });
    fill(added);
}

void StoragePlacesDialog::renamePlace() {
    const qint64 place = currentPlace();
    if (place == 0)
        return;
    bool accepted = false;
    // The current item is not null here, because a place other than 0 was read from it. Its
    // present name is offered for editing.
    const QString name =
        QInputDialog::getText(this, caption(), QStringLiteral("位置的新名称："), QLineEdit::Normal,
                              PlaceTree->currentItem()->text(0), &accepted);
    if (!accepted)
        return;
    stored(db_, [&] { StoragePlaces::rename(db_, place, name); });
    fill(place);
}

void StoragePlacesDialog::removePlace() {
    const qint64 place = currentPlace();
    if (place == 0)
        return;
    stored(db_, [&] { StoragePlaces::remove(db_, place); });
    // The removed place has no row to return to, so none is asked for.
    fill(0);
}

} // namespace koravel
