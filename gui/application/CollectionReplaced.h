// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QObject>

namespace koravel {

// The one place that tells the views of a collection (the item table, the totals in the status
// bar and their window, the search results, the item viewer) that the data under them is being
// replaced: a restore, an import, a purge, a compacting, records put back from the recycle bin.
// Before the files are replaced each view lets go of them (its reads stopped, its connection of
// its own closed); once they are replaced each forgets what it kept of the old data (names, small
// pictures by their IDs, records) and reads again what it shows. The main window, which runs those
// commands, announces; the views listen.
class CollectionReplaced : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    void announceReleasing() { emit releasing(); }
    void announceReplaced() { emit replaced(); }

signals:
    // The files are about to be replaced or rewritten: nothing may read them until replaced().
    void releasing();
    // The files hold the collection as it is now.
    void replaced();
};

} // namespace koravel
