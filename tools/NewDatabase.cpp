// SPDX-License-Identifier: GPL-3.0-or-later

// koravel-newdb PATH: makes a new, empty collection database at PATH unless a file is there
// already, in which case it changes nothing. Run by the scripts that prepare a collection folder.

#include "core/Error.h"
#include "core/store/CollectionDatabase.h"

#include <QFile>
#include <QFileInfo>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("用法：koravel-newdb 数据库文件\n", stderr);
        return 2;
    }
    const QString path = QFileInfo(QFile::decodeName(argv[1])).absoluteFilePath();
    try {
        koravel::CollectionDatabase::createIfMissing(path);
        return 0;
    } catch (const koravel::Error& error) {
        std::fprintf(stderr, "koravel-newdb: %s\n", error.what());
        return 1;
    }
}
