// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace koravel {

// Whether the collection's files changed during a run, for the backup made when the program
// closes. Every change of the collection ends as a write of tree.xml or Database.dat, whichever
// window made it, so the files tell it without each window reporting: the database by its size
// and modification time, tree.xml by its content, since the program writes it again on closing
// whether it changed or not.
class CollectionChanges {
public:
    // Notes the files of the collection in `folder` as they are now.
    explicit CollectionChanges(const QString& folder);

    bool changed() const;

private:
    struct Signature {
        QByteArray treeSum;
        qint64 databaseSize = -1;
        QDateTime databaseModified;
        bool operator==(const Signature&) const = default;
    };
    Signature now() const;

    QString folder_;
    Signature start_;
};

} // namespace koravel
