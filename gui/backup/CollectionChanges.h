// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QDateTime>
#include <QString>

#include <array>

namespace koravel {

// Whether the collection's files changed during a run, for the backup made when the program
// closes. Every change of the collection ends as a write of tree.xml or Database.dat, whichever
// window made it, so their sizes and modification times tell it without each window reporting.
class CollectionChanges {
public:
    // Notes the files of the collection in `folder` as they are now.
    explicit CollectionChanges(const QString& folder);

    bool changed() const;

private:
    struct Signature {
        qint64 size = -1;
        QDateTime modified;
        bool operator==(const Signature&) const = default;
    };
    std::array<Signature, 2> now() const;

    QString folder_;
    std::array<Signature, 2> start_;
};

} // namespace koravel
