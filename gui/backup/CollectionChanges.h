// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QtGlobal>

#include <functional>

namespace koravel {

// Whether the collection changed during a run, for the backup made when the program closes. The
// window notes every change of the catalogue it saves, and every change made on a connection
// other than the store's (a purge); the database's own changes are the rows the program changed
// through its store. The files themselves cannot tell: the program writes tree.xml again on
// closing, and the search index, kept in the database file, changes it without the user.
class CollectionChanges {
public:
    // `rowsChanged` counts the store's changes; the run's changes are those after this.
    explicit CollectionChanges(std::function<qint64()> rowsChanged);

    void note() { noted_ = true; }
    bool changed() const;

private:
    std::function<qint64()> rowsChanged_;
    qint64 rowsAtStart_;
    bool noted_ = false;
};

} // namespace koravel
