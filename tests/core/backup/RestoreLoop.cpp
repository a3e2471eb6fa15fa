// SPDX-License-Identifier: GPL-3.0-or-later

// Restores the collection in COLLECTION from archive B, then A, then B… until it is killed,
// with its safety backups in SAFETY. Writes one byte to file descriptor 3 when it is about to
// start. Given a number N, it restores from B once and kills itself at the N-th report of
// progress instead, or exits with 0 when the restore reports fewer.
#include "core/backup/CollectionRestore.h"

#include <QString>

#include <csignal>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc != 5 && argc != 6)
        return 2;
    const QString a = QString::fromLocal8Bit(argv[1]);
    const QString b = QString::fromLocal8Bit(argv[2]);
    const QString collection = QString::fromLocal8Bit(argv[3]);
    const QString safety = QString::fromLocal8Bit(argv[4]);
    if (write(3, "r", 1) != 1)
        return 3;
    if (argc == 6) {
        const long dieAt = std::strtol(argv[5], nullptr, 10);
        long calls = 0;
        koravel::CollectionRestore::restore(b, collection, safety, [&](double) {
            if (++calls == dieAt)
                raise(SIGKILL);
            return true;
        });
        return 0;
    }
    for (;;) {
        koravel::CollectionRestore::restore(b, collection, safety);
        koravel::CollectionRestore::restore(a, collection, safety);
    }
}
