// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QLockFile>
#include <QString>

namespace koravel {

// The lock that keeps two programs from writing one collection at once. It is a lock file in the
// collection folder, beside tree.xml and Database.dat, held from the start of a run to its end by
// every program that writes the collection. A lock file left behind by a process that has ended
// (a crash, a kill, a power cut) is taken over; one of a process that still runs never is. Only a
// process on this machine can be told dead or alive: a lock taken from another machine on a shared
// folder stays until it is released there.
class CollectionLock {
public:
    enum class Outcome {
        Taken,
        // Another running program holds the collection.
        InUse,
        // No lock file can be made there (a read-only folder, for instance); nothing can be
        // written in that folder either, so the collection is safe without one.
        Unavailable,
    };

    explicit CollectionLock(const QString& folder);
    ~CollectionLock();
    CollectionLock(const CollectionLock&) = delete;
    CollectionLock& operator=(const CollectionLock&) = delete;

    // Tries once, without waiting.
    Outcome take();

    // The lock file's name in the collection folder.
    static QString fileName();

private:
    QLockFile file_;
};

} // namespace koravel
