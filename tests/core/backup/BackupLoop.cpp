// SPDX-License-Identifier: GPL-3.0-or-later

// Backs the collection in COLLECTION up into FOLDER again and again until it is killed. Writes
// one byte to file descriptor 3 when it is about to start.
#include "core/backup/CollectionBackup.h"

#include <QString>

#include <unistd.h>

int main(int argc, char** argv) {
    if (argc != 3)
        return 2;
    const QString collection = QString::fromLocal8Bit(argv[1]);
    const QString folder = QString::fromLocal8Bit(argv[2]);
    if (write(3, "r", 1) != 1)
        return 3;
    for (;;)
        koravel::CollectionBackup::toFolder(collection, folder);
}
