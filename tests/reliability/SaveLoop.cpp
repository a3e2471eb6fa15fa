// Saves the two sample catalogues over FOLDER/tree.xml in turn, B first, until it is killed.
#include "CatalogueSamples.h"

#include <QDir>

int main(int argc, char** argv) {
    if (argc != 2)
        return 2;
    koravel::CatalogueDocument a;
    koravel::CatalogueDocument b;
    koravel::test::buildSample(a, koravel::test::Sample::A);
    koravel::test::buildSample(b, koravel::test::Sample::B);
    const QString path = QDir(QString::fromLocal8Bit(argv[1])).filePath(QStringLiteral("tree.xml"));
    for (;;) {
        b.save(path);
        a.save(path);
    }
}
