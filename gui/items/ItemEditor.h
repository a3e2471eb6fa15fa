// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/store/ItemRecord.h"
#include "core/xml/XmlDocument.h"

#include <QDialog>

#include <functional>
#include <optional>
#include <vector>

class QLabel;
class QLineEdit;

namespace koravel {

class BitButton;
class CollectionStore;
class ItemRecordsPanel;
class PictureStrip;

enum class EditorMode { Add, Edit };

// The item editor: the record of one item (its twelve fields in collinfo), through the picture
// strip in Panel2 its pictures, and under them the records beyond the fields (ItemRecordsPanel). The caller
// creates one editor per command, runs it modally and, after ModalResult::Ok, reads itemId() and itemName()
// into the catalogue.
//
// Opening reads the record, or appends a placeholder row when there is none (add mode, or an
// edit whose row has vanished) and takes its ID. Confirming writes the fields the user changed,
// all twelve for a placeholder row, then the records, in one transaction, and closes with Ok only when the
// write succeeded; a failed write is shown and the editor stays open. A stored value that a control cannot
// show as it is (a text longer than the typing limit of 100, a date before the year 100, NULL, text in a
// number column) is shown as near as the control can, and kept as stored while that field is
// left alone.
// A name that is empty or only blanks is refused with a message, and the editor stays open.
// A new item is offered the era, material, condition and place of purchase of the last new items
// (RecentValues), never given them without the user's pick.
// Closing with any other result (Cancel for the cancel button, Esc and the close box) deletes the
// new row with its pictures in add mode; in edit mode it deletes the pictures added and keeps
// those deleted (PictureStrip), so that the item is as it was before the editor opened. It closes
// the store's connection in either mode. The confirm keeps the picture changes in its transaction.
//
// It opens at its starting size, frame included, in the middle of the screen it is on; on a screen
// too small for that, as large as the screen's available area, the notes and then the records
// (whose pages scroll) taking less height (ScreenFit).
class ItemEditor : public QDialog {
    Q_OBJECT
public:
    // An editor on `store` (lent) for a new item, or for the item `itemId`; `name` is the item's
    // name in the catalogue, or the one proposed for a new item.
    ItemEditor(CollectionStore& store, EditorMode mode, int itemId, const QString& name,
               QWidget* owner = nullptr);
    ~ItemEditor() override;

    static QString addCaption() { return QStringLiteral("添加藏品信息"); }
    static QString editCaption() { return QStringLiteral("修改藏品信息"); }

    // The item the editor works on; 0 while it has no record.
    int itemId() const { return itemId_; }
    // The name as entered.
    QString itemName() const;
    // The path of the item's category from the root, which decides what parts the records offer
    // to measure first.
    void setCategoryPath(const QStringList& categoryPath);
    // The catalogue the picture viewer picks other items' pictures from to compare.
    void setCatalogue(std::function<XmlNode()> topLevel);

    void setVisible(bool visible) override;
    // Every way of closing ends here. Closing with changes (to the name, the fields, the records or
    // the pictures) other than by confirming asks whether to let them go, and stays open on No;
    // once it closes, what was not confirmed is undone.
    void done(int result) override;
    // Esc and the close box: Cancel, as the cancel button.
    void reject() override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildNameStrip();
    void buildDetails();
    void buildButtonStrip();

    void showTodayInDateFields();
    void openRecord();
    void fitFieldsToWidth();
    void confirm();
    // Closing other than by confirming: the new row goes, or the picture changes are undone.
    void undoUnconfirmed();

    // In a new item: the values the last new items were given (RecentValues), offered, and noted
    // once the item is added.
    void offerRecentValues();
    void noteRecentValues() const;
    // Closing other than by confirming: true when there is nothing to lose, or the user lets it go.
    bool discardConfirmed();
    bool hasChanges() const;
    void showRecord(const ItemRecord& record);
    ItemRecord enteredRecord() const;

    CollectionStore& store_;
    const EditorMode mode_;
    int itemId_ = 0;

    QWidget* Panel1;
    QLabel* Label1;
    QLineEdit* eCollName;
    QWidget* Panel3;
    // The twelve field controls, in the order of itemFields().
    std::vector<QWidget*> fields_;
    QWidget* fCollModify;
    BitButton* Modify;
    BitButton* RzBitBtn2;
    // The picture area: the picture strip with its picture box and list.
    QWidget* Panel2;
    PictureStrip* pictures;
    // The records beyond the twelve fields, under them.
    ItemRecordsPanel* records_;

    // The record read, as its controls showed it; nothing for a placeholder row.
    std::optional<ItemRecord> shown_;
    // The name and the fields as the editor opened with them.
    QString openedName_;
    ItemRecord opened_;
    // The outer size the editor opens with, its starting size as far as its screen takes it;
    // nothing when the caller sized it otherwise.
    std::optional<QSize> outerSize_;
    bool framed_ = false;
};

} // namespace koravel
