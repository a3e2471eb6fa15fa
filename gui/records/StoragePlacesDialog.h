// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QDialog>

struct sqlite3;
class QTreeWidget;
class QTreeWidgetItem;

namespace koravel {

class CollectionStore;

// The small manager of the user's tree of storage places (房间 › 柜 › 层 › 盒), "fplaces": the
// tree "PlaceTree" and the buttons "PlaceAddRoom" (a place at the top), "PlaceAdd" (a place in
// the current one), "PlaceRename" and "PlaceRemove". Each change is stored at once, in a
// transaction of its own: the places are the collection's, not one item's.
class StoragePlacesDialog : public QDialog {
    Q_OBJECT
public:
    StoragePlacesDialog(sqlite3* db, QWidget* parent = nullptr);

    static QString caption() { return QStringLiteral("存放位置"); }

    // Shows the manager modally on the places of the collection in `store`.
    static void run(CollectionStore& store, QWidget* parent);

private:
    void fill(qint64 current);
    qint64 currentPlace() const;
    void addPlace(qint64 parentId);
    void renamePlace();
    void removePlace();

    sqlite3* db_;
    QTreeWidget* PlaceTree;
};

} // namespace koravel
