// SPDX-License-Identifier: GPL-3.0-or-later

// koravel-newdb PATH: makes a new, empty collection database at PATH unless a file is there
// already, in which case it changes nothing. Run by the scripts that prepare a collection folder.
// koravel-newdb --help prints its usage.

#include "core/Error.h"
#include "core/store/CollectionDatabase.h"

#include <QFile>
#include <QFileInfo>

#include <cstdio>

namespace {

const char usage[] = "用法 / usage: koravel-newdb 数据库文件 / DATABASE\n"
                     "在给出的路径新建一个空的收藏数据库；那里已有文件时不做任何改变。\n"
                     "Makes a new, empty collection database at the path, unless a file is there "
                     "already, which it leaves as it is.\n";

} // namespace

int main(int argc, char** argv) {
    const QString argument = argc == 2 ? QFile::decodeName(argv[1]) : QString();
    if (argument == QLatin1String("--help") || argument == QLatin1String("-h")) {
        std::fputs(usage, stdout);
        return 0;
    }
    // An option it does not know is never taken for a file name: a database named so would be
    // made. A file whose name begins with "-" is given as ./-NAME.
    if (argc != 2 || argument.startsWith(u'-')) {
        std::fputs(usage, stderr);
        return 2;
    }
    const QString path = QFileInfo(argument).absoluteFilePath();
    try {
        koravel::CollectionDatabase::createIfMissing(path);
        return 0;
    } catch (const koravel::Error& error) {
        std::fprintf(stderr, "koravel-newdb: %s\n", error.what());
        return 1;
    }
}
