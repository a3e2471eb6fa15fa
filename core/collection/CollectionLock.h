// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

namespace koravel {

// The lock that keeps two programs from writing one collection at once. It is a lock file in the
// collection folder, beside tree.xml and Database.dat, held from the start of a run to its end by
// every program that writes the collection.
//
// A holder keeps the file open with a lock of the system on it (flock), which ends with the
// process however it ends, and writes into it who it is: its process ID, program, machine and boot
// (the lines QLockFile writes, so that earlier versions of the program read it). A lock file that
// no running process holds is taken over, whatever it holds: it may be empty or cut short when a
// holder died while writing it. Only a process on this machine can be told dead or alive: a lock
// file that names another machine stays until it is released there.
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
    // Releases the lock when it was taken: the lock file is removed.
    ~CollectionLock();
    CollectionLock(const CollectionLock&) = delete;
    CollectionLock& operator=(const CollectionLock&) = delete;

    // Tries once, without waiting. The lock file is synced to the disk, with its folder, once it
    // names this process.
    Outcome take();

    // The lock file's name in the collection folder.
    static QString fileName();

private:
    enum class Attempt { Taken, InUse, Unavailable, Replaced };
    Attempt attempt();

    QString path_;
    int descriptor_ = -1;
};

} // namespace koravel
