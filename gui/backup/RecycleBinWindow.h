// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/backup/OrphanRecords.h"
#include "core/xml/XmlDocument.h"

#include <QDialog>

#include <functional>
#include <vector>

class QLabel;
class QPushButton;
class QTreeWidget;

namespace koravel {

class CatalogueDocument;
class CollectionStore;

// The recycle bin, "回收站": the records of Database.dat that no node of the catalogue refers to
// (what deleting items and categories leaves behind), with the name noted at the deletion, the
// item number, when it was deleted, the pictures and the first of them. "恢复到分类…" puts the
// chosen ones back under a category the user picks; "彻底删除" removes them, with their pictures,
// after a backup.
class RecycleBinWindow : public QDialog {
    Q_OBJECT
public:
    struct Host {
        QString collectionFolder;
        // The category the main window's focus is in; a null node when none.
        std::function<XmlNode()> focusedCategory;
        // After items were put back in the catalogue: saves tree.xml (throws on failure) and
        // shows the tree again.
        std::function<void()> catalogueChanged;
        // Lets go of the database before records are removed.
        std::function<void()> release;
        // Once they are removed (or the removal stopped): the views read the database again.
        std::function<void()> rewritten;
        // After records were removed.
        std::function<void()> purged;
    };

    // `catalogue` and `store` are the main window's, lent.
    RecycleBinWindow(CatalogueDocument& catalogue, CollectionStore& store, Host host,
                     QWidget* parent = nullptr);

    // Lists the records again.
    void refresh();

    const std::vector<OrphanRecord>& records() const { return records_; }

private:
    void restoreChosen();
    void purgeChosen();
    std::vector<OrphanRecord> chosen() const;

    CatalogueDocument& catalogue_;
    CollectionStore& store_;
    Host host_;
    std::vector<OrphanRecord> records_;
    QLabel* RecycleNote;
    QTreeWidget* RecycleList;
    QPushButton* RestoreButton;
    QPushButton* PurgeButton;
    QPushButton* CloseButton;
};

} // namespace koravel
