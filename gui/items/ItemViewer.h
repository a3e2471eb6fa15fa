// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/xml/XmlDocument.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <vector>

class QLineEdit;

namespace koravel {

class CollectionStore;
class ItemRecordsPanel;
struct ItemRecord;
class PictureStrip;

// The item viewer: the name, the twelve fields, the pictures and the records beyond the fields
// (ItemRecordsPanel) of one item, all read-only. One
// instance lives for the whole run; the main window places it in its right-hand pane and shows
// it for every item that gets the focus. Every showing reads the item afresh; closing it only
// hides it. Without a parent it is a borderless window.
class ItemViewer : public QWidget {
    Q_OBJECT
public:
    explicit ItemViewer(QWidget* parent = nullptr);

    // Shows the item of that ID under its name in the catalogue, read from `store` (lent, and
    // used until the next showing), hiding the viewer first when it is shown. The item is read
    // once the viewer is laid out, so that pictures are decoded for the box's real size. A
    // missing row is no error: the fields then show their empty values.
    void showItem(CollectionStore& store, int itemId, const QString& name);
    // The catalogue the picture viewer picks other items' pictures from to compare.
    void setCatalogue(std::function<XmlNode()> topLevel);

    void setVisible(bool visible) override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildNameStrip();
    void buildDetails();
    void showStoredItem();
    void fitFieldsToWidth();
    void toggleFields();
    void showRecord(const ItemRecord& record);

    QWidget* Panel1;
    QLineEdit* eCollName;
    QWidget* Panel3;
    // The twelve field controls, in the order of itemFields().
    std::vector<QWidget*> fields_;
    QWidget* Panel2;
    PictureStrip* pictures;
    // The records beyond the twelve fields, under them.
    ItemRecordsPanel* records_;

    CollectionStore* store_ = nullptr;
    int itemId_ = 0;
    QString name_;
};

} // namespace koravel
