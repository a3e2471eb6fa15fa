// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/records/RecordEdit.h"
#include "core/store/CollectionStore.h"
#include "gui/records/EntryColumn.h"

#include <QTabWidget>

#include <functional>
#include <vector>

class QLabel;

namespace koravel {

class DocumentPage;
class EntryTable;
class LocationPage;

// An item's records beyond the twelve fields, one tab a kind: 款识 (marks, with a close-up of
// the current mark's picture in "MarkPicture"), 尺寸, 来源, 估价, 品相, 位置 and 附件. The item
// editor and the viewer each place one under the twelve fields; the viewer's is read-only. The
// lists are EntryTables named "Mark", "Measurement", "Provenance", "Valuation" and "Condition".
//
// The editor's changes stay in the panel until write(), which the editor's confirm calls in its
// transaction after the twelve fields: closing the editor without it leaves the records as
// they were. In a database that was not brought up to date (read-only, or an upgrade that
// failed) the records cannot be kept: the panel shows none and is disabled.
class ItemRecordsPanel : public QTabWidget {
    Q_OBJECT
public:
    enum class Mode { Editor, Viewer };

    // The height it takes under the fields; the windows give the notes that much less. The
    // editor's takes less in a window too short for it, down to what its lists and buttons need
    // (the lists scroll), so that the editor fits a small screen.
    static constexpr int panelHeight = 200;

    explicit ItemRecordsPanel(Mode mode, QWidget* parent = nullptr);

    QSize sizeHint() const override;

    // Reads and shows the item's records from `store`, which is lent and used until the next
    // showing.
    void showRecords(CollectionStore& store, int itemId);
    // Offers first the parts that the item's category is measured by (RecordChoices).
    void setCategoryPath(const QStringList& categoryPath);
    // Where the links find the item's pictures: the editor's own list, which leaves out those
    // deleted and not yet gone. By default the item's pictures as stored.
    void setPictureList(std::function<std::vector<CollectionStore::PictureEntry>()> pictures);
    // Shows the links to pictures afresh, after the pictures changed.
    void refreshPictureLinks();

    // The record as the panel holds it now.
    RecordEdit edited() const;
    // Whether anything differs from the record as it was shown: an entry, a document or the place.
    bool hasChanges() const;
    // Writes the record inside the caller's open transaction on the store's connection; nothing
    // when the database has no record tables.
    void write();

signals:
    // The editor's valuations or condition checks changed, and with them what the newest gives
    // the item's market value (SZJG) or condition (CPPX); not sent when none gives one.
    void marketValueChanged(double value);
    void conditionChanged(const QString& grade);

private:
    template <typename Entry> EntryTable* entryTable(const QString& name);
    EntryLinks links();
    void showCounts();
    void showMarkPicture();
    void tellNewest();

    const Mode mode_;
    CollectionStore* store_ = nullptr;
    int itemId_ = 0;
    std::function<std::vector<CollectionStore::PictureEntry>()> pictures_;
    RecordEdit edit_;
    // The record as it was shown, which the pages change in edit_.
    ExtendedRecord shown_;
    bool recorded_ = false;

    EntryTable* marks_;
    QLabel* MarkPicture;
    EntryTable* measurements_;
    EntryTable* provenance_;
    EntryTable* valuations_;
    EntryTable* conditions_;
    LocationPage* location_;
    DocumentPage* documents_;
};

} // namespace koravel
