// SPDX-License-Identifier: GPL-3.0-or-later

// Saves the two sample catalogues over FOLDER/tree.xml in turn, B first, until it is killed.
// Writes one byte to file descriptor 3 when it is about to start saving.
#include "tests/reliability/CatalogueSamples.h"

#include <QDir>

#include <unistd.h>

int main(int argc, char** argv) {
    if (argc != 2)
        return 2;
    koravel::CatalogueDocument a;
    koravel::CatalogueDocument b;
    koravel::test::buildSample(a, koravel::test::Sample::A);
    koravel::test::buildSample(b, koravel::test::Sample::B);
    const QString path = QDir(QString::fromLocal8Bit(argv[1])).filePath(QStringLiteral("tree.xml"));
    if (write(3, "r", 1) != 1)
        return 3;
    for (;;) {
        b.save(path);
        a.save(path);
    }
}
