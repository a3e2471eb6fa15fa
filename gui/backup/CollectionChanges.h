// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

namespace koravel {

// Whether the collection changed during a run, for the backup made when the program closes.
// tree.xml is compared by its content, since the program writes it again on closing whether it
// changed or not; the database by the rows the program changed through its store, since the file
// itself also changes without the user (the search index is kept in it, written on a connection
// of its own); what the program changes on other connections of its own (a purge) is noted.
class CollectionChanges {
public:
    // Notes the collection in `folder` as it is now; `rowsChanged` counts the store's changes.
    CollectionChanges(const QString& folder, std::function<qint64()> rowsChanged);

    void note() { noted_ = true; }
    bool changed() const;

private:
    QByteArray treeSum() const;

    QString folder_;
    std::function<qint64()> rowsChanged_;
    QByteArray treeAtStart_;
    qint64 rowsAtStart_;
    bool noted_ = false;
};

} // namespace koravel
